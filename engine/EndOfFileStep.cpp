#include "engine/EndOfFileStep.h"
#include "batch/BatchRows.h"
#include "batch/RowEnd.h"
#include "batch/SourceTrash.h"
#include "batch/StrToInt.h"
#include "components/CursorEdit.h"
#include "engine/ErrorDisplay.h"
#include "engine/FFmpegFrmComponents.h"
#include "engine/FFmpegFunc.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QToolButton>

#include <utility>

namespace {

// A failed row leaves no half-written output behind; a verified one lets
// its source go to the trash when the user asked for that.
void ShowRowEnd(TFFmpegFrmComponents& window, int index, quint32 exitCode)
{
    TBatchRows& rows = *window.BatchRows;
    const TRowOutcome outcome = EndRow(rows, index, exitCode);
    const TBatchRow& row = rows.At(index);
    if (window.TrashSourcesBox->isChecked() && MayTrashSource(outcome, row.source, row.output)) {
        const TTrashedSource trashed = MoveSourceToTrash(row.source);
        rows.NoteSourceTrash(index, trashed.pathInTrash, trashed.toolTip);
    }
}

// The next row that is not completed starts, unless the user asked to stop
// after this one; with none left the batch is complete.
void ContinueAfter(TFFmpegFrmComponents& window, int row)
{
    const int next = window.BatchRows->NextToConvert(row);
    if (next >= 0 && !window.StopAfterFile1->isChecked()) {
        window.JvEditNumb->Assign(QString::number(next));
        return;
    }
    TFFmpegFunc().EndBatch(next < 0 ? TFFmpegFunc::TBatchEnd::Completed : TFFmpegFunc::TBatchEnd::StoppedAfterFile);
}

} // namespace

void RunEndOfFileStep(TFFmpegFrmComponents& window, quint32 exitCode)
{
    // Only a stopped converter leaves one; ended, it can write no more.
    if (!window.UnfinishedOutput.isEmpty())
        QFile::remove(std::exchange(window.UnfinishedOutput, QString()));
    window.UnfinishedPassLog.reset();
    if (window.StartWhenStoppedConverterEnds) {
        TFFmpegFunc().StartFirstRow();
        return;
    }
    if (window.AddFileBtn->isEnabled())
        return;
    TBatchRows& rows = *window.BatchRows;
    const int row = StrToInt(window.JvEditNumb->text());
    if (rows.Contains(row)) {
        if (EndsFirstPass(rows, row, exitCode)) {
            TFFmpegFunc().StartSecondPass();
            return;
        }
        if (EncodesAgainForSize(rows, row, exitCode)) {
            // The same row once more, aiming lower.
            window.JvEditNumb->Assign(QString::number(row));
            return;
        }
        ShowRowEnd(window, row, exitCode);
    }
    ContinueAfter(window, row);
}

void ContinueAfterRefusedRow()
{
    Guarded([] {
        if (!FFmpegFrm || FFmpegFrm->AddFileBtn->isEnabled())
            return;
        ContinueAfter(*FFmpegFrm, StrToInt(FFmpegFrm->JvEditNumb->text()));
    });
}
