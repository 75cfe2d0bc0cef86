/*
 * Adds found sources as rows without freezing the window. Requests queue; one at a time is scanned
 * on a worker thread, and the watcher's finished signal hands the result to Scanned. The rows are
 * then appended in slices on a zero-interval timer, each turn bounded by TurnMs. Added is emitted
 * only after the last slice, then the next request starts.
 */
#include "batch/SourceAdder.h"

#include "batch/BatchRows.h"

#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

// Each row gets only its source and the folder it was added from.
QList<TBatchRow> NewRows(const QList<TFoundSource>& sources, qsizetype first, qsizetype count)
{
    QList<TBatchRow> rows;
    rows.reserve(count);
    for (const TFoundSource& source : sources.sliced(first, count)) {
        TBatchRow added;
        added.source = source.path;
        added.addedFrom = source.addedFrom;
        rows << std::move(added);
    }
    return rows;
}

TSourceAdder::TSourceAdder(TBatchRows* rows, QObject* parent) : QObject(parent), m_rows(rows)
{
    connect(&m_scan, &QFutureWatcher<TSourceScan>::finished, this, &TSourceAdder::Scanned);
    m_appending.setInterval(0);
    connect(&m_appending, &QTimer::timeout, this, &TSourceAdder::AppendChunk);
}

void TSourceAdder::Add(const QStringList& paths, const QStringList& extensions, const QString& note)
{
    m_waiting.enqueue({paths, extensions, note});
    // While a scan or append is under way the request waits; AppendChunk starts it when the
    // current one ends.
    if (!m_scanning && !m_appending.isActive())
        ScanNext();
}

void TSourceAdder::ScanNext()
{
    if (m_waiting.isEmpty())
        return;
    const TRequest request = m_waiting.dequeue();
    m_note = request.note;
    m_scanning = true;
    // The lists are copied into the task, so the scan does not read this object from the worker
    // thread.
    m_scan.setFuture(QtConcurrent::run(
        [paths = request.paths, extensions = request.extensions] { return ScanSources(paths, extensions); }));
}

void TSourceAdder::Scanned()
{
    m_scanning = false;
    m_found = m_scan.result();
    m_appended = 0;
    // The first rows show on the next turn, after what finishing the scan
    // cost this one.
    m_appending.start();
}

void TSourceAdder::AppendChunk()
{
    QElapsedTimer turn;
    turn.start();
    // At least one slice per turn, so an empty scan still reaches Added with count 0.
    do {
        const qsizetype count = std::min<qsizetype>(SliceRows, m_found.sources.size() - m_appended);
        m_rows->Append(NewRows(m_found.sources, m_appended, count));
        m_appended += count;
    } while (m_appended < m_found.sources.size() && !turn.hasExpired(TurnMs));
    if (m_appended < m_found.sources.size())
        return;
    m_appending.stop();
    const TSourceScan found = std::exchange(m_found, {});
    emit Added(found, m_note);
    // Starts the next waiting request, if any.
    ScanNext();
}
