#pragma once

#include <QDBusConnection>

#include <chrono>

// The notification area of desktops that show tray icons through
// StatusNotifier items on the session bus: a watcher keeps the list of
// items, and a host (the panel) draws them. A watcher without a host shows
// nothing.
struct TStatusNotifierArea {
    bool watcherRunning = false;
    bool hostRegistered = false;
    // One of the items belongs to the process asked about.
    bool holdsItemOfProcess = false;

    // Asks the watcher, and the bus whose each item is, waiting at most
    // `patience` for each answer; a silent or absent watcher counts as none.
    static TStatusNotifierArea Read(const QDBusConnection& bus, qint64 pid, std::chrono::milliseconds patience);
};
