/*
 * Reads four environment variables into a TDisplaySession and derives two things from them. With
 * XDG_SESSION_TYPE "wayland" and DISPLAY ":0" but no QT_QPA_PLATFORM, PlatformForPreview yields
 * "xcb;wayland". Once a platform was chosen or DISPLAY is empty, it yields nothing.
 * NoPreviewReason answers only when Qt's platform name starts with "wayland", and it picks its
 * reason in order: no X display, a chosen platform, then an X display that did not answer.
 */
#include "player/PreviewDisplay.h"

TDisplaySession TDisplaySession::FromEnvironment()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")};
}

QByteArray PlatformForPreview(const TDisplaySession& session)
{
    const bool waylandSession = session.sessionType == "wayland" || !session.waylandDisplay.isEmpty();
    if (!session.chosenPlatform.isEmpty() || !waylandSession || session.xDisplay.isEmpty())
        return {};
    return "xcb;wayland";
}

QString NoPreviewReason(const QString& platformName, const TDisplaySession& session)
{
    // Elsewhere the window id is X11's, or the player says itself what it
    // cannot do.
    if (!platformName.startsWith("wayland"))
        return {};
    const QString why = "No preview: mplayer can draw only into an X11 window, ";
    if (session.xDisplay.isEmpty())
        return why + "and this Wayland session has no X display (Xwayland is not running).";
    if (!session.chosenPlatform.isEmpty())
        return why + "and Movarin runs on Wayland as QT_QPA_PLATFORM asks; with QT_QPA_PLATFORM=xcb it runs on "
                     "the X display.";
    return why + QStringLiteral("and the X display \"%1\" did not answer.").arg(QString::fromLocal8Bit(session.xDisplay));
}
