// The installed kind of start in a Wayland session: the real program in a
// headless sway with Xwayland, as GNOME and Plasma sessions start programs
// (WAYLAND_DISPLAY, XDG_SESSION_TYPE=wayland and, with Xwayland, DISPLAY).
// The desktop must find the window's menu entry, Play must draw moving
// pictures into the mini player where an X display exists and must say why
// not where none can be used, and nothing may complain on standard error.
#include "Clips.h"
#include "HeadlessSway.h"
#include "PrivateBus.h"
#include "batch/BatchListFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

const QString MainTitle = "Movarin";
const QString PlayerTitle = "Mini Player";

// One key of the menu entry the package installs.
QString DesktopEntry(const QString& key)
{
    QFile entry(qEnvironmentVariable("MOVARIN_SOURCE_DIR") + "/packaging/org.example.movarin.desktop");
    if (!entry.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : entry.readAll().split('\n'))
        if (line.startsWith(key.toUtf8() + '='))
            return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
    return {};
}

// Where the window's content starts on the output.
QPoint ContentOrigin(const QJsonObject& window)
{
    const QJsonObject outer = window.value("rect").toObject();
    const QJsonObject inner = window.value("window_rect").toObject();
    return {outer.value("x").toInt() + inner.value("x").toInt(), outer.value("y").toInt() + inner.value("y").toInt()};
}

bool OnlyBackground(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(16, 16, 16))
                return false;
    return true;
}

// Lines of the text that name one of the X11 errors about windows that are
// not there.
QStringList MissingWindowErrors(const QString& text)
{
    static const QRegularExpression named("BadWindow|BadDrawable|BadGC");
    return text.split('\n').filter(named);
}

} // namespace

