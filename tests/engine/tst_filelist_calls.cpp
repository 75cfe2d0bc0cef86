// The file list's use of the media-information library, seen through a
// stand-in that records every call: no row and no error box while the
// library is missing, only a word on the status line; one opening per file
// for the row, the panel and the plan, in the background; a click opens
// nothing; every handle released.

#include "ProgramFixture.h"
#include "RecordedCalls.h"
#include "app/FFmpegGUI.h"
#include "batch/BatchRows.h"
#include "batch/SourceReader.h"
#include "engine/FFmpegFunc.h"
#include "media/MediaInfoDll.h"

#include <QFile>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Every column of the row, in column order, so a whole row is compared against one list.
QStringList RowTexts(const QTreeWidgetItem* row)
{
    QStringList texts;
    for (int column = 0; column < row->columnCount(); ++column)
        texts << row->text(column);
    return texts;
}

void AddFile(TFFmpegFrm* window, const QString& path)
{
    DialogSeam::AnswerNext(path);
    window->AddFileBtn->click();
    QVERIFY(WaitForReadings(window));
}

// Keeps only the calls that open a file, so a test can count openings whatever else was asked.
QList<QByteArray> Openings(const QList<QByteArray>& calls)
{
    QList<QByteArray> openings;
    for (const QByteArray& call : calls)
        if (call.startsWith("Open "))
            openings << call;
    return openings;
}

// The full call sequence expected for one file. Each property is "kind name": for handle 1 and "1
// Width", left(1) gives "1" and mid(2) gives "Width", so the call is "Get 1 1 0 Width 1 0".
QList<QByteArray> Query(int handle, const QByteArray& path, const QList<QByteArray>& gets)
{
    const QByteArray number = QByteArray::number(handle);
    QList<QByteArray> calls{"New " + number, "Open " + number + ' ' + path};
    for (const QByteArray& get : gets)
        calls << "Get " + number + ' ' + get.left(1) + " 0 " + get.mid(2) + " 1 0";
    calls << "Close " + number << "Delete " + number;
    return calls;
}

// The general-stream properties the file-list row asks for; they are checked only for being
// present, not for their place.
const QList<QByteArray> RowProperties = {"0 FileExtension", "0 FileSize/String4", "0 Duration/String3"};

// The panel's questions in order. The test passes the file's readability as codecKnown: a file
// that fails to open gets empty answers, so Format is also asked after Codec/String for the video
// (1) and audio (2) streams.
QList<QByteArray> PanelProperties(bool codecKnown)
{
    QList<QByteArray> gets{"0 FileName", "0 FileExtension", "0 FileExtension", "0 FileSize/String4",
                           "0 Duration/String3", "1 Codec/String"};
    if (!codecKnown)
        gets << "1 Format";
    gets << "1 BitRate/String" << "1 Width" << "1 Height" << "1 FrameRate/String"
         << "1 DisplayAspectRatio/String" << "2 Codec/String";
    if (!codecKnown)
        gets << "2 Format";
    gets << "2 BitRate/String" << "2 Channel(s)/String" << "2 SamplingRate/String";
    return gets;
}

} // namespace

// Test functions run in the order declared, which the first one depends on.
class TestFileListCalls : public QObject {
    Q_OBJECT
private slots:
    // Runs first: until it ends, no library is loaded in this process.
    void withoutTheLibraryNothingChangesAndEachUseTriesAgain()
    {
        // The library name points into this temporary folder at a file that does not exist yet, so
        // every load fails until the link is made.
        QTemporaryDir libraries;
        const QString later = libraries.filePath("libmediainfo-absent.so.0");
        SetMediaInfoLibraryName(later.toUtf8());
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        // The second line of the message list shows the file name; a marker proves that a failed
        // add leaves it as it was.
        QTreeWidgetItem* nameLine = window->MsgListView->topLevelItem(1);
        nameLine->setText(1, "shown before");

        AddFile(window, "/videos/first.avi");
        // Said once: a later message on the status line is not pushed aside.
        QCOMPARE(window->JvEditCmdMsg->text(), "Cannot load media information library: " + later);
        // A newer status text, which the second failed add must not replace.
        window->JvEditCmdMsg->setText("later message");
        AddFile(window, "/videos/second.avi");

        QCOMPARE(window->JvEditCmdMsg->text(), QString("later message"));
        QCOMPARE(window->FileListView->topLevelItemCount(), 0);
        QCOMPARE(nameLine->text(1), QString("shown before"));
        // Both entries are the answered open dialogs: the missing library brings no message box.
        QCOMPARE(fixture.Shown.size(), 2); // the two open dialogs, no message
        QVERIFY(!RecordedCalls(RECORDING_MEDIAINFO).LibraryLoaded());

        // The library turns up: the very next use loads it.
        QVERIFY(QFile::link(RECORDING_MEDIAINFO, later));
        AddFile(window, "/videos/third.avi");
        QCOMPARE(window->FileListView->topLevelItemCount(), 1);
        // The recording library answers each property with "value of" and its name; the panel
        // joins the file name and extension with a dot.
        QCOMPARE(nameLine->text(1), QString("value of FileName.value of FileExtension"));
        QVERIFY(RecordedCalls(RECORDING_MEDIAINFO).LibraryLoaded());
    }

