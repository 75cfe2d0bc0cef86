#pragma once

#include "batch/SourceReader.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

class TBatchRows;

// Reads the sources of the rows that have not been read, on a thread of its
// own and in list order, as soon as they join the list, and hands what it
// finds to the rows in bursts, so that a long list is shown at once and
// filled in as the disk allows without the window redrawing per row.
class TBatchFactsReader : public QObject {
    Q_OBJECT
public:
    // How long readings gather before the rows take them.
    static constexpr int BurstMs = 40;

    TBatchFactsReader(TBatchRows* rows, QObject* parent = nullptr);

    // Nothing is waiting to be read or to be handed over.
    bool Idle() const { return m_asked == 0 && m_arrived.isEmpty(); }

private:
    void Ask(int first, int count);
    void Arrived(const QString& source, TSourceReading reading);
    void HandOver();
    void Forget();

    TBatchRows* m_rows;
    TSourceReader m_reader;
    qsizetype m_asked = 0; // readings asked for and not yet back
    QHash<QString, TSourceReading> m_arrived;
    QTimer m_burst;
};
