#pragma once

#include "batch/BatchRow.h"
#include "batch/RowsView.h"
#include "batch/ConversionPlan.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the status line says about a batch: the file under way, a pause, and
// the summary at the end, which the desktop notification repeats.

// "File 3 of 5: clip.mkv, 45 %, about 2 min left"; without the estimate
// until the pace is known.
QString ConvertingStatusText(int fileNumber, int fileCount, const QString& sourcePath, qint64 percent,
                             std::optional<double> secondsLeft);

// "Paused: file 3 of 5".
QString PausedStatusText(int fileNumber, int fileCount);

// The name the row's output was written under when the wanted one was
// taken ("clip (2).mp4"); nothing when it got the wanted name or has none.
std::optional<QString> RenamedOutputName(const TBatchRow& row);

// Rows the conversion plan refuses for the chosen options, named by the
// first of them with its reason: "2 of 5 files would be refused (clip.mkv):
// <reason>" while choosing, "1 of 5 files refused (clip.mkv): <reason>" once
// the batch has tried them.
QString RefusalText(int refused, int fileCount, const QString& firstSourcePath, const QString& reason, bool ahead);

// What RefusalText says while choosing, for the listed rows the conversion
// plan would refuse with these choices; nothing when it takes them all. Rows
// whose source is not read yet are left out rather than guessed at.
std::optional<QString> RefusalsAheadText(TRowsView rows, const TChoices& choices,
                                         const QualityArguments& quality);

// What the rows show at the end of a batch.
struct TBatchSummary {
    int completed = 0;
    int failed = 0;
    int warnings = 0; // completed rows whose tool tip warns
    int waiting = 0;  // rows the next Convert would still take
    QStringList renamedOutputs; // file names, in list order
};
TBatchSummary SummarizeRows(TRowsView rows);

// "3 files converted, 1 failed, 1 warning; written as clip (2).mp4;
// 2 files still waiting". At most three renamed outputs are named, the
// rest counted.
QString BatchSummaryText(const TBatchSummary& summary);
