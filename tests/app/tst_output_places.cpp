// Where outputs go and what becomes of converted sources, through the real
// window with a scripted converter beside the test program.
#include "BatchWindowSetup.h"
#include "WithoutFilePowers.h"
#include "batch/BatchListFile.h"
#include "settings/Statements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Reads the row's status text, which these tests treat as the tool tip the user sees on the row.
QString ToolTip(TFFmpegFrm* window, int row) { return RowStatus(window, row); }

// The user picks the n-th choice from the list with the keyboard.
void ChoosePlacement(TFFmpegFrm* window, int choice)
{
    // Only presses Down, so it relies on the box starting at or above the wanted index: choice 0
    // presses nothing, and choice 2 from index 0 presses Down twice.
    window->OutputPlacementBox->setFocus();
    while (window->OutputPlacementBox->currentIndex() < choice)
        QTest::keyClick(window->OutputPlacementBox, Qt::Key_Down);
}

} // namespace

// trashHome becomes XDG_DATA_HOME before any window starts, so trashed sources land under its
// Trash/files, with their records under Trash/info, where the tests look for them.
class TestOutputPlaces : public QObject, BatchWindowSetup {
    Q_OBJECT

    QTemporaryDir trashHome;

    // Source files below files/src, added as one folder.
    void addTree(const QStringList& names)
    {
        // Names may include subfolders, which mkpath creates below files/src; the dialog then
        // answers the src folder for AddFolder1, and one row must appear per name.
        for (const QString& name : names) {
            const QString path = files->filePath("src/" + name);
            QDir().mkpath(QFileInfo(path).path());
            MakeFile(QFileInfo(path).path(), QFileInfo(path).fileName(), "not really a video");
        }
        DialogSeam::AnswerNext(files->filePath("src"));
        window->AddFolder1->trigger();
        QVERIFY(WaitForAdded(window));
        QCOMPARE(window->BatchRows->Count(), names.size());
    }
    // Outputs are made relative to the files folder, so expectations read like "out/intro.mp4".
    QStringList outputs() const
    {
        QStringList paths;
        for (int row = 0; row < window->BatchRows->Count(); ++row)
            paths << QDir(files->path()).relativeFilePath(window->BatchRows->At(row).output);
        return paths;
    }
    void convert()
    {
        Press(window, "ConvFileBtn");
        // Waits up to 30 seconds for the buttons to return to Idle, then for the window itself to
        // be idle.
        QTRY_COMPARE_WITH_TIMEOUT(ButtonsEnabled(window), Idle, 30000);
        QTRY_VERIFY(IsIdle(window));
    }

private slots:
    void initTestCase()
    {
        ScriptedConverter::Install();
        qputenv("XDG_DATA_HOME", QFile::encodeName(trashHome.path()));
    }

    void init()
    {
        StartWindow();
        QDir().mkpath(files->filePath("out"));
        window->JvEditDir->setText(files->filePath("out"));
        // With "release" set the scripted converter runs each file through; the stopped case
        // removes it so the converter is still running when Stop is pressed.
        converter->Put("release");
    }

    void cleanup() { EndWindow(); }

