// Scanning a folder tree as Add folder does: a generated tree of empty files
// (the scan reads names and file types, never contents) with a tenth of other
// files beside the videos and one hidden folder per folder, scanned again
// and again; the median and slowest scan, and files found per second.
//   bench_scan_sources [videos] [folders] [scans]
#include "batch/SourceTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

void Touch(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int videos = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int folders = argc > 2 ? std::atoi(argv[2]) : 100;
    const int scans = argc > 3 ? std::atoi(argv[3]) : 20;
    QTemporaryDir tree;
    for (int index = 0; index < videos; ++index) {
        const QString folder = tree.filePath(QStringLiteral("season %1").arg(index % folders));
        if (index < folders) {
            QDir().mkpath(folder + "/.thumbnails");
            Touch(folder + "/.thumbnails/cover.mp4");
        }
        Touch(QStringLiteral("%1/clip %2.mp4").arg(folder).arg(index));
        if (index % 10 == 0)
            Touch(QStringLiteral("%1/clip %2.nfo").arg(folder).arg(index));
    }
    const QStringList extensions{"mp4", "mkv", "avi", "mov", "webm", "ts", "mpg", "wmv", "flv", "3gp"};

    QList<double> ms;
    qsizetype found = 0;
    for (int scan = 0; scan < scans; ++scan) {
        QElapsedTimer clock;
        clock.start();
        const TSourceScan result = ScanSources({tree.path()}, extensions);
        ms << clock.nsecsElapsed() / 1e6;
        found = result.sources.size();
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("%lld files found in %d folders (%d other files and %d hidden skipped)\n", static_cast<long long>(found),
                folders, (videos + 9) / 10, folders);
    std::printf("scan: median %.1f ms, slowest %.1f ms over %d scans; %.0f files/s\n", median, ms.constLast(), scans,
                found / (median / 1000.0));
    return found == videos ? 0 : 1;
}
