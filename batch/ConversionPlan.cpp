/*
 * Turns one source's facts and the user's choices into the converter's option text, notes on what
 * was adapted or left out, the output extension, the size target and the video encoder.
 * PlanConversion makes a TPlanner for each call and runs Plan once. Plan maps the streams, then
 * settles the picture and the sound by copying, copying where possible or encoding, and adds the
 * subtitle codecs and the container fragment, collecting arguments in order. A choice that cannot
 * work for the source throws EChoiceConflict through Refuse, naming the conflict and the change
 * that would resolve it; RefusalsAheadText counts on this to preview refusals.
 */
#include "batch/ConversionPlan.h"
#include "batch/Containers.h"
#include "batch/Mp4Streams.h"
#include "batch/PictureFilter.h"
#include "batch/SizeTarget.h"
#include "converter/CodecFragment.h"
#include "process/ShellWords.h"

#include <QMap>

namespace {

// Wraps the choice's shown name in double quotes for messages.
QString Quoted(const TChoice& choice) { return u'"' + choice.name + u'"'; }

QString Label(OptionKindIndex kind) { return QString::fromLatin1(OptionKinds[kind].label); }

// "choose "Same as source" for Video Size"
[[noreturn]] void Refuse(const QString& conflict, const QString& change)
{
    // The text becomes the exception's message in UTF-8, which RefusalsAheadText reads back
    // through what().
    throw EChoiceConflict((conflict + ": " + change + '.').toStdString());
}

// The first encoder the fragment names; value(0) falls back to an empty text when it names none.
QString EncoderOf(const TChoice& codec) { return EncodersChosenBy(QString::fromUtf8(codec.fragment)).value(0); }

bool CopiesWhenPossible(const QByteArray& fragment)
{
    // Only the first word counts: the copy-where-possible word must lead the fragment.
    return SplitShellWords(fragment).value(0) == CopyWhenPossibleWord;
}

// The value of an option in a fragment ("-ac 6" gives 6), if it has one.
std::optional<int> OptionValue(const QByteArray& fragment, const QByteArray& option)
{
    const QList<QByteArray> words = SplitShellWords(fragment);
    // The first pair whose option matches and whose next word is a whole number wins; "-ac six" is
    // passed over and gives nothing.
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        bool isNumber = false;
        const int value = words[i + 1].toInt(&isNumber);
        if (words[i] == option && isNumber)
            return value;
    }
    return std::nullopt;
}

// A codec fragment's own picture filters ("-vf format=nv12,hwupload" for an
// encoder that works on the graphics card) go last in the one chain.
struct TCodecWords {
    QByteArray rest;
    QByteArray filterTail;
};
// "-c:v h264_vaapi -vf format=nv12,hwupload" splits into rest "-c:v h264_vaapi" and tail
// "format=nv12,hwupload". A second -vf replaces the first one's tail, and a -vf with no word after
// it stays in the rest. Rest words are quoted again because splitting took their quoting away.
TCodecWords SplitCodecFilters(const QByteArray& fragment)
{
    const QList<QByteArray> words = SplitShellWords(fragment);
    TCodecWords split;
    QList<QByteArray> rest;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if ((words[i] == "-vf" || words[i] == "-filter:v") && i + 1 < words.size())
            split.filterTail = words[++i];
        else
            rest << QuoteShellWord(words[i]);
    }
    split.rest = rest.join(' ');
    return split;
}

// Holds references to the source, the choices and the quality lookup, so it must not outlive the
// call that made it. Plan appends to the same argument and note lists, so one planner plans once.
class TPlanner {
public:
    TPlanner(const TSourceFacts& source, const TChoices& choices, const QualityArguments& quality)
        : m_source(source), m_choices(choices), m_quality(quality)
    {
    }

