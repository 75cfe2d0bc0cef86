#pragma once

#include "batch/ConversionPlan.h"
#include "batch/OutputPlacement.h"

#include <QByteArray>
#include <QString>

class TBatchRows;

// Where the outputs of a batch go: the output folder, and how each row's
// folder is found from it (see OutputPlacement.h).
struct TOutputRule {
    QString outputFolder;
    TOutputPlacement placement = TOutputPlacement::OutputFolder;
};

// The output a row is about to write: <row's folder>/<source's base
// name>.<extension>, the row's folder made where the placement needs one. Throws, in words for
// the user, when outputs cannot go there: EChoiceConflict when only this
// row's folder is the trouble.
QString WantedOutputPath(const TOutputRule& rule, const QString& sourcePath, const QString& addedFrom,
                         const QByteArray& extension = "mp4");

// The first free output name beside the wanted one, kept on the row; its
// extension follows the chosen container. Throws as WantedOutputPath.
void NameRowOutput(TBatchRows& rows, int row, const TOutputRule& rule, const TChoices& choices);

// The converter's command line for a row whose output is named, from the
// plan for its source, which is kept on the row. Throws EChoiceConflict when
// a choice cannot work for this source.
QByteArray PlanRowCommand(TBatchRows& rows, int row, const TSourceFacts& facts, TChoices choices,
                          const QualityArguments& quality, const QByteArray& converter);

// The converter's command line for a row about to start: the first free
// output name beside the wanted one and the plan for its source, both kept
// on the row; the output's extension follows the chosen container, and a
// row with a size target aims as the rows' SizeAim says, in two passes where
// the encoder takes them: the command line is then the first pass's, and
// SizeAim keeps the second's. Throws EChoiceConflict when a choice or the row's folder
// cannot work for this source (the row's output is known by then when only
// a choice could not), std::runtime_error when nothing can be written at all.
QByteArray PrepareRowCommand(TBatchRows& rows, int row, const TSourceFacts& facts, const TOutputRule& rule,
                             TChoices choices, const QualityArguments& quality, const QByteArray& converter);
