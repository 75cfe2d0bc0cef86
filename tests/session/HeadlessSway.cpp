/*
 * Starts sway on its headless back end with Xwayland forced on, in a temporary folder. It waits
 * until the Wayland socket, the IPC socket and a file holding the X display name all exist, then
 * keeps their paths. When run as root it creates a system user, hands that user the runtime folder
 * and drops to it through setpriv; the destructor stops sway and then removes the user. Window and
 * Screenshot reach the compositor through RunClient, which passes every client the socket paths,
 * the X display and a runtime folder of its own. Failures during setup are thrown as
 * std::runtime_error.
 */
#include "HeadlessSway.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>

#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Waits up to 30 seconds, killing the tool on timeout. It throws on a timeout, a crash or a
// non-zero exit code, putting standard error in the message, and otherwise returns standard
// output.
QByteArray Run(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    if (!tool.waitForFinished(30000)) {
        tool.kill();
        tool.waitForFinished();
        throw std::runtime_error(qPrintable(program + " did not finish"));
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        throw std::runtime_error(qPrintable(program + " failed: " + QString::fromUtf8(tool.readAllStandardError())));
    return tool.readAllStandardOutput();
}

// Polls every 50 ms. The condition is tested before the deadline, so a condition that holds on the
// last poll still counts as met.
bool WaitFor(const std::function<bool()>& condition, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// Searches depth-first through both tiled and floating children and returns the first match in
// tree order. Only nodes carrying "shell" count, so an output or workspace with the same name is
// passed over.
std::optional<QJsonObject> FindTitled(const QJsonObject& node, const QString& title)
{
    if (node.value("name").toString() == title && node.contains("shell"))
        return node;
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node.value(children).toArray())
            if (auto found = FindTitled(child.toObject(), title))
                return found;
    return std::nullopt;
}

} // namespace

