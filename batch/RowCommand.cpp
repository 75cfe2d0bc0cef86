#include "batch/RowCommand.h"
#include "batch/BatchRows.h"
#include "batch/CommandLine.h"
#include "batch/OutputNames.h"

#include <QFileInfo>

#include <stdexcept>

QString WantedOutputPath(const TOutputRule& rule, const QString& sourcePath, const QString& addedFrom)
{
    if (const std::optional<QString> problem = OutputFolderProblem(rule.outputFolder))
        throw std::runtime_error(problem->toStdString());
    const QString folder = RowOutputFolder(rule.placement, rule.outputFolder, sourcePath, addedFrom);
    PrepareRowOutputFolder(rule.placement, folder);
    return QString::fromUtf8(OutputPath(folder.toUtf8(), SourceBaseName(sourcePath).toUtf8()));
}

QByteArray PrepareRowCommand(TBatchRows& rows, int row, const TSourceFacts& facts, const TOutputRule& rule,
                             const TChoices& choices, const QualityArguments& quality, const QByteArray& converter)
{
    const TBatchRow& added = rows.At(row);
    const QString source = added.source;
    const QString output = FreeOutputPath(WantedOutputPath(rule, source, added.addedFrom));
    rows.SetOutput(row, output, QFileInfo::exists(output));
    const TConversionPlan plan = PlanConversion(facts, choices, quality);
    rows.SetNotes(row, plan.notes);
    return JoinCommandLine(converter, source.toUtf8(), plan.arguments, output.toUtf8());
}