    void addingOpensTheFileOnceForRowPanelAndPlan_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QStringList>("row");
        // Quotes, an apostrophe and accents show that the path reaches Open unchanged in UTF-8.
        // The playing time keeps its first eight characters, so "value of Duration/String3" shows
        // as "value of".
        QTest::newRow("readable") << "/videos/l'été \"clip\".avi" << true
                                  << QStringList({"/videos/l'été \"clip\".avi", "value of FileExtension",
                                                  "value of FileSize/StriMB", "value of", "0%"});
        // When the open fails the size has only its unit and the playing time falls back to the
        // list's default.
        QTest::newRow("open fails") << "/videos/unreadable.avi" << false
                                    << QStringList({"/videos/unreadable.avi", "", "MB", "02:50:00", "0%"});
    }
    void addingOpensTheFileOnceForRowPanelAndPlan()
    {
        QFETCH(QString, path);
        QFETCH(bool, readable);
        QFETCH(QStringList, row);
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        const RecordedCalls recorded(RECORDING_MEDIAINFO);
        // Drops the calls made while the window started, so only the add is seen.
        recorded.Forget();

        AddFile(window, path);

        const QList<QByteArray> calls = recorded.Calls();
        // One opening, on handle 1, serves the row, the panel and the plan together.
        QCOMPARE(Openings(calls), QList<QByteArray>{"Open 1 " + path.toUtf8()});
        // The panel's questions come first, in the panel's order.
        const QList<QByteArray> panel = Query(1, path.toUtf8(), PanelProperties(readable));
        // Everything but the final Close and Delete must match in order; the row's questions
        // follow in any order and are checked only for being there.
        QCOMPARE(calls.mid(0, panel.size() - 2), panel.mid(0, panel.size() - 2));
        for (const QByteArray& get : RowProperties)
            QVERIFY(calls.contains("Get 1 " + get.left(1) + " 0 " + get.mid(2) + " 1 0"));
        // The file is closed and its handle deleted only after all questions.
        QCOMPARE(calls.mid(calls.size() - 2), panel.mid(panel.size() - 2));
        // Every handle made by New was deleted again.
        QCOMPARE(recorded.LiveHandles(), 0);
        QCOMPARE(RowTexts(window->FileListView->topLevelItem(0)), row);
        // Starting it later finds the file unchanged: it is not opened again.
        recorded.Forget();
        TSourceReading kept = KeptReading(window->BatchRows->At(0)).value();
        // An unchanged file gives back the kept reading as it is, and the next check proves no
        // library call was made for it.
        QCOMPARE(ReadSourceUnlessKept(path, kept), kept);
        QCOMPARE(recorded.Calls(), QList<QByteArray>());
    }

    void aClickOpensNothing()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        AddFile(window, "/videos/a.avi");
        AddFile(window, "/videos/b.avi");
        const RecordedCalls recorded(RECORDING_MEDIAINFO);
        recorded.Forget();

        // With no row selected it must not reach the library either.
        TFFmpegFunc().ShowSelectedFileInfo(); // nothing selected
        window->FileListView->topLevelItem(0)->setSelected(true);
        // The selected row's details come from what was read when the file was added, so showing
        // them opens nothing.
        TFFmpegFunc().ShowSelectedFileInfo();
        QCOMPARE(recorded.Calls(), QList<QByteArray>());
        QCOMPARE(window->MsgListView->topLevelItem(1)->text(1), QString("value of FileName.value of FileExtension"));

        recorded.Forget();
        // Deleting a row, clearing the list and deleting from an empty list all leave the library
        // alone.
        window->DelFileBtn->click();
        window->ClearFileBtn->click();
        window->DelFileBtn->click();
        QCOMPARE(recorded.Calls(), QList<QByteArray>());
        QCOMPARE(recorded.LiveHandles(), 0);
    }
};

QTEST_MAIN(TestFileListCalls)
#include "tst_filelist_calls.moc"