    TConversionPlan Plan()
    {
        // Streams are chosen first, so the kept subtitle list that AddSubtitleCodecs numbers is
        // already filled.
        SelectStreams();
        // An explicit copy refuses what it cannot copy; copy where possible falls back to encoding
        // with a note; any other choice encodes.
        if (ChoosesCopy(Fragment(VdoCodec)))
            CopyPicture();
        else if (CopiesWhenPossible(Choice(VdoCodec).fragment))
            CopyPictureWhenPossible();
        else
            EncodePicture();
        if (ChoosesCopy(Fragment(AdoCodec)))
            CopySound();
        else if (CopiesWhenPossible(Choice(AdoCodec).fragment))
            CopySoundWhenPossible();
        else
            EncodeSound();
        AddSubtitleCodecs();
        // Fonts that styled subtitles need travel with them.
        if (m_container == TContainer::Matroska)
            Add("-map 0:t?");
        // The container fragment goes last, after every stream and codec argument.
        Add(Choice(Container).fragment);
        // The plan: the arguments joined by blanks, the notes, the extension, the size target and
        // the encoder, which stays empty when the picture is copied.
        return {m_arguments.join(' '), m_notes, ContainerExtension(m_container), SizeTargetOf(Choice(VdoBitrate).fragment),
                m_videoEncoder};
    }

private:
    const TChoice& Choice(OptionKindIndex kind) const { return m_choices[kind]; }
    QString Fragment(OptionKindIndex kind) const { return QString::fromUtf8(Choice(kind).fragment); }
    QString ContainerLabel() const { return ContainerName(m_container); }
    void Add(const QByteArray& arguments)
    {
        if (!arguments.isEmpty())
            m_arguments << arguments;
    }

    // The first picture (not cover art), every sound track, the subtitles
    // the container holds.
    void SelectStreams()
    {
        // The trailing question marks let the run go on when the source has no such stream.
        Add("-map 0:V:0? -map 0:a?");
        QList<const TSubtitleFacts*> kept;
        QMap<QString, int> leftOut;
        for (const TSubtitleFacts& subtitle : m_source.subtitles) {
            // Tracks marked inPicture are skipped without a note.
            if (subtitle.inPicture)
                continue;
            if (ContainerHoldsSubtitle(m_container, subtitle))
                kept << &subtitle;
            else
                ++leftOut[subtitle.format.isEmpty() ? QStringLiteral("unknown") : subtitle.format];
        }
        for (auto [format, count] : leftOut.asKeyValueRange())
            m_notes << LeftOutSubtitlesNote(format, count);
        for (const QString& kind : m_source.dataStreams)
            m_notes << QStringLiteral("A data stream (%1) is left out.").arg(kind.isEmpty() ? QStringLiteral("unknown") : kind);
        if (kept.isEmpty())
            return;
        // When nothing is left out, every subtitle stream is mapped at once, in source order.
        if (leftOut.isEmpty()) {
            Add("-map 0:s?");
            m_subtitles = kept;
            return;
        }
        // Picked one by one, which needs the converter's own stream numbers.
        for (const TSubtitleFacts* subtitle : kept) {
            if (subtitle->streamIndex) {
                Add("-map 0:" + QByteArray::number(*subtitle->streamIndex));
                m_subtitles << subtitle;
            } else
                m_notes << QStringLiteral("A %1 subtitle track (%2) is left out: it cannot be told apart from the %3 ones in this file.")
                               .arg(IsTextSubtitle(*subtitle) ? QStringLiteral("text") : QStringLiteral("picture"),
                                    subtitle->format,
                                    m_container == TContainer::Mp4 ? QStringLiteral("picture") : QStringLiteral("other"));
        }
    }

    // One track gives "A picture subtitle track (PGS) is left out: MP4 holds text subtitles
    // only."; several tracks are counted instead.
    QString LeftOutSubtitlesNote(const QString& format, int count) const
    {
        const QString why = m_container == TContainer::Mp4 ? QStringLiteral("MP4 holds text subtitles only")
                                                           : QStringLiteral("%1 cannot hold them").arg(ContainerLabel());
        return count == 1 ? QStringLiteral("A picture subtitle track (%1) is left out: %2.").arg(format, why)
                          : QStringLiteral("%1 picture subtitle tracks (%2) are left out: %3.").arg(count).arg(format, why);
    }

