#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One file to add, and the folder the user gave that it was found under (for
// a file given alone, its own folder): outputs that keep the source folders
// are placed by the path between the two.
struct TFoundSource {
    QString path;
    QString addedFrom;
};

// What a scan of the user's files and folders found.
struct TSourceScan {
    QList<TFoundSource> sources;
    int folders = 0;        // folders that the added files lie in
    int skipped = 0;        // files inside the given folders that are no video, or still being written
    QStringList unreadable; // folders that could not be read
};

// The files to add for paths a user gave. A path given that is no folder is
// added as it is, as a file the user chose. A folder adds the files of its whole tree whose extension is one of the
// given ones (any letter case), folder by folder in natural order (each
// folder's files, then its subfolders; "clip2" before "clip10"). Hidden files
// and folders are passed over, so are files still being downloaded. A folder
// reached twice (through links, or given twice) is read once, so a link loop
// ends; a file reached twice is added once.
TSourceScan ScanSources(const QStringList& paths, const QStringList& extensions);

// The status line after adding: "Added 412 files from 3 folders; 17 other
// files skipped." and the folders that could not be read.
QString ScanSummary(const TSourceScan& scan);
