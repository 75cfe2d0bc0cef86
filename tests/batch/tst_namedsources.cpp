// What the paths on a command line come to: scanned, or named on the status
// line with why they were not added.
#include "batch/SourceFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestNamedSources : public QObject {
    Q_OBJECT
private slots:
    void sortsThePaths()
    {
        QTemporaryDir folder;
        const auto make = [&folder](const QString& name) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        };
        make("clip.MKV");
        make("notes.txt");
        make("no extension");
        QVERIFY(QDir(folder.path()).mkdir("Trip.avi")); // a folder, whatever its name
        // mkfifo makes a named pipe called pipe.mp4; the expected text refuses it as not a video
        // file, so a listed extension alone does not make a path scannable.
        QVERIFY(::mkfifo(QFile::encodeName(folder.filePath("pipe.mp4")).constData(), 0600) == 0);
        const QStringList extensions{"mkv", "mp4", "avi"};

        const TNamedSources sorted = SortNamedSources(
            {folder.filePath("clip.MKV"), folder.filePath("notes.txt"), folder.filePath("gone.mkv"),
             folder.filePath("Trip.avi"), folder.filePath("no extension"), folder.filePath("pipe.mp4")},
            extensions);
        // Only clip.MKV and the folder are scanned, in the order given; clip.MKV passes though the
        // listed extension is lower case.
        QCOMPARE(sorted.toScan, (QStringList{folder.filePath("clip.MKV"), folder.filePath("Trip.avi")}));
        // Each refused path is named by its file name alone, in the order given, joined by "; "
        // after a single "Not added: " and closed by a full stop.
        QCOMPARE(RefusedSourcesText(sorted.refused),
                 "Not added: notes.txt is not a video file; gone.mkv is not there; no extension is not a video file; "
                 "pipe.mp4 is not a video file.");
    }

    void nothingRefusedSaysNothing() { QCOMPARE(RefusedSourcesText({}), QString()); }
};

QTEST_GUILESS_MAIN(TestNamedSources)
#include "tst_namedsources.moc"
