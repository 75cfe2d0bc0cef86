/*
 * Writes what a row keeps of its source's reading as a JSON object and reads it back.
 * KeptReadingJson writes the picture, the panel and each subtitle's stream index only when they
 * are present. KeptReadingFromJson reads every field through typed helpers that throw TMalformed
 * on the first value of the wrong kind. That exception is caught once, at the top, so any fault in
 * the object gives no reading at all. The row texts are not stored: the caller supplies them when
 * reading.
 */
#include "batch/SourceFactsJson.h"

#include <QJsonArray>

namespace {

// Reading stops at the first value that is not of its kind.
struct TMalformed { };

// A missing key yields an undefined value, whose type matches no kind asked for, so a missing
// field throws just as a mistyped one does.
QJsonValue Field(const QJsonObject& object, const char* key, QJsonValue::Type kind)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.type() != kind)
        throw TMalformed();
    return value;
}
QString Text(const QJsonObject& object, const char* key) { return Field(object, key, QJsonValue::String).toString(); }
double Number(const QJsonObject& object, const char* key) { return Field(object, key, QJsonValue::Double).toDouble(); }
// JSON holds every number as a double; the conversion truncates toward zero, so 3.9 becomes 3.
int Whole(const QJsonObject& object, const char* key) { return int(Number(object, key)); }
QJsonArray Array(const QJsonObject& object, const char* key) { return Field(object, key, QJsonValue::Array).toArray(); }
QJsonObject Object(const QJsonValue& value)
{
    if (!value.isObject())
        throw TMalformed();
    return value.toObject();
}

QJsonObject PictureJson(const TPictureFacts& picture)
{
    return {{"format", picture.format}, {"codecHint", picture.codecHint}, {"width", picture.width},
        {"height", picture.height}, {"pixelAspect", picture.pixelAspect}, {"frameRate", picture.frameRate},
        {"bitRate", picture.bitRate}};
}

// The brace order must follow TPictureFacts' member order: format, codecHint, width, height,
// pixelAspect, frameRate, bitRate.
TPictureFacts PictureFrom(const QJsonObject& object)
{
    return {Text(object, "format"), Text(object, "codecHint"), Whole(object, "width"), Whole(object, "height"),
        Number(object, "pixelAspect"), Number(object, "frameRate"), qint64(Number(object, "bitRate"))};
}

QJsonObject SoundJson(const TSoundFacts& sound)
{
    return {{"format", sound.format}, {"profile", sound.profile}, {"channels", sound.channels},
        {"samplingRate", sound.samplingRate}, {"bitRate", sound.bitRate}};
}

// Same rule as PictureFrom, in TSoundFacts' order: format, profile, channels, samplingRate,
// bitRate.
TSoundFacts SoundFrom(const QJsonObject& object)
{
    return {Text(object, "format"), Text(object, "profile"), Whole(object, "channels"), Whole(object, "samplingRate"),
        qint64(Number(object, "bitRate"))};
}

QJsonObject SubtitleJson(const TSubtitleFacts& subtitle)
{
    QJsonObject object{{"format", subtitle.format}, {"inPicture", subtitle.inPicture}};
    // The key is left out when there is no index; SubtitleFrom reads a missing key as no index,
    // but a key that is not a number throws.
    if (subtitle.streamIndex)
        object.insert("streamIndex", *subtitle.streamIndex);
    return object;
}

TSubtitleFacts SubtitleFrom(const QJsonObject& object)
{
    TSubtitleFacts subtitle;
    subtitle.format = Text(object, "format");
    subtitle.inPicture = Field(object, "inPicture", QJsonValue::Bool).toBool();
    if (object.contains("streamIndex"))
        subtitle.streamIndex = Whole(object, "streamIndex");
    return subtitle;
}

// make is applied to each item in list order, so the array keeps the list's order.
template <typename Item, typename Make> QJsonArray ArrayOf(const QList<Item>& items, Make make)
{
    QJsonArray array;
    for (const Item& item : items)
        array.append(make(item));
    return array;
}

// A single bad element throws out of the whole list, and so out of the whole reading.
template <typename Item, typename Read> QList<Item> ListFrom(const QJsonArray& array, Read read)
{
    QList<Item> items;
    for (const QJsonValue& value : array)
        items << read(value);
    return items;
}

QString TextFrom(const QJsonValue& value)
{
    if (!value.isString())
        throw TMalformed();
    return value.toString();
}

// The panel's lines in order; null for the caption and the headings.
QJsonArray PanelJson(const InfoPanelValues& panel)
{
    QJsonArray lines;
    for (const std::optional<QString>& line : panel)
        lines.append(line ? QJsonValue(*line) : QJsonValue());
    return lines;
}

InfoPanelValues PanelFrom(const QJsonArray& lines)
{
    // Any other length, shorter or longer, is treated as malformed; null entries stay empty lines.
    if (lines.size() != InfoPanelLineCount)
        throw TMalformed();
    InfoPanelValues panel;
    for (int line = 0; line < InfoPanelLineCount; ++line)
        if (!lines[line].isNull())
            panel[line] = TextFrom(lines[line]);
    return panel;
}

} // namespace

QJsonObject KeptReadingJson(const TSourceReading& reading)
{
    const TSourceFacts& facts = reading.facts;
    QJsonObject kept{{"sound", ArrayOf(facts.sound, SoundJson)}, {"subtitles", ArrayOf(facts.subtitles, SubtitleJson)},
        {"dataStreams", QJsonArray::fromStringList(facts.dataStreams)}, {"playingTimeMs", facts.playingTimeMs},
        {"bytes", reading.stamp.bytes},
        {"modifiedMs", reading.stamp.modifiedMs}};
    // The key is omitted when there is no picture; KeptReadingFromJson reads an absent key as no
    // picture.
    if (facts.picture)
        kept.insert("picture", PictureJson(*facts.picture));
    // Without a panel the key is omitted, but KeptReadingFromJson requires the panel, so such a
    // reading does not come back and the source is read again.
    if (reading.panel)
        kept.insert("panel", PanelJson(*reading.panel));
    return kept;
}

std::optional<TSourceReading> KeptReadingFromJson(const QJsonObject& object, const FileRowTexts& texts)
{
    try {
        TSourceReading reading;
        // A picture key that holds something other than an object throws rather than being
        // ignored.
        if (object.contains("picture"))
            reading.facts.picture = PictureFrom(Object(object.value("picture")));
        reading.facts.sound = ListFrom<TSoundFacts>(
            Array(object, "sound"), [](const QJsonValue& value) { return SoundFrom(Object(value)); });
        reading.facts.subtitles = ListFrom<TSubtitleFacts>(
            Array(object, "subtitles"), [](const QJsonValue& value) { return SubtitleFrom(Object(value)); });
        reading.facts.dataStreams = ListFrom<QString>(Array(object, "dataStreams"), TextFrom);
        reading.facts.playingTimeMs = qint64(Number(object, "playingTimeMs"));
        // Array throws when the panel key is missing, so a stored panel is required for any
        // reading to be restored.
        reading.panel = PanelFrom(Array(object, "panel"));
        // Texts come from the caller, not from the object, so they are whatever the row shows now.
        reading.texts = texts;
        // The stamp must come back exactly, or ReadSourceUnlessKept reads the file again; byte
        // counts and milliseconds since the epoch fit a double without loss.
        reading.stamp = {qint64(Number(object, "bytes")), qint64(Number(object, "modifiedMs"))};
        return reading;
    } catch (const TMalformed&) {
        return std::nullopt;
    }
}
