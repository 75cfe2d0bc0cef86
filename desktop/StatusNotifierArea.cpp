#include "desktop/StatusNotifierArea.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QVariantMap>

namespace {
const char* const WatcherService = "org.kde.StatusNotifierWatcher";
const char* const WatcherPath = "/StatusNotifierWatcher";
} // namespace

TStatusNotifierArea TStatusNotifierArea::Read(const QDBusConnection& bus, std::chrono::milliseconds patience)
{
    QDBusMessage ask = QDBusMessage::createMethodCall(WatcherService, WatcherPath, "org.freedesktop.DBus.Properties",
                                                      "GetAll");
    ask << QString(WatcherService);
    const QDBusMessage answer = bus.call(ask, QDBus::Block, int(patience.count()));
    TStatusNotifierArea area;
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return area;
    const QVariantMap properties = qdbus_cast<QVariantMap>(answer.arguments().constFirst());
    area.watcherRunning = true;
    area.hostRegistered = properties.value("IsStatusNotifierHostRegistered").toBool();
    area.items = properties.value("RegisteredStatusNotifierItems").toStringList();
    return area;
}

bool TStatusNotifierArea::HoldsItemOf(qint64 pid) const
{
    const QString ours = QStringLiteral("org.kde.StatusNotifierItem-%1-").arg(pid);
    for (const QString& item : items)
        if (item.startsWith(ours))
            return true;
    return false;
}
