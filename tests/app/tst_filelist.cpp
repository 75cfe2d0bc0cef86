// The source file list and the information panel in the real window, with
// clips made by ffmpeg and the real media-information library.

#include "Clips.h"
#include "ProgramFixture.h"
#include "app/FFmpegGUI.h"
#include "batch/FileFacts.h"
#include "batch/SourceReader.h"
#include "engine/FFmpegFunc.h"
#include "components/CursorEdit.h"
#include "components/ImageList.h"
#include "media/MediaInfoDll.h"
#include "batch/BatchRows.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The name mixes a blank, an apostrophe, double quotes and letters from two non-ASCII scripts, so
// the clip made from it checks that such a path reaches the row and the panel's file-name line
// unchanged.
const QString OddName = QString::fromUtf8("l'été \"Видео\" clip.mp4");

// A panel line without a value, as opposed to one with an empty value.
const QString NoValue = "<no value>";

// Column 1 of a line never given a value yields an invalid QVariant, reported as NoValue, while
// setText(1, "") yields a valid empty string; this lets a test tell an untouched heading from a
// line the window emptied.
QString Value(const QTreeWidgetItem* line)
{
    const QVariant value = line->data(1, Qt::DisplayRole);
    return value.isValid() ? value.toString() : NoValue;
}

// One entry per top-level panel line, in order, so an index into the result is the panel line the
// tests name: 1 the file name, 3 the size, 8 the frame size, 5 and 11 the headings.
QStringList PanelValues(const TFFmpegFrm* window)
{
    QStringList values;
    for (int line = 0; line < window->MsgListView->topLevelItemCount(); ++line)
        values << Value(window->MsgListView->topLevelItem(line));
    return values;
}

// Column 0 holds the full source path, so Column(window, 0) lists the added files in row order.
QStringList Column(const TFFmpegFrm* window, int column)
{
    QStringList texts;
    for (int row = 0; row < window->FileListView->topLevelItemCount(); ++row)
        texts << window->FileListView->topLevelItem(row)->text(column);
    return texts;
}

// Column 0 first; the describe test compares it exactly and matches the rest against patterns.
QStringList RowTexts(const QTreeWidgetItem* row)
{
    QStringList texts;
    for (int column = 0; column < row->columnCount(); ++column)
        texts << row->text(column);
    return texts;
}

// std::nullopt answers the dialog as if it were cancelled; a path answers with that one file.
void AddFile(TFFmpegFrm* window, std::optional<QString> answer)
{
    // The answer is queued before the click because the click opens the dialog that takes it.
    DialogSeam::AnswerNext(std::move(answer));
    // Adding reads the file's facts off the interface thread, so rows and panel are complete only
    // once WaitForReadings returns.
    window->AddFileBtn->click();
    QVERIFY(WaitForReadings(window));
}

// Fills the panel straight from a reading of the path without adding a row, so the panel can
// describe a file the list does not hold; value() throws std::bad_optional_access when the reading
// gave no panel.
void ShowPanelOf(const QString& path) { TFFmpegFunc().ShowInfoPanelValues(ReadSource(path).panel.value()); }

// Drags the addresses over the list as a file manager would; true when the
// list accepted the drag. When it did, they are dropped.
bool Drop(TFFmpegFrm* window, const QList<QUrl>& urls)
{
    // The events keep a pointer to this data, so it must live until both have been sent, which it
    // does as a local.
    QMimeData data;
    data.setUrls(urls);
    QWidget* viewport = window->FileListView->viewport();
    // Both events go to the viewport centre, which lies inside the list whether or not it has
    // rows.
    const QPoint middle = viewport->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    // A real drag is only dropped where its enter event was accepted, so a refusal ends here
    // without a drop.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &drop);
    return true;
}

QList<QStringList> AllRowTexts(const TFFmpegFrm* window)
{
    QList<QStringList> rows;
    for (int row = 0; row < window->FileListView->topLevelItemCount(); ++row)
        rows << RowTexts(window->FileListView->topLevelItem(row));
    return rows;
}

// A real mouse click goes through the view's own handling, which selects the row and makes the
// window show it on the panel, unlike setCurrentItem.
void ClickRow(TFFmpegFrm* window, int row)
{
    const QRect rect = window->FileListView->visualItemRect(window->FileListView->topLevelItem(row));
    QTest::mouseClick(window->FileListView->viewport(), Qt::LeftButton, {}, rect.center());
}

