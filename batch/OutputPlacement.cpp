/*
 * Turns the placement choice into the folder a row's output goes into, and readies that folder
 * before the converter starts. RowOutputFolder works the folder out from the placement, the output
 * folder, the source path and the folder the source was added from. PrepareRowOutputFolder then,
 * for placements other than the output folder, makes the missing folders one mkdir at a time and
 * checks write and search rights. On failure it throws EChoiceConflict with the system's own
 * reason and the choices the user could change. Both index the choice texts by the enum's values.
 */
#include "batch/OutputPlacement.h"
#include "batch/ConversionPlan.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// No slash past the first character gives the root: "/clip.avi" gives "/".
QString FolderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QStringLiteral("/");
}

QString SystemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// mkdir step by step, so that the cause of a failure is the system's own.
int MakeFolders(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    // The search starts at index 1 so the leading slash makes no empty step: "/out/2019" tries
    // "/out", then "/out/2019".
    for (qsizetype slash = clean.indexOf('/', 1);; slash = clean.indexOf('/', slash + 1)) {
        const QByteArray step = QFile::encodeName(slash < 0 ? clean : clean.left(slash));
        // EEXIST counts as success, so folders already there pass; any other errno stops at the
        // first step that fails.
        if (::mkdir(step.constData(), 0777) != 0 && errno != EEXIST)
            return errno;
        if (slash < 0)
            return 0;
    }
}

} // namespace

// PrepareRowOutputFolder indexes this list with int(placement), so the order must stay the enum's.
QStringList OutputPlacementTexts()
{
    return {"Output folder", "Beside each source", "Output folder, keeping the source folders"};
}

// 0, any number outside the enum and negatives all give OutputFolder.
TOutputPlacement OutputPlacementAt(int position)
{
    switch (position) {
    case int(TOutputPlacement::BesideSource):
        return TOutputPlacement::BesideSource;
    case int(TOutputPlacement::KeepSourceFolders):
        return TOutputPlacement::KeepSourceFolders;
    default:
        return TOutputPlacement::OutputFolder;
    }
}

QString RowOutputFolder(TOutputPlacement placement, const QString& outputFolder, const QString& source,
                        const QString& addedFrom)
{
    switch (placement) {
    case TOutputPlacement::OutputFolder:
        return outputFolder;
    case TOutputPlacement::BesideSource:
        return FolderOf(source);
    case TOutputPlacement::KeepSourceFolders:
        if (addedFrom.isEmpty())
            return outputFolder;
        // Example: added from "/in", source "/in/2019/intro.avi" gives "2019", so the output goes
        // to "<output>/2019".
        const QString below = QDir(addedFrom).relativeFilePath(FolderOf(source));
        // The source's folder is the added-from folder itself, lies outside it, or has no relative
        // path to it: the output folder itself.
        if (below == "." || below.isEmpty() || below == ".." || below.startsWith("../") || QDir::isAbsolutePath(below))
            return outputFolder;
        return outputFolder + '/' + below;
    }
    // Reached only for a value outside the enum.
    return outputFolder;
}

void PrepareRowOutputFolder(TOutputPlacement placement, const QString& folder)
{
    // The output folder is neither made nor checked here.
    if (placement == TOutputPlacement::OutputFolder)
        return;
    const QString choice = OutputPlacementTexts()[int(placement)];
    // Beside the source, both other choices are offered; keeping source folders, another folder or
    // the plain output folder.
    const QString change = placement == TOutputPlacement::BesideSource
                               ? QStringLiteral("choose \"%1\" or \"%2\" where outputs go")
                                     .arg(OutputPlacementTexts()[int(TOutputPlacement::OutputFolder)],
                                          OutputPlacementTexts()[int(TOutputPlacement::KeepSourceFolders)])
                               : QStringLiteral("choose another output folder, or \"%1\" where outputs go")
                                     .arg(OutputPlacementTexts()[int(TOutputPlacement::OutputFolder)]);
    if (const int error = MakeFolders(folder); error != 0)
        throw EChoiceConflict(QStringLiteral("Outputs go \"%1\", but the folder \"%2\" cannot be made (%3): %4.")
                                  .arg(choice, folder, SystemText(error), change)
                                  .toStdString());
    // The process's own rights, as the converter will meet them: a folder on a
    // read-only disk says so here, not after a whole conversion.
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0) {
        // errno is saved before building the message can change it.
        const int error = errno;
        throw EChoiceConflict(QStringLiteral("Outputs go \"%1\", but the folder \"%2\" cannot be written (%3): %4.")
                                  .arg(choice, folder, SystemText(error), change)
                                  .toStdString());
    }
}
