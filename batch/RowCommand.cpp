#include "batch/RowCommand.h"
#include "batch/BatchRows.h"
#include "batch/CommandLine.h"
#include "batch/Containers.h"
#include "batch/OutputNames.h"

#include <QFileInfo>

#include <stdexcept>

QString WantedOutputPath(const TOutputRule& rule, const QString& sourcePath, const QString& addedFrom,
                         const QByteArray& extension)
{
    if (const std::optional<QString> problem = OutputFolderProblem(rule.outputFolder))
        throw std::runtime_error(problem->toStdString());
    const QString folder = RowOutputFolder(rule.placement, rule.outputFolder, sourcePath, addedFrom);
    PrepareRowOutputFolder(rule.placement, folder);
    return QString::fromUtf8(OutputPath(folder.toUtf8(), SourceBaseName(sourcePath).toUtf8(), extension));
}

QByteArray PrepareRowCommand(TBatchRows& rows, int row, const TSourceFacts& facts, const TOutputRule& rule,
                             TChoices choices, const QualityArguments& quality, const QByteArray& converter)
{
    const TBatchRow& added = rows.At(row);
    const QString source = added.source;
    const QByteArray extension = ContainerExtension(ContainerChosenBy(choices[Container].fragment));
    const QString output = FreeOutputPath(WantedOutputPath(rule, source, added.addedFrom, extension));
    rows.SetOutput(row, output, QFileInfo::exists(output));
    TSizeAim& sizeAim = rows.SizeAim();
    const bool encodesAgain = sizeAim.row == row && sizeAim.encodeAgain;
    if (encodesAgain)
        choices[VdoBitrate].fragment = SizeTargetPrefix + QByteArray::number(sizeAim.aim);
    TConversionPlan plan = PlanConversion(facts, choices, quality);
    if (encodesAgain) {
        plan.notes << QStringLiteral("Encoded a second time, aiming at %1: the first encode took %2, over its %3 target.")
                          .arg(Megabytes(sizeAim.aim), Megabytes(sizeAim.firstOutputBytes), Megabytes(sizeAim.target));
        sizeAim.encodeAgain = false;
        sizeAim.encodedAgain = true;
    } else if (plan.sizeTarget)
        sizeAim = {row, *plan.sizeTarget, *plan.sizeTarget};
    else
        sizeAim = {};
    rows.SetNotes(row, plan.notes);
    return JoinCommandLine(converter, source.toUtf8(), plan.arguments, output.toUtf8());
}
