/*
 * Checks how given paths become a list of video sources, how a scan is summed up in words, and how
 * a long list joins the batch rows. Tree builds each case's files from a short notation below a
 * temporary folder, and its destructor reopens locked folders before that folder is removed.
 * scansTrees runs ScanSources and compares its sources, written as "path <- addedFrom", in order,
 * along with its skipped count and unreadable list. summarises fills a TSourceScan by hand and
 * checks ScanSummary's text, and the last test drives TSourceAdder through the event loop while
 * watching TBatchRows::Appended.
 */
#include "batch/SourceTree.h"
#include "batch/BatchRows.h"
#include "batch/SourceAdder.h"
#include "WithoutFilePowers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The extensions the scan is given; the rows expect upper-case names such as Clip3.MKV to match
// them too, and names ending in .part or .tmp not to.
const QStringList VideoExtensions{"mp4", "mkv", "avi", "ogv"};

// A temporary folder; "@" in a name stands for it. "name" makes an empty
// file, "name/" a folder, "name>target" a symbolic link, "name!" a folder
// nobody may read.
class Tree {
public:
    // The name is taken by value, so replacing every '@' leaves the caller's string alone:
    // "@/s/a.mp4" becomes the temporary folder's path followed by "/s/a.mp4".
    QString Path(QString name) const { return name.replace('@', m_folder.path()); }
    QStringList Paths(const QStringList& names) const
    {
        QStringList paths;
        for (const QString& name : names)
            paths << Path(name);
        return paths;
    }

    // The link form is checked first, so '!' and '/' are read only as endings of a name without
    // '>'. A plain name becomes an empty file once its folders exist; the file closes when the
    // QFile leaves scope.
    void Make(const QString& entry) const
    {
        if (entry.contains('>')) {
            // The link's own folder is made before the link; the target is not checked, so a link
            // to a missing file, as in the broken-link row, is made too.
            QVERIFY(QDir().mkpath(QFileInfo(Path(entry.section('>', 0, 0))).absolutePath()));
            QVERIFY(QFile::link(Path(entry.section('>', 1)), Path(entry.section('>', 0, 0))));
            return;
        }
        if (entry.endsWith('!')) {
            QVERIFY(QDir().mkpath(Path(entry.chopped(1))));
            // Mode 0 takes every permission away from the folder; chmod returns 0 on success.
            QCOMPARE(::chmod(QFile::encodeName(Path(entry.chopped(1))).constData(), 0), 0);
            return;
        }
        if (entry.endsWith('/')) {
            QVERIFY(QDir().mkpath(Path(entry)));
            return;
        }
        QVERIFY(QDir().mkpath(QFileInfo(Path(entry)).absolutePath()));
        QFile file(Path(entry));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // Folders are reopened to 0700 top-down, because a locked folder's children can only be listed
    // once it is open again. Links are not followed, so a loop such as loop>@/s cannot make this
    // recurse forever. open is a std::function so that the lambda can call itself.
    ~Tree()
    {
        // Folders nobody may read would outlive the temporary folder.
        std::function<void(const QString&)> open = [&open](const QString& folder) {
            ::chmod(QFile::encodeName(folder).constData(), 0700);
            for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
                if (!entry.isSymLink())
                    open(entry.absoluteFilePath());
        };
        open(m_folder.path());
    }

private:
    // Destroyed after the destructor's body has run, so it is removed only once every folder is
    // open again.
    QTemporaryDir m_folder;
};

} // namespace

class TestSourceTree : public QObject {
    Q_OBJECT
private slots:
    // Paths are below a temporary folder "@"; each added file is given as
    // "path <- the folder it was added from".
    void scansTrees_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<QStringList>("unreadable");

