#include "app/Startup.h"
#include "app/FFmpegGUI.h"
#include "desktop/WindowHandOver.h"
#include "process/TerminationSignals.h"
#include "engine/ErrorDisplay.h"
#include "process/JvChildren.h"
#include "process/JvCreateProcess.h"
#include "process/TerminationSignals.h"
#include "settings/DataModule.h"

#include <QApplication>
#include <QIcon>
#include <chrono>
#include <cstdio>

namespace {

// Long enough for the converter to write the end of a stopped output file.
constexpr std::chrono::seconds ChildStopGrace{5};

// Windows open above the main one (the mini player, a message) close first,
// each through its own close handling, so that the player is told to quit
// and the modal loops end.
void CloseAllWindows(TFFmpegFrm* mainWindow)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != mainWindow && window->isVisible())
            window->close();
    mainWindow->CloseWithoutAsking();
}

} // namespace

TProgram::~TProgram()
{
    mainWindow.reset();
    SqlDatMod = nullptr;
    dataModule.reset();
}

std::unique_ptr<TProgram> CreateProgram(const QByteArray& sqliteLibrary)
{
    // Not the display name: the platform would append that to the title of
    // every window and message box.
    QApplication::setApplicationName("Movarin");
    // The desktop matches the windows to the menu entry by this name (the
    // Wayland app id) and by the X11 class, the application name; both must
    // be set before the first window exists.
    QApplication::setDesktopFileName("org.example.movarin");
    QApplication::setWindowIcon(QIcon(":/images/movarin.svg"));
    QApplication::setQuitOnLastWindowClosed(false);
    TJvCreateProcess::SetErrorDisplay(&ShowError);
    auto program = std::make_unique<TProgram>();
    program->dataModule = std::make_unique<TSqlDatMod>(sqliteLibrary);
    SqlDatMod = program->dataModule.get();
    program->mainWindow = std::make_unique<TFFmpegFrm>();
    return program;
}

int RunProgram(TFFmpegFrm* mainWindow, const QStringList& files, TWindowHandOver* handOver)
{
    const TTerminationSignals terminationSignals([mainWindow](int) { CloseAllWindows(mainWindow); });
    mainWindow->show();
    // After the kept list has come back, which replaces the rows.
    if (!files.isEmpty())
        mainWindow->OpenFiles(files);
    if (handOver)
        ReceiveHandedOverFiles(mainWindow, *handOver);
    return QApplication::exec();
}

void ReceiveHandedOverFiles(TFFmpegFrm* mainWindow, TWindowHandOver& handOver)
{
    handOver.SetReceiver([mainWindow](const QStringList& paths) {
        mainWindow->BringToFront();
        mainWindow->OpenFiles(paths);
    });
}

int EndProgram(int status)
{
    WaitForJvChildren(ChildStopGrace);
    return status;
}

int ReportStartupError(const std::exception& error)
{
    std::fprintf(stderr, "%s\n", error.what());
    ShowError(error);
    return 1;
}
