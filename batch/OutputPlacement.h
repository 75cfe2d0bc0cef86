#pragma once

#include <QString>
#include <QStringList>

// Where a row's output goes: into the output folder; beside its source; or
// below the output folder, keeping the path from the folder the source was
// added from (<output>/2019/intro.mp4 for <added>/2019/intro.avi).
enum class TOutputPlacement { OutputFolder, BesideSource, KeepSourceFolders };

// The choice's texts, in the enum's order.
QStringList OutputPlacementTexts();
// Any number, as a saved choice may hold; unknown ones mean the output folder.
TOutputPlacement OutputPlacementAt(int position);

// The folder a row's output goes into. A row whose source does not lie below
// the folder it was added from (or that knows none, as rows kept by earlier
// versions) writes into the output folder itself.
QString RowOutputFolder(TOutputPlacement placement, const QString& outputFolder, const QString& source,
                        const QString& addedFrom);

// Makes the row's output folder where it is missing and checks that the
// program may write into it; throws EChoiceConflict naming the cause and the
// choice to change, so that only this row fails. The output folder itself is
// left to the converter, as it always was.
void PrepareRowOutputFolder(TOutputPlacement placement, const QString& folder);
