// The notification-area icon on a real X display; trayer provides the
// notification area. Run under xvfb-run, on a session bus of the test's own
// where no StatusNotifier watcher runs, so that the icon docks the X11 way.
#include "PrivateBus.h"
#include "ProgramFixture.h"
#include "app/FFmpegGUI.h"
#include "components/ImageList.h"
#include "components/JvTrayIcon.h"
#include "tst_batch_support.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest>

namespace {

// The widget the notification area embeds for our icon.
QWidget* EmbeddedIcon()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (QByteArray(widget->metaObject()->className()) == "QSystemTrayIconSys" && widget->isVisible())
            return widget;
    return nullptr;
}

} // namespace

class TestTray : public QObject {
    Q_OBJECT

    QProcess trayer;
    std::unique_ptr<ProgramFixture> fixture;

    // The notification area is started once, by the first test that needs
    // it; the program is started after it, so that its icon is embedded.
    TFFmpegFrm* startWithIcon()
    {
        if (trayer.state() == QProcess::NotRunning) {
            trayer.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "200",
                                    "--height", "32"});
            if (!trayer.waitForStarted())
                return nullptr;
        }
        if (!QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000))
            return nullptr;
        TFFmpegFrm* window = fixture->Start();
        return QTest::qWaitFor([] { return EmbeddedIcon() != nullptr; }) ? window : nullptr;
    }

    static bool hideIntoTray(TFFmpegFrm* window)
    {
        window->showMinimized();
        return QTest::qWaitFor([window] { return !window->isVisible(); }) && window->JvTrayIcon->Visible();
    }

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QString("xcb")); }
    void init() { fixture = std::make_unique<ProgramFixture>(); }
    void cleanup() { fixture.reset(); }

    void cleanupTestCase()
    {
        if (trayer.state() != QProcess::NotRunning) {
            trayer.terminate();
            trayer.waitForFinished(5000);
        }
    }

    // Runs first, before any notification area exists.
    void withoutANotificationAreaMinimisingKeepsTheWindow()
    {
        QVERIFY(trayer.state() == QProcess::NotRunning && !QSystemTrayIcon::isSystemTrayAvailable());
        TFFmpegFrm* window = fixture->Start();
        QVERIFY(!window->JvTrayIcon->TrayShown());
        window->showMinimized();
        QTest::qWait(200);
        QVERIFY(window->isVisible());
        QVERIFY(window->isMinimized());
    }

    void iconAppearsWithItsToolTip()
    {
        TFFmpegFrm* window = startWithIcon();
        QVERIFY(window);
        QCOMPARE(window->JvTrayIcon->Hint(), QString("Movarin"));
        QCOMPARE(window->JvTrayIcon->IconIndex(), int(TImageList::Added));
        QVERIFY(window->JvTrayIcon->Visible());
        QVERIFY(window->JvTrayIcon->TrayShown());
        QVERIFY(!window->JvTimer->isActive());
    }

    void minimisingHidesIntoTheIconAndAClickBringsItBack_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("left click") << false;
        QTest::newRow("Open Movarin") << true;
    }
    void minimisingHidesIntoTheIconAndAClickBringsItBack()
    {
        QFETCH(bool, byMenu);
        TFFmpegFrm* window = startWithIcon();
        QVERIFY(window);
        window->move(120, 90);
        QTRY_COMPARE(window->pos(), QPoint(120, 90));
        const QRect place = window->geometry();
        const qsizetype statements = fixture->Statements.size();
        QVERIFY(hideIntoTray(window));

        if (byMenu)
            window->JvPopupMenu->findChild<QAction*>("OpenKelmora1")->trigger();
        else
            QTest::mouseClick(EmbeddedIcon(), Qt::LeftButton);
        QTRY_VERIFY(window->isVisible());
        // It stays back: a late report of the old minimised state must not
        // hide it again.
        QTest::qWait(300);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isMinimized());
        QTRY_COMPARE(window->geometry(), place);
        QCOMPARE(fixture->Statements.size(), statements); // the first-show loading did not run again

        // A click on the open window changes nothing.
        QTest::mouseClick(EmbeddedIcon(), Qt::LeftButton);
        QTest::qWait(100);
        QCOMPARE(window->geometry(), place);
        QVERIFY(window->isVisible());
    }

    void otherButtonsDoNotBringTheWindowBack()
    {
        TFFmpegFrm* window = startWithIcon();
        QVERIFY(window);
        QVERIFY(hideIntoTray(window));
        QTest::mouseClick(EmbeddedIcon(), Qt::MiddleButton);
        QTest::mouseClick(EmbeddedIcon(), Qt::RightButton);
        QTRY_VERIFY(window->JvPopupMenu->isVisible());
        QVERIFY(!window->isVisible());
        window->JvPopupMenu->hide();
    }

    void menuQuitEndsTheProgram()
    {
        TFFmpegFrm* window = startWithIcon();
        QVERIFY(window);
        QVERIFY(hideIntoTray(window));
        QTimer::singleShot(0, window, [window] { window->JvPopupMenu->findChild<QAction*>("Quit1")->trigger(); });
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(3); });
        QCOMPARE(QCoreApplication::exec(), 0);
        fixture->Stop();
        QTRY_VERIFY(!EmbeddedIcon());
    }

    // Closing during a batch and answering "Keep converting" puts the window
    // into the icon, which blinks while the converter goes on; a click
    // brings the window back to the running batch.
    void keepConvertingHidesIntoTheIconWhileTheBatchGoesOn()
    {
        ScriptedConverter::Install();
        const ScriptedConverter converter;
        converter.Put("output", ScriptedConverter::PlayableOutput());
        converter.Put("progress", "frame=   75 fps= 25 q=2.0 size=     384kB time=00:00:02.00 bitrate= 838.9kbits/s\r");
        TFFmpegFrm* window = startWithIcon();
        QVERIFY(window);
        const QTemporaryDir files;
        DialogSeam::AnswerNext(files.path());
        Press(window, "JvBtnSltDir");
        AddRow(window, MakeFile(files.path(), "a.avi", "not really a video"));
        Press(window, "ConvFileBtn");
        QTRY_VERIFY(StatusShows(window, "File 1 of 1: a.avi, 50 %"));

        DialogSeam::AnswerNext(QString(KeepConvertingAnswer));
        window->close();
        QTRY_VERIFY(!window->isVisible());
        QVERIFY(window->JvTrayIcon->Visible());
        QVERIFY(window->JvTimer->isActive());
        QTest::qWait(100);
        QCOMPARE(converter.Read("input.1"), QByteArray()); // not told to quit

        QTest::mouseClick(EmbeddedIcon(), Qt::LeftButton);
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(ButtonsEnabled(window), Running);
        converter.Put("release");
        QTRY_VERIFY(IsIdle(window));
        QCOMPARE(Marks(window), QList<int>{TImageList::Converted});
        QVERIFY(!window->JvTimer->isActive());
    }
};

// The bus must be the test's own before the application first uses one.
int main(int argc, char* argv[])
{
    const PrivateBus bus;
    QApplication application(argc, argv);
    TestTray test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_tray.moc"