HeadlessSway::HeadlessSway()
{
    // QTemporaryDir makes its folder owner-only, so it is opened to 0755 to let a throw-away user
    // reach the configuration inside; the runtime folder itself stays 0700.
    const QString runtime = m_folder.filePath("runtime");
    if (!QDir().mkpath(runtime) || ::chmod(qPrintable(runtime), 0700) != 0
        || ::chmod(qPrintable(m_folder.path()), 0755) != 0)
        throw std::runtime_error("cannot make the compositor's folders");
    // This is the user running the test, taken before any switch; the xhost line lets this user
    // onto Xwayland even when sway runs as another user.
    const QString me = QString::fromUtf8(Run("id", {"-un"})).trimmed();
    if (::geteuid() == 0) {
        // X servers keep their sockets there; made by root, for everyone,
        // before the compositor's user could make it its own.
        ::mkdir("/tmp/.X11-unix", 01777);
        // The process id keeps the name unique when several tests run at once.
        m_user = QStringLiteral("movarin-sway-%1").arg(::getpid());
        Run("useradd", {"--system", "--no-create-home", "--home-dir", m_folder.path(), "--shell", "/usr/sbin/nologin",
                        m_user});
        Run("chown", {"-R", m_user + ":", runtime});
    }
    // The display's name reaches the test through a file the compositor's
    // first command writes; that command also lets the test's user in.
    const QString displayFile = runtime + "/x-display";
    QFile config(m_folder.filePath("config"));
    if (!config.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the compositor's configuration");
    // The display name is written to a ".part" file and then moved into place. Because the wait
    // below checks only that the file exists, it never sees a half-written name.
    config.write(QStringLiteral("xwayland force\n"
                                "output HEADLESS-1 resolution 1280x1024 position 0 0\n"
                                "exec xhost +si:localuser:%1 >/dev/null && echo \"$DISPLAY\" > %2.part && mv %2.part %2\n")
                     .arg(me, displayFile)
                     .toUtf8());
    config.close();
    // Other users may read the file, so a throw-away user can load a configuration that root owns.
    QFile::setPermissions(config.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);

    // env -i starts sway with only these variables, so the test's own WAYLAND_DISPLAY, DISPLAY and
    // runtime folder cannot leak into it.
    QStringList command{"env", "-i", "PATH=/usr/sbin:/usr/bin:/sbin:/bin", "HOME=" + m_folder.path(),
                        "XDG_RUNTIME_DIR=" + runtime, "WLR_BACKENDS=headless", "WLR_RENDERER=pixman",
                        "WLR_LIBINPUT_NO_DEVICES=1", "sway", "--config", config.fileName()};
    // Without a throw-away user, "env" itself becomes the program. As root, setpriv runs the whole
    // env command under the new user's ids with its supplementary groups cleared.
    QString program = "setpriv";
    if (m_user.isEmpty())
        program = command.takeFirst();
    else
        command = QStringList{"--reuid=" + m_user, "--regid=" + m_user, "--clear-groups"} + command;
    // Merging the channels lets Log show sway's errors and its ordinary output together.
    m_sway.setProcessChannelMode(QProcess::MergedChannels);
    m_sway.start(program, command);
    if (!m_sway.waitForStarted())
        throw std::runtime_error("sway did not start");

    const bool up = WaitFor(
        [&] {
            const QDir folder(runtime);
            // Sockets show only under QDir::System. The pattern keeps names like "wayland-0" and
            // drops companions such as lock files.
            const QStringList sockets = folder.entryList({"wayland-*"}, QDir::System).filter(QRegularExpression("^wayland-\\d+$"));
            const QStringList ipc = folder.entryList({"sway-ipc.*.sock"}, QDir::System);
            if (sockets.isEmpty() || ipc.isEmpty() || !QFile::exists(displayFile))
                return false;
            m_waylandDisplay = folder.filePath(sockets.first());
            m_ipcSocket = folder.filePath(ipc.first());
            return true;
        },
        30000);
    if (!up)
        throw std::runtime_error("sway did not come up: " + Log().toStdString());
    // The wait above has already seen this file exist. Its contents come from echo, so trimming
    // removes the trailing newline.
    QFile display(displayFile);
    display.open(QIODevice::ReadOnly);
    m_xDisplay = QString::fromUtf8(display.readAll()).trimmed();
}

HeadlessSway::~HeadlessSway()
{
    // sway gets 10 seconds to end on a terminate signal before it is killed.
    m_sway.terminate();
    if (!m_sway.waitForFinished(10000)) {
        m_sway.kill();
        m_sway.waitForFinished();
    }
    // Xwayland ends with sway, a moment later; until then the user is busy
    // and cannot be removed.
    if (!m_user.isEmpty())
        WaitFor(
            [this] {
                try {
                    Run("userdel", {m_user});
                    return true;
                } catch (const std::exception&) {
                    return false;
                }
            },
            10000);
}

// The client keeps the test's environment apart from these four variables. Its runtime folder is a
// separate temporary one, since the Wayland socket is given by its full path.
QByteArray HeadlessSway::RunClient(const QString& program, const QStringList& arguments) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("WAYLAND_DISPLAY", m_waylandDisplay);
    environment.insert("XDG_RUNTIME_DIR", m_clientRuntime.path());
    environment.insert("SWAYSOCK", m_ipcSocket);
    environment.insert("DISPLAY", m_xDisplay);
    return Run(program, arguments, environment);
}

std::optional<QJsonObject> HeadlessSway::Window(const QString& title) const
{
    // If swaymsg prints anything that is not JSON, the object is empty and no window is found.
    const QJsonDocument tree = QJsonDocument::fromJson(RunClient("swaymsg", {"--raw", "--type", "get_tree"}));
    return FindTitled(tree.object(), title);
}

QImage HeadlessSway::Screenshot(const QRect& area) const
{
    // grim takes the area as "x,y wxh": a QRect(0, 0, 372, 259) becomes "0,0 372x259". The "-"
    // makes grim write the PNG to standard output.
    const QString geometry =
        QStringLiteral("%1,%2 %3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
    return QImage::fromData(RunClient("grim", {"-g", geometry, "-t", "png", "-"}), "PNG");
}

// readAll consumes what it returns, so each call gives only the output since the previous call;
// this is why m_sway is mutable.
QByteArray HeadlessSway::Log() const { return m_sway.readAll(); }
