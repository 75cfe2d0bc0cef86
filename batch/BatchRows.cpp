#include "batch/BatchRows.h"
#include "batch/ConversionProgress.h"
#include "batch/OutputNames.h"

#include <algorithm>
#include <exception>
#include <limits>

QString ShownToolTip(const TBatchRow& row)
{
    QStringList lines{row.source};
    if (!row.toolTip.isEmpty())
        lines << row.toolTip;
    // A failed or stopped row's output is gone: no name to tell.
    const bool outputKept = row.state == TRowState::Completed || row.state == TRowState::Converting;
    if (const std::optional<QString> renamed = outputKept ? RenamedOutputName(row) : std::nullopt)
        lines << QStringLiteral("Output: %1, as %2.mp4 was taken").arg(*renamed, SourceBaseName(row.source));
    lines += row.notes;
    // The path alone is the path itself, not a copy of it.
    return lines.size() == 1 ? row.source : lines.join('\n');
}

std::optional<TSourceReading> KeptReading(const TBatchRow& row)
{
    if (!row.panel || !row.facts)
        return std::nullopt;
    return TSourceReading{*row.panel, *row.facts, {row.type, row.size, row.playingTime, row.playingTimeRead}, row.stamp};
}

void TakeReading(TBatchRow& row, const TSourceReading& reading)
{
    if (!reading.panel)
        return;
    row.type = reading.texts.type;
    row.size = reading.texts.size;
    row.playingTime = reading.texts.playingTime;
    row.playingTimeRead = reading.texts.playingTimeRead;
    row.facts = reading.facts;
    row.panel = std::make_shared<const InfoPanelValues>(*reading.panel);
    row.stamp = reading.stamp;
}

