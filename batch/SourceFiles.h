#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The Add dialog's filter: "All video files" with every given extension
// first, then one entry for each of the long-known video types, and "All
// files" last.
QString SourceFileFilter(const QStringList& extensions);

// The extensions an open-dialog filter ("name|*.mp4;*.avi|name|*.avi") offers,
// lower case, each once, in the order they first appear.
QStringList FilterExtensions(const QString& filter);

// The local files and folders of a drop from a file manager, in order;
// addresses that are no local path are left out.
QStringList DroppedLocalPaths(const QList<QUrl>& dropped);

// Whether a drag carries anything a drop could add.
bool HasLocalFiles(const QList<QUrl>& dragged);

// The files and folders named when the program starts, sorted out: the
// folders and video files to scan (see SourceTree.h) and, for the status
// line, each one that is not added, with why.
struct TRefusedSource {
    QString path;
    QString why; // "is not there", "is not a video file"
};
struct TNamedSources {
    QStringList toScan;
    QList<TRefusedSource> refused;
};
TNamedSources SortNamedSources(const QStringList& paths, const QStringList& extensions);

// The status line's words for what was not added: "Not added: notes.txt is
// not a video file; x.mkv is not there."; empty when all was.
QString RefusedSourcesText(const QList<TRefusedSource>& refused);