    // MP4 holds text subtitles as its own timed text; Matroska takes every
    // kept track as it is, but has no place for MP4's timed text, which
    // becomes SubRip.
    void AddSubtitleCodecs()
    {
        if (m_subtitles.isEmpty())
            return;
        // mov_text turns every kept text track into MP4's timed text.
        if (m_container == TContainer::Mp4) {
            Add("-c:s mov_text");
            return;
        }
        Add("-c:s copy");
        // out counts kept tracks in output order, so "-c:s:1 srt" converts only the second kept
        // track and overrides the general copy for it alone.
        for (qsizetype out = 0; out < m_subtitles.size(); ++out)
            if (m_subtitles[out]->format == QLatin1String("Timed Text"))
                Add("-c:s:" + QByteArray::number(out) + " srt");
    }

    void CopyPicture()
    {
        const TChoice& codec = Choice(VdoCodec);
        // Refused only when the picture is known and does not fit; MKV is offered as the way out
        // when it would hold the stream.
        if (m_source.picture && !ContainerHoldsPicture(m_container, *m_source.picture))
            Refuse(QStringLiteral("The source's video (%1) cannot be copied into %2").arg(m_source.picture->format, ContainerLabel()),
                   OtherCodecOrContainer(VdoCodec, ContainerHoldsPicture(TContainer::Matroska, *m_source.picture)));
        // A copy keeps the picture as it is, so any size, frame-rate or aspect change contradicts
        // it.
        for (const OptionKindIndex kind : {VdoSize, VdoFps, VdoAspect})
            if (PictureChangedBy(kind))
                Refuse(QStringLiteral("%1 %2 keeps the source's picture as it is, so %3 %4 cannot apply")
                           .arg(Label(VdoCodec), Quoted(codec), Label(kind), Quoted(Choice(kind))),
                       QStringLiteral("choose \"Same as source\" for %1, or another %2").arg(Label(kind), Label(VdoCodec)));
        // A size target is met by encoding at a computed bitrate (see RateArguments), which a copy
        // cannot take.
        if (SizeTargetOf(Choice(VdoBitrate).fragment))
            Refuse(QStringLiteral("%1 %2 keeps the source's picture as it is, so %3 %4 cannot apply")
                       .arg(Label(VdoCodec), Quoted(codec), Label(VdoBitrate), Quoted(Choice(VdoBitrate))),
                   QStringLiteral("choose another %1, or another %2").arg(Label(VdoBitrate), Label(VdoCodec)));
        if (m_source.picture)
            m_notes << QStringLiteral("The video is copied as it is: %1 does not apply.").arg(Label(VdoBitrate));
        // The copy choice's own fragment carries the copy arguments.
        Add(codec.fragment);
    }

    // "choose an Audio Codec other than "Copy sound"", with MKV offered
    // where it would hold the stream.
    QString OtherCodecOrContainer(OptionKindIndex codec, bool matroskaHolds) const
    {
        const QString article = codec == AdoCodec ? QStringLiteral("an") : QStringLiteral("a");
        const QString other = QStringLiteral("choose %1 %2 other than %3").arg(article, Label(codec), Quoted(Choice(codec)));
        // MKV is offered only when the container is MP4 and Matroska would take the stream;
        // otherwise another codec is the only way out.
        if (m_container == TContainer::Matroska || !matroskaHolds)
            return other;
        return other + QStringLiteral(", or \"%1\" for %2").arg(ContainerName(TContainer::Matroska), Label(Container));
    }

    // Whether a size, frame-rate or aspect choice changes the source's picture.
    bool PictureChangedBy(OptionKindIndex kind) const
    {
        const QByteArray& fragment = Choice(kind).fragment;
        // For frame rate and aspect, any fragment is a change; for size, an empty fragment is
        // none.
        if (kind != VdoSize || fragment.isEmpty())
            return !fragment.isEmpty();
        const std::optional<TPictureBox> box = FitBox(fragment);
        // A fit box changes the picture only when the source exceeds it. With no box (an older
        // catalogue entry) or no picture facts, the size choice counts as a change; a 1280x720
        // source in a 1920x1080 box counts as none.
        return !(box && m_source.picture && !ExceedsBox(*m_source.picture, *box));
    }

