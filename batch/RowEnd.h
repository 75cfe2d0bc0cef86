#pragma once

#include "batch/RowOutcome.h"

#include <QtGlobal>

class TBatchRows;

// Ends a row whose converter ended with exitCode: decides what it means (an
// output that plays clearly shorter than its source is flagged), shows it on
// the row and, for a failed row, removes the half-written output. Returns
// the outcome. An output over the row's size target fails with its size and
// the target.
TRowOutcome EndRow(TBatchRows& rows, int index, quint32 exitCode);

// Whether a completed row's output is over its size target the first time:
// the output is removed and the row's next start encodes it once more,
// aiming lower by the overshoot and a margin. The row is not ended then.
bool EncodesAgainForSize(TBatchRows& rows, int index, quint32 exitCode);

// Whether the row's first pass ended well: its second pass is to start, with
// the command line the rows' SizeAim keeps. A first pass that failed ends
// the row as any converter's failure does.
bool EndsFirstPass(TBatchRows& rows, int index, quint32 exitCode);
