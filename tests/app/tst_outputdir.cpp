/*
 * Tests the output-folder field of the main window: it is loaded from the savedir_videofile row
 * numbered '001', shown read-only, changed through a folder dialog whose answer is queued in
 * advance, and written back at once. Each test builds a fresh ProgramFixture and starts the
 * window. It then drives the JvBtnSltDir button through chooseFolder. Finally it checks the field,
 * the stored row (read with SavedFolder), the recorded statements and the dialogs recorded in
 * fixture.Shown. Calling fixture.Start() again builds the program anew, which shows what was kept.
 */
#include "ProgramFixture.h"
#include "app/FFmpegGUI.h"
#include "settings/ProgramFolder.h"

#include <QDir>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

namespace {

// The tests compare this query's result either with the chosen folder or with an empty array.
const QByteArray SavedFolder = "select dir_name from savedir_videofile where dir_numb = '001'";

void chooseFolder(TFFmpegFrm* window, std::optional<QString> answer)
{
    // The answer is queued before the click, because the click shows the dialog that takes it;
    // std::nullopt acts as a cancelled dialog.
    DialogSeam::AnswerNext(std::move(answer));
    window->findChild<QToolButton*>("JvBtnSltDir")->click();
}

} // namespace

class TestOutputDir : public QObject {
    Q_OBJECT
private slots:
    void emptySavedFolderShowsTheDefaultWithoutCreatingIt()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        QCOMPARE(window->JvEditDir->text(), ProgramFolder() + "/FFOutput");
        QVERIFY(window->JvEditDir->isReadOnly());
        QCOMPARE(fixture.Read(SavedFolder), QByteArray());
        // The default folder is only shown, never created on disk.
        QVERIFY(!QFileInfo::exists(fixture.Folder() + "/FFOutput"));
    }

    void chosenFolderIsShownSavedAndRestored_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "/srv/videos/out";
        QTest::newRow("single quotes") << "/home/o'neil/it's done";
        QTest::newRow("root keeps its separator") << "/";
        QTest::newRow("non-ASCII") << "/média/Видео";
    }
    void chosenFolderIsShownSavedAndRestored()
    {
        QFETCH(QString, folder);
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        chooseFolder(window, folder);
        QCOMPARE(window->JvEditDir->text(), folder);
        QCOMPARE(QString::fromUtf8(fixture.Read(SavedFolder)), folder);
        const DialogSeam::Shown& dialog = fixture.Shown.constFirst();
        QCOMPARE(dialog.kind, QString("folder"));
        QCOMPARE(dialog.title, QString("Please select the folder"));
        // The dialog opens at the home folder, not at the current choice, as
        // browserAlwaysStartsAtHome also checks with a stored folder.
        QCOMPARE(dialog.startFolder, QDir::homePath());
        window->hide(); // into the tray and back: nothing is reloaded
        window->show();
        QCOMPARE(window->JvEditDir->text(), folder);
        // A new start reads the folder from the saved row rather than from the old window.
        fixture.Start();
        QCOMPARE(fixture.Window()->JvEditDir->text(), folder);
    }

    void browserAlwaysStartsAtHome()
    {
        ProgramFixture fixture;
        fixture.PrepareDatabase({"update savedir_videofile set dir_name = '/srv/out' where dir_numb = '001'"});
        TFFmpegFrm* window = fixture.Start();
        QCOMPARE(window->JvEditDir->text(), QString("/srv/out"));
        chooseFolder(window, std::nullopt);
        QCOMPARE(fixture.Shown.constFirst().startFolder, QDir::homePath());
    }

    void cancellingChangesNothing()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        chooseFolder(window, "/first");
        // The count taken after the first choice lets the test show that cancelling issues no
        // statement at all.
        const int statements = fixture.Statements.size();
        chooseFolder(window, std::nullopt);
        QCOMPARE(window->JvEditDir->text(), QString("/first"));
        QCOMPARE(fixture.Statements.size(), statements);
        QCOMPARE(fixture.Read(SavedFolder), QByteArray("/first"));
    }

    void updateStatementQuotesTheFolder()
    {
        ProgramFixture fixture;
        // SQL doubles a quote inside a literal, so "/a'b" must be written as '/a''b'.
        chooseFolder(fixture.Start(), "/a'b");
        QCOMPARE(fixture.Statements.last(),
                 QByteArray("update savedir_videofile set dir_name = '/a''b' where dir_numb = '001'"));
    }

    void missingFolderRowShowsTheDefaultAndForgetsChoices()
    {
        ProgramFixture fixture;
        // Without the row the update matches nothing. No error shows and the choice appears on
        // screen, but the next start falls back to DefaultOutputDir.
        fixture.PrepareDatabase({"delete from savedir_videofile"});
        TFFmpegFrm* window = fixture.Start();
        QCOMPARE(window->JvEditDir->text(), DefaultOutputDir(ProgramFolder()));
        chooseFolder(window, "/elsewhere");
        QCOMPARE(window->JvEditDir->text(), QString("/elsewhere"));
        QVERIFY(ErrorTexts(fixture.Shown).isEmpty());
        fixture.Start();
        QCOMPARE(fixture.Window()->JvEditDir->text(), DefaultOutputDir(ProgramFolder()));
    }

    void failedSaveKeepsTheNewFolderOnScreenOnly()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        {
            // Another connection holds the lock while the folder is chosen, so the update fails.
            // The lock ends with the block, before the database is read back.
            ForeignLock lock(fixture.Folder());
            chooseFolder(window, "/locked/out");
        }
        QCOMPARE(ErrorTexts(fixture.Shown), QStringList{"database is locked."});
        QCOMPARE(window->JvEditDir->text(), QString("/locked/out"));
        QCOMPARE(fixture.Read(SavedFolder), QByteArray());
    }

    void openingHandsTheFolderToTheDesktop()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        chooseFolder(window, "/does/not/exist");
        window->findChild<QToolButton*>("JvBtnOpenDir")->click();
        QCOMPARE(fixture.Shown.last().kind, QString("shell"));
        // The folder is handed over as a file URL even when it does not exist, and no error is
        // raised.
        QCOMPARE(fixture.Shown.last().text, QString("file:///does/not/exist"));
        QVERIFY(ErrorTexts(fixture.Shown).isEmpty());
    }
};

QTEST_MAIN(TestOutputDir)
#include "tst_outputdir.moc"
