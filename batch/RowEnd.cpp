#include "batch/RowEnd.h"
#include "batch/BatchRows.h"
#include "batch/ShortOutput.h"

namespace {

// The source's playing time is read only for an output that plays.
TRowOutcome RowOutcomeOf(const TBatchRows& rows, int index, quint32 exitCode)
{
    const TRowOutcome outcome = DecideRowOutcome(rows.EndOf(index, exitCode));
    if (outcome.kind != TRowOutcome::TKind::Completed)
        return outcome;
    return FlagShortOutput(outcome, ReadPlayingTimeMs(rows.At(index).source));
}

} // namespace

TRowOutcome EndRow(TBatchRows& rows, int index, quint32 exitCode)
{
    const TRowOutcome outcome = RowOutcomeOf(rows, index, exitCode);
    rows.Finish(index, outcome);
    if (outcome.kind == TRowOutcome::TKind::Failed)
        RemoveUnfinishedOutput(rows.EndOf(index, exitCode));
    return outcome;
}
