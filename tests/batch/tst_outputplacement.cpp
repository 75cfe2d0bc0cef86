/*
 * Checks where a row's output goes and when its source may go to the trash. RowOutputFolder and
 * OutputPlacementAt are checked on plain values. PrepareRowOutputFolder runs on temporary folders,
 * one of them made read-only and used under WithoutFilePowers, where an EChoiceConflict with a set
 * wording is expected. MayTrashSource is checked against row outcomes and outputs that may be the
 * source itself, by path or through a link, and MoveSourceToTrash against a trash placed under a
 * temporary XDG_DATA_HOME.
 */
#include "batch/ConversionPlan.h"
#include "batch/OutputPlacement.h"
#include "batch/SourceTrash.h"
#include "WithoutFilePowers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Lets both enums serve as QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(TOutputPlacement)
Q_DECLARE_METATYPE(TRowOutcome::TKind)

namespace {

// Makes the parent folders first, then writes four bytes, so each file made here is non-empty.
void MakeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("data");
}

} // namespace

class TestOutputPlacement : public QObject {
    Q_OBJECT
private slots:
    void rowOutputFolder_data()
    {
        QTest::addColumn<TOutputPlacement>("placement");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("addedFrom");
        QTest::addColumn<QString>("folder");
        using P = TOutputPlacement;
        QTest::newRow("output folder") << P::OutputFolder << "/v/2019/intro.avi" << "/v" << "/out";
        QTest::newRow("beside") << P::BesideSource << "/v/2019/intro.avi" << "/v" << "/v/2019";
        QTest::newRow("beside, at the root") << P::BesideSource << "/intro.avi" << "/" << "/";
        // Mirroring keeps the source's folder relative to the folder it was added from: "/v/2019"
        // less "/v" is "2019", giving "/out/2019".
        QTest::newRow("mirrored") << P::KeepSourceFolders << "/v/2019/intro.avi" << "/v" << "/out/2019";
        QTest::newRow("mirrored, deeper") << P::KeepSourceFolders << "/v/a b/2019/x.avi" << "/v" << "/out/a b/2019";
        QTest::newRow("mirrored, directly in the added folder")
            << P::KeepSourceFolders << "/v/intro.avi" << "/v" << "/out";
        QTest::newRow("mirrored, added alone") << P::KeepSourceFolders << "/v/intro.avi" << "/v" << "/out";
        // With no added folder, or with a source outside it, the row falls back to the output
        // folder itself instead of climbing up with "..".
        QTest::newRow("mirrored, a row kept without its folder")
            << P::KeepSourceFolders << "/v/2019/intro.avi" << "" << "/out";
        QTest::newRow("mirrored, a source outside the added folder never climbs out")
            << P::KeepSourceFolders << "/elsewhere/intro.avi" << "/v" << "/out";
        // "..x" is a folder name, not a step up, so it is mirrored as it stands.
        QTest::newRow("mirrored, a folder name with dots")
            << P::KeepSourceFolders << "/v/..x/intro.avi" << "/v" << "/out/..x";
    }
    void rowOutputFolder()
    {
        QFETCH(TOutputPlacement, placement);
        QFETCH(QString, source);
        QFETCH(QString, addedFrom);
        QTEST(RowOutputFolder(placement, "/out", source, addedFrom), "folder");
    }

    void savedChoicesOutOfRangeMeanTheOutputFolder()
    {
        // Index 2 is the mirrored placement; -1, 3 and 99 all fall back to the output folder.
        QCOMPARE(OutputPlacementAt(2), TOutputPlacement::KeepSourceFolders);
        for (int saved : {-1, 3, 99})
            QCOMPARE(OutputPlacementAt(saved), TOutputPlacement::OutputFolder);
    }

    void missingFoldersAreMade()
    {
        QTemporaryDir root;
        const QString folder = root.filePath("out/2019/summer");
        // Both levels below the missing "out" are made in one call.
        PrepareRowOutputFolder(TOutputPlacement::KeepSourceFolders, folder);
        QVERIFY(QFileInfo(folder).isDir());
    }

    // Into the output folder as before: nothing is made there, the converter
    // says what is wrong with it.
    void theOutputFolderIsLeftAlone()
    {
        QTemporaryDir root;
        PrepareRowOutputFolder(TOutputPlacement::OutputFolder, root.filePath("missing"));
        QVERIFY(!QFileInfo::exists(root.filePath("missing")));
    }