namespace {

// A converter's message is a line or two; a child writing on without a line
// end must not make the row (and its tool tip) hold more than this.
constexpr qsizetype MessageKeptSize = 4096;

TRowState StateOf(TRowOutcome::TKind kind)
{
    switch (kind) {
    case TRowOutcome::TKind::Completed:
        return TRowState::Completed;
    case TRowOutcome::TKind::Stopped:
        return TRowState::Stopped;
    case TRowOutcome::TKind::Failed:
        break;
    }
    return TRowState::Failed;
}

// Read for every later row on every progress line: a malformed playing time
// must not raise an error each time.
std::optional<int> KnownPlayingSecs(const TBatchRow& row)
{
    if (!row.playingTimeRead)
        return std::nullopt;
    try {
        return PlayingTimeSecs(row.playingTime);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void ForgetLastRun(TBatchRow& row)
{
    row.percent = 0;
    row.paused = false;
    row.toolTip.clear();
    row.warning = false;
    row.messages.clear();
    row.openMessage.clear();
    row.notes.clear();
}

} // namespace

namespace {

// Rows join in many small slices: the list grows as appending grows it, not
// by exactly each slice, which would move every row the list holds each time.
TSharedRows MadeShared(QList<TBatchRow> rows, TSharedRows shared = {})
{
    for (TBatchRow& row : rows)
        shared.append(std::make_shared<TBatchRow>(std::move(row)));
    return shared;
}

} // namespace

TBatchRow& TBatchRows::Row(int index)
{
    // A copy of the list the writer still reads shares the row: it keeps
    // the row as it was, and the list takes a copy to change. Copies are
    // let go on this thread only, so a count of one means no copy holds it.
    std::shared_ptr<const TBatchRow>& row = m_rows[index];
    if (row.use_count() > 1)
        row = std::make_shared<TBatchRow>(*row);
    // Every row is made as a TBatchRow that may change (see MadeShared); only
    // the list's copies see it as one that may not.
    return const_cast<TBatchRow&>(*row);
}

void TBatchRows::Append(TBatchRow row) { Append(QList<TBatchRow>{std::move(row)}); }

void TBatchRows::Append(QList<TBatchRow> rows)
{
    if (rows.isEmpty())
        return;
    const int first = Count();
    m_rows = MadeShared(std::move(rows), std::move(m_rows));
    emit Appended(first, Count() - first);
    emit ListChanged();
}

void TBatchRows::TakeReadings(const QHash<QString, TSourceReading>& readings)
{
    bool taken = false;
    for (int index = 0; index < Count(); ++index) {
        const auto reading = readings.constFind(At(index).source);
        if (reading == readings.cend() || !reading->panel || KeptReading(At(index)) == reading.value())
            continue;
        ::TakeReading(Row(index), *reading);
        emit Changed(index);
        taken = true;
    }
    if (taken)
        emit ReadingsTaken();
}

void TBatchRows::TakeReading(int index, const TSourceReading& reading)
{
    if (!reading.panel || KeptReading(At(index)) == reading)
        return;
    ::TakeReading(Row(index), reading);
    emit Changed(index);
    emit ReadingsTaken();
}

void TBatchRows::Remove(int index)
{
    m_rows.removeAt(index);
    emit Removed(index);
    emit ListChanged();
}

void TBatchRows::Clear()
{
    m_rows.clear();
    emit Cleared();
    emit ListChanged();
}

void TBatchRows::Restore(QList<TBatchRow> rows)
{
    m_rows = MadeShared(std::move(rows));
    emit Restored();
    emit ListChanged();
}

int TBatchRows::NextToConvert(int after) const
{
    for (int index = std::max(0, after + 1); index < Count(); ++index)
        if (At(index).state != TRowState::Completed)
            return index;
    return -1;
}

bool TBatchRows::AllCompleted() const { return NextToConvert(-1) < 0; }

void TBatchRows::Requeue(int index)
{
    ForgetLastRun(Row(index));
    Row(index).state = TRowState::Waiting;
    emit Changed(index);
    emit ListChanged();
}

void TBatchRows::Start(int index)
{
    ForgetLastRun(Row(index));
    Row(index).state = TRowState::Converting;
    emit Changed(index);
    emit ListChanged();
}

void TBatchRows::SetNotes(int index, const QStringList& notes)
{
    Row(index).notes = notes;
    emit Changed(index);
}

void TBatchRows::SetOutput(int index, const QString& path, bool existedBefore)
{
    Row(index).output = path;
    Row(index).outputExistedBefore = existedBefore;
    emit ListChanged();
}

void TBatchRows::NoteSourceTrash(int index, const QString& pathInTrash, const QString& toolTip)
{
    TBatchRow& row = Row(index);
    row.sourceInTrash = pathInTrash;
    row.toolTip = row.toolTip.isEmpty() ? toolTip : row.toolTip + '\n' + toolTip;
    emit Changed(index);
    emit ListChanged();
}

std::optional<int> TBatchRows::ReportLine(int index, const QByteArray& line, bool startsOnNewLine)
{
    TBatchRow& row = Row(index);
    if (startsOnNewLine)
        row.messages = Messages(index);
    const bool isMessage = !IsProgressLine(line) && !IsListingLine(line);
    row.openMessage = isMessage ? QString::fromUtf8(line.right(MessageKeptSize)) : QString();
    if (!IsProgressLine(line))
        return std::nullopt;
    const std::optional<int> position = ProgressTimeSecs(line);
    if (!position)
        return std::nullopt;
    const int duration = PlayingTimeSecs(row.playingTime);
    const TPassStage stage = StageOf(index);
    const std::optional<qint64> percent = RunsPercent(*position, duration, stage);
    if (percent && *percent != row.percent) {
        row.percent = *percent;
        emit Changed(index);
    }
    return int(std::min<qint64>(WorkPositionSecs(*position, duration, stage), std::numeric_limits<int>::max()));
}

TPassStage TBatchRows::StageOf(int index) const { return m_sizeAim.row == index ? m_sizeAim.stage : TPassStage(); }

void TBatchRows::SetPaused(int index, bool paused)
{
    if (At(index).paused == paused)
        return;
    Row(index).paused = paused;
    emit Changed(index);
}

void TBatchRows::SetToolTip(int index, const QString& toolTip)
{
    if (At(index).toolTip == toolTip)
        return;
    Row(index).toolTip = toolTip;
    emit Changed(index);
}

void TBatchRows::Finish(int index, const TRowOutcome& outcome)
{
    TBatchRow& row = Row(index);
    row.state = StateOf(outcome.kind);
    row.paused = false;
    row.toolTip = outcome.toolTip;
    row.warning = outcome.warning;
    // Whole seconds of progress stop short of the end; a verified output is
    // the whole file.
    if (outcome.kind == TRowOutcome::TKind::Completed)
        row.percent = 100;
    emit Changed(index);
    emit ListChanged();
}

QStringList TBatchRows::Messages(int index) const
{
    return AddMessageLine(At(index).messages, At(index).openMessage);
}

TRowEnd TBatchRows::EndOf(int index, quint32 exitCode) const
{
    const TBatchRow& row = At(index);
    return {false, exitCode, row.output, row.outputExistedBefore, Messages(index), PercentText(row.percent)};
}

TRowEnd TBatchRows::StoppedEndOf(int index) const
{
    TRowEnd end = EndOf(index, 0);
    end.stopped = true;
    return end;
}

TBatchRows::TSecsLeft TBatchRows::SecsLeft(int index, int positionSecs) const
{
    TSecsLeft left;
    // The rows after are converted with the same choices: as many runs.
    const int runs = StageOf(index).runs;
    if (const std::optional<int> secs = KnownPlayingSecs(At(index)))
        left.row = left.batch = std::max(0.0, double(*secs) * runs - positionSecs);
    for (int later = NextToConvert(index); later >= 0; later = NextToConvert(later))
        if (const std::optional<int> secs = KnownPlayingSecs(At(later)))
            left.batch = left.batch.value_or(0) + double(*secs) * runs;
    return left;
}
