/*
 * Turns the media library's property strings into texts for the file list's row and for the info
 * panel. Sizes get short unit names, playing times are cut at the fraction, a missing codec name
 * falls back to the format, and sound tracks are summarised. Every value is read through the
 * FileProperty callable passed in, keyed by stream and property name.
 */
#include "batch/FileFacts.h"

#include "media/MediaInfoQuery.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// The library counts in powers of 1024 and says so; the list has always shown
// the short decimal-looking names, and only the name changes here.
constexpr std::pair<const char*, const char*> UnitNames[] = {
    {"Byte", "B"}, {"Bytes", "B"}, {"KiB", "KB"}, {"MiB", "MB"}, {"GiB", "GB"}, {"TiB", "TB"}, {"PiB", "PB"},
};

constexpr int UnitLength = 3;

QString FromLibrary(const QByteArray& libraryText) { return QString::fromUtf8(libraryText); }

} // namespace

QString SizeText(const QByteArray& librarySize)
{
    const QString size = FromLibrary(librarySize);
    // The unit is the word after the last blank: "1.5 GiB" becomes "1.5 GB", and "1 Byte" becomes
    // "1 B".
    const qsizetype blank = size.lastIndexOf(' ');
    if (blank >= 0) {
        const QString unit = size.mid(blank + 1);
        for (const auto& [libraryName, shownName] : UnitNames)
            if (unit == QLatin1String(libraryName))
                return size.left(blank + 1) + QLatin1String(shownName);
    }
    // With no blank or no known unit, the last three characters are taken as the unit and replaced
    // by "MB"; a text of three characters or fewer yields just "MB".
    return (size.size() > UnitLength ? size.chopped(UnitLength) : QString()) + "MB";
}

QString PlayingTimeText(const QByteArray& libraryDuration, const char* fallback)
{
    if (libraryDuration.isEmpty())
        return QString::fromLatin1(fallback);
    // Up to the fraction, so that a hundred hours and more keep their seconds.
    const QString duration = FromLibrary(libraryDuration);
    // indexOf gives -1 when there is no fraction, so at least eight characters are kept.
    // "123:04:05.000" has its dot at 9 and gives "123:04:05".
    return duration.left(std::max<qsizetype>(duration.indexOf('.'), 8));
}

QString PlayingTimeText(qint64 milliseconds)
{
    // The milliseconds are truncated to whole seconds, and the hours are not wrapped: 3,725,000 ms
    // gives "01:02:05".
    const qint64 seconds = milliseconds / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QByteArray CodecOrFormat(const QByteArray& codec, const std::function<QByteArray()>& format)
{
    // The format is only asked for when the codec is empty.
    return codec.isEmpty() ? format() : codec;
}

FileRowTexts MakeFileRowTexts(const FileProperty& property)
{
    using MediaInfoStream::General;
    FileRowTexts row;
    row.type = FromLibrary(property(General, "FileExtension"));
    row.size = SizeText(property(General, "FileSize/String4"));
    const QByteArray duration = property(General, "Duration/String3");
    row.playingTime = PlayingTimeText(duration, ListDefaultPlayingTime);
    // Records whether the library gave a duration, since the row's playing time text alone can be
    // the fallback.
    row.playingTimeRead = !duration.isEmpty();
    return row;
}

InfoPanelValues MakeInfoPanelValues(const FileProperty& property)
{
    using namespace MediaInfoStream;
    const auto codec = [&](int stream) {
        return FromLibrary(CodecOrFormat(property(stream, "Codec/String"), [&] { return property(stream, "Format"); }));
    };
    // One statement per line keeps the library asked in the panel's order.
    InfoPanelValues lines;
    const QString name = FromLibrary(property(General, "FileName"));
    lines[1] = name + '.' + FromLibrary(property(General, "FileExtension"));
    lines[2] = FromLibrary(property(General, "FileExtension"));
    lines[3] = SizeText(property(General, "FileSize/String4"));
    lines[4] = PlayingTimeText(property(General, "Duration/String3"), PanelDefaultPlayingTime);
    lines[6] = codec(Video);
    lines[7] = FromLibrary(property(Video, "BitRate/String"));
    const QString width = FromLibrary(property(Video, "Width"));
    // For example, "1920x1080".
    lines[8] = width + 'x' + FromLibrary(property(Video, "Height"));
    lines[9] = FromLibrary(property(Video, "FrameRate/String"));
    lines[10] = FromLibrary(property(Video, "DisplayAspectRatio/String"));
    lines[AudioLine] = codec(Audio);
    lines[13] = FromLibrary(property(Audio, "BitRate/String"));
    lines[14] = FromLibrary(property(Audio, "Channel(s)/String"));
    lines[15] = FromLibrary(property(Audio, "SamplingRate/String"));
    return lines;
}

namespace {

constexpr char TrackSeparator[] = " + ";
constexpr qsizetype SoundLineFits = 18; // characters the panel's value column shows in full

QString TrackText(const TSoundTrackWords& track, bool withLanguage = true)
{
    QString text = track.format;
    // A count of 0 adds nothing; any count not listed, such as 3, is shown as " 3 ch".
    switch (track.channels) {
    case 0: break;
    case 1: text += " 1.0"; break;
    case 2: text += " 2.0"; break;
    case 6: text += " 5.1"; break;
    case 8: text += " 7.1"; break;
    default: text += QStringLiteral(" %1 ch").arg(track.channels);
    }
    // For example, "AAC 2.0 (English)".
    if (withLanguage && !track.language.isEmpty())
        text += " (" + track.language + ')';
    return text;
}

} // namespace

QString SoundTracksText(const QList<TSoundTrackWords>& tracks)
{
    QStringList texts;
    for (const TSoundTrackWords& track : tracks)
        texts << TrackText(track);
    return texts.join(TrackSeparator);
}

QString SoundLineShown(const QString& soundTracksText)
{
    const QStringList tracks = soundTracksText.split(TrackSeparator);
    // A single track, or any text of at most 18 characters, is shown unchanged even if it is too
    // long for the column.
    if (soundTracksText.size() <= SoundLineFits || tracks.size() < 2)
        return soundTracksText;
    static const QRegularExpression language(QStringLiteral(" \\([^()]*\\)$"));
    // Only the first track's trailing parenthesis is dropped: "AAC 5.1 (English) + AC-3 2.0
    // (German)" becomes "AAC 5.1 + 1 more".
    return QStringLiteral("%1 + %2 more").arg(QString(tracks.first()).remove(language)).arg(tracks.size() - 1);
}

InfoPanelValues EmptyInfoPanelValues()
{
    InfoPanelValues lines;
    for (int line : {1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15})
        lines[line] = QString();
    return lines;
}
