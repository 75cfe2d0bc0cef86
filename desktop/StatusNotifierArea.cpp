/*
 * Reads the StatusNotifierWatcher's properties with one blocking GetAll call over D-Bus, then asks
 * the bus daemon for the process behind each registered item. This tells whether a tray host
 * exists and whether one of the items belongs to the given process. Every call waits at most
 * patience, and any answer that is not a reply reads as absence.
 */
#include "desktop/StatusNotifierArea.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace {

const char* const WatcherService = "org.kde.StatusNotifierWatcher";
const char* const WatcherPath = "/StatusNotifierWatcher";

QDBusMessage Ask(const QDBusConnection& bus, QDBusMessage question, std::chrono::milliseconds patience)
{
    // Blocks the calling thread until the reply comes or the timeout passes; a timeout yields an
    // error message, not a reply.
    return bus.call(question, QDBus::Block, int(patience.count()));
}

// The process behind a bus name; 0 when the bus does not say.
qint64 ProcessOf(const QDBusConnection& bus, const QString& name, std::chrono::milliseconds patience)
{
    QDBusMessage question = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                           "org.freedesktop.DBus", "GetConnectionUnixProcessID");
    question << name;
    const QDBusMessage answer = Ask(bus, question, patience);
    // 0 is returned when the answer is an error or carries no argument.
    return answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty()
               ? answer.arguments().constFirst().toLongLong()
               : 0;
}

} // namespace

TStatusNotifierArea TStatusNotifierArea::Read(const QDBusConnection& bus, qint64 pid,
                                              std::chrono::milliseconds patience)
{
    QDBusMessage question =
        QDBusMessage::createMethodCall(WatcherService, WatcherPath, "org.freedesktop.DBus.Properties", "GetAll");
    // GetAll takes the interface name, which here is the same string as the service name.
    question << QString(WatcherService);
    const QDBusMessage answer = Ask(bus, question, patience);
    TStatusNotifierArea area;
    // No reply means no watcher, so all three flags stay false.
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return area;
    const QVariantMap properties = qdbus_cast<QVariantMap>(answer.arguments().constFirst());
    area.watcherRunning = true;
    area.hostRegistered = properties.value("IsStatusNotifierHostRegistered").toBool();
    // An item is listed as "<bus name>/<path>", or as its bus name alone;
    // the bus name may be a connection's own (":1.42") or a well-known one.
    for (const QString& item : properties.value("RegisteredStatusNotifierItems").toStringList())
        if (ProcessOf(bus, item.section('/', 0, 0), patience) == pid)
            area.holdsItemOfProcess = true;
    return area;
}