// Below the last row: clicking there selects nothing.
void ClickBelowRows(TFFmpegFrm* window)
{
    QWidget* viewport = window->FileListView->viewport();
    // 20 pixels in and 5 above the viewport's bottom edge; this is below the rows only while they
    // do not fill the viewport, as with the few rows these tests add.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(20, viewport->height() - 5));
}

// Asks the media-information library itself, so expected panel values use the library's own
// wording and units rather than fixed strings.
QString Library(const QString& path, int stream, const char* parameter)
{
    LoadMediaInfo(MediaInfoLibraryName);
    return QString::fromUtf8(MediaInfoQuery(path.toUtf8()).Get(stream, parameter));
}

// Line 0 keeps the empty value the window gave it.
const QStringList EmptiedPanel = {"", "", "", "", "", NoValue, "", "", "", "", "", NoValue, "", "", "", ""};

} // namespace

// Every test starts its own ProgramFixture, so no window state passes between tests; only the
// clips made in initTestCase are shared.
class TestFileList : public QObject {
    Q_OBJECT
private:
    // Holds every shared clip; QTemporaryDir removes the folder with its contents when the test
    // object is destroyed.
    QTemporaryDir m_clips;
    // m_zeroBytes and m_textAsVideo carry video extensions but are not media, to see how row and
    // panel describe files the library cannot read.
    QString m_withAudio, m_videoOnly, m_audioOnly, m_zeroBytes, m_textAsVideo, m_oddName;

private slots:
    void initTestCase()
    {
        // Without the folder no clip can be made, so the whole test case stops here.
        QVERIFY(m_clips.isValid());
        // One ClipOptions is reused, so each later clip differs from the first only in the fields
        // set before it: silent.mp4 drops audio, and tone.m4a turns audio back on and video off.
        ClipOptions clip;
        m_withAudio = MakeClip(m_clips.path(), clip);
        clip.fileName = "silent.mp4";
        clip.audio = false;
        m_videoOnly = MakeClip(m_clips.path(), clip);
        clip.fileName = "tone.m4a";
        clip.audio = true;
        clip.video = false;
        m_audioOnly = MakeClip(m_clips.path(), clip);
        // Reset so the odd-name clip does not inherit video = false; its 2 seconds and 160x120
        // differ from the 3-second, 320x240 clips, so the panel shows which file it describes.
        clip = ClipOptions();
        clip.fileName = OddName;
        clip.seconds = 2;
        clip.width = 160;
        clip.height = 120;
        m_oddName = MakeClip(m_clips.path(), clip);
        // Made with no content, giving the zero-byte case.
        m_zeroBytes = MakeFile(m_clips.path(), "empty.mp4");
        m_textAsVideo = MakeFile(m_clips.path(), "notes.avi", "not a video at all\n");
    }

    // Lines 6-10 and 12-15 hold the library's own words, except that a codec
    // the library leaves unnamed is called by its format.
    void rowAndPanelDescribeTheFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("row");        // type, size, playing time, percent
        QTest::addColumn<QStringList>("general");    // panel lines 1-4
        QTest::addColumn<QStringList>("video");      // panel lines 6-10
        QTest::addColumn<QStringList>("audio");      // panel lines 12-15
        using namespace MediaInfoStream;
        const auto videoOf = [](const QString& path, const QString& codec, const QString& size) {
            return QStringList{codec, Library(path, Video, "BitRate/String"), size,
                               Library(path, Video, "FrameRate/String"),
                               Library(path, Video, "DisplayAspectRatio/String")};
        };
        const auto audioOf = [](const QString& path) {
            return QStringList{"AAC", Library(path, Audio, "BitRate/String"), Library(path, Audio, "Channel(s)/String"),
                               Library(path, Audio, "SamplingRate/String")};
        };
        // A file without video still shows x on the frame-size line while the other four video
        // lines stay empty.
        const QStringList noVideo{"", "", "x", "", ""};
        const QStringList noAudio{"", "", "", ""};
        // Used anchored, so it matches 123 KB or 12.5 KB but not KB alone or 123 MB.
        const QString kilobytes = R"(\d+(\.\d+)? KB)";
        const QString bytes = R"(\d+(\.\d+)? B)";

