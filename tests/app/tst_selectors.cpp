/*
 * Tests the option selectors. These are TJvComboBox widgets filled from database tables, and each
 * one's chosen position is stored in cmbex_itemindex under a tag. Tests prepare the database,
 * start the window, and then check entries, selection and text after loading, after typing with
 * completion, and after arrow keys and mouse picks. savedIndex reads back the stored position, and
 * updates shows which changes were written, since loading must write none. TFFmpegFunc is checked
 * for the command fragment that belongs to each selected position. ForeignLock makes saves fail so
 * the error path can be checked.
 */
#include "ProgramFixture.h"
#include "app/FFmpegGUI.h"
#include "engine/FFmpegFunc.h"
#include "components/ContainerPicture.h"
#include "components/JvComboBox.h"
#include "settings/OptionKinds.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

TJvComboBox* selector(TFFmpegFrm* window, const char* name) { return window->findChild<TJvComboBox*>(name); }

QByteArray savedIndex(const ProgramFixture& fixture, int tag)
{
    // Returns the stored position as text; for example tag 2 gives "15" after "8000 kb/s" is
    // chosen.
    return fixture.Read("select cmbex_index from cmbex_itemindex where cmbex_tag = " + QByteArray::number(tag));
}

QList<QByteArray> updates(const QList<QByteArray>& statements)
{
    QList<QByteArray> found;
    for (const QByteArray& statement : statements)
        if (statement.startsWith("update"))
            found << statement;
    return found;
}

// Types as a user does: the field's text is replaced keystroke by keystroke.
void typeInto(TJvComboBox* box, const QString& keys)
{
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(box->lineEdit(), keys);
}

} // namespace

class TestSelectors : public QObject {
    Q_OBJECT
private slots:
    void loadingFollowsTheStoredRows_data()
    {
        QTest::addColumn<QList<QByteArray>>("preparation");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("text");
        // Each row gives the entry count, the selected position and the shown text; an empty table
        // gives no entries and no selection.
        QTest::newRow("empty table") << QList<QByteArray>{"delete from cmbex_vdosize"} << "JvCmbVdo3" << 0 << -1
                                     << "";
        // A saved position of 40 is past the 21 entries, so nothing is selected and the field
        // stays empty.
        QTest::newRow("saved position past the end")
            << QList<QByteArray>{"update cmbex_itemindex set cmbex_index = 40 where cmbex_tag = 2"} << "JvCmbVdo2" << 21
            << -1 << "";
        // A saved -1 selects nothing, and the field is left showing the component's object name.
        QTest::newRow("saved -1 keeps the component name")
            << QList<QByteArray>{"update cmbex_itemindex set cmbex_index = -1 where cmbex_tag = 4"} << "JvCmbVdo4" << 10
            << -1 << "JvCmbVdo4";
        // With no saved row the first entry, "64 kb/s", is selected.
        QTest::newRow("no saved row starts on the first entry")
            << QList<QByteArray>{"delete from cmbex_itemindex where cmbex_tag = 7"} << "JvCmbAdo2" << 8 << 0
            << "64 kb/s";
        QList<QByteArray> many{"delete from cmbex_adofreq",
                               "update cmbex_itemindex set cmbex_index = 33 where cmbex_tag = 9"};
        // Rows are inserted out of position order, so loading must order them by the position
        // column. The 42 rows then read "rate 0" to "rate 41", and the saved 33 selects "rate 33".
        for (int position : {5, 0, 41, 17, 33, 2}) // stored out of order on purpose
            many << "insert into cmbex_adofreq values (" + QByteArray::number(position) + ", 'rate "
                    + QByteArray::number(position) + "', '-ar " + QByteArray::number(position) + "')";
        for (int position = 0; position < 42; ++position)
            if (!QList<int>{5, 0, 41, 17, 33, 2}.contains(position))
                many << "insert into cmbex_adofreq values (" + QByteArray::number(position) + ", 'rate "
                        + QByteArray::number(position) + "', '-ar " + QByteArray::number(position) + "')";
        QTest::newRow("several dozen rows") << many << "JvCmbAdo4" << 42 << 33 << "rate 33";
    }
    void loadingFollowsTheStoredRows()
    {
        QFETCH(QList<QByteArray>, preparation);
        QFETCH(QString, name);
        QFETCH(int, count);
        QFETCH(int, selected);
        QFETCH(QString, text);
        ProgramFixture fixture;
        fixture.PrepareDatabase(preparation);
        TFFmpegFrm* window = fixture.Start();
        auto* box = window->findChild<TJvComboBox*>(name);
        QCOMPARE(box->count(), count);
        QCOMPARE(box->currentIndex(), selected);
        QCOMPARE(box->currentText(), text);
        // The loop only runs for the row with several dozen entries, because its row check is part
        // of the loop condition.
        for (int position = 0; position < count && name == "JvCmbAdo4" && count > 40; ++position)
            QCOMPARE(box->itemText(position), QString("rate %1").arg(position));
        // Loading sets selections but must not write them back.
        QVERIFY(updates(fixture.Statements).isEmpty()); // loading never saves
        QVERIFY(ErrorTexts(fixture.Shown).isEmpty());
    }