class TestWaylandSession : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<HeadlessSway> m_sway;
    QTemporaryDir m_work;
    QString m_program;
    QString m_playerLog;
    QString m_clip;

    QString Folder(const QString& name) const
    {
        QDir(m_work.path()).mkpath(name);
        return m_work.filePath(name);
    }

    QProcessEnvironment SessionEnvironment(const QString& platform, bool xDisplay) const
    {
        QProcessEnvironment environment;
        // The sanitizers' settings too: a checked build reports where its run
        // collects reports, with the run's suppressions.
        for (const char* kept : {"PATH", "LANG", "MOVARIN_SOURCE_DIR", "MOVARIN_DEFAULT_DATABASE",
                                 "DBUS_SESSION_BUS_ADDRESS", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (qEnvironmentVariableIsSet(kept))
                environment.insert(kept, qEnvironmentVariable(kept));
        environment.insert("HOME", Folder("home"));
        QDir(Folder("runtime")).mkpath(".");
        QFile::setPermissions(Folder("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert("XDG_RUNTIME_DIR", Folder("runtime"));
        environment.insert("XDG_SESSION_TYPE", "wayland");
        environment.insert("WAYLAND_DISPLAY", m_sway->WaylandDisplay());
        if (xDisplay)
            environment.insert("DISPLAY", m_sway->XDisplay());
        if (!platform.isEmpty())
            environment.insert("QT_QPA_PLATFORM", platform);
        return environment;
    }

    // The program folder the way the package lays it out: the program, and
    // the tools it runs in bin/. The player's output is also kept in a log.
    void LayOutProgram()
    {
        const QString folder = Folder("program");
        m_program = folder + "/movarin";
        QVERIFY(QFile::copy(qEnvironmentVariable("MOVARIN_PROGRAM"), m_program));
        QFile::setPermissions(m_program, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
        QVERIFY(QDir(folder).mkdir("bin"));
        QVERIFY(QFile::link(QStandardPaths::findExecutable("ffmpeg"), folder + "/bin/ffmpeg"));
        m_playerLog = m_work.filePath("player.log");
        QFile player(folder + "/bin/mplayer");
        QVERIFY(player.open(QIODevice::WriteOnly));
        player.write(QStringLiteral("#!/bin/sh\n"
                                    "echo \"platform asked of Qt: ${QT_QPA_PLATFORM:-none}\" >> '%2'\n"
                                    "%1 \"$@\" 2>&1 | tee -a '%2'\n")
                         .arg(QStandardPaths::findExecutable("mplayer"), m_playerLog)
                         .toUtf8());
        player.close();
        QFile::setPermissions(player.fileName(), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    }

    // A working folder with the shipped catalogue and a list of one clip.
    QString WorkingFolder(const QString& name)
    {
        const QString folder = Folder(name);
        QFile::copy(qEnvironmentVariable("MOVARIN_DEFAULT_DATABASE"), folder + "/LibFFmpeg.Dat");
        TBatchRow row;
        row.source = m_clip;
        row.type = "mp4";
        row.playingTime = "00:00:08";
        QFile list(folder + "/" + BatchListFileName);
        list.open(QIODevice::WriteOnly);
        list.write(BatchListJson({row}));
        return folder;
    }

    std::optional<QJsonObject> WaitForWindow(const QString& title, int milliseconds = 30000)
    {
        std::optional<QJsonObject> window;
        QTest::qWaitFor([&] { return (window = m_sway->Window(title)).has_value(); }, milliseconds);
        return window;
    }

    void Click(const QJsonObject& window, QPoint at)
    {
        const QString id = QString::number(window.value("window").toInteger());
        m_sway->RunClient("xdotool", {"mousemove", "--window", id, QString::number(at.x()), QString::number(at.y()),
                                      "click", "1"});
    }

private slots:
    void initTestCase()
    {
        for (const char* tool : {"sway", "swaymsg", "Xwayland", "grim", "xhost", "xdotool", "mplayer", "ffmpeg"})
            QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
                     qPrintable(QString(tool) + " is not installed (scripts/setup.sh installs it)"));
        m_bus = std::make_unique<PrivateBus>();
        m_sway = std::make_unique<HeadlessSway>();
        QFile::setPermissions(m_work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(Folder("home")).mkpath(".mplayer");
        QFile config(Folder("home") + "/.mplayer/config");
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("ao=null\n"); // no sound device here
        config.close();
        ClipOptions options;
        options.fileName = "moving pictures.mp4";
        options.seconds = 8;
        m_clip = MakeClip(Folder("clips"), options);
        LayOutProgram();
    }

    void cleanupTestCase()
    {
        m_sway.reset();
        m_bus.reset();
    }

    // Where Xwayland runs the program runs on it: the desktop knows the
    // window by its X11 class, and the player draws into the mini player.
    void previewPlaysOnXwayland()
    {
        QProcess program;
        program.setProcessEnvironment(SessionEnvironment({}, true));
        program.setWorkingDirectory(WorkingFolder("xwayland"));
        program.start(m_program, {});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        const auto stop = qScopeGuard([&program] {
            program.terminate();
            if (!program.waitForFinished(15000)) {
                program.kill();
                program.waitForFinished();
            }
        });

        const std::optional<QJsonObject> main = WaitForWindow(MainTitle);
        QVERIFY2(main, m_sway->Log() + program.readAllStandardError());
        QCOMPARE(main->value("shell").toString(), QString("xwayland"));
        const QJsonObject x11 = main->value("window_properties").toObject();
        QCOMPARE(x11.value("class").toString(), DesktopEntry("StartupWMClass"));

        // The listed clip, then Play.
        Click(*main, {5 + 100, 45 + 30});
        Click(*main, {292 + 23, 18});
        const std::optional<QJsonObject> player = WaitForWindow(PlayerTitle);
        QVERIFY2(player, qPrintable("no mini player; player output: " + QString::fromUtf8(m_sway->RunClient("cat", {m_playerLog}))));
        QCOMPARE(player->value("window_properties").toObject().value("transient_for").toInteger(),
                 main->value("window").toInteger());

        const QRect panel(ContentOrigin(*player), QSize(372, 259));
        QTest::qWait(1500);
        const QImage first = m_sway->Screenshot(panel);
        QTest::qWait(1000);
        const QImage second = m_sway->Screenshot(panel);
        QCOMPARE(first.size(), panel.size());
        QVERIFY2(!OnlyBackground(first), "the panel shows no video");
        QVERIFY2(first != second, "the picture in the panel does not move");

        program.terminate();
        QVERIFY(program.waitForFinished(15000));
        QFile log(m_playerLog);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString played = QString::fromUtf8(log.readAll());
        QVERIFY2(played.contains("A:"), qPrintable(played));
        // The program's own choice of platform stays its own.
        QVERIFY2(played.contains("platform asked of Qt: none\n"), qPrintable(played));
        QVERIFY2(MissingWindowErrors(played).isEmpty(), qPrintable(MissingWindowErrors(played).join('\n')));
        const QString said = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(said.trimmed().isEmpty(), qPrintable(said));
    }

    // On Wayland itself the window carries the menu entry's name as its app
    // id, and Play says why it shows no preview.
    void waylandWindowIsKnownAndPlaySaysWhy_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("xDisplay");
        QTest::addColumn<QString>("reason"); // a part of it
        QTest::newRow("no X display") << QString() << false << "has no X display (Xwayland is not running).";
        QTest::newRow("Wayland as the user asks") << "wayland" << true << "as QT_QPA_PLATFORM asks";
    }
    void waylandWindowIsKnownAndPlaySaysWhy()
    {
        QFETCH(QString, platform);
        QFETCH(bool, xDisplay);
        QFETCH(QString, reason);
        const QProcessEnvironment environment = SessionEnvironment(platform, xDisplay);
        {
            QProcess program;
            program.setProcessEnvironment(environment);
            program.setWorkingDirectory(WorkingFolder("wayland " + QString(QTest::currentDataTag())));
            program.start(m_program, {});
            QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
            const std::optional<QJsonObject> main = WaitForWindow(MainTitle);
            QVERIFY2(main, m_sway->Log() + program.readAllStandardError());
            QCOMPARE(main->value("shell").toString(), QString("xdg_shell"));
            QCOMPARE(main->value("app_id").toString() + ".desktop", QString("org.example.movarin.desktop"));
            QCOMPARE(DesktopEntry("Icon"), main->value("app_id").toString());
            program.terminate();
            QVERIFY(program.waitForFinished(15000));
            const QString said = QString::fromUtf8(program.readAllStandardError());
            QVERIFY2(said.trimmed().isEmpty(), qPrintable(said));
        }

        // The same session, Play pressed in the program's own windows.
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(QCoreApplication::applicationDirPath() + "/play_probe", {});
        QVERIFY(probe.waitForFinished(60000));
        const QStringList told = QString::fromUtf8(probe.readAllStandardOutput()).split('\n');
        QVERIFY2(told.contains("platform: wayland"), qPrintable(told.join('\n') + probe.readAllStandardError()));
        QVERIFY2(told.contains("mini player: not opened"), qPrintable(told.join('\n')));
        QVERIFY2(told.contains("errors shown: 0"), qPrintable(told.join('\n')));
        const QStringList status = told.filter(QRegularExpression("^status line: No preview: "));
        QVERIFY2(status.size() == 1 && status.first().contains(reason), qPrintable(told.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestWaylandSession)
#include "tst_wayland_session.moc"
