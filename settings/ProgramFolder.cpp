/*
 * Derives folders from the running program's directory. An empty saved folder falls back to that
 * directory's FFOutput subfolder.
 */
#include "settings/ProgramFolder.h"

#include <QCoreApplication>

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

QString DefaultOutputDir(const QString& programFolder) { return programFolder + "/FFOutput"; }

QString SavedOrDefaultOutputDir(const QByteArray& saved)
{
    return saved.isEmpty() ? DefaultOutputDir(ProgramFolder()) : QString::fromUtf8(saved);
}
