#include "batch/RowEnd.h"
#include "batch/BatchRows.h"
#include "batch/ShortOutput.h"

#include <QFileInfo>

namespace {

// What a completed row's output means against the row's size target.
std::optional<TSizeCheck> SizeCheckOf(const TBatchRows& rows, int index, const TRowEnd& end)
{
    const TSizeAim& sizeAim = rows.SizeAim();
    if (sizeAim.row != index)
        return std::nullopt;
    return CheckOutputSize(sizeAim.target, QFileInfo(end.outputPath).size(), sizeAim.aim, sizeAim.encodedAgain);
}

// The source's playing time is read only for an output that plays; an
// output over its size target fails: it is never shown as fitting.
// The facts read for the row's start hold its source's playing time; the
// source is opened again only when they do not.
std::optional<qint64> SourcePlayingTimeMs(const TBatchRow& row)
{
    if (row.facts && row.facts->playingTimeMs > 0)
        return row.facts->playingTimeMs;
    return ReadPlayingTimeMs(row.source);
}

TRowOutcome RowOutcomeOf(const TBatchRows& rows, int index, quint32 exitCode)
{
    const TRowEnd end = rows.EndOf(index, exitCode);
    const TRowOutcome outcome = DecideRowOutcome(end);
    if (outcome.kind != TRowOutcome::TKind::Completed)
        return outcome;
    if (const std::optional<TSizeCheck> size = SizeCheckOf(rows, index, end);
        size && size->verdict != TSizeCheck::TVerdict::Fits)
        return TRowOutcome{TRowOutcome::TKind::Failed,
                           size->message.isEmpty() ? CheckOutputSize(rows.SizeAim().target, QFileInfo(end.outputPath).size(), 0, false).message
                                                   : size->message};
    return FlagShortOutput(outcome, SourcePlayingTimeMs(rows.At(index)));
}

} // namespace

bool EncodesAgainForSize(TBatchRows& rows, int index, quint32 exitCode)
{
    const TRowEnd end = rows.EndOf(index, exitCode);
    const std::optional<TSizeCheck> size = SizeCheckOf(rows, index, end);
    if (!size || size->verdict != TSizeCheck::TVerdict::EncodeAgain
        || DecideRowOutcome(end).kind != TRowOutcome::TKind::Completed)
        return false;
    const qint64 firstOutputBytes = QFileInfo(end.outputPath).size();
    RemoveUnfinishedOutput(end);
    TSizeAim& sizeAim = rows.SizeAim();
    sizeAim.aim = size->aim;
    sizeAim.encodeAgain = true;
    sizeAim.encodedAgain = false;
    sizeAim.firstOutputBytes = firstOutputBytes;
    return true;
}

bool EndsFirstPass(TBatchRows& rows, int index, quint32 exitCode)
{
    TSizeAim& sizeAim = rows.SizeAim();
    if (sizeAim.row != index || sizeAim.stage.run >= sizeAim.stage.runs || exitCode != 0)
        return false;
    ++sizeAim.stage.run;
    return true;
}

TRowOutcome EndRow(TBatchRows& rows, int index, quint32 exitCode)
{
    const TRowOutcome outcome = RowOutcomeOf(rows, index, exitCode);
    rows.SizeAim() = {};
    rows.Finish(index, outcome);
    if (outcome.kind == TRowOutcome::TKind::Failed)
        RemoveUnfinishedOutput(rows.EndOf(index, exitCode));
    return outcome;
}