    // Why the picture cannot be copied as it is; nothing when it can.
    std::optional<QString> PictureCopyObstacle() const
    {
        // Called only when picture facts are present; CopyPictureWhenPossible checks that first.
        if (!ContainerHoldsPicture(m_container, *m_source.picture))
            return QStringLiteral("%1 cannot hold it as it is").arg(ContainerLabel());
        // Written, but few players play it there; on request only.
        if (m_container == TContainer::Mp4 && m_source.picture->format == QLatin1String("VP9"))
            return QStringLiteral("few players play it in MP4");
        // The obstacles are checked in this order, and the first one found is named in the note.
        for (const OptionKindIndex kind : {VdoSize, VdoFps, VdoAspect})
            if (PictureChangedBy(kind))
                return QStringLiteral("%1 %2 changes it").arg(Label(kind), Quoted(Choice(kind)));
        if (SizeTargetOf(Choice(VdoBitrate).fragment))
            return QStringLiteral("%1 %2 needs it encoded").arg(Label(VdoBitrate), Quoted(Choice(VdoBitrate)));
        return std::nullopt;
    }

    void CopyPictureWhenPossible()
    {
        // Without picture facts there is nothing to check a copy against, so the picture is
        // encoded.
        if (!m_source.picture) {
            EncodePicture();
            return;
        }
        const QString stream = QStringLiteral("The video (%1)").arg(m_source.picture->format);
        if (const std::optional<QString> obstacle = PictureCopyObstacle()) {
            m_notes << QStringLiteral("%1 is encoded with %2: %3.").arg(stream, EncoderOf(Choice(VdoCodec)), *obstacle);
            EncodePicture();
            return;
        }
        m_notes << QStringLiteral("%1 is copied as it is.").arg(stream);
        Add("-c:v copy");
    }

    void CopySoundWhenPossible()
    {
        QList<int> copied;
        for (int track = 0; track < m_source.sound.size(); ++track) {
            const TSoundFacts& sound = m_source.sound[track];
            // A single track is called "The sound"; with several, the tracks are numbered from 1
            // in source order.
            const QString stream = m_source.sound.size() == 1 ? QStringLiteral("The sound (%1)").arg(sound.format)
                                                               : QStringLiteral("Sound track %1 (%2)").arg(track + 1).arg(sound.format);
            const QString encoded = QStringLiteral("%1 is encoded with %2: ").arg(stream, EncoderOf(Choice(AdoCodec)));
            if (!ContainerHoldsSound(m_container, sound))
                m_notes << encoded + QStringLiteral("%1 cannot hold it as it is.").arg(ContainerLabel());
            else if (SoundChanges())
                m_notes << encoded + QStringLiteral("the channel or sampling choice changes it.");
            else {
                m_notes << QStringLiteral("%1 is copied as it is.").arg(stream);
                copied << track;
            }
        }
        // When every track can be copied, one general copy covers them all. With no tracks the
        // list is empty, so the sound is planned as an encode.
        if (!m_source.sound.isEmpty() && copied.size() == m_source.sound.size()) {
            Add("-c:a copy");
            return;
        }
        // In the mixed case everything is encoded, then each copyable track is copied by its
        // index. The index matches the output order because "-map 0:a?" keeps every sound track in
        // source order.
        EncodeSound();
        // The one track's own choice comes after the general one and wins.
        for (const int track : copied)
            Add("-c:a:" + QByteArray::number(track) + " copy");
    }

    void EncodePicture()
    {
        // The copy-where-possible word is taken off first, so the same fragment serves when a copy
        // was not possible.
        const TCodecWords codec = SplitCodecFilters(CodecFragment(VdoCodec));
        // Set only here, so the plan names an encoder only when the picture is encoded.
        m_videoEncoder = EncoderOf(Choice(VdoCodec));
        Add(codec.rest);
        Add(RateArguments());
        const QByteArray size = Choice(VdoSize).fragment;
        // The codec's own filters go after the size filters, in the one chain.
        QByteArray chain = PictureFilterChain(FitBox(size));
        if (!codec.filterTail.isEmpty())
            chain += ',' + codec.filterTail;
        Add("-vf " + QuoteShellWord(chain));
        // An older catalogue's size entries are converter arguments of their own.
        if (!size.isEmpty() && !IsFitChoice(size))
            Add(size);
        Add(Choice(VdoFps).fragment);
        Add(Choice(VdoAspect).fragment);
    }

