/*
 * Turns the media-information library's text properties into the facts a conversion needs.
 * MakeSourceFacts reads the stream counts from the General stream, then asks the StreamProperty
 * callback for each stream's properties through the helpers above it. It also derives a playing
 * time and, where no video bit rate is reported, a picture bit rate. ReadSourceFacts builds that
 * callback either from a path it opens or from a query the caller already holds. StampOf records a
 * file's size and modification time for later matching.
 */
#include "batch/SourceFacts.h"

#include "media/MediaInfoDll.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace {

using namespace MediaInfoStream;

// Empty or non-numeric text parses to 0, which every fact struct takes as unknown.
int Number(const QByteArray& text) { return text.trimmed().toInt(); }

// "1000.000", "128000", "" (unknown), "Variable / 96000": the first number.
qint64 Whole(const QByteArray& text) { return qint64(text.trimmed().split(' ').value(0).toDouble()); }

// "1.422" or "" (square).
double PixelAspect(const QByteArray& text)
{
    // A failed parse, such as for the empty text of square pixels, or a zero or negative value,
    // gives 1, so the reciprocal taken for a turned picture stays finite.
    bool isNumber = false;
    const double aspect = text.toDouble(&isNumber);
    return isNumber && aspect > 0 ? aspect : 1;
}

// Only the first video stream, number 0, is read.
TPictureFacts Picture(const StreamProperty& property)
{
    TPictureFacts picture;
    picture.format = QString::fromUtf8(property(Video, 0, "Format"));
    picture.codecHint = QString::fromUtf8(property(Video, 0, "CodecID/Hint"));
    picture.width = Number(property(Video, 0, "Width"));
    picture.height = Number(property(Video, 0, "Height"));
    picture.pixelAspect = PixelAspect(property(Video, 0, "PixelAspectRatio"));
    // Empty text parses to 0, the struct's value for an unknown rate.
    picture.frameRate = property(Video, 0, "FrameRate").toDouble();
    picture.bitRate = Whole(property(Video, 0, "BitRate"));
    // The converter turns the picture upright before anything else.
    const int rotation = qRound(property(Video, 0, "Rotation").toDouble());
    // A quarter turn swaps the sides: 1920x1080 at 90 or 270 degrees becomes 1080x1920, and a
    // pixel aspect of 1.5 becomes about 0.667 because each pixel's width and height trade places;
    // 0 and 180 leave both as they are.
    if (rotation % 180 != 0) {
        std::swap(picture.width, picture.height);
        picture.pixelAspect = 1 / picture.pixelAspect;
    }
    return picture;
}

// number counts the audio streams from 0, as MakeSourceFacts passes it.
TSoundFacts Sound(const StreamProperty& property, int number)
{
    TSoundFacts sound;
    sound.format = QString::fromUtf8(property(Audio, number, "Format"));
    sound.profile = QString::fromUtf8(property(Audio, number, "Format_Profile"));
    sound.channels = Number(property(Audio, number, "Channel(s)"));
    sound.samplingRate = Number(property(Audio, number, "SamplingRate"));
    sound.bitRate = Whole(property(Audio, number, "BitRate"));
    return sound;
}

TSubtitleFacts Subtitle(const StreamProperty& property, int number)
{
    TSubtitleFacts subtitle;
    subtitle.format = QString::fromUtf8(property(Text, number, "Format"));
    // Containers such as MPEG-TS number their streams "program-stream";
    // only a plain number is the converter's own.
    bool plain = false;
    // "2" parses and becomes streamIndex 2; text with a dash does not parse, so streamIndex stays
    // empty.
    const int order = property(Text, number, "StreamOrder").toInt(&plain);
    if (plain)
        subtitle.streamIndex = order;
    // Closed captions ride inside the video (CEA-608/708); the converter
    // sees no stream of theirs.
    const QByteArray muxing = property(Text, number, "MuxingMode");
    // Either an "EIA-" format or a muxing mode naming A/53 or SCTE is enough to mark the track as
    // carried in the picture.
    subtitle.inPicture = subtitle.format.startsWith("EIA-") || muxing.contains("A/53") || muxing.contains("SCTE");
    return subtitle;
}

} // namespace

TSourceFacts MakeSourceFacts(const StreamProperty& property)
{
    TSourceFacts facts;
    // picture stays empty unless at least one video stream is counted; everything below that reads
    // the picture checks it first.
    if (Number(property(General, 0, "VideoCount")) > 0)
        facts.picture = Picture(property);
    for (int number = 0; number < Number(property(General, 0, "AudioCount")); ++number)
        facts.sound << Sound(property, number);
    for (int number = 0; number < Number(property(General, 0, "TextCount")); ++number)
        facts.subtitles << Subtitle(property, number);
    // Streams that are neither picture, sound nor text are kept only as their Type text.
    for (int number = 0; number < Number(property(General, 0, "OtherCount")); ++number)
        facts.dataStreams << QString::fromUtf8(property(Other, number, "Type"));
    // The longest picture or sound stream: the file's own figure can count a
    // subtitle track that the library reads as lasting for ever.
    for (int number = 0; number < Number(property(General, 0, "AudioCount")); ++number)
        facts.playingTimeMs = std::max(facts.playingTimeMs, Whole(property(Audio, number, "Duration")));
    // The video duration counts only when a picture was read, so a file with no video takes its
    // time from sound alone.
    if (facts.picture)
        facts.playingTimeMs = std::max(facts.playingTimeMs, Whole(property(Video, 0, "Duration")));
    // The General figure is used only when neither sound nor picture gave a positive duration.
    if (facts.playingTimeMs <= 0)
        facts.playingTimeMs = Whole(property(General, 0, "Duration"));
    // Matroska keeps no bitrate per stream: the whole file's, less the
    // sound's, is then the picture's.
    if (facts.picture && facts.picture->bitRate <= 0 && facts.playingTimeMs > 0) {
        // FileSize is in bytes and playing time in milliseconds, so multiplying by 8 bits and 1000
        // ms per second gives bits per second: 10,000,000 bytes over 100,000 ms gives 800,000;
        // less one 128,000 sound stream leaves 672,000.
        qint64 picture = Whole(property(General, 0, "FileSize")) * 8000 / facts.playingTimeMs;
        for (const TSoundFacts& sound : facts.sound)
            picture -= sound.bitRate;
        // When the sound rates add up to more than the file's average, the result is clamped to 0,
        // the value for unknown.
        facts.picture->bitRate = std::max<qint64>(picture, 0);
    }
    return facts;
}

TSourceFacts ReadSourceFacts(const QString& path)
{
    // A file the library cannot open yields default facts: no picture, no streams, playing time 0.
    return ReadWithMediaInfo(path.toUtf8(), [](MediaInfoQuery& query) { return ReadSourceFacts(query); })
        .value_or(TSourceFacts());
}

TSourceFacts ReadSourceFacts(MediaInfoQuery& query)
{
    // The lambda holds the query by reference, so it is used only within this call.
    return MakeSourceFacts([&query](int kind, int number, const char* parameter) {
        return query.Get(kind, number, parameter);
    });
}

TSourceStamp StampOf(const QString& path)
{
    const QFileInfo file(path);
    // A missing file gets the default stamp of -1 and -1, which only another default stamp equals.
    if (!file.exists())
        return {};
    return {file.size(), file.lastModified().toMSecsSinceEpoch()};
}
