#pragma once

#include "converter/SourceExtensions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The demuxers of one libavformat and the extensions each names, as
// "ffmpeg -demuxers" and "ffmpeg -h demuxer=NAME" would tell them, read from
// the library itself in a few milliseconds instead of one run of ffmpeg per
// demuxer. Capture devices live in libavdevice and are not among them.
struct TDemuxerCatalogue {
    QList<TDemuxer> demuxers;
    QList<QStringList> extensions; // extensions[i] belongs to demuxers[i]
};

// Loads the libavformat at path into this process, where it stays. Nothing
// when it cannot be loaded, is of a generation whose layout is not known
// here, or was replaced since this process loaded it; the caller then asks
// ffmpeg instead. Safe on any thread.
std::optional<TDemuxerCatalogue> ReadDemuxerLibrary(const QString& path);

// The libavformat among a program's FFmpeg libraries; empty when it loads none
// (a statically linked ffmpeg).
QString FormatLibraryAmong(const QStringList& libraryPaths);