    QByteArray RateArguments()
    {
        const TChoice& rate = Choice(VdoBitrate);
        // Bits per second become whole kilobits, rounded down: 2,499,999 gives "-b:v 2499k".
        if (const std::optional<qint64> target = SizeTargetOf(rate.fragment))
            return "-b:v " + QByteArray::number(SizeTargetBitRate(*target) / 1000) + 'k';
        // A fragment without the quality prefix is a fixed rate setting and goes in as it is.
        if (!rate.fragment.startsWith(QualityPrefix))
            return rate.fragment;
        // sizeof counts the array's terminating zero, hence the minus one: the level is whatever
        // follows the prefix.
        const QByteArray level = rate.fragment.mid(qsizetype(sizeof QualityPrefix) - 1);
        // The quality lookup gives the encoder's own arguments for the level, or nothing when the
        // encoder has no setting for it.
        if (const std::optional<QByteArray> arguments = m_quality(level, EncoderOf(Choice(VdoCodec))))
            return *arguments;
        // Refuse never returns, so no return follows it.
        Refuse(QStringLiteral("%1 %2 has no setting for the %3 %4")
                   .arg(Label(VdoBitrate), Quoted(rate), Label(VdoCodec), Quoted(Choice(VdoCodec))),
               QStringLiteral("choose a fixed bitrate for %1").arg(Label(VdoBitrate)));
    }

    // The video's share of a size target: what the sound and the container
    // leave, never more than the source's own video bitrate, and refused
    // below what the picture's size needs.
    qint64 SizeTargetBitRate(qint64 target)
    {
        const TChoice& rate = Choice(VdoBitrate);
        // Without a playing time, a size cannot be shared out as a bitrate.
        if (m_source.playingTimeMs <= 0)
            Refuse(QStringLiteral("The source's playing time is unknown, so %1 %2 cannot be planned").arg(Label(VdoBitrate), Quoted(rate)),
                   QStringLiteral("choose another %1").arg(Label(VdoBitrate)));
        const qint64 sound = SoundBitRate();
        const qint64 video = VideoBitRateFor(target, m_source.playingTimeMs, sound);
        const int height = OutputHeight();
        const qint64 floor = VideoBitRateFloor(height);
        // A source already below the floor for its height would otherwise be refused; when the
        // target leaves at least the source's rate, the source's rate is kept instead.
        if (m_source.picture && m_source.picture->bitRate > 0 && m_source.picture->bitRate < floor
            && video >= m_source.picture->bitRate)
            return KeepSourceBitRate();
        // Below the floor the target is refused, and the smallest target that would meet the floor
        // is offered, rounded up to a whole megabyte.
        if (video < floor)
            Refuse(QStringLiteral("%1 %2 is too small for %3 of video %4 lines high: it would get %5, below the %6 "
                                  "that size needs")
                       .arg(Label(VdoBitrate), Quoted(rate), PlayingTimeText(m_source.playingTimeMs))
                       .arg(height)
                       .arg(video > 0 ? KilobitsPerSecond(video) : QStringLiteral("nothing"), KilobitsPerSecond(floor)),
                   QStringLiteral("choose a target of at least %1, or a smaller %2")
                       .arg(Megabytes(RoundedUpToMegabyte(SmallestTargetFor(floor, m_source.playingTimeMs, sound))),
                            Label(VdoSize)));
        // A share above the source's own rate is capped at that rate, with a note.
        if (m_source.picture && m_source.picture->bitRate > 0 && video > m_source.picture->bitRate)
            return KeepSourceBitRate();
        return video;
    }

    qint64 KeepSourceBitRate()
    {
        m_notes << QStringLiteral("The video keeps the source's own %1: %2 %3 leaves room for more, which would not look better.")
                       .arg(KilobitsPerSecond(m_source.picture->bitRate), Label(VdoBitrate), Quoted(Choice(VdoBitrate)));
        return m_source.picture->bitRate;
    }

    // Decimal megabytes: 1,200,001 bytes gives 2,000,000, and 3,000,000 stays as it is.
    static qint64 RoundedUpToMegabyte(qint64 bytes) { return (bytes + 999999) / 1000000 * 1000000; }

