// The mini player opened from the main window, with a scripted player.
#include "Clips.h"
#include "MiniPlayerRun.h"
#include "ProgramFixture.h"
#include "ScriptedPlayer.h"
#include "app/FFmpegGUI.h"
#include "batch/BatchRows.h"
#include "settings/ProgramFolder.h"
#include "player/JvColorTrkBar.h"
#include "player/MplayerFunc.h"
#include "player/MplayerGUI.h"
#include "player/MplayerPanel.h"
#include "player/PlayerEnding.h"
#include "process/JvCreateProcess.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>
#include <QtTest>

using Ending = ScriptedPlayer::Ending;

namespace {

// One scripted output and what the mini player shows once it has been handled.
struct Step {
    QByteArray output;
    QByteArray lastDelivery; // what the window is handed last for this output
    // Expected text of the elapsed-time label.
    QString elapsed;
    // Expected position of the track bar.
    int position;
};

// Waits until the player has been let go and no child of this test is left,
// not even a zombie.
bool NoPlayerLeft()
{
    // Polls for up to 20 seconds; an ended but unreaped child still counts, so the program must
    // also have collected it.
    return QTest::qWaitFor([] { return OwnChildProcesses().isEmpty(); }, 20000);
}

} // namespace

// Lets a list of steps be a column of test data.
Q_DECLARE_METATYPE(QList<Step>)

class TestMiniPlayer : public QObject {
    Q_OBJECT

    QTemporaryDir m_clips;
    // Made once for all tests; its file name holds a blank, so the path must reach the player as
    // one argument.
    QString m_threeSeconds;

private slots:
    void initTestCase()
    {
        ClipOptions options;
        options.fileName = "three seconds.mp4";
        options.width = 64;
        options.height = 48;
        m_threeSeconds = MakeClip(m_clips.path(), options);
    }

    // Runs after every test function, so a process left over fails the test that left it.
    void cleanup() { QVERIFY2(NoPlayerLeft(), "a player process was left behind"); }

