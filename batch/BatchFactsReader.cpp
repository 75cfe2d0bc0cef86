#include "batch/BatchFactsReader.h"
#include "batch/BatchRows.h"
#include "media/MediaInfoDll.h"

TBatchFactsReader::TBatchFactsReader(TBatchRows* rows, QObject* parent)
    : QObject(parent)
    , m_rows(rows)
{
    m_burst.setSingleShot(true);
    m_burst.setInterval(BurstMs);
    connect(&m_burst, &QTimer::timeout, this, &TBatchFactsReader::HandOver);
    connect(rows, &TBatchRows::Appended, this, &TBatchFactsReader::Ask);
    connect(rows, &TBatchRows::Restored, this, [this] {
        Forget();
        Ask(0, m_rows->Count());
    });
    connect(rows, &TBatchRows::Cleared, this, &TBatchFactsReader::Forget);
}

void TBatchFactsReader::Ask(int first, int count)
{
    // Without the library nothing can be read; the rows keep their names.
    if (count == 0 || !LoadMediaInfo(MediaInfoLibraryName))
        return;
    QStringList unread;
    for (int index = first; index < first + count; ++index)
        if (!m_rows->At(index).panel)
            unread << m_rows->At(index).source;
    m_asked += unread.size();
    m_reader.Read(
        unread, [this](const QString& source, TSourceReading reading) { Arrived(source, std::move(reading)); });
}

void TBatchFactsReader::Arrived(const QString& source, TSourceReading reading)
{
    --m_asked;
    m_arrived.insert(source, std::move(reading));
    if (!m_burst.isActive())
        m_burst.start();
}

void TBatchFactsReader::HandOver()
{
    const QHash<QString, TSourceReading> arrived = std::exchange(m_arrived, {});
    m_rows->TakeReadings(arrived);
}

// The rows asked for are gone: their files need not be read.
void TBatchFactsReader::Forget()
{
    // The one being read still comes back, and finds no row.
    m_asked -= m_reader.DropWaiting();
}
