/*
 * Parses the command line and picks the mode it asks for. Help and version text go to standard
 * output with no application object. A conversion or a listing runs under a core application.
 * Anything else starts the windowed program. A usage error is reported on standard error with a
 * pointer to the help and ends with ExitUsage.
 */
#include "app/DisplayPlatform.h"
#include "app/FFmpegGUI.h"
#include "app/Startup.h"
#include "cli/Arguments.h"
#include "cli/ConvertCommand.h"
#include "cli/HelpText.h"
#include "desktop/WindowHandOver.h"
#include "settings/DataModule.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>

namespace {

// The program's own name in argv[0] is skipped; each argument is decoded from the local 8-bit
// encoding.
QStringList ArgumentsOf(int argc, char* argv[])
{
    QStringList args;
    for (int index = 1; index < argc; ++index)
        args << QString::fromLocal8Bit(argv[index]);
    return args;
}

int RunWindow(int argc, char* argv[], const TStartRequest& request)
{
    // The inner block destroys the program, the hand-over and the application before EndProgram
    // waits for children; status carries the loop's exit code out of it.
    int status = 0;
    {
        ChooseDisplayPlatform();
        QApplication application(argc, argv);
        // One window, one list: a later start hands its files over and ends.
        TWindowHandOver handOver;
        // When another copy holds the window and takes these paths, this start ends at once. When
        // the hand-over fails, this start goes on with a window of its own.
        if (!handOver.Claim() && HandOverToRunningWindow(request.paths))
            return 0;
        try {
            const auto program = CreateProgram(TSqlDatMod::DefaultClientLibrary);
            status = RunProgram(program->mainWindow.get(), request.paths, &handOver);
        } catch (const std::exception& error) {
            // Returns 1 from ReportStartupError, without going through EndProgram.
            return ReportStartupError(error);
        }
    }
    return EndProgram(status);
}

} // namespace

int main(int argc, char* argv[])
{
    TStartRequest request;
    try {
        // Only EUsage is caught here; any other exception from parsing leaves main.
        request = ParseArguments(ArgumentsOf(argc, argv), StartFolder());
    } catch (const EUsage& error) {
        std::fprintf(stderr, "movarin: %s\nTry 'movarin --help' for more information.\n", error.what());
        return ExitUsage;
    }
    using TMode = TStartRequest::TMode;
    switch (request.mode) {
    case TMode::Help:
        std::fputs(HelpText().toLocal8Bit().constData(), stdout);
        return 0;
    case TMode::Version:
        std::fputs(VersionText().toLocal8Bit().constData(), stdout);
        return 0;
    case TMode::Convert:
    case TMode::ListChoices: {
        int status = 0;
        {
            QCoreApplication application(argc, argv);
            QCoreApplication::setApplicationName("Movarin");
            status = RunWithoutWindow(request);
        }
        return EndProgram(status);
    }
    case TMode::Window:
        break;
    }
    return RunWindow(argc, argv, request);
}
