/*
 * Opens a URL with xdg-open when it is on PATH, and falls back to QDesktopServices otherwise. The
 * xdg-open process is watched so that a failed open becomes a message passed to failed(). The
 * finished and errorOccurred handlers each delete the process, and OpenerFailureText maps exit
 * statuses to sentences.
 */
#include "desktop/DesktopOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Local files are shown as paths, and anything else as the full URL text.
QString Shown(const QUrl& url) { return url.isLocalFile() ? url.toLocalFile() : url.toString(); }

} // namespace

QString OpenerFailureText(const QUrl& url, int exitStatus)
{
    // xdg-open's documented exit statuses.
    switch (exitStatus) {
    case 0:
        return QString();
    case 2:
        return QStringLiteral("Could not open %1: it does not exist.").arg(Shown(url));
    case 3:
        // The hint in brackets depends on the kind of URL: a file manager for a local path, a web
        // browser for anything else.
        return QStringLiteral("Could not open %1: no program to open it is installed%2.")
            .arg(Shown(url), url.isLocalFile() ? QStringLiteral(" (a file manager)") : QStringLiteral(" (a web browser)"));
    default:
        return QStringLiteral("Could not open %1: the program that opens it failed (xdg-open ended with status %2).")
            .arg(Shown(url))
            .arg(exitStatus);
    }
}

QString NoOpenerText(const QUrl& url)
{
    return QStringLiteral("Could not open %1: no program to open it was found (xdg-open, package xdg-utils).")
        .arg(Shown(url));
}

void OpenOnDesktop(const QUrl& url, QObject* context, std::function<void(const QString& failure)> failed)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        // Only a false return from openUrl is reported; nothing is watched after that.
        if (!QDesktopServices::openUrl(url))
            failed(NoOpenerText(url));
        return;
    }
    // The opener waits for a browser it starts; it may outlive the window.
    // Its process object goes with the context, which ends only the opener,
    // never the browser it started.
    auto* process = new QProcess(context);
    // Forwarded channels pass the opener's output to this program's own stdout and stderr instead
    // of buffering it unread; with stdin from the null device, any read gets end of file at once.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, url, failed](int exitCode, QProcess::ExitStatus exitStatus) {
                         process->deleteLater();
                         // A crash reports nothing; only a normal exit with a non-zero status
                         // counts as a failure. For example, status 2 gives "Could not open
                         // /tmp/x: it does not exist."
                         if (exitStatus == QProcess::NormalExit && exitCode != 0)
                             failed(OpenerFailureText(url, exitCode));
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, url, failed](QProcess::ProcessError error) {
        // QProcess emits no finished() after FailedToStart, so this handler has to delete the
        // process itself; for other errors, finished() follows and does the cleanup.
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        failed(NoOpenerText(url));
    });
    // The URL is passed in its encoded form as a single argument, so spaces and non-ASCII
    // characters reach xdg-open percent-encoded.
    process->start(opener, {QString::fromUtf8(url.toEncoded())});
}
