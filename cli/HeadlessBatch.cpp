/*
 * Drives the rows of a batch one converter process at a time on the Qt event loop. Run queues the
 * first ContinueAfter and turns the loop until Finish sets m_status. Each row goes through
 * StartRow and RunConverter; the runner's output lines feed Read, and its end feeds Ended. Ended
 * may start a second pass or encode again for size before it ends the row and moves on. Stop asks
 * the converter to quit and marks the row stopped; the converter's end or the grace timer then
 * calls Finish, which takes effect only once.
 */
#include "cli/HeadlessBatch.h"
#include "batch/RowEnd.h"
#include "batch/SourceReader.h"
#include "batch/TimeLeft.h"
#include "cli/ProgressReport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

#include <chrono>
#include <utility>

namespace {

// Long enough for the converter to close a stopped output file.
constexpr std::chrono::seconds StopGrace{5};

} // namespace

THeadlessBatch::THeadlessBatch(TBatchSetup setup, TProgressReport& report)
    : m_setup(std::move(setup)), m_report(report)
{
    m_runner.OnRead = [this](TJvCreateProcess*, const QByteArray& line, bool startsOnNewLine) {
        Read(line, startsOnNewLine);
    };
    m_runner.OnTerminate = [this](TJvCreateProcess*, quint32 exitCode) { Ended(exitCode); };
    m_stopGrace.setSingleShot(true);
    m_stopGrace.setInterval(StopGrace);
    // If the converter has not ended within the grace, the batch ends anyway with 128 plus the
    // signal.
    connect(&m_stopGrace, &QTimer::timeout, this, [this] { Finish(128 + m_stoppedBy); });
}

int THeadlessBatch::Run()
{
    // Queued rather than called, so the first row starts from inside the loop below. The -1 makes
    // the search begin at row 0.
    QMetaObject::invokeMethod(this, [this] { ContinueAfter(-1); }, Qt::QueuedConnection);
    QEventLoop loop;
    // WaitForMoreEvents blocks until something happens, so the loop does not spin. It ends only
    // once Finish has set a status of 0 or more.
    while (m_status < 0)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return m_status;
}

void THeadlessBatch::Stop(int signal)
{
    // Only the first signal counts and decides the status; for example SIGINT (2) gives 130.
    if (m_stoppedBy != 0)
        return;
    m_stoppedBy = signal;
    // With no converter being watched there is nothing to wait for, so the batch ends at once.
    if (m_runner.State() != TJvCreateProcess::TState::Watching) {
        Finish(128 + signal);
        return;
    }
    m_runner.WriteInput("q");
    const TRowEnd end = m_rows.StoppedEndOf(m_row);
    m_rows.Finish(m_row, DecideRowOutcome(end));
    // The converter finishes its file, but only part of the source is in it.
    m_unfinishedOutput = RemoveUnfinishedOutput(end);
    m_stopGrace.start();
}

void THeadlessBatch::ContinueAfter(int row)
{
    // After a stop no further row is started.
    if (m_stoppedBy != 0)
        return;
    for (int next = row + 1; next < m_rows.Count(); ++next)
        if (m_rows.At(next).state == TRowState::Waiting) {
            StartRow(next);
            return;
        }
    // The status is 1 when the report counted any failure, including rows refused before the batch
    // began.
    Finish(m_report.Failed() > 0 ? 1 : 0);
}

void THeadlessBatch::StartRow(int row)
{
    // m_row is set first because Read and Ended act on it.
    m_row = row;
    m_rows.Start(row);
    const QString source = m_rows.At(row).source;
    m_report.Started(row + 1, m_rows.Count(), source);
    try {
        const TSourceReading reading = ReadSource(source);
        RunConverter(PrepareRowCommand(m_rows, row, reading.facts, m_setup.outputs, m_setup.choices, m_setup.quality,
                                       m_setup.converter));
    } catch (const std::exception& error) {
        NotStarted(row, error);
    }
}

void THeadlessBatch::RunConverter(const QByteArray& commandLine)
{
    m_runner.CommandLine = commandLine;
    m_runner.Start();
}

void THeadlessBatch::NotStarted(int row, const std::exception& error)
{
    const TRowOutcome outcome = NotStartedOutcome(QString::fromUtf8(error.what()));
    // The size aim is reset here, as in Finish, so the next row does not start with it.
    m_rows.SizeAim() = {};
    m_rows.Finish(row, outcome);
    m_report.Ended(m_rows.At(row).source, m_rows.At(row).output, outcome);
    // From the event loop, so that a long run of refused rows never nests.
    QMetaObject::invokeMethod(this, [this, row] { ContinueAfter(row); }, Qt::QueuedConnection);
}

void THeadlessBatch::Read(const QByteArray& line, bool startsOnNewLine)
{
    // Lines that arrive after a stop, or when no row is current, are dropped.
    if (m_stoppedBy != 0 || !m_rows.Contains(m_row))
        return;
    const std::optional<int> position = m_rows.ReportLine(m_row, line, startsOnNewLine);
    if (!position)
        return;
    QString detail;
    if (const std::optional<double> speed = ProgressSpeed(line))
        detail = RowProgressText(*speed, m_rows.SecsLeft(m_row, *position).row);
    m_report.Progressed(m_rows.At(m_row).percent, detail);
}

void THeadlessBatch::Ended(quint32 exitCode)
{
    // After Stop the row is already finished, so the converter's end only closes the batch.
    if (m_stoppedBy != 0) {
        Finish(128 + m_stoppedBy);
        return;
    }
    // The end of a first pass starts the second-pass command on the same row. If it cannot start,
    // the row fails and the batch goes on.
    if (EndsFirstPass(m_rows, m_row, exitCode)) {
        try {
            RunConverter(m_rows.SizeAim().secondPass);
        } catch (const std::exception& error) {
            NotStarted(m_row, error);
        }
        return;
    }
    // The whole row is started again, with the same row number.
    if (EncodesAgainForSize(m_rows, m_row, exitCode)) {
        StartRow(m_row);
        return;
    }
    const TRowOutcome outcome = EndRow(m_rows, m_row, exitCode);
    m_report.Ended(m_rows.At(m_row).source, m_rows.At(m_row).output, outcome);
    ContinueAfter(m_row);
}

void THeadlessBatch::Finish(int status)
{
    // Both the grace timer and the converter's end can call this, and only the first call counts.
    if (m_status >= 0)
        return;
    m_stopGrace.stop();
    // std::exchange empties the path, so the partial output is removed at most once.
    if (!m_unfinishedOutput.isEmpty())
        QFile::remove(std::exchange(m_unfinishedOutput, QString()));
    // Its converter has ended, or had its time to: the pass log goes.
    m_rows.SizeAim() = {};
    m_status = status;
}
