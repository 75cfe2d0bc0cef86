#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QString>

#include <functional>
#include <optional>

// What a conversion needs to know about its source before the converter
// starts, as the media-information library reports it: enough to tell
// whether the chosen options can work and what has to be adapted.

struct TPictureFacts {
    QString format;    // "AVC", "MPEG Video", "DV" …
    QString codecHint; // "Microsoft" for the pre-standard MPEG-4 flavours
    int width = 0;     // as shown, after any rotation; 0 when unknown
    int height = 0;
    double pixelAspect = 1; // width of a pixel over its height
    double frameRate = 0;   // frames per second, 0 when unknown
    qint64 bitRate = 0;     // bits per second, 0 when unknown
    friend bool operator==(const TPictureFacts&, const TPictureFacts&) = default;
};

struct TSoundFacts {
    QString format;  // "AAC", "MPEG Audio", "AC-3", "PCM" …
    QString profile; // "Layer 3" for MP3
    int channels = 0;     // 0 when unknown
    int samplingRate = 0; // Hz, 0 when unknown
    qint64 bitRate = 0;   // bits per second, 0 when unknown
    friend bool operator==(const TSoundFacts&, const TSoundFacts&) = default;
};

struct TSubtitleFacts {
    QString format;                 // "UTF-8", "ASS", "Timed Text", "PGS" …
    std::optional<int> streamIndex; // the converter's number for it, when the container numbers streams plainly
    bool inPicture = false;         // carried inside the video stream (closed captions), not a stream of its own
    friend bool operator==(const TSubtitleFacts&, const TSubtitleFacts&) = default;
};

struct TSourceFacts {
    std::optional<TPictureFacts> picture;
    QList<TSoundFacts> sound;
    QList<TSubtitleFacts> subtitles;
    QStringList dataStreams; // the kind of each stream that is neither picture, sound nor text
    qint64 playingTimeMs = 0; // 0 when unknown
    friend bool operator==(const TSourceFacts&, const TSourceFacts&) = default;
};

// The size and modification time of a file when it was read: facts kept
// from that reading hold while the file still has both.
struct TSourceStamp {
    qint64 bytes = -1;
    qint64 modifiedMs = -1; // since the epoch
    friend bool operator==(const TSourceStamp&, const TSourceStamp&) = default;
};

// The stamp of the file at path now; the default stamp when it is not there.
TSourceStamp StampOf(const QString& path);

// One property of the n-th stream of a kind (counted from 0), as the library
// words it.
using StreamProperty = std::function<QByteArray(int streamKind, int streamNumber, const char* parameter)>;

TSourceFacts MakeSourceFacts(const StreamProperty& property);

class MediaInfoQuery;

// What the library reports about the file at path; no facts when it is not
// there.
TSourceFacts ReadSourceFacts(const QString& path);
// The same from a file the caller has opened already.
TSourceFacts ReadSourceFacts(MediaInfoQuery& query);