    // The picture beside the list names the container the outputs get, from
    // the start and as soon as another one is chosen.
    void pictureNamesTheChosenContainer()
    {
        ProgramFixture fixture;
        // Tag 10's saved position is set to wherever MKV is stored, so the picture must show MKV
        // from the start.
        fixture.PrepareDatabase({"update cmbex_itemindex set cmbex_index = (select cmbex_index from cmbex_container "
                                 "where cmbex_name = 'MKV') where cmbex_tag = 10"});
        TFFmpegFrm* window = fixture.Start();
        auto* picture = window->findChild<QLabel*>("Image1");
        const QImage mp4 = ContainerPicture("MP4", picture->size()).toImage();
        const QImage mkv = ContainerPicture("MKV", picture->size()).toImage();
        // The two pictures must differ, or the comparisons below could not tell which one is
        // shown.
        QVERIFY(mp4 != mkv);
        QCOMPARE(picture->pixmap().toImage(), mkv);
        typeInto(selector(window, "JvCmbVdo6"), "MP4");
        QCOMPARE(picture->pixmap().toImage(), mp4);
    }

    void fragmentBelongsToTheSelectedPosition()
    {
        ProgramFixture fixture;
        // The position set to -1 leaves its fragment empty. The others yield the command stored
        // for their positions: 8 gives the size fragment and 2 gives "-ac 2".
        fixture.PrepareDatabase({"update cmbex_itemindex set cmbex_index = -1 where cmbex_tag = 5",
                                 "update cmbex_itemindex set cmbex_index = 8 where cmbex_tag = 3",
                                 "update cmbex_itemindex set cmbex_index = 2 where cmbex_tag = 8"});
        fixture.Start();
        TFFmpegFunc controller;
        QCOMPARE(controller.GetVdoCodecCmd(), QByteArray("-c:v libx264 -pix_fmt yuv420p"));
        QCOMPARE(controller.GetVdoSizeCmd(), QByteArray("fit:3840x2160"));
        QCOMPARE(controller.GetVdoAspectCmd(), QByteArray());
        QCOMPARE(controller.GetAdoChannelsCmd(), QByteArray("-ac 2"));
        // The fragment is read from its table by the stored position at each call; the last read
        // is channels at position 2.
        QCOMPARE(fixture.Statements.last(), QByteArray("select cmbex_cmd from cmbex_adochannels where cmbex_index = 2"));
    }

