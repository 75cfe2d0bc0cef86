// Which streams go into the MP4 and with which options, decided from the
// source's facts and the chosen entries before the converter starts.
#include "batch/ConversionPlan.h"
#include "batch/SizeTarget.h"
#include "process/ShellWords.h"

#include <QtTest>

namespace {

// A picture with one 48 kHz stereo AAC track and no playing time or bit rates; rows change what
// they need, and size targets on it are refused for the unknown playing time.
TSourceFacts Source(const QString& videoFormat = "AVC", int width = 1280, int height = 720)
{
    TSourceFacts facts;
    facts.picture = TPictureFacts{videoFormat, {}, width, height, 1};
    facts.sound << TSoundFacts{"AAC", {}, 2, 48000};
    return facts;
}

// The bit rate is left unset, which the size rows treat as unknown.
TSoundFacts Sound(const QString& format, int channels, int rate) { return {format, {}, channels, rate}; }

// The shipped starting choices.
TChoices Defaults()
{
    // Nine entries, one per option kind; "Same as source" carries an empty fragment and adds no
    // arguments, while quality:standard and fit:1920x1080 are turned by the plan into quality
    // words from the Quality callback and a filter chain holding the box width.
    return {{{"H.264", "-c:v libx264 -pix_fmt yuv420p"},
             {"Standard quality", "quality:standard"},
             {"Up to 1080p", "fit:1920x1080"},
             {"Same as source", ""},
             {"Same as source", ""},
             {"AAC", "-c:a aac"},
             {"128 kb/s", "-b:a 128k"},
             {"Same as source", ""},
             {"Same as source", ""}}};
}

// Takes the choices by value and returns the changed copy, so calls nest, as in With(With(...),
// ...), and a shared start such as fit25 is never altered.
TChoices With(TChoices choices, OptionKindIndex kind, const QString& name, const QByteArray& fragment)
{
    choices[kind] = {name, fragment};
    return choices;
}

const TChoice CopyVideo{"Copy video", "-c:v copy"};
const TChoice CopySound{"Copy sound", "-c:a copy"};

// Quality table handed to the plan: only libx264 at standard has a setting; any other pair gives
// no value, which the plan refuses as in the first refusal row.
std::optional<QByteArray> Quality(const QByteArray& level, const QString& encoder)
{
    if (encoder == "libx264" && level == "standard")
        return QByteArray("-crf 23 -preset fast");
    return std::nullopt;
}

QList<QByteArray> Words(const TConversionPlan& plan) { return SplitShellWords(plan.arguments); }

// Whether the words hold these words next to each other.
bool HasRun(const QList<QByteArray>& words, const QByteArray& run)
{
    // The run is split by the same shell-word rules as the plan, so quoted words compare as single
    // words.
    const QList<QByteArray> wanted = SplitShellWords(run);
    // The window stops once fewer words remain than wanted; an empty run matches at the start.
    for (qsizetype at = 0; at + wanted.size() <= words.size(); ++at)
        if (words.mid(at, wanted.size()) == wanted)
            return true;
    return false;
}

QByteArray FilterChain(const TConversionPlan& plan)
{
    const QList<QByteArray> words = Words(plan);
    const qsizetype at = words.indexOf("-vf");
    // Empty when there is no -vf, and also when -vf is the last word, since value past the end
    // gives an empty array.
    return at >= 0 ? words.value(at + 1) : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(TSourceFacts)
Q_DECLARE_METATYPE(TChoices)

class TestConversionPlan : public QObject {
    Q_OBJECT
private slots:
    void startingChoicesEncodeEveryStreamAtConstantQuality()
    {
        const TConversionPlan plan = PlanConversion(Source(), Defaults(), Quality);
        const QList<QByteArray> words = Words(plan);
        // The capital V and the trailing ? are ffmpeg stream specifiers: the first video stream
        // that is not an attached picture, and no failure when a file has none.
        QVERIFY2(HasRun(words, "-map 0:V:0? -map 0:a?"), plan.arguments.constData());
        // The quality words from the Quality callback sit right after the codec fragment and
        // before the filter chain.
        QVERIFY(HasRun(words, "-c:v libx264 -pix_fmt yuv420p -crf 23 -preset fast -vf"));
        // The chain opens with interlace detection and holds the 1920 of the box.
        QVERIFY(FilterChain(plan).startsWith("idet="));
        QVERIFY(FilterChain(plan).contains("1920"));
        QVERIFY(HasRun(words, "-c:a aac -b:a 128k"));
        // Entries left at "Same as source" add no -ac or -ar, and a source without subtitles gets
        // no subtitle codec.
        QVERIFY(!words.contains("-ac") && !words.contains("-ar") && !words.contains("-c:s"));
        QCOMPARE(plan.notes, QStringList());
    }

    // A choice that cannot work is refused with the choice to change named.
    void refusedChoices_data()
    {
        QTest::addColumn<TSourceFacts>("source");
        QTest::addColumn<TChoices>("choices");
        QTest::addColumn<QString>("message");
        TSourceFacts uhd = Source("AVC", 3840, 2160);
        TSourceFacts msMpeg4 = Source("MPEG-4 Visual", 640, 480);
        // The refusal names the format, MPEG-4 Visual, not this hint.
        msMpeg4.picture->codecHint = "Microsoft";
        TSourceFacts wma = Source();
        // Only the second track is WMA, yet it refuses the whole sound copy; this message offers
        // no MKV way out, unlike the MP2 one.
        wma.sound = {Sound("AAC", 2, 48000), Sound("WMA", 2, 44100)};
        TSourceFacts mp2 = Source();
        mp2.sound = {TSoundFacts{"MPEG Audio", "Layer 2", 2, 48000}};
        QTest::newRow("quality the encoder has no setting for")
            << Source() << With(Defaults(), VdoCodec, "MPEG-4 Part 2", "-c:v mpeg4")
            << "Video Bitrate \"Standard quality\" has no setting for the Video Codec \"MPEG-4 Part 2\": "
               "choose a fixed bitrate for Video Bitrate.";
        // 3840x2160 is larger than the 1920x1080 box of the starting choices, and a copy cannot
        // shrink it.
        QTest::newRow("copy of a picture larger than the box")
            << uhd << With(Defaults(), VdoCodec, CopyVideo.name, CopyVideo.fragment)
            << "Video Codec \"Copy video\" keeps the source's picture as it is, so Video Size \"Up to 1080p\" cannot "
               "apply: choose \"Same as source\" for Video Size, or another Video Codec.";
        QTest::newRow("copy with a frame rate")
            << Source() << With(With(Defaults(), VdoCodec, CopyVideo.name, CopyVideo.fragment), VdoFps, "25 fps", "-r 25")
            << "Video Codec \"Copy video\" keeps the source's picture as it is, so Video Frame Rate \"25 fps\" cannot "
               "apply: choose \"Same as source\" for Video Frame Rate, or another Video Codec.";
        QTest::newRow("copy with an aspect")
            << Source() << With(With(Defaults(), VdoCodec, CopyVideo.name, CopyVideo.fragment), VdoAspect, "4:3", "-aspect 4:3")
            << "Video Codec \"Copy video\" keeps the source's picture as it is, so Width Ratio \"4:3\" cannot apply: "
               "choose \"Same as source\" for Width Ratio, or another Video Codec.";
        QTest::newRow("copy of DV") << Source("DV", 720, 576) << With(Defaults(), VdoCodec, CopyVideo.name, CopyVideo.fragment)
                                    << "The source's video (DV) cannot be copied into MP4: choose a Video Codec other "
                                       "than \"Copy video\", or \"MKV\" for Container.";
        QTest::newRow("copy of Microsoft MPEG-4")
            << msMpeg4 << With(Defaults(), VdoCodec, CopyVideo.name, CopyVideo.fragment)
            << "The source's video (MPEG-4 Visual) cannot be copied into MP4: choose a Video Codec other than \"Copy "
               "video\", or \"MKV\" for Container.";
        QTest::newRow("copy of a second track in WMA")
            << wma << With(Defaults(), AdoCodec, CopySound.name, CopySound.fragment)
            << "The source's sound (WMA) cannot be copied into MP4: choose an Audio Codec other than \"Copy sound\".";
        QTest::newRow("copy of MP2") << mp2 << With(Defaults(), AdoCodec, CopySound.name, CopySound.fragment)
                                     << "The source's sound (MPEG Audio) cannot be copied into MP4: choose an Audio "
                                        "Codec other than \"Copy sound\", or \"MKV\" for Container.";
        QTest::newRow("copied sound with a channel choice")
            << Source() << With(With(Defaults(), AdoCodec, CopySound.name, CopySound.fragment), AdoChannels, "Mono", "-ac 1")
            << "Audio Codec \"Copy sound\" keeps the source's sound as it is, so Audio Channel \"Mono\" cannot apply: "
               "choose \"Same as source\" for Audio Channel, or another Audio Codec.";
        const TChoices fit25 = With(Defaults(), VdoBitrate, "Fit in 25 MB", "size:25000000");
        TSourceFacts hourLong = Source("AVC", 1920, 1080);
        hourLong.playingTimeMs = 3600000;
        // 25 MB less 2 percent and 16000 bytes, as in the 100 MB row, leaves 24484000 * 8 / 3600 =
        // 54409 b/s, under the 128000 the sound takes, so the video gets nothing; 1000 kb/s plus
        // the sound needs 1128000 * 3600 / 8 = 507600000 bytes, and (507600000 + 16000) / 0.98 is
        // about 517975510, given as 518 MB.
        QTest::newRow("a target too small for the playing time")
            << hourLong << fit25
            << "Video Bitrate \"Fit in 25 MB\" is too small for 1:00:00 of video 1080 lines high: it would get nothing, "
               "below the 1000 kb/s that size needs: choose a target of at least 518 MB, or a smaller Video Size.";
        QTest::newRow("a copied picture cannot aim at a size")
            << Source() << With(fit25, VdoCodec, CopyVideo.name, CopyVideo.fragment)
            << "Video Codec \"Copy video\" keeps the source's picture as it is, so Video Bitrate \"Fit in 25 MB\" cannot "
               "apply: choose another Video Bitrate, or another Video Codec.";
        // Source() has no playing time, so the byte share cannot be worked out at all.
        QTest::newRow("a size target without a playing time")
            << Source() << fit25
            << "The source's playing time is unknown, so Video Bitrate \"Fit in 25 MB\" cannot be planned: choose "
               "another Video Bitrate.";
    }
    void refusedChoices()
    {
        QFETCH(TSourceFacts, source);
        QFETCH(TChoices, choices);
        QFETCH(QString, message);
        // Any other exception type is not caught here and fails the row through QtTest.
        try {
            PlanConversion(source, choices, Quality);
            QFAIL("the choices were taken");
        } catch (const EChoiceConflict& conflict) {
            QCOMPARE(QString::fromUtf8(conflict.what()), message);
        }
    }

    // What an encoder cannot take is adapted, and the tool tip says so.
    void soundAdaptations_data()
    {
        QTest::addColumn<QList<TSoundFacts>>("sound");
        QTest::addColumn<TChoices>("choices");
        QTest::addColumn<QByteArray>("arguments"); // a run of the sound options
        QTest::addColumn<QStringList>("notes");
        const TChoices mp3 = With(Defaults(), AdoCodec, "MP3", "-c:a libmp3lame");
        const TChoices opus = With(Defaults(), AdoCodec, "Opus", "-c:a libopus");
        // The asked -ac 6 is replaced by -ac 2 in the arguments, not just noted.
        QTest::newRow("MP3 asked for 5.1") << QList<TSoundFacts>{Sound("AAC", 6, 48000)}
                                           << With(mp3, AdoChannels, "5.1 surround", "-ac 6")
                                           << QByteArray("-c:a libmp3lame -b:a 128k -ac 2")
                                           << QStringList{"\"MP3\" holds at most 2 channels: \"5.1 surround\" is mixed "
                                                          "down to 2."};
        // Taking channels from the source adds no -ac at all; only the note tells of the 6-channel
        // second track.
        QTest::newRow("MP3 on a 5.1 track, channels as the source")
            << QList<TSoundFacts>{Sound("AAC", 2, 48000), Sound("AC-3", 6, 48000)} << mp3
            << QByteArray("-c:a libmp3lame -b:a 128k")
            << QStringList{"A sound track of 6 channels is mixed down to 2: \"MP3\" holds at most 2."};
        QTest::newRow("Opus asked for 44.1 kHz")
            << QList<TSoundFacts>{Sound("AAC", 2, 48000)} << With(opus, AdoFreq, "44100 Hz (CD)", "-ar 44100")
            << QByteArray("-c:a libopus -b:a 128k -ar 48000")
            << QStringList{"\"Opus\" does not take 44100 Hz: the sound is resampled to 48000 Hz."};
        // As with channels, a rate taken from the source adds no -ar, only the note.
        QTest::newRow("Opus on a 44.1 kHz track") << QList<TSoundFacts>{Sound("MPEG Audio", 2, 44100)} << opus
                                                  << QByteArray("-c:a libopus -b:a 128k")
                                                  << QStringList{"A sound track at 44100 Hz is resampled to 48000 Hz: "
                                                                 "\"Opus\" does not take 44100 Hz."};
        // 22050 is replaced by 32000, the rate the note names.
        QTest::newRow("AC-3 asked for 22.05 kHz")
            << QList<TSoundFacts>{Sound("AAC", 2, 48000)}
            << With(With(Defaults(), AdoCodec, "AC-3 (Dolby)", "-c:a ac3"), AdoFreq, "22050 Hz", "-ar 22050")
            << QByteArray("-c:a ac3 -b:a 128k -ar 32000")
            << QStringList{"\"AC-3 (Dolby)\" does not take 22050 Hz: the sound is resampled to 32000 Hz."};
        QTest::newRow("AAC takes 5.1 and 96 kHz as they are")
            << QList<TSoundFacts>{Sound("PCM", 6, 96000)} << Defaults() << QByteArray("-c:a aac -b:a 128k")
            << QStringList{};
        // An empty format and zero channels and rate count as unknown: nothing is adapted and
        // nothing noted.
        QTest::newRow("unknown facts adapt nothing")
            << QList<TSoundFacts>{Sound("", 0, 0)} << mp3 << QByteArray("-c:a libmp3lame -b:a 128k") << QStringList{};
    }
    void soundAdaptations()
    {
        QFETCH(QList<TSoundFacts>, sound);
        QFETCH(TChoices, choices);
        QFETCH(QByteArray, arguments);
        QFETCH(QStringList, notes);
        TSourceFacts source = Source();
        source.sound = sound;
        const TConversionPlan plan = PlanConversion(source, choices, Quality);
        // The sound options come last, after the picture's.
        QVERIFY2(plan.arguments.endsWith(arguments), plan.arguments.constData());
        QCOMPARE(plan.notes, notes);
    }

    // A size target leaves the video what the sound (each track at the rate
    // it will have) and the container leave, and never more than the
    // source's own video.
    void sizeTargetsShareTheBytes_data()
    {
        QTest::addColumn<TSourceFacts>("source");
        QTest::addColumn<TChoices>("choices");
        QTest::addColumn<QByteArray>("rate");
        QTest::addColumn<QString>("note");
        TSourceFacts tenMinutes = Source("AVC", 1280, 720);
        tenMinutes.playingTimeMs = 600000;
        tenMinutes.picture->bitRate = 8000000;
        TSourceFacts shortClip = tenMinutes;
        shortClip.playingTimeMs = 5000;
        shortClip.picture->bitRate = 2000000;
        TSourceFacts threeTracks = tenMinutes;
        threeTracks.sound = {Sound("AAC", 2, 48000), Sound("AC-3", 6, 48000), Sound("Opus", 2, 48000)};
        threeTracks.sound[0].bitRate = 192000;
        threeTracks.sound[1].bitRate = 640000; // the third's is unknown: taken as 320 kb/s
        // Ten minutes in 100 MB, by the formula below: 97984000 bytes * 8 / 600 s = 1306453 b/s,
        // less 128000 for the sound, gives 1178453, written 1178k, below the source's 8000 kb/s.
        const TChoices fit100 = With(Defaults(), VdoBitrate, "Fit in 100 MB", "size:100000000");
        const TChoices fit500 = With(Defaults(), VdoBitrate, "Fit in 500 MB", "size:500000000");
        // (100e6 - 2e6 - 16000) * 8 / 600 - 128000
        QTest::newRow("ten minutes in 100 MB") << tenMinutes << fit100 << QByteArray("1178k") << QString();
        // Five seconds in 100 MB would leave about 97984000 * 8 / 5 = 156.8 Mb/s, far above the
        // source's 2000 kb/s, so the source's rate is used and noted.
        QTest::newRow("a short clip keeps its own bitrate")
            << shortClip << fit100 << QByteArray("2000k")
            << "The video keeps the source's own 2000 kb/s: Video Bitrate \"Fit in 100 MB\" leaves room for more, which "
               "would not look better.";
        // 500 MB over ten minutes, less 2 percent and 16000 bytes, leaves 489984000 * 8 / 600 =
        // 6533120 b/s; the copied tracks take 192000 + 640000 + 320000 = 1152000, leaving 5381120,
        // written 5381k.
        QTest::newRow("three copied tracks at their own rates")
            << threeTracks << With(fit500, AdoCodec, CopySound.name, CopySound.fragment) << QByteArray("5381k") << QString();
        // Encoded, each of the three tracks takes the chosen 128000: 6533120 - 384000 = 6149120,
        // written 6149k.
        QTest::newRow("three encoded tracks at the chosen rate")
            << threeTracks << fit500 << QByteArray("6149k") << QString();
    }
    void sizeTargetsShareTheBytes()
    {
        QFETCH(TSourceFacts, source);
        QFETCH(TChoices, choices);
        QFETCH(QByteArray, rate);
        QFETCH(QString, note);
        const TConversionPlan plan = PlanConversion(source, choices, Quality);
        QVERIFY2(HasRun(Words(plan), "-b:v " + rate), plan.arguments.constData());
        // The plan also records the target itself, equal to what SizeTargetOf reads from the
        // chosen fragment.
        QVERIFY(plan.sizeTarget && *plan.sizeTarget == SizeTargetOf(choices[VdoBitrate].fragment));
        if (!note.isEmpty())
            QVERIFY2(plan.notes.contains(note), qPrintable(plan.notes.join('\n')));
    }

    void copiedStreamsTakeNoFilterAndSayWhatDoesNotApply()
    {
        TChoices choices = With(Defaults(), VdoCodec, CopyVideo.name, CopyVideo.fragment);
        choices = With(choices, AdoCodec, CopySound.name, CopySound.fragment);
        const TConversionPlan plan = PlanConversion(Source("HEVC", 1920, 1080), choices, Quality);
        // Both copied: only the maps and the copy fragments, with no filter chain and no quality
        // words.
        QCOMPARE(plan.arguments, QByteArray("-map 0:V:0? -map 0:a? -c:v copy -c:a copy"));
        // The starting bitrate entries are the ones named as not applying; the 1080p box raises no
        // conflict because the 1920x1080 source is no larger.
        QCOMPARE(plan.notes, (QStringList{"The video is copied as it is: Video Bitrate does not apply.",
                                          "The sound is copied as it is: Audio Bitrate does not apply."}));
    }

    // A box no smaller than the picture changes nothing, even with pixels
    // that are not square: copying it is fine.
    void copyFitsAnAnamorphicPictureThatIsNoLarger()
    {
        TSourceFacts source = Source("AVC", 720, 576);
        // 720 * 64 / 45 = 1024, so the shown picture is 1024x576: it fits the 1024x576 box exactly
        // but not the 854x480 one, where the copy is refused.
        source.picture->pixelAspect = 64.0 / 45; // shown 1024 wide
        TChoices choices = With(Defaults(), VdoCodec, CopyVideo.name, CopyVideo.fragment);
        QVERIFY(!PlanConversion(source, With(choices, VdoSize, "Up to 576p", "fit:1024x576"), Quality).arguments.isEmpty());
        QVERIFY_THROWS_EXCEPTION(EChoiceConflict,
                                 PlanConversion(source, With(choices, VdoSize, "Up to 480p", "fit:854x480"), Quality));
    }

    void subtitles_data()
    {
        QTest::addColumn<QList<TSubtitleFacts>>("subtitles");
        QTest::addColumn<QList<QByteArray>>("runs");
        QTest::addColumn<QStringList>("notes");
        QTest::newRow("none") << QList<TSubtitleFacts>{} << QList<QByteArray>{} << QStringList{};
        // Each TSubtitleFacts holds the format, the stream number used in -map 0:N when known, and
        // whether the captions ride in the picture; with only text tracks, all subtitles are
        // mapped at once and made mov_text.
        QTest::newRow("text only, all of them")
            << QList<TSubtitleFacts>{{"UTF-8", 2, false}, {"ASS", std::nullopt, false}}
            << QList<QByteArray>{"-map 0:s?", "-c:s mov_text"} << QStringList{};
        // Picture tracks cannot go into MP4, so the text track is mapped alone by its number 3,
        // and the two PGS tracks share one note.
        QTest::newRow("text beside picture, picked by number")
            << QList<TSubtitleFacts>{{"PGS", 2, false}, {"UTF-8", 3, false}, {"PGS", 4, false}}
            << QList<QByteArray>{"-map 0:3", "-c:s mov_text"}
            << QStringList{"2 picture subtitle tracks (PGS) are left out: MP4 holds text subtitles only."};
        // Without numbers the text track cannot be mapped on its own, so it is left out as well,
        // each track with its own note.
        QTest::newRow("text beside picture without numbers")
            << QList<TSubtitleFacts>{{"DVB Subtitle", std::nullopt, false}, {"UTF-8", std::nullopt, false}}
            << QList<QByteArray>{}
            << QStringList{"A picture subtitle track (DVB Subtitle) is left out: MP4 holds text subtitles only.",
                           "A text subtitle track (UTF-8) is left out: it cannot be told apart from the picture ones in "
                           "this file."};
        // Captions carried in the picture need no subtitle map and no note.
        QTest::newRow("captions ride in the picture")
            << QList<TSubtitleFacts>{{"EIA-608", std::nullopt, true}} << QList<QByteArray>{} << QStringList{};
    }
    void subtitles()
    {
        QFETCH(QList<TSubtitleFacts>, subtitles);
        QFETCH(QList<QByteArray>, runs);
        QFETCH(QStringList, notes);
        TSourceFacts source = Source();
        source.subtitles = subtitles;
        const TConversionPlan plan = PlanConversion(source, Defaults(), Quality);
        for (const QByteArray& run : runs)
            QVERIFY2(HasRun(Words(plan), run), plan.arguments.constData());
        if (runs.isEmpty())
            QVERIFY2(!plan.arguments.contains("0:s") && !plan.arguments.contains("-c:s"), plan.arguments.constData());
        QCOMPARE(plan.notes, notes);
    }

    void dataStreamsAreLeftOutWithANote()
    {
        TSourceFacts source = Source();
        source.dataStreams = {"Time code"};
        QCOMPARE(PlanConversion(source, Defaults(), Quality).notes, QStringList{"A data stream (Time code) is left out."});
    }

    // An encoder that works in the graphics card's memory names the last
    // filters itself; they follow the program's own in one chain.
    void codecFiltersGoLast()
    {
        // The codec fragment carries its own -vf; the plan must pull those filters out and add
        // them at the end of its single chain.
        const TChoices choices =
            With(With(Defaults(), VdoCodec, "H.264 VA-API",
                      "-vaapi_device /dev/dri/renderD128 -c:v h264_vaapi -vf format=nv12,hwupload"),
                 VdoBitrate, "1500 kb/s", "-b:v 1500k");
        const TConversionPlan plan = PlanConversion(Source(), choices, Quality);
        // The chosen bitrate comes right after the codec words, with the codec's -vf moved away
        // from between them.
        QVERIFY(HasRun(Words(plan), "-vaapi_device /dev/dri/renderD128 -c:v h264_vaapi -b:v 1500k -vf"));
        QVERIFY2(FilterChain(plan).endsWith(",format=nv12,hwupload"), FilterChain(plan).constData());
        QCOMPARE(Words(plan).count("-vf"), 1);
    }

    // An older catalogue's size entries are plain arguments.
    void olderSizeEntriesPassThrough()
    {
        // A size entry without the fit: form is passed on as plain arguments and adds nothing to
        // the filter chain.
        const TConversionPlan plan = PlanConversion(Source(), With(Defaults(), VdoSize, "640x480", "-s 640x480"), Quality);
        QVERIFY(HasRun(Words(plan), "-s 640x480"));
        QVERIFY(!FilterChain(plan).contains("640"));
    }
};

QTEST_GUILESS_MAIN(TestConversionPlan)
#include "tst_conversionplan.moc"
