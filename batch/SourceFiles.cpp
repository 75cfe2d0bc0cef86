/*
 * Builds and takes apart the pipe-separated filter text of the Add dialog, keeps the local paths
 * of a drag or drop, and sorts the paths named at start-up into those to scan and those refused
 * with a reason. RefusedSourcesText words the refused paths for the status line.
 */
#include "batch/SourceFiles.h"

#include <QFileInfo>

#include <algorithm>

QString SourceFileFilter(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << "*." + extension;
    // Extensions {"mp4", "mkv"} give "All video files|*.mp4;*.mkv" as the first name and pattern
    // pair.
    QString filter = "All video files|" + patterns.join(';');
    for (const char* type : {"mp4", "asf", "avi", "qt", "vob", "rm", "rmvb", "flv", "mov", "mpg", "wmv", "3gp", "3g2"})
        filter += QStringLiteral("|%1 video file|*.%1").arg(QLatin1String(type));
    return filter + "|All files|*";
}

QStringList FilterExtensions(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList extensions;
    // The parts alternate name and patterns, so odd indexes hold patterns: "a|*.MP4;*.avi|b|*.avi"
    // gives {"mp4", "avi"}.
    for (int i = 1; i < parts.size(); i += 2)
        for (const QString& pattern : parts[i].split(';'))
            if (pattern.startsWith(QLatin1String("*.")) && !extensions.contains(pattern.mid(2).toLower()))
                extensions << pattern.mid(2).toLower();
    return extensions;
}

QStringList DroppedLocalPaths(const QList<QUrl>& dropped)
{
    QStringList paths;
    for (const QUrl& url : dropped)
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

bool HasLocalFiles(const QList<QUrl>& dragged)
{
    return std::any_of(dragged.begin(), dragged.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

TNamedSources SortNamedSources(const QStringList& paths, const QStringList& extensions)
{
    TNamedSources sorted;
    for (const QString& path : paths) {
        const QFileInfo entry(path);
        if (!entry.exists())
            sorted.refused << TRefusedSource{path, QStringLiteral("is not there")};
        else if (!entry.isDir() && (!entry.isFile() || !extensions.contains(entry.suffix().toLower())))
            sorted.refused << TRefusedSource{path, QStringLiteral("is not a video file")};
        else
            sorted.toScan << path;
    }
    return sorted;
}

QString RefusedSourcesText(const QList<TRefusedSource>& refused)
{
    QStringList named;
    for (const TRefusedSource& source : refused) {
        const QString name = QFileInfo(source.path).fileName();
        // A path with no file name part, such as one ending in a slash, is shown whole.
        named << (name.isEmpty() ? source.path : name) + ' ' + source.why;
    }
    return named.isEmpty() ? QString() : "Not added: " + named.join("; ") + '.';
}