    // Two sources of one name in two folders; a file already at one of the
    // names is never replaced.
    void outputsGoWhereTheUserChose_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("expected");
        // Choice 0 puts both outputs into out, so the second gets " (2)". Choice 2 keeps the
        // source folders: out/2019/intro.mp4 is free, but out/2020 already holds the user's
        // intro.mp4, so that output becomes "intro (2).mp4".
        QTest::newRow("Output folder") << 0 << QStringList{"out/intro.mp4", "out/intro (2).mp4"};
        QTest::newRow("Beside each source") << 1 << QStringList{"src/2019/intro.mp4", "src/2020/intro.mp4"};
        QTest::newRow("Output folder, keeping the source folders")
            << 2 << QStringList{"out/2019/intro.mp4", "out/2020/intro (2).mp4"};
    }
    void outputsGoWhereTheUserChose()
    {
        QFETCH(int, choice);
        QFETCH(QStringList, expected);
        QDir().mkpath(files->filePath("out/2020"));
        MakeFile(files->filePath("out/2020"), "intro.mp4", "the user's own file");
        addTree({"2019/intro.avi", "2020/intro.avi"});
        ChoosePlacement(window, choice);
        // The data tags match the box's texts, so each tag also names the choice it tests.
        QCOMPARE(window->OutputPlacementBox->currentText(), QString(QTest::currentDataTag()));
        // The first choice is what a catalogue without a saved one means.
        QCOMPARE(fixture->Read("select cmbex_index from cmbex_itemindex where cmbex_tag = 11"),
                 choice == 0 ? QByteArray() : QByteArray::number(choice));

        convert();

        QCOMPARE(Marks(window), (QList<int>{TImageList::Converted, TImageList::Converted}));
        QCOMPARE(outputs(), expected);
        // Each output must exceed 1000 bytes, so an empty or stub file does not pass.
        for (const QString& output : expected)
            QVERIFY2(QFileInfo(files->filePath(output)).size() > 1000, qPrintable(output));
        QFile userFile(files->filePath("out/2020/intro.mp4"));
        QVERIFY(userFile.open(QIODevice::ReadOnly));
        // With choices 0 and 2 an output lands in the user's folder, so there the user's file must
        // still hold its own text.
        if (choice != 1)
            QCOMPARE(userFile.readAll(), QByteArray("the user's own file"));
    }

    // Beside each source, a folder that cannot be written fails its row
    // before a converter starts; the others go on.
    void readOnlySourceFolderFailsItsRowOnly()
    {
        addTree({"locked/a.avi", "open/b.avi"});
        const QString locked = files->filePath("src/locked");
        // Mode 0555 takes away write permission; the scope guard restores 0700 even if a check
        // returns early, so the temporary folder can still be removed.
        QCOMPARE(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
        const auto unlock = qScopeGuard([&] { ::chmod(QFile::encodeName(locked).constData(), 0700); });
        ChoosePlacement(window, 1);
        WithoutFilePowers asAUser;

        convert();

        // Only the locked folder's row fails; the row beside it still converts.
        QCOMPARE(Marks(window), (QList<int>{TImageList::ConversionFailed, TImageList::Converted}));
        QVERIFY2(ToolTip(window, 0).contains("\"" + locked + "\" cannot be written (Permission denied)"),
                 qPrintable(ToolTip(window, 0)));
        QVERIFY2(ToolTip(window, 0).contains("choose \"Output folder\""), qPrintable(ToolTip(window, 0)));
        QVERIFY(converter->Arguments(2).isEmpty()); // one converter ran: the open folder's
        QCOMPARE(outputs().constLast(), QString("src/open/b.mp4"));
        // The locked folder still holds only its source, so nothing was written there.
        QCOMPARE(QDir(locked).entryList(QDir::Files), QStringList{"a.avi"});
        QCOMPARE(ErrorTexts(fixture->Shown), QStringList());
    }

    // Asked for, a source goes to the trash once its output is verified, and
    // its tool tip says where; every other end leaves it where it is.
    void sourcesGoToTheTrashOnlyAfterAVerifiedOutput_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("trashed");
        QTest::newRow("completed") << "completed" << true;
        QTest::newRow("completed, not asked for") << "not asked" << false;
        QTest::newRow("failed") << "failed" << false;
        QTest::newRow("cut-off output") << "cut off" << false;
        QTest::newRow("output shorter than its source") << "short" << false;
        QTest::newRow("stopped, though the converter finished the file") << "stopped" << false;
    }
    void sourcesGoToTheTrashOnlyAfterAVerifiedOutput()
    {
        QFETCH(QString, end);
        QFETCH(bool, trashed);
        addTree({"clip.avi"});
        const QString source = files->filePath("src/clip.avi");
        // Every case but "not asked" ticks the box, and the tick must be saved as "1" under tag 12
        // at once.
        if (end != "not asked") {
            window->TrashSourcesBox->click();
            QCOMPARE(fixture->Read("select cmbex_index from cmbex_itemindex where cmbex_tag = 12"), QByteArray("1"));
        }
        if (end == "failed")
            converter->Put("exit.1", "1");
        // Keeps only the first 1500 bytes of a playable output, so the file exists but is cut off.
        if (end == "cut off")
            converter->Put("output", ScriptedConverter::PlayableOutput().left(1500));
        if (end == "short") { // a real source of 4 s; the converter leaves 1 s
            ClipOptions clip;
            clip.fileName = "clip.avi";
            clip.seconds = 4;
            clip.width = 64;
            clip.height = 48;
            QFile::remove(source);
            MakeClip(QFileInfo(source).path(), clip);
        }
        // Without "release" the converter keeps running until Stop; the row must end Stopped even
        // though the converter wrote its output after reading the stop request.
        if (end == "stopped") {
            converter->Remove("release");
            Press(window, "ConvFileBtn");
            QTRY_VERIFY(!converter->Read("pid.1").isEmpty());
            Press(window, "StopConvBtn");
            QTRY_VERIFY(IsIdle(window));
            QVERIFY(!converter->Read("input.1").isEmpty()); // it read the "q" and wrote its output
            QCOMPARE(Marks(window), QList<int>{TImageList::Stopped});
        } else {
            convert();
        }
        // A shorter output still counts as Converted, but carries a warning, and its source stays
        // where it is.
        if (end == "short") {
            QCOMPARE(Marks(window), QList<int>{TImageList::Converted});
            QVERIFY2(window->BatchRows->At(0).warning, qPrintable(ToolTip(window, 0)));
        }

        const QString inTrash = trashHome.filePath("Trash/files/clip.avi");
        // The source must be in exactly one place, either where it was or in the trash, and the
        // tool tip and sourceInTrash must agree with which.
        QCOMPARE(QFile::exists(source), !trashed);
        QCOMPARE(QFile::exists(inTrash), trashed);
        QCOMPARE(ToolTip(window, 0).contains("The source was moved to the trash: " + inTrash), trashed);
        QCOMPARE(window->BatchRows->At(0).sourceInTrash, trashed ? inTrash : QString());
        // Removing the trashed file and its record lets the next data row start with an empty
        // trash.
        QFile::remove(inTrash);
        QFile::remove(trashHome.filePath("Trash/info/clip.avi.trashinfo"));
    }

    // The choices come back with the program; a row that was being
    // converted when the program ended is interrupted, and its source stays
    // even though trashing is asked for.
    void choicesComeBackAndAnInterruptedRowKeepsItsSource()
    {
        // This test needs its own kept folder, so the window from init is ended first and a new
        // one is started at the end for cleanup to end.
        EndWindow();
        QTemporaryDir kept;
        QTemporaryDir sources;
        const QString source = MakeFile(sources.path(), "clip.avi", "not really a video");
        // A row saved while still converting, with half an output beside its source.
        TBatchRow interrupted;
        interrupted.source = source;
        interrupted.addedFrom = sources.path();
        interrupted.state = TRowState::Converting;
        interrupted.output = sources.filePath("clip.mp4");
        MakeFile(sources.path(), "clip.mp4", "half an output");
        QFile list(kept.filePath(BatchListFileName));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(BatchListJson({interrupted}));
        list.close();
        {
            // Both switches are saved in the database before the program starts, so the window
            // must read them back: placement 2 and trashing ticked.
            ProgramFixture restarted(kept.path());
            restarted.PrepareDatabase({Statements::SaveSwitch(2, Statements::OutputPlacementTag),
                                       Statements::SaveSwitch(1, Statements::TrashSourcesTag)});
            TFFmpegFrm* shown = restarted.Start();
            QCOMPARE(shown->OutputPlacementBox->currentText(), QString("Output folder, keeping the source folders"));
            QVERIFY(shown->TrashSourcesBox->isChecked());
            // The interrupted row comes back Failed, its half output is deleted and its source is
            // neither moved nor trashed, though trashing is asked for.
            QCOMPARE(shown->BatchRows->At(0).state, TRowState::Failed);
            QCOMPARE(shown->BatchRows->At(0).addedFrom, sources.path());
            QVERIFY(QFile::exists(source));
            QVERIFY(!QFile::exists(sources.filePath("clip.mp4")));
            QVERIFY(!QDir(trashHome.filePath("Trash/files")).exists()
                    || QDir(trashHome.filePath("Trash/files")).isEmpty());
        }
        StartWindow();
    }
};

QTEST_MAIN(TestOutputPlaces)
#include "tst_output_places.moc"
