// The login manager's sleep lock and the desktop notification over a real
// D-Bus daemon of the test's own, with small stand-in services.

#include "PrivateBus.h"
#include "desktop/DesktopNotifier.h"
#include "desktop/LogindSleepInhibitor.h"
#include "desktop/StatusNotifierArea.h"

#include <QDBusMessage>
#include <QElapsedTimer>
#include <QtTest>
#include <memory>

namespace {

const QString StandIn = QStringLiteral(DESKTOP_SERVICE_STANDIN);

} // namespace

class TestDesktopBus : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateBus> bus;

private slots:
    void initTestCase() { bus = std::make_unique<PrivateBus>(); }

    void sleepLockIsTakenOnceAndEndsWithItsDescriptor()
    {
        BusService logind(StandIn, {"logind"});
        TLogindSleepInhibitor lock;
        QVERIFY(lock.Hold());
        QTRY_COMPARE(logind.Records(), (QStringList{"Ready", "Inhibit|sleep:idle|Movarin|Converting videos|block"}));
        QVERIFY(lock.Hold()); // already held: no second lock
        QTest::qWait(200);
        QCOMPARE(logind.Records().size(), 2);

        lock.Release();
        QTRY_COMPARE(logind.Records().value(2), QString("Released"));
        lock.Release(); // nothing held: nothing happens

        QVERIFY(lock.Hold()); // the next batch takes a new one
        QTRY_COMPARE(logind.Records().size(), 4);
    }

    // A lock still held when the program goes away ends with it.
    void sleepLockEndsWithTheHolder()
    {
        BusService logind(StandIn, {"logind"});
        {
            TLogindSleepInhibitor lock;
            QVERIFY(lock.Hold());
        }
        QTRY_COMPARE(logind.Records().value(2), QString("Released"));
    }

    void withoutLoginManagerTheLockIsRefusedAtOnce()
    {
        TLogindSleepInhibitor lock;
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!lock.Hold());
        QVERIFY2(waited.elapsed() < 2000, "a missing service must not hold the batch up");
        lock.Release();
    }

    void notificationCarriesTextsIconAndBringsTheWindowBack()
    {
        BusService server(StandIn, {"notifications"});
        TDesktopNotifier notifier;
        int activated = 0;
        notifier.Notify("Conversion finished", "2 files converted, 1 failed", [&activated] { ++activated; });
        QTRY_COMPARE(server.Records().size(), 2);
        QCOMPARE(server.Records()[1], QString("Notify|Movarin|0||Conversion finished|2 files converted, 1 failed"
                                              "|default,Show Movarin|image-data=64x64|-1"));

        server.Write("activate\n");
        QTRY_COMPARE(activated, 1);
    }

    // Picking an older notification after a newer one came does nothing.
    void onlyTheLatestNotificationActs()
    {
        BusService server(StandIn, {"notifications"});
        TDesktopNotifier notifier;
        QStringList picked;
        notifier.Notify("Conversion finished", "1 file converted", [&picked] { picked << "first"; });
        QTRY_COMPARE(server.Records().size(), 2);
        server.Write("activate\n");
        QTRY_COMPARE(picked, QStringList{"first"});
        notifier.Notify("Conversion finished", "3 files converted", [&picked] { picked << "second"; });
        QTRY_COMPARE(server.Records().size(), 3);
        server.Write("activate\n");
        QTRY_COMPARE(picked, (QStringList{"first", "second"}));
    }

    void withoutNotificationServerNothingHappens()
    {
        TDesktopNotifier notifier;
        bool activated = false;
        notifier.Notify("Conversion finished", "1 file converted", [&activated] { activated = true; });
        QTest::qWait(300); // the error answer arrives and is dropped
        QVERIFY(!activated);
    }

    // What the StatusNotifier watcher says decides whether a tray icon is
    // shown: only a host draws the items, and only the process's own item
    // counts for it, however the item is named on the bus.
    void statusNotifierAreaAsTheWatcherTellsIt()
    {
        using namespace std::chrono_literals;
        QDBusConnection session = QDBusConnection::sessionBus();
        const qint64 self = QCoreApplication::applicationPid();
        QElapsedTimer waited;
        waited.start();
        const TStatusNotifierArea none = TStatusNotifierArea::Read(session, self, 2000ms);
        QVERIFY2(waited.elapsed() < 1000, "an absent watcher was waited for");
        QVERIFY(!none.watcherRunning && !none.hostRegistered && !none.holdsItemOfProcess);

        BusService watcher(StandIn, {"watcher"});
        const TStatusNotifierArea empty = TStatusNotifierArea::Read(session, self, 2000ms);
        QVERIFY(empty.watcherRunning && empty.hostRegistered && !empty.holdsItemOfProcess);

        auto registerItem = [&](const QString& name) {
            QDBusMessage registration =
                QDBusMessage::createMethodCall("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                               "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierItem");
            registration << name;
            return session.call(registration).type() == QDBusMessage::ReplyMessage;
        };
        // Someone else's item: the watcher's own connection stands in.
        QVERIFY(registerItem("org.kde.StatusNotifierWatcher"));
        QVERIFY(!TStatusNotifierArea::Read(session, self, 2000ms).holdsItemOfProcess);
        for (const QString& ours : {session.baseService(), QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(self)}) {
            if (!ours.startsWith(':'))
                QVERIFY(session.registerService(ours));
            QVERIFY(registerItem(ours));
            const TStatusNotifierArea shown = TStatusNotifierArea::Read(session, self, 2000ms);
            QVERIFY2(shown.watcherRunning && shown.hostRegistered && shown.holdsItemOfProcess, qPrintable(ours));
            QVERIFY(!TStatusNotifierArea::Read(session, self + 1, 2000ms).holdsItemOfProcess);
        }

        watcher.Write("hostgone\n");
        QTRY_VERIFY(watcher.Records().contains("hostgone"));
        const TStatusNotifierArea hostless = TStatusNotifierArea::Read(session, self, 2000ms);
        QVERIFY(hostless.watcherRunning && !hostless.hostRegistered && hostless.holdsItemOfProcess);
    }
};

QTEST_MAIN(TestDesktopBus)
#include "tst_desktop_bus.moc"