    static QString PlayingTimeText(qint64 ms)
    {
        // Rounded up to whole seconds: 59,001 ms is 60 s and shows as "0:01:00"; 45,500 ms shows
        // as "46 s".
        const qint64 secs = (ms + 999) / 1000;
        return secs < 60 ? QStringLiteral("%1 s").arg(secs)
                         : QStringLiteral("%1:%2:%3").arg(secs / 3600).arg(secs / 60 % 60, 2, 10, QChar('0')).arg(secs % 60, 2, 10, QChar('0'));
    }

    // The height the encoded picture will have, as near as the plan knows it.
    int OutputHeight() const
    {
        // The height is 0 when unknown, and the floor is then the one for height 0.
        if (!m_source.picture || m_source.picture->height <= 0)
            return 0;
        const TPictureFacts& picture = *m_source.picture;
        const std::optional<TPictureBox> box = FitBox(Choice(VdoSize).fragment);
        // Without a box, or with the source inside it, the source's height stands.
        if (!box || !ExceedsBox(picture, *box))
            return picture.height;
        // The box is compared with the shown width, the stored width times the pixel aspect. A
        // 1920x1080 picture with aspect 1 in a 1280x720 box scales by 2/3 to 720; int() truncates.
        const double shownWidth = picture.width * picture.pixelAspect;
        const double scale = std::min(box->width / shownWidth, double(box->height) / picture.height);
        return int(picture.height * scale);
    }

    // Whether a sound track goes into the output as it is.
    bool SoundCopied(const TSoundFacts& sound) const
    {
        if (ChoosesCopy(Fragment(AdoCodec)))
            return true;
        // This is the same test CopySoundWhenPossible uses: the container must hold the track and
        // no channel or sampling choice may be made.
        return CopiesWhenPossible(Choice(AdoCodec).fragment) && ContainerHoldsSound(m_container, sound) && !SoundChanges();
    }
    // Any non-empty channel or sampling fragment counts as a change.
    bool SoundChanges() const { return !Choice(AdoChannels).fragment.isEmpty() || !Choice(AdoFreq).fragment.isEmpty(); }

    // All sound tracks together, in bits per second: a copied track at its
    // own rate (taken high when unknown), an encoded one at the chosen rate.
    qint64 SoundBitRate() const
    {
        constexpr qint64 Unknown = 320000;
        // "-b:a 192k" becomes "-b:a 192000" and reads as 192000 bits per second. Without a
        // readable -b:a, encoded tracks are also counted at the unknown rate.
        const std::optional<int> chosen = OptionValue(QByteArray(Choice(AdoBitrate).fragment).replace("k", "000"), "-b:a");
        qint64 total = 0;
        for (const TSoundFacts& sound : m_source.sound)
            total += SoundCopied(sound) ? (sound.bitRate > 0 ? sound.bitRate : Unknown) : chosen.value_or(Unknown);
        return total;
    }

    void CopySound()
    {
        const TChoice& codec = Choice(AdoCodec);
        // Every track must fit; the first one that does not refuses the whole choice.
        for (const TSoundFacts& sound : m_source.sound)
            if (!ContainerHoldsSound(m_container, sound))
                Refuse(QStringLiteral("The source's sound (%1) cannot be copied into %2").arg(sound.format, ContainerLabel()),
                       OtherCodecOrContainer(AdoCodec, ContainerHoldsSound(TContainer::Matroska, sound)));
        // A copy cannot remix channels or resample, so a channel or sampling choice is refused.
        for (const OptionKindIndex kind : {AdoChannels, AdoFreq})
            if (!Choice(kind).fragment.isEmpty())
                Refuse(QStringLiteral("%1 %2 keeps the source's sound as it is, so %3 %4 cannot apply")
                           .arg(Label(AdoCodec), Quoted(codec), Label(kind), Quoted(Choice(kind))),
                       QStringLiteral("choose \"Same as source\" for %1, or another %2").arg(Label(kind), Label(AdoCodec)));
        if (!m_source.sound.isEmpty())
            m_notes << QStringLiteral("The sound is copied as it is: %1 does not apply.").arg(Label(AdoBitrate));
        Add(codec.fragment);
    }

