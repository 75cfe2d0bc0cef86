#pragma once

#include <QByteArray>
#include <QString>

// The player draws its video into an X11 window: the panel's own, whose id it
// is given. That holds only while the program's windows are X11 windows. In
// a Wayland session they would be Wayland surfaces, whose numbers mean
// nothing to the player, so there the program runs on the session's X display
// (Xwayland) instead, as long as the user has not chosen a platform.

// The session as the environment describes it.
struct TDisplaySession {
    QByteArray chosenPlatform; // QT_QPA_PLATFORM
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray xDisplay;       // DISPLAY

    static TDisplaySession FromEnvironment();
};

// The platform list to ask Qt for: X11 first, Wayland should the X display
// not answer, in a Wayland session that has an X display and where the user
// named no platform; empty where Qt's own choice stands.
QByteArray PlatformForPreview(const TDisplaySession& session);

// Why Play can show no preview on the platform the windows run on (Qt's
// platform name): on Wayland the panel is no X11 window. Empty elsewhere.
QString NoPreviewReason(const QString& platformName, const TDisplaySession& session);
