#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// A Wayland compositor of the test's own: sway on its headless back end,
// with Xwayland, drawing into memory. It refuses to run as root, so a root
// test runs it as a throw-away user made for it and removed afterwards, and
// lets its own user onto the X display. Clients connect through the socket's
// full path, so their own XDG_RUNTIME_DIR stays theirs.
class HeadlessSway {
public:
    HeadlessSway();
    ~HeadlessSway();
    HeadlessSway(const HeadlessSway&) = delete;
    HeadlessSway& operator=(const HeadlessSway&) = delete;

    QString WaylandDisplay() const { return m_waylandDisplay; } // a full path
    QString XDisplay() const { return m_xDisplay; }             // Xwayland's, ":N"

    // The window with this title, as the compositor's tree shows it
    // ("app_id", "shell", "window_properties", "rect" …); nothing when there
    // is none.
    std::optional<QJsonObject> Window(const QString& title) const;
    // What the compositor shows in that part of the output.
    QImage Screenshot(const QRect& area) const;
    // Runs a tool as a client of the compositor; its standard output.
    QByteArray RunClient(const QString& program, const QStringList& arguments) const;
    // The compositor's log so far, for a failure message.
    QByteArray Log() const;

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_clientRuntime;
    QString m_user; // the throw-away user; empty when not root
    mutable QProcess m_sway;
    QString m_waylandDisplay;
    QString m_xDisplay;
    QString m_ipcSocket;
};