    void noSelectedRowOpensNothing()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        ScriptedPlayer player({}, Ending::Exit);
        // The row is in the list but not selected, which is what must stop the player from
        // starting.
        TBatchRow listed; // listed, not selected
        listed.source = m_threeSeconds;
        window->BatchRows->Append(listed);
        // No mini player opens for an unselected row.
        QVERIFY(!PlayWhileOpen(window, [](TMplayerFrm&) {}));
        QCOMPARE(fixture.Shown.size(), 1);
        const DialogSeam::Shown& shown = fixture.Shown.constFirst();
        QCOMPARE(shown.kind, QString("message"));
        QCOMPARE(shown.title, QString("message"));
        QCOMPARE(shown.text, QString("Please choose to play video file"));
        // Only the message was shown; the player script never ran.
        QVERIFY(!player.Started());
    }

    void windowShowsTheSelectedFileInItsPanel()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        // QuitOnRequest lets the script end when closing the window sends it quit.
        ScriptedPlayer player({}, Ending::QuitOnRequest);
        ListAndSelect(window, m_threeSeconds);
        // Becomes null when the window is destroyed, which proves it was freed after closing.
        QPointer<TMplayerFrm> seen;
        const bool opened = PlayWhileOpen(window, [&](TMplayerFrm& frm) {
            seen = &frm;
            QCOMPARE(QApplication::activeModalWidget(), &frm);
            // Kept with the main window by the desktop, as its child.
            QCOMPARE(frm.parentWidget(), window);
            QVERIFY(frm.isWindow());
            QCOMPARE(frm.windowTitle(), QString("Mini Player"));
            QCOMPARE(frm.size(), QSize(372, 310));
            // Minimum equal to maximum keeps the window at its fixed size.
            QCOMPARE(frm.minimumSize(), frm.maximumSize());
            QVERIFY(!(frm.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            QVERIFY(frm.windowFlags() & Qt::WindowCloseButtonHint);
            QCOMPARE(frm.JvMplayer->geometry(), QRect(0, 0, 372, 259));
            // A native window has a window id, which the player is given after -wid to draw into.
            QVERIFY(frm.JvMplayer->testAttribute(Qt::WA_NativeWindow));
            // The panel's middle shows the colour key passed as 0x101010, that is 16 in each of
            // red, green and blue.
            QCOMPARE(frm.JvMplayer->grab().toImage().pixelColor(186, 130), QColor(16, 16, 16));
            QCOMPARE(frm.JvLabBgTime->geometry(), QRect(135, 263, 46, 13));
            QCOMPARE(frm.JvLabLine->text(), QString("/"));
            QCOMPARE(frm.JvLabEdTime->geometry(), QRect(197, 263, 46, 13));
            // The total comes from the three-second clip, which also sets the bar's maximum to 3.
            QCOMPARE(frm.JvLabEdTime->text(), QString("00:00:03"));
            QCOMPARE(frm.JvLabFile->text(), m_threeSeconds);
            QVERIFY(frm.JvLabFile->isHidden());
            QCOMPARE(frm.JvColorTrkBar->geometry(), QRect(5, 278, 362, 24));
            QCOMPARE(frm.JvColorTrkBar->Maximum(), 3);
            QCOMPARE(frm.JvColorTrkBar->Position(), 0);
            // The player starts after the window opens, so this waits for its arguments file.
            QTRY_VERIFY(player.Started());
            QCOMPARE(player.ProgramPath(), ProgramFolder() + "/bin/mplayer");
            QCOMPARE(player.Arguments(),
                     (QStringList{"-slave", "-identify", "-wid", QString::number(frm.JvMplayer->winId()), "-colorkey",
                                  "0x101010", "-framedrop", "-autosync", "100", "-vf", "screenshot", m_threeSeconds}));
        });
        QVERIFY(opened);
        QVERIFY2(seen.isNull(), "the window was not freed when it closed");
        // The global pointer to the mini player is cleared once it closes.
        QCOMPARE(MplayerFrm, nullptr);
        QVERIFY(ErrorTexts(fixture.Shown).isEmpty());
    }

    void playerOutputMovesTheTimeAndTheBar_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        const QByteArray status = "A:   2.0 V:   2.0 A-V:  0.000 ct:  0.000";
        // A status line ended by a carriage return moves the clock and the bar to its audio time,
        // 2 seconds.
        QTest::newRow("status line")
            << QList<Step>{{status + "\r", status, "00:00:02", 2}};
        QTest::newRow("other lines set both back to 0")
            << QList<Step>{{status + "\r", status, "00:00:02", 2},
                           {"ID_LENGTH=3.00\nID_VIDEO_ID=0\n", "", "00:00:00", 0}};
        QTest::newRow("without sound the video position counts")
            << QList<Step>{{"V:   1.2   30/ 30\r", "V:   1.2   30/ 30", "00:00:01", 1}};
        QTest::newRow("an empty text sets both back to 0")
            << QList<Step>{{"A:   1.0\r", "A:   1.0", "00:00:01", 1}, {"\n", "", "00:00:00", 0}};
        QTest::newRow("a position above the maximum leaves the bar")
            << QList<Step>{{"A:   2.0\r", "A:   2.0", "00:00:02", 2}, {"A:  83.0\r", "A:  83.0", "00:01:23", 2}};
        QTest::newRow("status lines rewritten in one piece")
            << QList<Step>{{"A:   1.0\rA:   3.0\r", "A:   3.0", "00:00:03", 3}};
    }
    void playerOutputMovesTheTimeAndTheBar()
    {
        QFETCH(QList<Step>, steps);
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        QList<QByteArray> outputs;
        for (const Step& step : steps)
            outputs << step.output;
        // Exit adds one more gate, so the script ends only when the test releases it.
        ScriptedPlayer player(outputs, Ending::Exit);
        ListAndSelect(window, m_threeSeconds);
        QVERIFY(PlayWhileOpen(window, [&](TMplayerFrm& frm) {
            QList<QByteArray> delivered;
            // Each text the window is handed is appended to delivered.
            RecordDeliveries(frm, delivered);
            for (int index = 0; index < steps.size(); ++index) {
                player.Release(index);
                // One output may arrive in several pieces, so this waits for the piece the step
                // ends with.
                QTRY_VERIFY(!delivered.isEmpty() && delivered.last() == steps[index].lastDelivery);
                QCOMPARE(frm.JvLabBgTime->text(), steps[index].elapsed);
                QCOMPARE(frm.JvColorTrkBar->Position(), steps[index].position);
            }
            // The player ends by itself: only the elapsed time goes back.
            player.Release(steps.size());
            // Idle means the process has ended and been taken down by the window.
            QTRY_COMPARE(frm.JvCmdProc->State(), TJvCreateProcess::TState::Idle);
            QCOMPARE(frm.JvLabBgTime->text(), QString("00:00:00"));
            // The bar keeps its last position, while the elapsed time goes back to 0.
            QCOMPARE(frm.JvColorTrkBar->Position(), steps.last().position);
            QCOMPARE(frm.JvLabEdTime->text(), QString("00:00:03"));
            // The window stays open after the player has ended.
            QVERIFY(frm.isVisible());
        }));
        QVERIFY(ErrorTexts(fixture.Shown).isEmpty());
    }

    // What the player says went wrong shows in the panel and on the main
    // window's status line; the clock goes on with the status lines around
    // the errors.
    void playerFailuresAreToldAndTheClockGoesOn_data()
    {
        QTest::addColumn<QList<QByteArray>>("outputs");
        QTest::addColumn<QStringList>("elapsed"); // after each output
        QTest::addColumn<QStringList>("failures");
        const QString badWindow = "X11 error: BadWindow (invalid Window parameter)";
        // The rest of a real status line, ending in a terminal erase sequence and a carriage
        // return.
        const QByteArray status = " V:   1.0 A-V:  0.000 ct:  0.000   0/  0 ??% ??% ??,?% 0 0 \x1b[J\r";
        QTest::newRow("X11 errors between status lines")
            << QList<QByteArray>{"A:   1.0" + status, badWindow.toUtf8() + "\n", "A:   2.0" + status,
                                 badWindow.toUtf8() + "\nX11 error: BadDrawable (invalid Pixmap or Window parameter)\n"}
            << QStringList{"00:00:01", "00:00:01", "00:00:02", "00:00:02"}
            << QStringList{"", badWindow, badWindow, "X11 error: BadDrawable (invalid Pixmap or Window parameter)"};
        // The line that cannot open the display is not the failure shown: only the FATAL line that
        // follows it is.
        QTest::newRow("no video output at all")
            << QList<QByteArray>{"Failed to open LIRC support. You will not be able to use your remote control.\n"
                                 "Starting playback...\n",
                                 "vo: couldn't open the X11 display ()!\nFATAL: Cannot initialize video driver.\n"}
            << QStringList{"00:00:00", "00:00:00"}
            << QStringList{"", "FATAL: Cannot initialize video driver."};
    }
    void playerFailuresAreToldAndTheClockGoesOn()
    {
        QFETCH(QList<QByteArray>, outputs);
        QFETCH(QStringList, elapsed);
        QFETCH(QStringList, failures);
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        ScriptedPlayer player(outputs, Ending::Exit);
        ListAndSelect(window, m_threeSeconds);
        QVERIFY(PlayWhileOpen(window, [&](TMplayerFrm& frm) {
            QList<QByteArray> delivered;
            RecordDeliveries(frm, delivered);
            for (int index = 0; index < outputs.size(); ++index) {
                const qsizetype before = delivered.size();
                player.Release(index);
                // Waits for at least one new piece of this output.
                QTRY_VERIFY(delivered.size() > before);
                QTest::qWait(100); // the rest of the step, should it come apart
                QCOMPARE(frm.JvLabBgTime->text(), elapsed[index]);
                QCOMPARE(frm.JvMplayer->Failure(), failures[index]);
                if (!failures[index].isEmpty())
                    QCOMPARE(window->JvEditCmdMsg->text(), "mplayer: " + failures[index]);
            }
            // The panel shows the failure where the video would be.
            const QImage panel = frm.JvMplayer->grab().toImage();
            bool written = false;
            for (int y = 0; y < panel.height() && !written; ++y)
                for (int x = 0; x < panel.width() && !written; ++x)
                    written = panel.pixelColor(x, y) != TMplayerPanel::Background;
            QVERIFY2(written, "the panel does not show the failure");
            // Lets the script exit so that the process ends before the window closes.
            player.Release(outputs.size());
            QTRY_COMPARE(frm.JvCmdProc->State(), TJvCreateProcess::TState::Idle);
        }));
        // The status line keeps it once the mini player has closed.
        QCOMPARE(window->JvEditCmdMsg->text(), "mplayer: " + failures.last());
        QVERIFY(ErrorTexts(fixture.Shown).isEmpty());
    }

    void statusLineWithoutSecondsIsShownAsAnErrorAndPlaybackGoesOn()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        // The line feed ends the earlier status line, which "A:" alone would only
        // overwrite in part.
        ScriptedPlayer player({"A:   2.0\r", "\nA:\r", "A:   1.0\r"}, Ending::QuitOnRequest);
        ListAndSelect(window, m_threeSeconds);
        QVERIFY(PlayWhileOpen(window, [&](TMplayerFrm& frm) {
            QList<QByteArray> delivered;
            RecordDeliveries(frm, delivered);
            player.Release(0);
            // The first status line sets the clock to 2 seconds.
            QTRY_COMPARE(frm.JvLabBgTime->text(), QString("00:00:02"));
            player.Release(1);
            // "A:" is delivered with no number behind it.
            QTRY_VERIFY(!delivered.isEmpty() && delivered.last() == "A:");
            // The empty number gives the conversion error, shown as an error box.
            QCOMPARE(ErrorTexts(fixture.Shown), QStringList{"'' is not a valid integer value."});
            // The failed line changes neither the clock nor the bar.
            QCOMPARE(frm.JvLabBgTime->text(), QString("00:00:02"));
            QCOMPARE(frm.JvColorTrkBar->Position(), 2);
            player.Release(2);
            // The next status line is handled as before: playback goes on.
            QTRY_COMPARE(frm.JvLabBgTime->text(), QString("00:00:01"));
            QCOMPARE(frm.JvColorTrkBar->Position(), 1);
        }));
    }

    void closingAsksThePlayerToQuit()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        ScriptedPlayer player({"A:   1.0\r"}, Ending::QuitOnRequest);
        ListAndSelect(window, m_threeSeconds);
        QVERIFY(PlayWhileOpen(window, [&](TMplayerFrm& frm) {
            player.Release(0);
            QTRY_COMPARE(frm.JvLabBgTime->text(), QString("00:00:01"));
        }));
        QVERIFY(NoPlayerLeft());
        // Closing sent exactly one command, quit, on the player's input.
        QCOMPARE(player.Received(), QStringList{"quit"});
        QVERIFY(ErrorTexts(fixture.Shown).isEmpty());
    }

    void closingDoesNotWaitForAPlayerThatIgnoresTheRequest()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        // One empty step, then the ending prints a status line at 1.0 second for ever and reads
        // nothing.
        ScriptedPlayer player({""}, Ending::IgnoreRequests);
        ListAndSelect(window, m_threeSeconds);
        QVERIFY(PlayWhileOpen(window, [&](TMplayerFrm& frm) {
            player.Release(0);
            QTRY_COMPARE(frm.JvLabBgTime->text(), QString("00:00:01"));
        }));
        // The window is gone while the player still runs: it waited only a
        // moment for it.
        QCOMPARE(MplayerFrm, nullptr);
        // The script alone is still running after the window has gone.
        QCOMPARE(OwnChildProcesses().size(), 1);
        // Once its pipes are taken it ends at its next status line.
        QVERIFY(NoPlayerLeft());
        QVERIFY(ErrorTexts(fixture.Shown).isEmpty());
    }

    void missingPlayerShowsTheErrorOnceAndTheWindowStillWorks()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        // No ScriptedPlayer is made here, so the program finds no player to start.
        QVERIFY(!QFileInfo::exists(ProgramFolder() + "/bin/mplayer"));
        ListAndSelect(window, m_threeSeconds);
        QVERIFY(PlayWhileOpen(window, [&](TMplayerFrm& frm) {
            QVERIFY(frm.isVisible());
            QCOMPARE(frm.JvLabEdTime->text(), QString("00:00:03"));
            // Idle because the start failed, while the window still shows its total time.
            QCOMPARE(frm.JvCmdProc->State(), TJvCreateProcess::TState::Idle);
            QTest::qWait(100); // no output and no end may follow
            QCOMPARE(frm.JvLabBgTime->text(), QString("00:00:00"));
        }));
        // The start error is shown once, as a system error with its code, text and the program
        // path.
        QCOMPARE(ErrorTexts(fixture.Shown),
                 QStringList{"System Error.  Code: 2.\nNo such file or directory\nProgram: \"" + ProgramFolder()
                             + "/bin/mplayer\""});
        QCOMPARE(MplayerFrm, nullptr);
    }

    void durationSetsTheTotalAndTheRange_data()
    {
        QTest::addColumn<QString>("clip"); // empty: a file that is no clip
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("maximum");
        // A 171-second clip shows 00:02:51 and the bar runs up to 171.
        QTest::newRow("minutes") << "long.mp4" << QStringList{"-t", "171"} << "00:02:51" << 171;
        // A file that is no clip keeps the default total, 02:50:00, which is 10200 seconds as the
        // maximum.
        QTest::newRow("no duration") << QString() << QStringList{} << "02:50:00" << 10200;
        // A clip shorter than a second shows 00:00:00 and leaves the bar at its default maximum of
        // 100.
        QTest::newRow("zero seconds keeps the default range")
            << "short.mp4" << QStringList{"-t", "0.4"} << "00:00:00" << 100;
    }
    void durationSetsTheTotalAndTheRange()
    {
        QFETCH(QString, clip);
        QFETCH(QStringList, arguments);
        QFETCH(QString, total);
        QFETCH(int, maximum);
        QTemporaryDir folder;
        QString path;
        if (clip.isEmpty()) {
            // A text file with a video extension, which has no duration to read.
            path = MakeFile(folder.path(), "notes.avi", "not a video\n");
        } else {
            ClipOptions options;
            options.fileName = clip;
            options.width = 16;
            options.height = 16;
            options.frameRate = 10;
            options.audio = false;
            // These arguments end up setting how long the clip is.
            options.extraArguments = arguments;
            path = MakeClip(folder.path(), options);
        }
        TMplayerFrm frm;
        // LoadDuration works on the global mini player, so it is pointed at this window and
        // cleared before the window is destroyed.
        MplayerFrm = &frm;
        TMplayerFunc().LoadDuration(path);
        MplayerFrm = nullptr;
        QCOMPARE(frm.JvLabEdTime->text(), total);
        QCOMPARE(frm.JvColorTrkBar->Maximum(), maximum);
    }
};

QTEST_MAIN(TestMiniPlayer)
#include "tst_miniplayer.moc"
