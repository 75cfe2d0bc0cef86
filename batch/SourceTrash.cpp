/*
 * Decides whether a finished row's source may go to the trash, and moves it there through Qt's
 * trash support.
 */
#include "batch/SourceTrash.h"

#include <QFile>

#include <sys/stat.h>

namespace {

bool SameFile(const QString& left, const QString& right)
{
    // Device and inode are compared, so a hard or symbolic link to the same file counts as the
    // same; if either stat call fails, the result is false.
    struct stat leftFacts {};
    struct stat rightFacts {};
    if (::stat(QFile::encodeName(left).constData(), &leftFacts) != 0
        || ::stat(QFile::encodeName(right).constData(), &rightFacts) != 0)
        return false;
    return leftFacts.st_dev == rightFacts.st_dev && leftFacts.st_ino == rightFacts.st_ino;
}

} // namespace

bool MayTrashSource(const TRowOutcome& outcome, const QString& source, const QString& output)
{
    // The plain string comparison settles an identical path without touching the disk.
    if (outcome.kind != TRowOutcome::TKind::Completed || outcome.warning || output.isEmpty() || source == output)
        return false;
    return QFile::exists(output) && QFile::exists(source) && !SameFile(source, output);
}

TTrashedSource MoveSourceToTrash(const QString& source)
{
    QFile file(source);
    // On failure, the tool tip carries Qt's error text and the trash path is left empty.
    if (!file.moveToTrash())
        return {false, QStringLiteral("The source could not be moved to the trash (%1); it stays where it was.")
                           .arg(file.errorString()),
            QString()};
    // Once moved, the file object names the file in the trash.
    return {true, QStringLiteral("The source was moved to the trash: %1").arg(file.fileName()), file.fileName()};
}
