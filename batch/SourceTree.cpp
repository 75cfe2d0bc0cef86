#include "batch/SourceTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace {

// Browsers and download tools write under these names and rename the file
// once it is whole; some also put an empty file under the final name beside
// it, which a converter would read as a broken video.
const QStringList& PartialDownloadSuffixes()
{
    static const QStringList suffixes{"part",    "crdownload", "tmp",      "download", "partial", "!qb",
                                      "!ut",     "opdownload", "filepart", "aria2",    "unconfirmed"};
    return suffixes;
}

bool HasPartialDownloadSuffix(const QFileInfo& file)
{
    return PartialDownloadSuffixes().contains(file.suffix(), Qt::CaseInsensitive);
}

// The order file managers show: runs of digits by their value, the rest
// whatever its letter case. Written out rather than left to the locale's
// collation, which compares letter by letter in the C locale.
int NaturalCompare(QStringView left, QStringView right)
{
    qsizetype l = 0;
    qsizetype r = 0;
    const auto digitRun = [](QStringView text, qsizetype from) {
        qsizetype end = from;
        while (end < text.size() && text[end].isDigit())
            ++end;
        return end;
    };
    while (l < left.size() && r < right.size()) {
        if (left[l].isDigit() && right[r].isDigit()) {
            const qsizetype leftEnd = digitRun(left, l);
            const qsizetype rightEnd = digitRun(right, r);
            QStringView leftNumber = left.sliced(l, leftEnd - l);
            QStringView rightNumber = right.sliced(r, rightEnd - r);
            while (leftNumber.size() > 1 && leftNumber.front() == u'0')
                leftNumber = leftNumber.sliced(1);
            while (rightNumber.size() > 1 && rightNumber.front() == u'0')
                rightNumber = rightNumber.sliced(1);
            if (leftNumber.size() != rightNumber.size())
                return leftNumber.size() < rightNumber.size() ? -1 : 1;
            if (const int order = leftNumber.compare(rightNumber); order != 0)
                return order;
            l = leftEnd;
            r = rightEnd;
            continue;
        }
        const QChar leftChar = left[l].toCaseFolded();
        const QChar rightChar = right[r].toCaseFolded();
        if (leftChar != rightChar)
            return leftChar < rightChar ? -1 : 1;
        ++l;
        ++r;
    }
    if (l < left.size() || r < right.size())
        return l < left.size() ? 1 : -1;
    return left.compare(right); // the same but for case or leading zeros: still one order
}

class TreeScan {
public:
    TreeScan(const QStringList& extensions) : m_extensions(extensions) {}

    void AddGiven(const QString& given)
    {
        const QFileInfo entry(given);
        if (entry.isDir())
            ScanFolder(entry.absoluteFilePath(), entry.absoluteFilePath());
        else
            AddFile(entry, entry.absolutePath(), Identity(entry));
    }

    TSourceScan Result()
    {
        m_scan.folders = int(m_foldersWithSources.size());
        return std::move(m_scan);
    }

private:
    // A file that is not there (any more) has no canonical path; its row
    // tells that when it starts.
    static QString Identity(const QFileInfo& file)
    {
        return file.exists() ? file.canonicalFilePath() : file.absoluteFilePath();
    }

    void AddFile(const QFileInfo& file, const QString& addedFrom, const QString& identity)
    {
        if (!m_filesSeen.insert(identity).second)
            return;
        m_scan.sources << TFoundSource{QDir::cleanPath(file.absoluteFilePath()), QDir::cleanPath(addedFrom)};
        m_foldersWithSources.insert(file.absolutePath());
    }

    void ScanFolder(const QString& folder, const QString& addedFrom)
    {
        const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
        if (!m_foldersSeen.insert(canonicalFolder).second)
            return;
        const QString canonicalPrefix = canonicalFolder == "/" ? canonicalFolder : canonicalFolder + '/';
        // The process's own rights, as the listing below will meet them.
        if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), R_OK | X_OK, AT_EACCESS) != 0) {
            m_scan.unreadable << QDir::cleanPath(folder);
            return;
        }
        // Without QDir::Hidden: hidden files and folders are left out.
        QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::NoSort);
        std::sort(entries.begin(), entries.end(), [](const QFileInfo& left, const QFileInfo& right) {
            return NaturalCompare(left.fileName(), right.fileName()) < 0;
        });
        // The final names that files of a download in progress will take.
        QSet<QString> beingWritten;
        for (const QFileInfo& entry : entries)
            if (HasPartialDownloadSuffix(entry))
                beingWritten.insert(entry.fileName().chopped(entry.suffix().size() + 1));
        QStringList subfolders;
        for (const QFileInfo& entry : entries) {
            if (entry.isDir())
                subfolders << entry.absoluteFilePath();
            else if (entry.isFile() && m_extensions.contains(entry.suffix().toLower()) && !HasPartialDownloadSuffix(entry)
                     && !beingWritten.contains(entry.fileName()))
                // Resolving every file's path costs more than the rest of
                // the scan; only a link can lead to a file met elsewhere.
                AddFile(entry, addedFrom,
                        entry.isSymLink() ? Identity(entry) : canonicalPrefix + entry.fileName());
            else
                ++m_scan.skipped;
        }
        for (const QString& subfolder : subfolders)
            ScanFolder(subfolder, addedFrom);
    }

    QStringList m_extensions;
    TSourceScan m_scan;
    std::set<QString> m_foldersSeen;
    std::set<QString> m_filesSeen;
    std::set<QString> m_foldersWithSources;
};

QString Counted(qsizetype count, const char* one, const char* many)
{
    return QString::number(count) + ' ' + QLatin1String(count == 1 ? one : many);
}

QString Quoted(const QStringList& paths)
{
    constexpr qsizetype Named = 3;
    QStringList shown;
    for (const QString& path : paths.mid(0, Named))
        shown << '"' + path + '"';
    QString text = shown.join(QLatin1String(", "));
    if (paths.size() > Named)
        text += QStringLiteral(" and %1 more").arg(paths.size() - Named);
    return text;
}

} // namespace

TSourceScan ScanSources(const QStringList& paths, const QStringList& extensions)
{
    QStringList lowerExtensions;
    for (const QString& extension : extensions)
        lowerExtensions << extension.toLower();
    TreeScan scan(lowerExtensions);
    for (const QString& path : paths)
        scan.AddGiven(path);
    return scan.Result();
}

QString ScanSummary(const TSourceScan& scan)
{
    QString text = scan.sources.isEmpty()
                       ? QStringLiteral("No video files were added")
                       : QStringLiteral("Added %1 from %2")
                             .arg(Counted(scan.sources.size(), "file", "files"), Counted(scan.folders, "folder", "folders"));
    if (scan.skipped > 0)
        text += "; " + Counted(scan.skipped, "other file", "other files") + " skipped";
    text += '.';
    if (!scan.unreadable.isEmpty())
        text += QStringLiteral(" Cannot read %1.").arg(Quoted(scan.unreadable));
    return text;
}
