#pragma once

#include "batch/BatchRow.h"
#include "batch/RowsView.h"
#include "batch/BatchStatus.h"
#include "batch/SizeTarget.h"
#include "batch/RowOutcome.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <optional>

// The rows of the batch, in list order, and every change of their state.
// The file list shows them; the controller changes them only through the
// operations below, each of which tells the view what changed, and the
// list file keeps them (ListChanged).
class TBatchRows : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    int Count() const { return int(m_rows.size()); }
    const TBatchRow& At(int index) const { return *m_rows.at(index); }
    bool Contains(int index) const { return index >= 0 && index < Count(); }
    // The size target of the row under way, when it has one.
    TSizeAim& SizeAim() { return m_sizeAim; }
    const TSizeAim& SizeAim() const { return m_sizeAim; }
    // Every row as it stands now, to read before the rows change.
    TRowsView All() const { return m_rows; }
    // A copy of the rows as they stand now, for another thread to read: it
    // costs a pointer per row, and a row it holds is copied only when it
    // changes. It must be let go on this thread (see Row).
    TSharedRows Shared() const { return m_rows; }

    void Append(TBatchRow row);
    // Many rows at once: the view is told once.
    void Append(QList<TBatchRow> rows);
    void Remove(int index);
    void Clear();
    // The rows a list file kept, in place of all others.
    void Restore(QList<TBatchRow> rows);

    // The first row after the given one that is not completed, in list
    // order; -1 when there is none.
    int NextToConvert(int after) const;
    bool AllCompleted() const;
    // "Convert again": the row waits to be converted, as if just added.
    void Requeue(int index);

    // Every row of a source takes what its reading found, unless nothing was
    // read. Rows are found by source, so that readings asked for before rows
    // were removed still land right.
    void TakeReadings(const QHash<QString, TSourceReading>& readings);
    // The row takes what a reading of its source found.
    void TakeReading(int index, const TSourceReading& reading);

    // The row's converter is about to start: what an earlier run left is
    // forgotten.
    void Start(int index);
    void SetOutput(int index, const QString& path, bool existedBefore);
    // The row's source went to the trash (an empty path: it stayed, and the
    // tool tip says why).
    void NoteSourceTrash(int index, const QString& pathInTrash, const QString& toolTip);
    void SetNotes(int index, const QStringList& notes);
    // Every report of the converter's current line. startsOnNewLine: the
    // line before has ended, so it is kept when it was a message; later
    // states of one line replace each other. A progress line moves the
    // percentage over all the runs of the row's encode (see SizeAim); the
    // position in whole seconds of all of them is returned.
    std::optional<int> ReportLine(int index, const QByteArray& line, bool startsOnNewLine);
    void SetToolTip(int index, const QString& toolTip);
    // The converting row's mark shows that the batch is paused.
    void SetPaused(int index, bool paused);
    // Mark, tool tip and, for a completed row, 100%.
    void Finish(int index, const TRowOutcome& outcome);

    // The converter's last distinct message lines, oldest first.
    QStringList Messages(int index) const;
    // What the row knows about its end, for DecideRowOutcome.
    TRowEnd EndOf(int index, quint32 exitCode) const;
    TRowEnd StoppedEndOf(int index) const;

    // The playing time still to convert, in seconds, once for each run of
    // an encode in two passes: of the row past the position (over all its
    // runs, as ReportLine gives it), and of the batch from that row to the
    // end. A row whose
    // playing time was not read from its file is unknown and left out;
    // nothing where nothing known is left.
    struct TSecsLeft {
        std::optional<double> row;
        std::optional<double> batch;
    };
    TSecsLeft SecsLeft(int index, int positionSecs) const;

    // The outcomes the rows show, for the end-of-batch notice; a row that
    // has not ended since it last started converting counts nowhere.
    using TTally = TBatchSummary;
    TTally Tally() const { return SummarizeRows(m_rows); }

signals:
    // count rows from first on are new.
    void Appended(int first, int count);
    void Changed(int index);
    void Removed(int index);
    void Cleared();
    void Restored();
    // Rows have taken the readings of their sources (after their Changed):
    // a change the list file keeps, though not at once.
    void ReadingsTaken();
    // A change the list file keeps: rows added, removed or cleared, a row
    // started, given its output, ended or requeued. Progress is not one.
    void ListChanged();

private:
    TBatchRow& Row(int index);
    // Which run of its encode the row's converter is, when it has more.
    TPassStage StageOf(int index) const;

    TSharedRows m_rows;
    TSizeAim m_sizeAim;
};