    // A folder the program may not write into fails the row before its
    // converter starts, with the cause and the choice to change.
    void unwritableFoldersRefuseTheRow_data()
    {
        QTest::addColumn<TOutputPlacement>("placement");
        QTest::addColumn<QString>("below");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("change");
        QTest::newRow("beside a read-only source folder")
            << TOutputPlacement::BesideSource << "" << "cannot be written (Permission denied)"
            << "choose \"Output folder\" or \"Output folder, keeping the source folders\" where outputs go.";
        QTest::newRow("a mirrored folder that cannot be made")
            << TOutputPlacement::KeepSourceFolders << "/2019" << "cannot be made (Permission denied)"
            << "choose another output folder, or \"Output folder\" where outputs go.";
    }
    void unwritableFoldersRefuseTheRow()
    {
        QFETCH(TOutputPlacement, placement);
        QFETCH(QString, below);
        QFETCH(QString, cause);
        QFETCH(QString, change);
        QTemporaryDir root;
        const QString locked = root.filePath("locked");
        QVERIFY(QDir().mkpath(locked));
        // 0555 leaves the folder readable and enterable but not writable; the guard puts back 0700
        // before QTemporaryDir removes the tree, since locals are destroyed in reverse order.
        QCOMPARE(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
        const auto unlock = qScopeGuard([&] { ::chmod(QFile::encodeName(locked).constData(), 0700); });
        WithoutFilePowers asAUser;
        try {
            PrepareRowOutputFolder(placement, locked + below);
            QFAIL("the row was not refused");
        } catch (const EChoiceConflict& refused) {
            const QString text = QString::fromUtf8(refused.what());
            // The message quotes the folder path and follows the closing quote with the cause,
            // opens with the placement's own text taken from OutputPlacementTexts by enum value,
            // and ends with the choice to change.
            QVERIFY2(text.contains(locked + below + "\" " + cause), refused.what());
            QVERIFY2(text.endsWith(change), refused.what());
            QVERIFY2(text.startsWith("Outputs go \"" + OutputPlacementTexts()[int(placement)] + "\""), refused.what());
        }
    }

    // A source goes to the trash only after a verified, whole output that is
    // another file than the source.
    void trashOnlyAfterAWholeOutput_data()
    {
        QTest::addColumn<TRowOutcome::TKind>("kind");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<QString>("output"); // "@" stands for the source
        QTest::addColumn<bool>("mayTrash");
        using K = TRowOutcome::TKind;
        QTest::newRow("completed") << K::Completed << false << "out.mp4" << true;
        QTest::newRow("failed") << K::Failed << false << "out.mp4" << false;
        QTest::newRow("stopped") << K::Stopped << false << "out.mp4" << false;
        // A completed row with a warning, a short output, keeps its source.
        QTest::newRow("short output") << K::Completed << true << "out.mp4" << false;
        QTest::newRow("output gone") << K::Completed << false << "missing.mp4" << false;
        QTest::newRow("output is the source") << K::Completed << false << "@" << false;
        // The hard link is the same file as the source under another name, so the refusal here
        // goes by which file it is, not by its path.
        QTest::newRow("output is the source under another name") << K::Completed << false << "hardlink.mp4" << false;
        QTest::newRow("output is a link to the source") << K::Completed << false << "symlink.mp4" << false;
        QTest::newRow("no output") << K::Completed << false << "" << false;
    }
    void trashOnlyAfterAWholeOutput()
    {
        QFETCH(TRowOutcome::TKind, kind);
        QFETCH(bool, warning);
        QFETCH(QString, output);
        QTemporaryDir folder;
        const QString source = folder.filePath("source.mp4");
        MakeFile(source);
        MakeFile(folder.filePath("out.mp4"));
        // Both links to the source exist for every row; each row only picks which name is the
        // output.
        QVERIFY(QFile::link(source, folder.filePath("symlink.mp4")));
        QCOMPARE(::link(QFile::encodeName(source).constData(), QFile::encodeName(folder.filePath("hardlink.mp4")).constData()), 0);
        TRowOutcome outcome;
        outcome.kind = kind;
        outcome.warning = warning;
        // "@" gives the source's own path, an empty column a null QString, and any other name a
        // file in the folder.
        const QString outputPath = output == "@" ? source : output.isEmpty() ? QString() : folder.filePath(output);
        QTEST(MayTrashSource(outcome, source, outputPath), "mayTrash");
    }

    // The freedesktop trash of the user's data folder, restorable from there.
    void sourceGoesToTheUsersTrash()
    {
        QTemporaryDir data;
        // The expected trash is data/Trash, under XDG_DATA_HOME; the guard unsets the variable
        // when the test ends.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        const auto restore = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });
        // The source folder sits inside the data folder, on the same file system as that trash.
        QTemporaryDir folder(data.filePath("videos-XXXXXX"));
        const QString source = folder.filePath("clip.mp4");
        MakeFile(source);

        const TTrashedSource trashed = MoveSourceToTrash(source);
        QVERIFY2(trashed.moved, qPrintable(trashed.toolTip));
        QVERIFY(!QFile::exists(source));
        // The file keeps its name under Trash/files, and its record is
        // Trash/info/<name>.trashinfo.
        QCOMPARE(trashed.pathInTrash, data.filePath("Trash/files/clip.mp4"));
        QVERIFY(QFile::exists(trashed.pathInTrash));
        QCOMPARE(trashed.toolTip, "The source was moved to the trash: " + trashed.pathInTrash);
        QFile info(data.filePath("Trash/info/clip.mp4.trashinfo"));
        QVERIFY(info.open(QIODevice::ReadOnly));
        // Path= holds the source's absolute path percent-encoded with '/' left as is.
        QVERIFY(info.readAll().contains("Path=" + QUrl::toPercentEncoding(source, "/")));

        // A second move of the now-missing source fails: nothing is moved, and the tool tip opens
        // with the failure text.
        const TTrashedSource gone = MoveSourceToTrash(source);
        QVERIFY(!gone.moved);
        QVERIFY2(gone.toolTip.startsWith("The source could not be moved to the trash"), qPrintable(gone.toolTip));
    }
};

QTEST_GUILESS_MAIN(TestOutputPlacement)
#include "tst_outputplacement.moc"
