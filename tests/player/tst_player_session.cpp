// Where the preview can be shown, and what the player's failures say: the
// pure parts, fed the output of a player that cannot draw.
#include "player/MplayerFunc.h"
#include "player/PlayerFailures.h"
#include "player/PreviewDisplay.h"
#include "process/JvReader.h"

#include <optional>

#include <QtTest>

// Registers TDisplaySession with Qt's meta-type system, which QTest::addColumn needs before the
// data tables below can hold it as a column type.
Q_DECLARE_METATYPE(TDisplaySession)

class TestPlayerSession : public QObject {
    Q_OBJECT
private slots:
    // Either XDG_SESSION_TYPE or WAYLAND_DISPLAY alone marks a Wayland session. Such a session
    // gets "xcb;wayland" only while DISPLAY names an X display and QT_QPA_PLATFORM is unset; a
    // platform the user chose, an X11 session or a session with no variables gives an empty
    // platform.
    void platformForPreview_data()
    {
        QTest::addColumn<TDisplaySession>("session");
        QTest::addColumn<QByteArray>("platform");
        // QT_QPA_PLATFORM, XDG_SESSION_TYPE, WAYLAND_DISPLAY, DISPLAY
        QTest::newRow("Wayland session with Xwayland") << TDisplaySession{"", "wayland", "wayland-0", ":0"}
                                                       << QByteArray("xcb;wayland");
        QTest::newRow("Wayland display without a session type")
            << TDisplaySession{"", "", "wayland-0", ":1"} << QByteArray("xcb;wayland");
        QTest::newRow("Wayland session type without a display name")
            << TDisplaySession{"", "wayland", "", ":1"} << QByteArray("xcb;wayland");
        QTest::newRow("Wayland without an X display") << TDisplaySession{"", "wayland", "wayland-0", ""}
                                                      << QByteArray();
        QTest::newRow("the user's own choice") << TDisplaySession{"wayland", "wayland", "wayland-0", ":0"}
                                               << QByteArray();
        QTest::newRow("X11 session") << TDisplaySession{"", "x11", "", ":0"} << QByteArray();
        QTest::newRow("no session variables") << TDisplaySession{"", "", "", ":0"} << QByteArray();
    }
    // The comparison is of exact bytes, so the order "xcb;wayland", with xcb first and wayland as
    // the second choice, is part of what is checked.
    void platformForPreview()
    {
        QFETCH(TDisplaySession, session);
        QFETCH(QByteArray, platform);
        QCOMPARE(PlatformForPreview(session), platform);
    }

    // NoPreviewReason is given the platform Qt actually runs on, not the one asked for. Only the
    // Wayland platforms, plain and EGL, give a reason here; xcb and offscreen give none, whatever
    // the session variables say.
    void noPreviewReason_data()
    {
        QTest::addColumn<QString>("platformName");
        QTest::addColumn<TDisplaySession>("session");
        QTest::addColumn<QString>("reason"); // the end of it; empty: a preview can be shown
        QTest::newRow("X11") << "xcb" << TDisplaySession{"", "wayland", "wayland-0", ":0"} << QString();
        QTest::newRow("a platform without windows of its own")
            << "offscreen" << TDisplaySession{"offscreen", "", "", ""} << QString();
        QTest::newRow("Wayland without an X display")
            << "wayland" << TDisplaySession{"", "wayland", "wayland-0", ""}
            << "and this Wayland session has no X display (Xwayland is not running).";
        QTest::newRow("Wayland as the user asked")
            << "wayland" << TDisplaySession{"wayland", "wayland", "wayland-0", ":0"}
            << "and Movarin runs on Wayland as QT_QPA_PLATFORM asks; with QT_QPA_PLATFORM=xcb it runs on the X "
               "display.";
        // Unlike the rows above, DISPLAY is set here, so the message depends on trying that
        // display; the row expects no X server to answer on ":7".
        QTest::newRow("Wayland, the X display did not answer")
            << "wayland" << TDisplaySession{"", "wayland", "wayland-0", ":7"}
            << "and the X display \":7\" did not answer.";
        QTest::newRow("Wayland with the EGL shell integration")
            << "wayland-egl" << TDisplaySession{"wayland-egl", "wayland", "wayland-0", ""}
            << "and this Wayland session has no X display (Xwayland is not running).";
    }
    // Only the fixed opening and the row's ending are checked, so the wording between them can
    // change without breaking any row.
    void noPreviewReason()
    {
        QFETCH(QString, platformName);
        QFETCH(TDisplaySession, session);
        QFETCH(QString, reason);
        const QString said = NoPreviewReason(platformName, session);
        if (reason.isEmpty()) {
            QCOMPARE(said, QString());
        } else {
            QVERIFY2(said.startsWith("No preview: mplayer can draw only into an X11 window, "), qPrintable(said));
            QVERIFY2(said.endsWith(reason), qPrintable(said));
        }
    }

