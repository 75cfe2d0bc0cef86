#pragma once

#include "batch/RowOutcome.h"

#include <QtGlobal>

class TBatchRows;

// Ends a row whose converter ended with exitCode: decides what it means (an
// output that plays clearly shorter than its source is flagged), shows it on
// the row and, for a failed row, removes the half-written output. Returns
// the outcome.
TRowOutcome EndRow(TBatchRows& rows, int index, quint32 exitCode);
