#pragma once

#include "batch/SourceTree.h"

#include <QFutureWatcher>
#include <QObject>
#include <QQueue>
#include <QStringList>
#include <QTimer>

class TBatchRows;
struct TBatchRow;

// New rows, waiting to be read, for the sources found.
QList<TBatchRow> NewRows(const QList<TFoundSource>& sources, qsizetype first, qsizetype count);

// Adds the files of the paths a user gave as rows, without holding the
// window: the folders are scanned on a thread of their own, and the rows
// found join the list a chunk per turn of the event loop, so that the
// window keeps drawing and answering while ten thousand rows come in.
// Additions asked for while one is under way follow it, in the order asked.
class TSourceAdder : public QObject {
    Q_OBJECT
public:
    // Rows join the list a slice at a time, and slices follow each other
    // within one turn of the event loop for this long at most. The list's
    // repaint, and at times a second turn of slices, follow before the
    // event loop gets to anything else; with them the window still never
    // waits for more than a frame (bench_many_files).
    static constexpr int SliceRows = 100;
    static constexpr int TurnMs = 4;

    TSourceAdder(TBatchRows* rows, QObject* parent = nullptr);

    // note: said after the summary of what was added (Added).
    void Add(const QStringList& paths, const QStringList& extensions, const QString& note = {});
    // Nothing is being scanned, waits to be, or waits to join the list.
    bool Idle() const { return !m_scanning && m_waiting.isEmpty() && !m_appending.isActive(); }

signals:
    // Every row of one addition has joined the list.
    void Added(const TSourceScan& scan, const QString& note);

private:
    struct TRequest {
        QStringList paths;
        QStringList extensions;
        QString note;
    };

    void ScanNext();
    void Scanned();
    void AppendChunk();

    TBatchRows* m_rows;
    QQueue<TRequest> m_waiting;
    bool m_scanning = false;
    QFutureWatcher<TSourceScan> m_scan;
    TSourceScan m_found;
    QString m_note;
    qsizetype m_appended = 0;
    QTimer m_appending;
};
