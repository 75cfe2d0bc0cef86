/*
 * Builds the converter's command line for a row about to start. The output path is settled and
 * stored first, then the conversion is planned from the source's facts and choices. Both steps
 * share the rows' single TSizeAim. A start that is not a second encode resets it and, with a size
 * target, claims it for this row. A start flagged encodeAgain puts the lowered aim into the
 * bitrate choice. PassCommand then gives one command, or the first of two passes while keeping the
 * second in TSizeAim.
 */
#include "batch/RowCommand.h"
#include "batch/BatchRows.h"
#include "batch/CommandLine.h"
#include "batch/Containers.h"
#include "batch/OutputNames.h"
#include "batch/TwoPass.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>

QString WantedOutputPath(const TOutputRule& rule, const QString& sourcePath, const QString& addedFrom,
                         const QByteArray& extension)
{
    // A folder that is empty or holds a NUL fails for every row, so this throws std::runtime_error
    // before any folder is made.
    if (const std::optional<QString> problem = OutputFolderProblem(rule.outputFolder))
        throw std::runtime_error(problem->toStdString());
    const QString folder = RowOutputFolder(rule.placement, rule.outputFolder, sourcePath, addedFrom);
    PrepareRowOutputFolder(rule.placement, folder);
    // OutputPath joins the parts as UTF-8 bytes; the result is turned back into a QString.
    return QString::fromUtf8(OutputPath(folder.toUtf8(), SourceBaseName(sourcePath).toUtf8(), extension));
}

namespace {

// A size target with an encoder that takes two passes runs the first now
// and keeps the second for the first's end. Encoded once more, the second
// pass alone runs again on the kept log: the picture is the same, only the
// bitrate is lower, and the first pass would learn nothing new.
QByteArray PassCommand(TSizeAim& sizeAim, const QByteArray& converter, const QByteArray& source,
                       TConversionPlan& plan, const QByteArray& output)
{
    // Cleared on every call, so a one-pass command leaves no second pass from an earlier start.
    sizeAim.stage = {};
    sizeAim.secondPass.clear();
    // No size target, or an encoder that takes one pass: one plain command.
    if (!plan.sizeTarget || !TakesTwoPasses(plan.videoEncoder))
        return JoinCommandLine(converter, source, plan.arguments, output);
    // A second encode with a kept log runs only the second pass, and stage stays cleared.
    if (sizeAim.encodedAgain && sizeAim.passLog)
        return JoinCommandLine(converter, source,
                               plan.arguments + ' '
                                   + PassArguments(plan.videoEncoder, TPass::Second, PassLogPrefix(*sizeAim.passLog)),
                               output);
    // The new log folder replaces any earlier one held here.
    sizeAim.passLog = MakePassLogFolder();
    if (!sizeAim.passLog) {
        // Without a log folder the row still converts, in one pass, and the note names the
        // temporary folder.
        plan.notes << QStringLiteral("Encoded in one pass: the temporary folder %1 took no folder for the pass log.")
                          .arg(QDir::tempPath());
        return JoinCommandLine(converter, source, plan.arguments, output);
    }
    const TPassCommands passes =
        TwoPassCommandLines(converter, source, plan.arguments, output, plan.videoEncoder, PassLogPrefix(*sizeAim.passLog));
    sizeAim.stage = {1, 2};
    sizeAim.secondPass = passes.second;
    return passes.first;
}

} // namespace

void NameRowOutput(TBatchRows& rows, int row, const TOutputRule& rule, const TChoices& choices)
{
    // Read before SetOutput changes the row.
    const TBatchRow& added = rows.At(row);
    const QByteArray extension = ContainerExtension(ContainerChosenBy(choices[Container].fragment));
    const QString output = FreeOutputPath(WantedOutputPath(rule, added.source, added.addedFrom, extension));
    rows.SetOutput(row, output, QFileInfo::exists(output));
}

QByteArray PlanRowCommand(TBatchRows& rows, int row, const TSourceFacts& facts, TChoices choices,
                          const QualityArguments& quality, const QByteArray& converter)
{
    const QString source = rows.At(row).source;
    const QString output = rows.At(row).output;
    TSizeAim& sizeAim = rows.SizeAim();
    // Only the row SizeAim names, and only while encodeAgain is set, is encoded a second time.
    const bool encodesAgain = sizeAim.row == row && sizeAim.encodeAgain;
    // Example: an aim of 23317307 becomes "size:23317307", so the plan takes the lowered aim as
    // its target.
    if (encodesAgain)
        choices[VdoBitrate].fragment = SizeTargetPrefix + QByteArray::number(sizeAim.aim);
    TConversionPlan plan = PlanConversion(facts, choices, quality);
    if (encodesAgain) {
        plan.notes << QStringLiteral("Encoded a second time, aiming at %1: the first encode took %2, over its %3 target.")
                          .arg(Megabytes(sizeAim.aim), Megabytes(sizeAim.firstOutputBytes), Megabytes(sizeAim.target));
        // The flags flip here, so this encode's end is checked as a second encode: over the
        // target, it fails instead of encoding a third time.
        sizeAim.encodeAgain = false;
        sizeAim.encodedAgain = true;
    } else {
        // Any other start drops the previous row's aim and log; target and aim both begin at the
        // plan's target.
        sizeAim = {};
        if (plan.sizeTarget) {
            sizeAim.row = row;
            sizeAim.target = sizeAim.aim = *plan.sizeTarget;
        }
    }
    // Notes are stored after PassCommand, which may add one.
    QByteArray command = PassCommand(sizeAim, converter, source.toUtf8(), plan, output.toUtf8());
    rows.SetNotes(row, plan.notes);
    return command;
}

QByteArray PrepareRowCommand(TBatchRows& rows, int row, const TSourceFacts& facts, const TOutputRule& rule,
                             TChoices choices, const QualityArguments& quality, const QByteArray& converter)
{
    NameRowOutput(rows, row, rule, choices);
    return PlanRowCommand(rows, row, facts, std::move(choices), quality, converter);
}
