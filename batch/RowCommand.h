#pragma once

#include "batch/ConversionPlan.h"

#include <QByteArray>
#include <QString>

class TBatchRows;

// The output a row is about to write: <folder>/<source's base name>.mp4.
// Throws, in words for the user, when outputs cannot go into the folder.
QString WantedOutputPath(const QString& outputFolder, const QString& sourcePath);

// The converter's command line for a row about to start: the first free
// output name beside the wanted one and the plan for its source, both kept
// on the row. Throws EChoiceConflict when a choice cannot work for this
// source (the row's output is known by then), std::runtime_error when
// nothing can be written at all.
QByteArray PrepareRowCommand(TBatchRows& rows, int row, const TSourceFacts& facts, const QString& outputFolder,
                             const TChoices& choices, const QualityArguments& quality, const QByteArray& converter);
