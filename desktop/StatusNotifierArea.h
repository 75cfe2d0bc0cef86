#pragma once

#include <QDBusConnection>
#include <QStringList>

#include <chrono>

// The notification area of desktops that show tray icons through
// StatusNotifier items on the session bus: a watcher keeps the list of
// items, and a host (the panel) draws them. A watcher without a host shows
// nothing.
struct TStatusNotifierArea {
    bool watcherRunning = false;
    bool hostRegistered = false;
    QStringList items; // as the watcher lists them, "<bus name>/<path>"

    // Asks the watcher, waiting at most `patience` for its answer; a silent or
    // absent watcher counts as none.
    static TStatusNotifierArea Read(const QDBusConnection& bus, std::chrono::milliseconds patience);

    // Whether one of the items is a tray icon of the process; Qt names the
    // bus name of each "org.kde.StatusNotifierItem-<pid>-<number>".
    bool HoldsItemOf(qint64 pid) const;
};
