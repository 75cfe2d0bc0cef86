#include "cli/ConvertCommand.h"
#include "batch/BatchRows.h"
#include "batch/CommandLine.h"
#include "batch/RowOutcome.h"
#include "batch/SourceFiles.h"
#include "batch/SourceRow.h"
#include "batch/SourceTree.h"
#include "cli/Arguments.h"
#include "cli/CatalogueChoices.h"
#include "cli/HeadlessBatch.h"
#include "cli/ProgressReport.h"
#include "converter/ConverterProbe.h"
#include "process/TerminationSignals.h"
#include "settings/DataModule.h"
#include "settings/ProgramFolder.h"
#include "settings/Statements.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Nothing can be converted at all; the message says why.
class ECannotStart : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void CannotStart(const QString& why) { throw ECannotStart(why.toStdString()); }

QByteArray Converter()
{
    const QByteArray converter = ConverterPath(ProgramFolder());
    if (!QFileInfo(QString::fromUtf8(converter)).isExecutable())
        CannotStart(QStringLiteral("no converter: %1 is missing or cannot be run; install ffmpeg")
                        .arg(QString::fromUtf8(converter)));
    return converter;
}

// Opened only when it is there: the database engine would make an empty one.
std::unique_ptr<TSqlDatMod> OpenCatalogue()
{
    if (!QFileInfo::exists(TSqlDatMod::DefaultDatabaseName))
        CannotStart(QStringLiteral("no option catalogue: %1 is not in %2")
                        .arg(TSqlDatMod::DefaultDatabaseName, QDir::currentPath()));
    try {
        return std::make_unique<TSqlDatMod>();
    } catch (const std::exception& error) {
        CannotStart(QStringLiteral("the option catalogue %1 cannot be read: %2")
                        .arg(QDir::current().absoluteFilePath(TSqlDatMod::DefaultDatabaseName), error.what()));
    }
}

// What ffmpeg can encode and the file types it reads (which decide what a
// folder adds and what counts as a video), from the remembered answers at
// once, else from the probe.
TConverterAbilities LearnAbilities(const QByteArray& converter, const QStringList& fragments, const int& stopSignal)
{
    TConverterProbe probe;
    QString failure;
    QObject::connect(&probe, &TConverterProbe::ProbeFailed, [&failure](const QString& message) { failure = message; });
    probe.Start(QString::fromUtf8(converter), fragments);
    const auto encodersKnown = [&] {
        const TConverterAbilities& known = probe.Abilities();
        return known.encoders && known.UntriedHardwareEntries(fragments).isEmpty()
            && known.sourceExtensions;
    };
    while (probe.IsProbing() && !encodersKnown() && failure.isEmpty() && stopSignal == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!failure.isEmpty())
        std::fprintf(stderr, "movarin: %s\n", failure.toLocal8Bit().constData());
    return probe.Abilities();
}

