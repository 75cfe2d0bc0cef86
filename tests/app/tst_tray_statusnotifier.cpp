// The tray icon as a StatusNotifier item, on a session bus of the test's own
// with a stand-in watcher, under a real X display without an X11 tray: the
// window hides into the icon only while a host shows it.
#include "PrivateBus.h"
#include "ProgramFixture.h"
#include "app/FFmpegGUI.h"
#include "components/JvTrayIcon.h"

#include <QApplication>
#include <QtTest>

namespace {
const QString StandIn = QStringLiteral(DESKTOP_SERVICE_STANDIN);
} // namespace

class TestTrayStatusNotifier : public QObject {
    Q_OBJECT

    // Up before the program's icon: whether Qt shows it as an item is
    // decided at the first icon.
    BusService watcher{StandIn, {"watcher"}};

    static bool minimise(TFFmpegFrm* window)
    {
        window->showMinimized();
        QTest::qWait(200);
        return window->isMinimized();
    }

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QString("xcb")); }

    void hidesIntoTheIconOnlyWhileAHostShowsIt()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        QTRY_VERIFY2(!watcher.Records().filter("RegisterStatusNotifierItem|").isEmpty(),
                     qPrintable(watcher.Records().join('\n')));
        QVERIFY(window->JvTrayIcon->TrayShown());
        QVERIFY(minimise(window));
        QTRY_VERIFY(!window->isVisible());
        window->JvTrayIcon->RestoreFromTray();
        QTRY_VERIFY(window->isVisible() && !window->isMinimized());

        // The panel that drew the items has gone: the window must stay
        // where the user can find it.
        watcher.Write("hostgone\n");
        QTRY_VERIFY(watcher.Records().contains("hostgone"));
        QVERIFY(!window->JvTrayIcon->TrayShown());
        QVERIFY(minimise(window));
        QVERIFY(window->isVisible());
    }
};

// The bus must be the test's own before the application first uses one.
int main(int argc, char* argv[])
{
    const PrivateBus bus;
    QApplication application(argc, argv);
    TestTrayStatusNotifier test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tray_statusnotifier.moc"
