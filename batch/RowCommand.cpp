#include "batch/RowCommand.h"
#include "batch/BatchRows.h"
#include "batch/CommandLine.h"
#include "batch/OutputNames.h"

#include <QFileInfo>

#include <stdexcept>

QString WantedOutputPath(const QString& outputFolder, const QString& sourcePath)
{
    if (const std::optional<QString> problem = OutputFolderProblem(outputFolder))
        throw std::runtime_error(problem->toStdString());
    return QString::fromUtf8(OutputPath(outputFolder.toUtf8(), SourceBaseName(sourcePath).toUtf8()));
}

QByteArray PrepareRowCommand(TBatchRows& rows, int row, const TSourceFacts& facts, const QString& outputFolder,
                             const TChoices& choices, const QualityArguments& quality, const QByteArray& converter)
{
    const QString source = rows.At(row).source;
    const QString output = FreeOutputPath(WantedOutputPath(outputFolder, source));
    rows.SetOutput(row, output, QFileInfo::exists(output));
    const TConversionPlan plan = PlanConversion(facts, choices, quality);
    rows.SetNotes(row, plan.notes);
    return JoinCommandLine(converter, source.toUtf8(), plan.arguments, output.toUtf8());
}