        QTest::newRow("video and audio")
            << m_withAudio << QStringList{"mp4", kilobytes, "00:00:03", "0%"}
            << QStringList{"clip.mp4", "mp4", kilobytes, "00:00:03"} << videoOf(m_withAudio, "AVC", "320x240")
            << audioOf(m_withAudio);
        QTest::newRow("video only")
            << m_videoOnly << QStringList{"mp4", kilobytes, "00:00:03", "0%"}
            << QStringList{"silent.mp4", "mp4", kilobytes, "00:00:03"} << videoOf(m_videoOnly, "AVC", "320x240")
            << noAudio;
        QTest::newRow("audio only") << m_audioOnly << QStringList{"m4a", kilobytes, "00:00:03", "0%"}
                                    << QStringList{"tone.m4a", "m4a", kilobytes, "00:00:03"} << noVideo
                                    << audioOf(m_audioOnly);
        // The row and the panel give different playing times for the same unreadable file, so the
        // test never compares those two fields with each other.
        QTest::newRow("zero bytes") << m_zeroBytes << QStringList{"mp4", bytes, "02:50:00", "0%"}
                                    << QStringList{"empty.mp4", "mp4", bytes, "02:00:00"} << noVideo << noAudio;
        QTest::newRow("text named .avi") << m_textAsVideo << QStringList{"avi", bytes, "02:50:00", "0%"}
                                         << QStringList{"notes.avi", "avi", bytes, "02:00:00"} << noVideo << noAudio;
        QTest::newRow("blanks, quotes, non-ASCII")
            << m_oddName << QStringList{"mp4", kilobytes, "00:00:02", "0%"}
            << QStringList{OddName, "mp4", kilobytes, "00:00:02"} << videoOf(m_oddName, "AVC", "160x120")
            << audioOf(m_oddName);
        // No file is made at this path; the size pattern MB has no digits, so the row's size must
        // be exactly MB, and the panel's name line is a lone dot.
        QTest::newRow("unreadable") << m_clips.filePath("gone.avi") << QStringList{"", "MB", "02:50:00", "0%"}
                                    << QStringList{".", "", "MB", "02:00:00"} << noVideo << noAudio;
    }
    void rowAndPanelDescribeTheFile()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, row);
        QFETCH(QStringList, general);
        QFETCH(QStringList, video);
        QFETCH(QStringList, audio);
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();

        // The QString converts to std::optional, so this answers the dialog with that one path.
        AddFile(window, path);

        QCOMPARE(window->FileListView->topLevelItemCount(), 1);
        const QTreeWidgetItem* added = window->FileListView->topLevelItem(0);
        const QStringList texts = RowTexts(added);
        // Column 0 is compared exactly rather than as a pattern, since a path holds dots, quotes
        // and other regex metacharacters.
        QCOMPARE(texts.constFirst(), path);
        // Pattern column - 1 is tried against column column because row leaves out the path;
        // anchoring keeps 0% from matching 100%.
        for (int column = 1; column < texts.size(); ++column)
            QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(row[column - 1]))
                         .match(texts[column])
                         .hasMatch(),
                     qPrintable(texts.join(" | ")));
        // Icons are compared by cacheKey, so the new row must carry the very pixmap ImageList
        // gives for the Added state.
        QCOMPARE(added->icon(0).cacheKey(), window->ImageList->Icon(TImageList::Added).cacheKey());

        const QStringList panel = PanelValues(window);
        QCOMPARE(panel[0], QString());
        QCOMPARE(panel[1], general[0]);
        QCOMPARE(panel[2], general[1]);
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(general[2])).match(panel[3]).hasMatch(),
                 qPrintable(panel[3]));
        // Beyond matching the pattern, the panel's size must equal the row's size column exactly.
        QCOMPARE(panel[3], texts[2]);
        QCOMPARE(panel[4], general[3]);
        QCOMPARE(panel[5], NoValue);
        QCOMPARE(panel.mid(6, 5), video);
        QCOMPARE(panel[11], NoValue);
        QCOMPARE(panel.mid(12, 4), audio);
        // Even the unreadable and non-media files must not bring up an error dialog.
        QVERIFY(ErrorTexts(fixture.Shown).isEmpty());
    }

    void dialogAsksForOneVideoFile()
    {
        ProgramFixture fixture;
        // The cancelled dialog is still recorded in Shown, which is all this test inspects.
        AddFile(fixture.Start(), std::nullopt);
        QCOMPARE(fixture.Shown.size(), 1);
        QCOMPARE(fixture.Shown[0].kind, QString("open"));
        QCOMPARE(fixture.Shown[0].title, QString("Add video files"));
        // "All video files" first, with the types the old list hid; "All
        // files" last.
        const QStringList filter = fixture.Shown[0].text.split('|');
        QCOMPARE(filter.constFirst(), QString("All video files"));
        const QStringList patterns = filter[1].split(';');
        for (const char* pattern : {"*.mp4", "*.mkv", "*.webm", "*.mpg", "*.mpeg", "*.dv", "*.ogv", "*.ts", "*.avi"})
            QVERIFY2(patterns.contains(pattern), pattern);
        // The last two entries, All files and *, put the catch-all filter at the end.
        QCOMPARE(filter.mid(filter.size() - 2), (QStringList{"All files", "*"}));
    }

    // Add opens where files were last chosen, also after a restart; a
    // cancelled dialog moves nothing.
    void addOpensInTheFolderLastUsed()
    {
        // The restarted fixture shares this folder with the first, so it reads what the first one
        // stored there.
        QTemporaryDir kept;
        {
            ProgramFixture fixture(kept.path());
            TFFmpegFrm* window = fixture.Start();
            AddFile(window, m_withAudio);
            // No file had been chosen yet, so the dialog is given no start folder.
            QCOMPARE(fixture.Shown[0].startFolder, QString()); // never used: the dialog's own choice
            AddFile(window, std::nullopt);
            // The second dialog opens in the folder of the file the first one returned.
            QCOMPARE(fixture.Shown[1].startFolder, m_clips.path());
        }
        ProgramFixture restarted(kept.path());
        AddFile(restarted.Start(), std::nullopt);
        // Only the restart's last dialog is checked; the folder must have come from what the first
        // window stored.
        QCOMPARE(restarted.Shown.constLast().startFolder, m_clips.path());
    }

    void cancellingChangesNothing()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        AddFile(window, m_withAudio);
        // Snapshot after the first add, so the comparison shows the cancelled dialog left the
        // panel as it was.
        const QStringList panel = PanelValues(window);
        AddFile(window, std::nullopt);
        QCOMPARE(window->FileListView->topLevelItemCount(), 1);
        QCOMPARE(PanelValues(window), panel);
    }

    void sameFileTwiceGivesTwoRowsAndKeepsTheSelection()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        AddFile(window, m_withAudio);
        // Row 0 is selected by a real click before the second add.
        ClickRow(window, 0);
        AddFile(window, m_withAudio);
        QCOMPARE(window->FileListView->topLevelItemCount(), 2);
        QCOMPARE(RowTexts(window->FileListView->topLevelItem(1)), RowTexts(window->FileListView->topLevelItem(0)));
        // Adding does not move the selection to the new row.
        QCOMPARE(window->FileListView->selectedItems(), {window->FileListView->topLevelItem(0)});
    }

    void clickShowsTheSelectedFile()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        AddFile(window, m_withAudio);
        AddFile(window, m_oddName);
        // Without any click, the panel shows the file added last.
        QCOMPARE(PanelValues(window)[1], OddName);

        // An empty selection does not clear the panel.
        ClickBelowRows(window); // nothing selected: the panel stays
        QVERIFY(window->FileListView->selectedItems().isEmpty());
        QCOMPARE(PanelValues(window)[1], OddName);

        ClickRow(window, 0);
        QCOMPARE(PanelValues(window)[1], QString("clip.mp4"));
        QCOMPARE(PanelValues(window)[8], QString("320x240"));

        // Clicked among several selected rows: the clicked one, not the first.
        window->FileListView->selectAll();
        // A plain click without modifiers narrows the selection of all rows to the clicked one.
        ClickRow(window, 1);
        QCOMPARE(window->FileListView->selectedItems(), {window->FileListView->topLevelItem(1)});
        QCOMPARE(PanelValues(window)[1], OddName);
    }

    void headingsNeverHoldAValueAndLineZeroIsLeftAlone()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        for (int line : {0, 5, 11})
            window->MsgListView->topLevelItem(line)->setText(1, "left by someone");

        AddFile(window, m_withAudio);
        QStringList panel = PanelValues(window);
        QCOMPARE(panel[0], QString("left by someone"));
        QCOMPARE(panel[5], NoValue);
        QCOMPARE(panel[11], NoValue);

        window->MsgListView->topLevelItem(5)->setText(1, "left by someone");
        // The panel changes, so clearing reaches the window's panel though called on a newly made
        // TFFmpegFunc.
        TFFmpegFunc().ClearInfoPanel();
        panel = PanelValues(window);
        QCOMPARE(panel.mid(1), EmptiedPanel.mid(1));
        QCOMPARE(panel[0], QString("left by someone"));
    }

    void deletingTheLastRowEmptiesThePanel()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        AddFile(window, m_withAudio);
        AddFile(window, m_videoOnly);
        const QStringList showingVideoOnly = PanelValues(window);

        // With no row selected, Delete removes nothing and the panel keeps its file.
        window->DelFileBtn->click(); // nothing selected
        QCOMPARE(window->FileListView->topLevelItemCount(), 2);
        QCOMPARE(PanelValues(window), showingVideoOnly);

        // Chosen with the keyboard, which shows nothing on the panel.
        window->FileListView->setCurrentItem(window->FileListView->topLevelItem(0));
        window->DelFileBtn->click(); // another row: the panel keeps its file
        QCOMPARE(window->FileListView->topLevelItemCount(), 1);
        QCOMPARE(window->FileListView->topLevelItem(0)->text(0), m_videoOnly);
        QCOMPARE(PanelValues(window), showingVideoOnly);
        // After this deletion no row is selected.
        QVERIFY(window->FileListView->selectedItems().isEmpty());

        // With no selection left, Delete again removes nothing, so the count stays 1.
        window->DelFileBtn->click(); // the deletion selected no neighbour
        QCOMPARE(window->FileListView->topLevelItemCount(), 1);

        ClickRow(window, 0);
        window->DelFileBtn->click();
        QCOMPARE(window->FileListView->topLevelItemCount(), 0);
        QCOMPARE(PanelValues(window), EmptiedPanel);
        // The emptied list also sets JvEditNumb to -1.
        QCOMPARE(window->JvEditNumb->text(), QString("-1"));
    }

    // The panel never describes a file that has left the list; a file
    // listed twice is still there after one of its rows goes.
    void deletingThePanelsFileEmptiesIt()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        AddFile(window, m_withAudio);
        AddFile(window, m_videoOnly);
        // Rows 1 and 2 both list the video-only clip, which the panel now shows.
        AddFile(window, m_videoOnly);
        const QStringList showingVideoOnly = PanelValues(window);
        // Row 2 goes, but row 1 still lists the shown file, so the panel keeps it.
        ClickRow(window, 2);
        window->DelFileBtn->click();
        QCOMPARE(PanelValues(window), showingVideoOnly);
        ClickRow(window, 1);
        // Now the shown file has left the list; the panel is emptied although row 0 remains, since
        // no other row is shown in its place.
        window->DelFileBtn->click();
        QCOMPARE(window->FileListView->topLevelItemCount(), 1);
        QCOMPARE(PanelValues(window), EmptiedPanel);
    }

    // The list's menu offers only what applies where it was opened: on a
    // row, Convert again for a row that has been converted or tried, Remove
    // for any; beside the rows neither, whatever is still selected; during
    // a batch neither.
    void listMenuOffersWhatApplies_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("onRow");
        QTest::addColumn<bool>("batchRuns");
        QTest::addColumn<bool>("convertAgain");
        QTest::addColumn<bool>("remove");
        // Waiting rows never get an outcome; the other states are set through Finish.
        QTest::newRow("waiting row") << int(TRowState::Waiting) << true << false << false << true;
        QTest::newRow("converted row") << int(TRowState::Completed) << true << false << true << true;
        QTest::newRow("failed row") << int(TRowState::Failed) << true << false << true << true;
        QTest::newRow("beside the rows") << int(TRowState::Completed) << false << false << false << false;
        QTest::newRow("during a batch") << int(TRowState::Completed) << true << true << false << false;
    }
    void listMenuOffersWhatApplies()
    {
        QFETCH(int, state);
        QFETCH(bool, onRow);
        QFETCH(bool, batchRuns);
        QFETCH(bool, convertAgain);
        QFETCH(bool, remove);
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        AddFile(window, m_withAudio);
        AddFile(window, m_videoOnly);
        // Finish gives row 0 an outcome: Completed with no message, or Failed with a message.
        if (state == int(TRowState::Completed))
            window->BatchRows->Finish(0, {TRowOutcome::TKind::Completed, QString(), std::nullopt, false});
        else if (state == int(TRowState::Failed))
            window->BatchRows->Finish(0, {TRowOutcome::TKind::Failed, "it failed", std::nullopt, false});
        ClickRow(window, 0); // selected either way
        // LockButtons puts the window in the state a running batch shows.
        if (batchRuns)
            TFFmpegFunc().LockButtons();
        QWidget* viewport = window->FileListView->viewport();
        // The point beside the rows is the same spot ClickBelowRows uses.
        const QPoint at = onRow ? window->FileListView->visualItemRect(window->FileListView->topLevelItem(0)).center()
                                : QPoint(20, viewport->height() - 5);
        // QTest::mouseClick delivers no context-menu event, so one is sent by hand after the right
        // click, as a real right click brings.
        QTest::mouseClick(viewport, Qt::RightButton, {}, at);
        QContextMenuEvent menuKey(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &menuKey);
        // The menu may appear only after the event loop runs, so the check retries; hiding it
        // keeps it from staying open for later tests.
        QTRY_VERIFY(window->FileListMenu->isVisible());
        window->FileListMenu->hide();
        QCOMPARE(window->ConvertAgain1->isEnabled(), convertAgain);
        QCOMPARE(window->RemoveFile1->isEnabled(), remove);
        // Stop after file stays enabled in every case in the table.
        QVERIFY(window->StopAfterFile1->isEnabled());
        // Unlocks again so the window leaves the test as it entered.
        if (batchRuns)
            TFFmpegFunc().UnlockButtons();
    }

    // A long path shows its beginning and its file name; the tool tip
    // begins with all of it.
    void longNamesCanBeReadInFull()
    {
        QTemporaryDir deep;
        // Three long folder levels make the path far wider than the column.
        const QString folder = deep.filePath("a folder with a rather long name/and another one below it/and one more");
        QVERIFY(QDir().mkpath(folder));
        ClipOptions clip;
        clip.fileName = "the holiday by the sea, second week, evening.mp4";
        const QString path = MakeClip(folder, clip);
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        AddFile(window, path);
        // ElideMiddle keeps both the path's start and its file name when the text is cut.
        QCOMPARE(window->FileListView->textElideMode(), Qt::ElideMiddle);
        for (int column = 0; column < window->FileListView->columnCount(); ++column)
            QCOMPARE(window->FileListView->topLevelItem(0)->toolTip(column).section('\n', 0, 0), path);
    }

    // The panel's audio line counts the tracks it cannot name in its narrow
    // column; pointing at it names them all.
    void everySoundTrackCanBeReadInFull()
    {
        ClipOptions clip;
        clip.fileName = "two languages.mkv";
        clip.channels = 6;
        // From the ffmpeg mapping, the video comes from the first input and two audio tracks both
        // from the second, tagged eng and fra; with six channels each reads as 5.1.
        clip.extraArguments = {"-map", "0:v", "-map", "1:a", "-map", "1:a", "-metadata:s:a:0", "language=eng",
                               "-metadata:s:a:1", "language=fra"};
        const QString path = MakeClip(m_clips.path(), clip);
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        AddFile(window, path);
        const QTreeWidgetItem* audioLine = window->MsgListView->topLevelItem(AudioLine);
        // The first track is named; the second only counted.
        QCOMPARE(audioLine->text(1), QString("AAC 5.1 + 1 more"));
        QCOMPARE(audioLine->toolTip(1), QString("AAC 5.1 (eng) + AAC 5.1 (fra)"));
    }

    // A list long enough for the scroll bar still shows the whole Percent
    // column beside it.
    void columnsFitBesideTheScrollBar()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        // Rows are appended straight to BatchRows, with no dialog and no reading, just to fill the
        // list.
        for (int row = 0; row < 40; ++row)
            window->BatchRows->Append(TBatchRow{m_withAudio});
        // The scroll bar appears only after layout, so the check retries.
        QTRY_VERIFY(window->FileListView->verticalScrollBar()->isVisible());
        // The viewport has already narrowed by the scroll bar's width, so a header no wider than
        // it shows the last column whole.
        QVERIFY2(window->FileListView->header()->length() <= window->FileListView->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(window->FileListView->header()->length())
                                .arg(window->FileListView->viewport()->width())));
    }

    void deleteOnAnEmptyListStillEmptiesThePanel()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        // The panel describes a file that the empty list does not hold.
        ShowPanelOf(m_withAudio);
        window->DelFileBtn->click();
        QCOMPARE(PanelValues(window), EmptiedPanel);
    }

    // Each of several chosen files gets the row it would get on its own; the
    // panel shows the last.
    void severalChosenFilesAreAddedInTheDialogsOrder()
    {
        // The order mixes a non-media file among clips, so each row must match what adding that
        // file alone gives.
        const QStringList chosen{m_oddName, m_textAsVideo, m_withAudio, m_videoOnly};
        ProgramFixture alone;
        TFFmpegFrm* window = alone.Start();
        for (const QString& path : chosen)
            AddFile(window, path);
        const QList<QStringList> rowsAlone = AllRowTexts(window);
        const QStringList panelAlone = PanelValues(window);
        // The first window is stopped before the second starts.
        alone.Stop();

        ProgramFixture together;
        window = together.Start();
        // One dialog returns all four files at once.
        DialogSeam::AnswerNextFiles(chosen);
        window->AddFileBtn->click();
        QVERIFY(WaitForReadings(window));
        QCOMPARE(AllRowTexts(window), rowsAlone);
        QCOMPARE(PanelValues(window), panelAlone);
        for (int row = 0; row < chosen.size(); ++row)
            QCOMPARE(window->FileListView->topLevelItem(row)->icon(0).cacheKey(),
                     window->ImageList->Icon(TImageList::Added).cacheKey());
        // Adding several files selects none of the new rows.
        QVERIFY(window->FileListView->selectedItems().isEmpty());
        // All four files lie in the shared clips folder, hence 1 folder.
        QCOMPARE(window->JvEditCmdMsg->text(), QString("Added 4 files from 1 folder."));
        QVERIFY(ErrorTexts(together.Shown).isEmpty());
    }

    // A folder gives the video files of its whole tree, in natural order and
    // in any letter case; a file is taken as it is; what is not local is
    // skipped.
    void droppedFilesAndFoldersAreAdded()
    {
        QTemporaryDir dropped;
        // notes.txt, the extensionless mp4 and archive.mp4.zip must be skipped; letter case varies
        // across the video names.
        for (const char* name : {"clip 10.mp4", "B.AVI", "clip 9.Rmvb", "a.3gp", "notes.txt", "film.mkv", "mp4",
                                 "archive.mp4.zip"})
            MakeFile(dropped.path(), name, "pretends to be video");
        // A folder named like a video file, holding deeper.mp4, so it must be entered rather than
        // taken as a file.
        QDir(dropped.path()).mkpath("inner.mp4");
        MakeFile(dropped.filePath("inner.mp4"), "deeper.mp4", "pretends to be video");
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();

        // The https address is not local and is neither added nor counted.
        QVERIFY(Drop(window, {QUrl::fromLocalFile(dropped.path()), QUrl("https://example.org/video.mp4"),
                              QUrl::fromLocalFile(m_withAudio)}));
        QVERIFY(WaitForReadings(window));
        // Natural, case-blind order puts a.3gp before B.AVI and clip 9 before clip 10; the
        // subfolder's file follows the top folder's, and the dropped file comes last.
        QCOMPARE(Column(window, 0),
                 (QStringList{dropped.filePath("a.3gp"), dropped.filePath("B.AVI"), dropped.filePath("clip 9.Rmvb"),
                              dropped.filePath("clip 10.mp4"), dropped.filePath("film.mkv"),
                              dropped.filePath("inner.mp4/deeper.mp4"), m_withAudio}));
        // 7 files from the dropped folder, inner.mp4 and the clips folder; 3 skipped are
        // notes.txt, mp4 and archive.mp4.zip.
        QCOMPARE(window->JvEditCmdMsg->text(), QString("Added 7 files from 3 folders; 3 other files skipped."));
        QCOMPARE(PanelValues(window)[1], QString("clip.mp4"));
        // The last row, a real clip, is read as usual: its size matches the panel's size line.
        QCOMPARE(AllRowTexts(window).constLast().mid(1), (QStringList{"mp4", PanelValues(window)[3], "00:00:03", "0%"}));

        // Nothing local to add: the list refuses the drag.
        QVERIFY(!Drop(window, {QUrl("https://example.org/video.mp4")}));
        // The refused drag left the seven rows as they were.
        QCOMPARE(window->FileListView->topLevelItemCount(), 7);
        QVERIFY(ErrorTexts(fixture.Shown).isEmpty());
    }

    // The Add button's menu and Ctrl+Shift+O add a folder's whole tree; each
    // row knows the folder it came from, also after a restart.
    void aFolderTreeIsAddedFromTheMenuAndByKey()
    {
        QTemporaryDir kept;
        QTemporaryDir season;
        // Hidden names and the .part file are left out; only notes.txt and c.mp4.part count as
        // skipped.
        for (const char* name : {"ep10.mkv", "ep2.mkv", "notes.txt", "extras/b.mp4", "extras/.hidden.mp4",
                                 "extras/c.mp4.part", ".thumbs/a.mp4"}) {
            // Makes each name's parent folder first, so nested names can be created.
            QDir(season.path()).mkpath(QFileInfo(season.filePath(name)).path());
            MakeFile(season.path(), name, "pretends to be video");
        }
        // Top-level files come first in natural order, ep2 before ep10, then the subfolder's.
        const QStringList expected{season.filePath("ep2.mkv"), season.filePath("ep10.mkv"),
                                   season.filePath("extras/b.mp4")};
        {
            ProgramFixture fixture(kept.path());
            TFFmpegFrm* window = fixture.Start();
            QVERIFY(window->AddFileBtn->menu()->actions().contains(window->AddFolder1));

            DialogSeam::AnswerNext(std::nullopt); // cancelled
            window->AddFolder1->trigger();
            // A cancelled folder dialog adds nothing.
            QCOMPARE(window->FileListView->topLevelItemCount(), 0);

            DialogSeam::AnswerNext(season.path());
            // The shortcut reaches the window only while it is active.
            window->activateWindow();
            QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
            // The key opens a folder dialog, not the file dialog.
            QCOMPARE(fixture.Shown.constLast().kind, QString("folder"));
            QVERIFY(WaitForAdded(window));
            QCOMPARE(Column(window, 0), expected);
            // 2 folders are the chosen one and extras.
            QCOMPARE(window->JvEditCmdMsg->text(), QString("Added 3 files from 2 folders; 2 other files skipped."));
            // The list file is written after the rows appear, so the test waits for it before
            // stopping; the restart loads it.
            QTRY_VERIFY(QFile::exists(kept.filePath("BatchList.json")));
            fixture.Stop();
        }
        ProgramFixture restarted(kept.path());
        TFFmpegFrm* window = restarted.Start();
        QCOMPARE(Column(window, 0), expected);
        for (int row = 0; row < expected.size(); ++row)
            QCOMPARE(window->BatchRows->At(row).addedFrom, season.path());
    }

    void dropIsRefusedWhileABatchRuns()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        TFFmpegFunc().LockButtons(); // how a running batch shows
        // The list refuses the drag outright while buttons are locked.
        QVERIFY(!Drop(window, {QUrl::fromLocalFile(m_withAudio)}));
        TFFmpegFunc().AddDroppedFiles({QUrl::fromLocalFile(m_withAudio)}); // a drop that got through anyway
        // The folder key neither asks nor adds.
        const qsizetype asked = fixture.Shown.size();
        QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(fixture.Shown.size(), asked);
        // Waits for any addition in progress, so the empty list proves the direct AddDroppedFiles
        // call added nothing either.
        QVERIFY(WaitForAdded(window));
        QCOMPARE(window->FileListView->topLevelItemCount(), 0);
    }

    void clearEmptiesListPanelCursorAndStatusLine()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        // Preset values show what Clear resets and what it leaves.
        window->JvEditNumb->setText("4");
        window->JvEditCmdMsg->setText("frame=   75 fps=0.0 q=-1.0 Lsize=      40kB time=00:00:03.00");
        ShowPanelOf(m_withAudio);
        const QStringList panel = PanelValues(window);

        window->ClearFileBtn->click(); // empty list: nothing changes
        QCOMPARE(window->JvEditNumb->text(), QString("4"));
        // The status line keeps its text when the list was already empty.
        QVERIFY(!window->JvEditCmdMsg->text().isEmpty());
        QCOMPARE(PanelValues(window), panel);

        AddFile(window, m_withAudio);
        AddFile(window, m_audioOnly);
        window->ClearFileBtn->click();
        QCOMPARE(window->FileListView->topLevelItemCount(), 0);
        QCOMPARE(PanelValues(window), EmptiedPanel);
        // Clearing a non-empty list sets the cursor field to -1 and empties the status line as
        // well as the panel.
        QCOMPARE(window->JvEditNumb->text(), QString("-1"));
        QCOMPARE(window->JvEditCmdMsg->text(), QString());
        QVERIFY(ErrorTexts(fixture.Shown).isEmpty());
    }
};

// QTEST_MAIN builds the application object the widgets need, then runs every private slot in
// order.
QTEST_MAIN(TestFileList)
#include "tst_filelist.moc"