    // A failure is a whole line starting with one of the fatal openings, cut where trailing status
    // text begins. Lines about one output or feature the player passes over, status lines,
    // identification lines and warnings give nothing.
    void playerFailure_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<std::optional<QString>>("failure");
        QTest::newRow("no video output") << QByteArray("FATAL: Could not initialize video filters (-vf) or video output (-vo).")
                                         << std::optional<QString>("FATAL: Could not initialize video filters (-vf) or video output (-vo).");
        QTest::newRow("no video driver") << QByteArray("FATAL: Cannot initialize video driver.")
                                         << std::optional<QString>("FATAL: Cannot initialize video driver.");
        QTest::newRow("window that is not there") << QByteArray("X11 error: BadWindow (invalid Window parameter)")
                                                  << std::optional<QString>("X11 error: BadWindow (invalid Window parameter)");
        // The status text that follows the message is dropped from the first "%" on, so only the
        // X11 error itself is reported.
        QTest::newRow("written over the rest of a status line")
            << QByteArray("X11 error: BadDrawable (invalid Pixmap or Window parameter)% 13%  0.2% 5 0 \x1b[J")
            << std::optional<QString>("X11 error: BadDrawable (invalid Pixmap or Window parameter)");
        QTest::newRow("Xlib's last word") << QByteArray("X Error of failed request:  BadGC (invalid GC parameter)")
                                          << std::optional<QString>("X Error of failed request:  BadGC (invalid GC parameter)");
        QTest::newRow("missing file") << QByteArray("File not found: '/videos/my.trip.2024.avi'")
                                      << std::optional<QString>("File not found: '/videos/my.trip.2024.avi'");
        // The cut falls at the full stop before the space and the status text, not at the dots
        // inside the file name.
        QTest::newRow("a fatal sentence, then more")
            << QByteArray("FATAL: Cannot open file /videos/my.trip.avi. 5% 0 ")
            << std::optional<QString>("FATAL: Cannot open file /videos/my.trip.avi.");
        QTest::newRow("an output tried and passed over")
            << QByteArray("Failed to open VDPAU backend libvdpau_nvidia.so: cannot open shared object file")
            << std::optional<QString>();
        QTest::newRow("no remote control") << QByteArray("Failed to open LIRC support. You will not be able to use your remote control.")
                                           << std::optional<QString>();
        QTest::newRow("no X display for one output") << QByteArray("vo: couldn't open the X11 display ()!")
                                                     << std::optional<QString>();
        QTest::newRow("status line") << QByteArray("A:   5.3 V:   5.3 A-V:  0.000") << std::optional<QString>();
        QTest::newRow("identification") << QByteArray("ID_LENGTH=171.00") << std::optional<QString>();
        QTest::newRow("a warning that is no failure")
            << QByteArray("[VO_XV] It seems there is no Xvideo support for your video card available.")
            << std::optional<QString>();
        // A leading space is enough to make this no failure, so the openings are matched only at
        // the very start of the line.
        QTest::newRow("not at the start") << QByteArray(" FATAL: x.") << std::optional<QString>();
        QTest::newRow("empty") << QByteArray() << std::optional<QString>();
    }
    void playerFailure()
    {
        QFETCH(QByteArray, line);
        QFETCH(std::optional<QString>, failure);
        QCOMPARE(PlayerFailure(line), failure);
    }

    // A player that cannot draw into its window writes errors between its
    // status lines, each over the start of the status line before it. The
    // errors are found whole and are no positions; the status lines still
    // are.
    void errorsBetweenStatusLines()
    {
        // Each status line ends in a carriage return rather than a newline, so whatever the player
        // writes next lands over it.
        const QByteArray status = " A-V: -0.023 ct:  0.000   0/  0 ??% ??% ??,?% 0 0 \x1b[J\r";
        const QByteArray badWindow = "X11 error: BadWindow (invalid Window parameter)\n";
        // The pieces stand for reads from the player's output: lines run across piece boundaries,
        // and one piece can hold a status line followed by an error. The expected list holds no
        // report for the 2.0 status line, whose carriage return is followed in the same piece by
        // an error.
        const QByteArrayList pieces{"Starting playback...\n",
                                    "A:   1.0 V:   1.0" + status,
                                    badWindow + "X11 error: BadDrawable (invalid Pixmap or Window parameter)\n",
                                    "A:   2.0 V:   2.0" + status + badWindow,
                                    "A:   3.0 V:   3.0" + status};
        QStringList reports;
        TJvReader* self = nullptr;
        TJvReader reader([&](const QByteArray& line, bool) {
            const std::optional<int> position = TMplayerFunc::ParsePlayPosition(line, self->ReportIsCut());
            const std::optional<QString> failure = PlayerFailure(line);
            // No line may be read both as a position and as a failure, whatever the reader hands
            // over.
            QVERIFY2(!(position && failure), line.constData());
            // Failures are checked first, and empty lines never count as positions.
            if (failure)
                reports << *failure;
            else if (position && !line.isEmpty())
                reports << QString::number(*position);
        });
        self = &reader;
        for (const QByteArray& piece : pieces)
            reader.ParsePiece(piece.constData(), piece.size());
        QCOMPARE(reports, (QStringList{"0", "1", "X11 error: BadWindow (invalid Window parameter)",
                                       "X11 error: BadDrawable (invalid Pixmap or Window parameter)",
                                       "X11 error: BadWindow (invalid Window parameter)", "3"}));
    }
};

// Runs under a core application with no display, so these pure parts are tested even where nothing
// can draw.
QTEST_GUILESS_MAIN(TestPlayerSession)
#include "tst_player_session.moc"