    void userChoicesAreSavedAtOnce_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("text");
        // Completion ignores letter case and takes the first entry that begins with the typed
        // keys. When nothing matches, the typed text stays and the position is -1.
        QTest::newRow("other letter case completes") << "mpeg" << 3 << "MPEG-4 Part 2";
        QTest::newRow("first match wins") << "H" << 0 << "H.264";
        QTest::newRow("longer prefix") << "h.265" << 1 << "H.265 (HEVC)";
        QTest::newRow("no entry begins so") << "zz" << -1 << "zz";
    }
    void userChoicesAreSavedAtOnce()
    {
        QFETCH(QString, keys);
        QFETCH(int, selected);
        QFETCH(QString, text);
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        TJvComboBox* box = selector(window, "JvCmbVdo1");
        typeInto(box, keys);
        QCOMPARE(box->currentIndex(), selected);
        QCOMPARE(box->currentText(), text);
        // The position is saved on every change, including -1.
        QCOMPARE(savedIndex(fixture, 1), QByteArray::number(selected));
        QCOMPARE(updates(fixture.Statements).last(),
                 "update cmbex_itemindex set cmbex_index = " + QByteArray::number(selected) + " where cmbex_tag = 1");
        // With no selection the codec fragment is empty.
        if (selected < 0)
            QCOMPARE(TFFmpegFunc().GetVdoCodecCmd(), QByteArray());
    }

    void completionMarksTheCompletedPart()
    {
        ProgramFixture fixture;
        TJvComboBox* box = selector(fixture.Start(), "JvCmbAdo1");
        typeInto(box, "o");
        QCOMPARE(box->currentText(), QString("Opus"));
        // The completed part is selected, so the next backspace removes it. That leaves "O", which
        // matches no entry, so -1 is saved for tag 6.
        QCOMPARE(box->lineEdit()->selectedText(), QString("pus"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Backspace); // removes the marked part
        QCOMPARE(box->currentText(), QString("O"));
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(savedIndex(fixture, 6), QByteArray("-1"));
    }

    void keyboardAndMouseChoicesAreSaved()
    {
        ProgramFixture fixture;
        TJvComboBox* box = selector(fixture.Start(), "JvCmbAdo2");
        // Down moves one entry from the loaded position, 2 to 3 here, and the move is saved at
        // once, as a mouse pick is.
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentIndex(), 3);
        QCOMPARE(savedIndex(fixture, 7), QByteArray("3"));
        box->showPopup();
        QAbstractItemView* list = box->view();
        // The click goes to the centre of entry 6's rectangle in the open list.
        const QRect entry = list->visualRect(list->model()->index(6, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
        QCOMPARE(box->currentIndex(), 6);
        QCOMPARE(savedIndex(fixture, 7), QByteArray("6"));
    }

    // Long entries differ at their start ("Stereo (2 channels)"): every
    // selection that loading makes or the user picks from the list shows
    // the start of its text, not its end.
    void selectionsShowTheStartOfTheirText()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        for (const OptionKind& kind : OptionKinds) {
            TJvComboBox* box = selector(window, kind.selectorName);
            // A cursor at 0 keeps the start of a long entry in view.
            QVERIFY2(box->lineEdit()->cursorPosition() == 0, kind.selectorName);
        }
        TJvComboBox* box = selector(window, "JvCmbAdo4");
        QTest::keyClick(box, Qt::Key_Down);
        QVERIFY(box->currentText().size() > 1);
        QCOMPARE(box->lineEdit()->cursorPosition(), 0);
        box->showPopup();
        QAbstractItemView* list = box->view();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(box->lineEdit()->cursorPosition(), 0);
    }

    void listsOpenWideEnoughForTheirLongestEntry()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        for (const OptionKind& kind : OptionKinds) {
            TJvComboBox* box = selector(window, kind.selectorName);
            box->showPopup();
            QAbstractItemView* list = box->view();
            // The open list must be at least as wide as its widest entry needs.
            QVERIFY2(list->viewport()->width() >= list->sizeHintForColumn(0), kind.selectorName);
            box->hidePopup();
        }
    }

    void choiceSurvivesTheProgram()
    {
        ProgramFixture fixture;
        TJvComboBox* box = selector(fixture.Start(), "JvCmbVdo2");
        // "8" completes to "8000 kb/s", which is position 15.
        typeInto(box, "8");
        QCOMPARE(box->currentText(), QString("8000 kb/s"));
        // Already in the file while the program still runs: a kill loses nothing.
        QCOMPARE(savedIndex(fixture, 2), QByteArray("15"));
        fixture.Start();
        QCOMPARE(selector(fixture.Window(), "JvCmbVdo2")->currentText(), QString("8000 kb/s"));
    }

    void choiceWithoutSavedRowIsNotRemembered()
    {
        ProgramFixture fixture;
        // With the row removed, saving changes nothing and reports no error, so the next start
        // falls back to entry 0.
        fixture.PrepareDatabase({"delete from cmbex_itemindex where cmbex_tag = 1"});
        typeInto(selector(fixture.Start(), "JvCmbVdo1"), "mp");
        QVERIFY(ErrorTexts(fixture.Shown).isEmpty());
        fixture.Start();
        QCOMPARE(selector(fixture.Window(), "JvCmbVdo1")->currentIndex(), 0);
    }

    void failedSaveKeepsTheScreenAndTheNextSaveWorks()
    {
        ProgramFixture fixture;
        TJvComboBox* box = selector(fixture.Start(), "JvCmbVdo1");
        {
            ForeignLock lock(fixture.Folder());
            // Both changes fail under the lock, and each shows one error, while the completion
            // still appears on screen.
            typeInto(box, "a"); // two changes: the emptied field, then the completion
            QCOMPARE(ErrorTexts(fixture.Shown), QStringList(2, "database is locked."));
            QCOMPARE(box->currentText(), QString("AV1"));
        }
        // Once the lock is gone the stored position is still the earlier 0.
        QCOMPARE(savedIndex(fixture, 1), QByteArray("0"));
        typeInto(box, "c");
        // "c" completes to position 10, which is saved with no further error.
        QCOMPARE(savedIndex(fixture, 1), QByteArray("10"));
        QCOMPARE(ErrorTexts(fixture.Shown).size(), 2);
    }
};

QTEST_MAIN(TestSelectors)
#include "tst_selectors.moc"