        // Natural order compares digit runs as numbers and ignores case: clip2, Clip3, clip10. A
        // folder's files come before its subfolders, which follow the same order, 2 before 10.
        QTest::newRow("nested, folder by folder in natural order")
            << QStringList{"@/s/clip10.mp4", "@/s/clip2.mp4", "@/s/Clip3.MKV", "@/s/b/x.avi", "@/s/a/2/y.mp4",
                           "@/s/a/10/z.mp4", "@/s/a/w.ogv", "@/s/a/W01.mkv", "@/s/a/w1.mp4"}
            << QStringList{"@/s"}
            << QStringList{"@/s/clip2.mp4 <- @/s",      "@/s/Clip3.MKV <- @/s",     "@/s/clip10.mp4 <- @/s",
                           "@/s/a/w.ogv <- @/s",        "@/s/a/W01.mkv <- @/s",     "@/s/a/w1.mp4 <- @/s",
                           "@/s/a/2/y.mp4 <- @/s",     "@/s/a/10/z.mp4 <- @/s",
                           "@/s/b/x.avi <- @/s"}
            << 0 << QStringList{};
        // Only notes.txt and cover.jpg count as skipped; hidden files and what hidden folders hold
        // are left out without being counted.
        QTest::newRow("hidden files and folders, other files")
            << QStringList{"@/s/.hidden.ogv", "@/s/.cache/a.mp4", "@/s/notes.txt", "@/s/cover.jpg", "@/s/a.mp4"}
            << QStringList{"@/s"} << QStringList{"@/s/a.mp4 <- @/s"} << 2 << QStringList{};
        // Nine skipped: every name but whole.mp4, including c.mp4, the empty file beside
        // c.mp4.part.
        QTest::newRow("partial downloads and the empty files beside them")
            << QStringList{"@/s/a.mp4.part", "@/s/b.mp4.crdownload", "@/s/c.mp4", "@/s/c.mp4.part", "@/s/d.mkv.!qB",
                           "@/s/e.tmp", "@/s/f.avi.opdownload", "@/s/g.mp4.partial", "@/s/h.mp4.download",
                           "@/s/whole.mp4"}
            << QStringList{"@/s"} << QStringList{"@/s/whole.mp4 <- @/s"} << 9 << QStringList{};
        // Given by itself, a file is added even when hidden or not a video, and its addedFrom is
        // the folder that holds it.
        QTest::newRow("a file given alone is added as it is, from its own folder")
            << QStringList{"@/s/.hidden.ogv", "@/t/notes.txt", "@/u/a.mp4"}
            << QStringList{"@/s/.hidden.ogv", "@/t/notes.txt", "@/u"}
            << QStringList{"@/s/.hidden.ogv <- @/s", "@/t/notes.txt <- @/t", "@/u/a.mp4 <- @/u"} << 0 << QStringList{};
        // loop points back at @/s and again is a second way into @/s/a; each file is still added
        // once, under the path first met.
        QTest::newRow("a link loop ends, a linked folder is read once")
            << QStringList{"@/s/a/clip.mp4", "@/s/a/loop>@/s", "@/s/again>@/s/a", "@/s/b/x.mp4"}
            << QStringList{"@/s"} << QStringList{"@/s/a/clip.mp4 <- @/s", "@/s/b/x.mp4 <- @/s"} << 0 << QStringList{};
        QTest::newRow("a link to a folder outside is followed")
            << QStringList{"@/elsewhere/x.mp4", "@/s/link>@/elsewhere"} << QStringList{"@/s"}
            << QStringList{"@/s/link/x.mp4 <- @/s"} << 0 << QStringList{};
        // b.mp4 leads to the same file as a.mp4 and is not added again; the broken c.mp4 is the
        // one skipped file.
        QTest::newRow("links to one file add it once; a broken link is skipped")
            << QStringList{"@/s/a.mp4", "@/s/b.mp4>@/s/a.mp4", "@/s/c.mp4>@/s/gone.mp4"} << QStringList{"@/s"}
            << QStringList{"@/s/a.mp4 <- @/s"} << 1 << QStringList{};
        // @/s/ with a trailing slash is the same folder; b.mp4 keeps @/s as where it came from
        // although @/s/in was also given.
        QTest::newRow("a folder given twice, and one inside another given")
            << QStringList{"@/s/a.mp4", "@/s/in/b.mp4"} << QStringList{"@/s", "@/s/in", "@/s/"}
            << QStringList{"@/s/a.mp4 <- @/s", "@/s/in/b.mp4 <- @/s"} << 0 << QStringList{};
        // b.mp4 keeps the first place it was given, and the later scan of @/s does not add it
        // twice.
        QTest::newRow("a file given alone and inside a folder given after it")
            << QStringList{"@/s/a.mp4", "@/s/b.mp4"} << QStringList{"@/s/b.mp4", "@/s"}
            << QStringList{"@/s/b.mp4 <- @/s", "@/s/a.mp4 <- @/s"} << 0 << QStringList{};
        // The locked folder is neither added nor counted as skipped, only listed by its path.
        QTest::newRow("an unreadable folder is named, the rest is added")
            << QStringList{"@/s/a.mp4", "@/s/locked!", "@/s/z/b.mp4"} << QStringList{"@/s"}
            << QStringList{"@/s/a.mp4 <- @/s", "@/s/z/b.mp4 <- @/s"} << 0 << QStringList{"@/s/locked"};
        QTest::newRow("a chosen file that is not there is added for its row to tell")
            << QStringList{"@/s/a.mp4"} << QStringList{"@/gone.mp4", "@/s/a.mp4"}
            << QStringList{"@/gone.mp4 <- @", "@/s/a.mp4 <- @/s"} << 0 << QStringList{};
    }
    void scansTrees()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, given);
        QFETCH(QStringList, added);
        QFETCH(int, skipped);
        QFETCH(QStringList, unreadable);
        Tree tree;
        for (const QString& entry : entries)
            tree.Make(entry);

        TSourceScan scan;
        {
            // Only the scan runs while asAUser lives; the tree is built and removed outside it.
            WithoutFilePowers asAUser;
            scan = ScanSources(tree.Paths(given), VideoExtensions);
        }

        QStringList found;
        for (const TFoundSource& source : scan.sources)
            found << source.path + " <- " + source.addedFrom;
        QCOMPARE(found, tree.Paths(added));
        QCOMPARE(scan.skipped, skipped);
        QCOMPARE(scan.unreadable, tree.Paths(unreadable));
    }

    void summarises_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("folders");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<QStringList>("unreadable");
        QTest::addColumn<QString>("summary");
        QTest::newRow("many") << 412 << 3 << 17 << QStringList{}
                              << "Added 412 files from 3 folders; 17 other files skipped.";
        QTest::newRow("one") << 1 << 1 << 1 << QStringList{} << "Added 1 file from 1 folder; 1 other file skipped.";
        QTest::newRow("nothing skipped") << 2 << 1 << 0 << QStringList{} << "Added 2 files from 1 folder.";
        QTest::newRow("nothing found") << 0 << 0 << 3 << QStringList{}
                                       << "No video files were added; 3 other files skipped.";
        // Five unreadable folders: the first three are quoted and the other two are counted as
        // "and 2 more".
        QTest::newRow("unreadable folders named")
            << 2 << 1 << 0 << QStringList{"/a", "/b", "/c", "/d", "/e"}
            << "Added 2 files from 1 folder. Cannot read \"/a\", \"/b\", \"/c\" and 2 more.";
    }
    void summarises()
    {
        QFETCH(int, files);
        QFETCH(int, folders);
        QFETCH(int, skipped);
        QFETCH(QStringList, unreadable);
        QFETCH(QString, summary);
        TSourceScan scan;
        // Every file claims /v as its folder, yet the summary's folder count comes from
        // scan.folders: the "many" row says 3 folders.
        for (int file = 0; file < files; ++file)
            scan.sources << TFoundSource{QStringLiteral("/v/%1.mp4").arg(file), "/v"};
        scan.folders = folders;
        scan.skipped = skipped;
        scan.unreadable = unreadable;
        QCOMPARE(ScanSummary(scan), summary);
    }

    // A long list joins a slice at a time over turns of the event loop, in
    // the order of the scan, every file once. Each slice here keeps the
    // thread 3 ms, as a slow window would, so one turn cannot take them all.
    void manyFilesJoinOverSeveralTurnsInOrder()
    {
        Tree tree;
        constexpr int FileCount = 20 * TSourceAdder::SliceRows;
        QStringList expected;
        // Numbered from 1 so that natural order puts "clip 2" before "clip 10", the same order the
        // names are made in.
        for (int number = 1; number <= FileCount; ++number) {
            expected << tree.Path(QStringLiteral("@/clip %1.mp4").arg(number));
            tree.Make(QStringLiteral("@/clip %1.mp4").arg(number));
        }
        TBatchRows rows;
        TSourceAdder adder(&rows);
        int turn = 0;
        bool turnNoted = false;
        QSet<int> turnsWithRows;
        // The first append of each turn queues an increment of turn that runs only on the event
        // loop's next pass, so turn numbers the passes and turnsWithRows collects those that
        // appended rows.
        QObject::connect(&rows, &TBatchRows::Appended, [&](int, int count) {
            QVERIFY(count <= TSourceAdder::SliceRows);
            turnsWithRows << turn;
            if (!std::exchange(turnNoted, true))
                QMetaObject::invokeMethod(&rows, [&] { ++turn, turnNoted = false; }, Qt::QueuedConnection);
            QElapsedTimer slowWindow;
            slowWindow.start();
            while (!slowWindow.hasExpired(3)) { }
        });
        QSignalSpy added(&adder, &TSourceAdder::Added);
        adder.Add({tree.Path("@")}, VideoExtensions);
        // wait spins the event loop, which lets the queued slices run, until Added is emitted or
        // its default timeout passes.
        QVERIFY(added.wait());
        QStringList listed;
        for (const TBatchRow& row : rows.All())
            listed << row.source;
        QCOMPARE(listed, expected);
        // More than two distinct passes must have added rows; on failure the message is the number
        // seen.
        QVERIFY2(turnsWithRows.size() > 2, qPrintable(QString::number(turnsWithRows.size())));
    }
};

QTEST_GUILESS_MAIN(TestSourceTree)
#include "tst_sourcetree.moc"
