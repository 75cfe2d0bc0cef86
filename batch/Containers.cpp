/*
 * Tells what each output container holds: the container a catalogue fragment picks, its name and
 * extension, and whether a source's picture, sound or subtitle can go into it unchanged. MP4
 * questions go to the Mp4Streams checks; Matroska ones are matched against fixed lists of format
 * names.
 */
#include "batch/Containers.h"
#include "batch/Mp4Streams.h"
#include "process/ShellWords.h"

namespace {

// Each listed name is matched exactly and case-sensitively against the library's format name; an
// empty format matches none of them.
bool IsOneOf(const QString& format, std::initializer_list<const char*> formats)
{
    for (const char* known : formats)
        if (format == QLatin1String(known))
            return true;
    return false;
}

} // namespace

TContainer ContainerChosenBy(const QByteArray& fragment)
{
    const QList<QByteArray> words = SplitShellWords(fragment);
    // Each pair of neighbouring words is checked, so a "-f" with no word after it chooses nothing
    // and the fragment falls back to MP4.
    for (qsizetype i = 0; i + 1 < words.size(); ++i)
        if (words[i] == "-f" && words[i + 1] == "matroska")
            return TContainer::Matroska;
    return TContainer::Mp4;
}

QString ContainerName(TContainer container)
{
    return container == TContainer::Matroska ? QStringLiteral("MKV") : QStringLiteral("MP4");
}

QByteArray ContainerExtension(TContainer container) { return container == TContainer::Matroska ? "mkv" : "mp4"; }

bool ContainerHoldsPicture(TContainer container, const TPictureFacts& picture)
{
    if (container == TContainer::Mp4)
        return Mp4HoldsPicture(picture);
    // The formats the converter writes into Matroska under a codec name of
    // their own or a plain four-character code; both kinds play back there.
    return IsOneOf(picture.format, {"AVC", "HEVC", "AV1", "VP8", "VP9", "MPEG-4 Visual", "MPEG Video", "Theora",
                                    "JPEG", "ProRes", "FFV1", "DV", "VC-1", "Dirac", "HuffYUV", "Lagarith"});
}

bool ContainerHoldsSound(TContainer container, const TSoundFacts& sound)
{
    if (container == TContainer::Mp4)
        return Mp4HoldsSound(sound);
    // TrueHD is named "MLP FBA" by the information library, older ones "TrueHD".
    return IsOneOf(sound.format, {"AAC", "AC-3", "E-AC-3", "Opus", "ALAC", "MPEG Audio", "DTS", "MLP FBA", "TrueHD",
                                  "FLAC", "Vorbis", "PCM", "WavPack", "TTA"});
}

bool ContainerHoldsSubtitle(TContainer container, const TSubtitleFacts& subtitle)
{
    // Text subtitles go into either container, so they need no container check.
    if (IsTextSubtitle(subtitle))
        return true;
    // Only picture subtitle formats get here, and MP4 takes none of them.
    return container == TContainer::Matroska && IsOneOf(subtitle.format, {"VobSub", "PGS", "DVB Subtitle"});
}