    void EncodeSound()
    {
        const TChoice& codec = Choice(AdoCodec);
        // The limits come from the encoder's name; ChannelArguments and SamplingArguments adjust
        // or add notes against them.
        const TSoundEncoderLimits limits = SoundEncoderLimits(EncoderOf(codec));
        Add(CodecFragment(AdoCodec));
        Add(Choice(AdoBitrate).fragment);
        Add(ChannelArguments(limits));
        Add(SamplingArguments(limits));
    }

    QByteArray ChannelArguments(const TSoundEncoderLimits& limits)
    {
        const TChoice& channels = Choice(AdoChannels);
        const QString codec = Quoted(Choice(AdoCodec));
        const std::optional<int> chosen = OptionValue(channels.fragment, "-ac");
        // A maxChannels of 0 means no known limit. A chosen "-ac 8" against a limit of 6 becomes
        // "-ac 6", with a note.
        if (limits.maxChannels > 0 && chosen && *chosen > limits.maxChannels) {
            m_notes << QStringLiteral("%1 holds at most %2 channels: %3 is mixed down to %2.")
                           .arg(codec)
                           .arg(limits.maxChannels)
                           .arg(Quoted(channels));
            return "-ac " + QByteArray::number(limits.maxChannels);
        }
        // With no channel choice, the argument stays empty; each track above the limit only gets a
        // note.
        if (limits.maxChannels > 0 && channels.fragment.isEmpty())
            for (const TSoundFacts& sound : m_source.sound)
                if (sound.channels > limits.maxChannels)
                    m_notes << QStringLiteral("A sound track of %1 channels is mixed down to %2: %3 holds at most %2.")
                                   .arg(sound.channels)
                                   .arg(limits.maxChannels)
                                   .arg(codec);
        return channels.fragment;
    }

    QByteArray SamplingArguments(const TSoundEncoderLimits& limits)
    {
        const TChoice& sampling = Choice(AdoFreq);
        const QString codec = Quoted(Choice(AdoCodec));
        if (const std::optional<int> chosen = OptionValue(sampling.fragment, "-ar")) {
            // A rate the encoder does not take is replaced by the nearest one NearestSamplingRate
            // gives, with a note.
            const int rate = NearestSamplingRate(limits, *chosen);
            if (rate == *chosen)
                return sampling.fragment;
            m_notes << QStringLiteral("%1 does not take %2 Hz: the sound is resampled to %3 Hz.").arg(codec).arg(*chosen).arg(rate);
            return "-ar " + QByteArray::number(rate);
        }
        // With no sampling choice, only notes are written and no -ar is added.
        if (sampling.fragment.isEmpty())
            for (const TSoundFacts& sound : m_source.sound)
                if (const int rate = NearestSamplingRate(limits, sound.samplingRate); rate != sound.samplingRate)
                    m_notes << QStringLiteral("A sound track at %1 Hz is resampled to %2 Hz: %3 does not take %1 Hz.")
                                   .arg(sound.samplingRate)
                                   .arg(rate)
                                   .arg(codec);
        return sampling.fragment;
    }

    // A codec fragment without the word that asks to copy where possible:
    // what encodes the streams that cannot be copied.
    QByteArray CodecFragment(OptionKindIndex kind) const
    {
        const QByteArray& fragment = Choice(kind).fragment;
        // sizeof counts the terminating zero, so mid skips the word and the character after it,
        // and trimmed drops any blanks left; the word, a blank and "-c:a aac" leave "-c:a aac".
        return CopiesWhenPossible(fragment) ? fragment.mid(qsizetype(sizeof CopyWhenPossibleWord)).trimmed() : fragment;
    }

    const TSourceFacts& m_source;
    const TChoices& m_choices;
    const QualityArguments& m_quality;
    // Declared after m_choices, so it is initialised from choices that are already bound.
    const TContainer m_container = ContainerChosenBy(m_choices[Container].fragment);
    QList<QByteArray> m_arguments;
    QStringList m_notes;
    QString m_videoEncoder;
    // Pointers into m_source.subtitles, valid only while the source facts live.
    QList<const TSubtitleFacts*> m_subtitles; // kept, in output order
};

} // namespace

TConversionPlan PlanConversion(const TSourceFacts& source, const TChoices& choices, const QualityArguments& quality)
{
    // Each call makes a fresh planner, so argument and note lists never carry over from one source
    // to the next.
    return TPlanner(source, choices, quality).Plan();
}
