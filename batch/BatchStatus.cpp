/*
 * Turns the batch rows into the status line's texts and the end-of-batch summary.
 * RefusalsAheadText runs the conversion plan for each read row and counts the refusals it throws.
 * SummarizeRows tallies the row states into a TBatchSummary, which BatchSummaryText then puts into
 * words. Both use RenamedOutputName to tell which outputs did not get their source's name.
 */
#include "batch/BatchStatus.h"
#include "batch/OutputNames.h"
#include "batch/TimeLeft.h"

#include <QFileInfo>

namespace {

// Renamed outputs beyond this many are only counted in the summary, not named.
constexpr int RenamedNamedAtMost = 3;

// The singular is used for exactly one only: 0 gives "0 files", 1 gives "1 file".
QString Files(int count) { return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? "file" : "files"); }

QString RenamedText(const QStringList& names)
{
    // Five names give "written as a, b, c and 2 more"; with three or fewer the difference is not
    // positive, so the "more" part is left off.
    QString text = QStringLiteral("written as ") + names.mid(0, RenamedNamedAtMost).join(", ");
    if (const qsizetype more = names.size() - RenamedNamedAtMost; more > 0)
        text += QStringLiteral(" and %1 more").arg(more);
    return text;
}

} // namespace

QString ConvertingStatusText(int fileNumber, int fileCount, const QString& sourcePath, qint64 percent,
                             std::optional<double> secondsLeft)
{
    QString text = QStringLiteral("File %1 of %2: %3, %4 %")
                       .arg(fileNumber)
                       .arg(fileCount)
                       .arg(QFileInfo(sourcePath).fileName())
                       .arg(percent);
    if (secondsLeft)
        text += ", " + TimeLeftText(*secondsLeft);
    return text;
}

QString PausedStatusText(int fileNumber, int fileCount)
{
    return QStringLiteral("Paused: file %1 of %2").arg(fileNumber).arg(fileCount);
}

QString RefusalText(int refused, int fileCount, const QString& firstSourcePath, const QString& reason, bool ahead)
{
    return QStringLiteral("%1 of %2 %3 (%4): %5")
        .arg(refused)
        .arg(Files(fileCount), ahead ? "would be refused" : "refused", QFileInfo(firstSourcePath).fileName(), reason);
}

std::optional<QString> RefusalsAheadText(TRowsView rows, const TChoices& choices,
                                        const QualityArguments& quality)
{
    int refused = 0;
    QString firstSource;
    QString firstReason;
    for (const TBatchRow& row : rows) {
        // Unread rows are skipped here but still count in the total passed below, so "2 of 5"
        // counts over every listed row.
        if (!row.facts)
            continue;
        try {
            // Only the refusal matters here; the plan it would return is thrown away.
            PlanConversion(*row.facts, choices, quality);
        } catch (const EChoiceConflict& conflict) {
            // The first refused row in list order, with its reason, names the text; later refusals
            // only raise the count.
            if (refused++ == 0) {
                firstSource = row.source;
                firstReason = QString::fromUtf8(conflict.what());
            }
        }
    }
    if (refused == 0)
        return std::nullopt;
    return RefusalText(refused, rows.size(), firstSource, firstReason, true);
}

std::optional<QString> RenamedOutputName(const TBatchRow& row)
{
    if (row.output.isEmpty())
        return std::nullopt;
    // The container decides the extension; the name alone tells a renaming.
    const QFileInfo written(row.output);
    // Comparing base names ignores the extension: source clip.mkv written as clip.mp4 gives
    // nothing, written as clip (2).mp4 gives "clip (2).mp4".
    if (written.completeBaseName() == SourceBaseName(row.source))
        return std::nullopt;
    return written.fileName();
}

TBatchSummary SummarizeRows(TRowsView rows)
{
    TBatchSummary summary;
    for (const TBatchRow& row : rows) {
        switch (row.state) {
        case TRowState::Completed:
            ++summary.completed;
            summary.warnings += row.warning ? 1 : 0;
            if (const std::optional<QString> renamed = RenamedOutputName(row))
                summary.renamedOutputs << *renamed;
            break;
        case TRowState::Failed:
            ++summary.failed;
            break;
        case TRowState::Waiting:
        // A stopped row is not completed, so the next run takes it again, like a waiting one.
        case TRowState::Stopped:
            ++summary.waiting;
            break;
        // A row still converting has no outcome yet and counts nowhere.
        case TRowState::Converting:
            break;
        }
    }
    return summary;
}

QString BatchSummaryText(const TBatchSummary& summary)
{
    QString text = Files(summary.completed) + " converted";
    if (summary.failed > 0)
        text += QStringLiteral(", %1 failed").arg(summary.failed);
    if (summary.warnings > 0)
        text += QStringLiteral(", %1 %2").arg(summary.warnings).arg(summary.warnings == 1 ? "warning" : "warnings");
    if (!summary.renamedOutputs.isEmpty())
        text += "; " + RenamedText(summary.renamedOutputs);
    if (summary.waiting > 0)
        text += "; " + Files(summary.waiting) + " still waiting";
    return text;
}