// The width of the terminal standard output is, 0 when it is none.
int TerminalColumns()
{
    if (::isatty(STDOUT_FILENO) != 1)
        return 0;
    winsize size{};
    // A terminal that does not say how wide it is: the usual 80 columns.
    return ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

QString SavedOutputFolder(TSqliteQuery& query)
{
    query.SQL() = Statements::SelectOutputDir();
    query.Execute();
    query.First();
    return SavedOrDefaultOutputDir(query.FieldAsString(0));
}

// Where outputs go: as asked, or as saved in the window.
TOutputRule Outputs(const TStartRequest& request, TSqliteQuery& query)
{
    TOutputRule rule{request.outputFolder.value_or(SavedOutputFolder(query)),
                     OutputPlacementAt(SavedIndex(query, Statements::OutputPlacementTag))};
    if (request.besideSource)
        rule.placement = TOutputPlacement::BesideSource;
    else if (request.keepFolders)
        rule.placement = TOutputPlacement::KeepSourceFolders;
    // A folder named for the outputs is where they go, whatever was saved.
    else if (request.outputFolder && rule.placement == TOutputPlacement::BesideSource)
        rule.placement = TOutputPlacement::OutputFolder;
    // As in the window, the program never makes the output folder itself.
    if (rule.placement != TOutputPlacement::BesideSource && !QFileInfo(rule.outputFolder).isDir())
        CannotStart(QStringLiteral("the output folder %1 does not exist").arg(rule.outputFolder));
    return rule;
}

// A row that fails before the batch: a file that is not there or is no
// video, a folder that cannot be read.
void AddRefused(TBatchRows& rows, const QString& path, const QString& cause, TProgressReport& report)
{
    TBatchRow row;
    row.source = path;
    rows.Append(row);
    const TRowOutcome refused = NotStartedOutcome(cause);
    rows.Finish(rows.Count() - 1, refused);
    report.Ended(path, {}, refused);
}

// The files named, and those of the folders named, as the window adds them.
void AddSources(TBatchRows& rows, const QStringList& paths, const QStringList& extensions, TProgressReport& report)
{
    const TNamedSources named = SortNamedSources(paths, extensions);
    for (const TRefusedSource& refused : named.refused)
        AddRefused(rows, refused.path, "It " + refused.why + '.', report);
    const TSourceScan scan = ScanSources(named.toScan, extensions);
    for (const QString& unreadable : scan.unreadable)
        AddRefused(rows, unreadable, QStringLiteral("It cannot be read."), report);
    for (const TFoundSource& found : scan.sources) {
        std::optional<TBatchRow> row = DescribeSourceRow(found.path);
        if (!row) {
            row = TBatchRow();
            row->source = found.path;
        }
        row->addedFrom = found.addedFrom;
        rows.Append(*row);
    }
    if (rows.Count() == 0)
        report.Notice(QStringLiteral("there are no video files to convert in what was given"));
}

int Convert(const TStartRequest& request, TSqlDatMod& catalogue, const QByteArray& converter,
            const TRunChoices& run, const QStringList& extensions, int& stopSignal)
{
    TProgressReport report(stdout, stderr, TerminalColumns());
    for (const QString& notice : run.notices)
        report.Notice(notice);
    TBatchSetup setup{run.choices,
                      [&catalogue](const QByteArray& level, const QString& encoder) -> std::optional<QByteArray> {
                          catalogue.SqliteQuery.SQL() = Statements::SelectQualityCommand(level, encoder.toUtf8());
                          catalogue.SqliteQuery.Execute();
                          if (catalogue.SqliteQuery.RecordCount() == 0)
                              return std::nullopt;
                          catalogue.SqliteQuery.First();
                          return catalogue.SqliteQuery.FieldAsString(0);
                      },
                      converter, Outputs(request, catalogue.SqliteQuery)};
    THeadlessBatch batch(setup, report);
    AddSources(batch.Rows(), request.paths, extensions, report);
    const TTerminationSignals stopSignals([&batch, &stopSignal](int signal) {
        stopSignal = signal;
        batch.Stop(signal);
    });
    const int status = stopSignal != 0 ? 128 + stopSignal : batch.Run();
    report.Summary(stopSignal != 0);
    return status;
}

} // namespace

int RunWithoutWindow(const TStartRequest& request)
{
    using TMode = TStartRequest::TMode;
    // A reader that goes away ("| head") must not end the program mid-file,
    // which would leave an unfinished output behind: writing then fails
    // quietly and the batch goes on.
    std::signal(SIGPIPE, SIG_IGN);
    int stopSignal = 0;
    try {
        const QByteArray converter = Converter();
        const std::unique_ptr<TSqlDatMod> catalogue = OpenCatalogue();
        QList<TCatalogueSelector> selectors = ReadCatalogueSelectors(catalogue->SqliteQuery);
        TConverterAbilities abilities;
        {
            const TTerminationSignals stopSignals([&stopSignal](int signal) { stopSignal = signal; });
            abilities = LearnAbilities(converter, CodecFragments(selectors), stopSignal);
        }
        MarkOffered(selectors, abilities);
        if (stopSignal != 0)
            return 128 + stopSignal;
        const TRunChoices run = ChooseEntries(selectors, request.settings);
        if (request.mode == TMode::ListChoices) {
            std::fputs(ChoicesListing(selectors, run.choices).toLocal8Bit().constData(), stdout);
            return ExitConverted;
        }
        return Convert(request, *catalogue, converter, run, abilities.SourceExtensions(), stopSignal);
    } catch (const EUsage& error) {
        std::fprintf(stderr, "movarin: %s\n", error.what());
        return ExitUsage;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "movarin: %s\n", error.what());
        return ExitCannotStart;
    }
}
