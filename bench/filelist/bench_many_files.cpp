// Ten thousand files added at once, as one folder: how soon every row is listed, how soon
// every row's facts are read (and how many per second), the longest time
// the interface thread was busy in one go meanwhile, and the program's
// memory with all the rows. The clips are one tiny clip made by ffmpeg and
// hard links to it, in a hundred folders; they are made once and kept in
// the folder given (the system's temporary folder by default).
//   bench_many_files [files] [folder]
#include "app/FFmpegGUI.h"
#include "batch/BatchFactsReader.h"
#include "bench/batch/BenchProgram.h"
#include "bench/batch/StallWatch.h"
#include "components/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QAction>
#include <QTreeWidget>
#include <cstdio>
#include <malloc.h>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr int FolderCount = 100;

QStringList MakeTree(const QString& root, int count)
{
    // Hidden, so the scan leaves it out.
    const QString first = root + "/.seed.mp4";
    if (!QFile::exists(first)) {
        QDir().mkpath(root);
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg",
            {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=1", "-f", "lavfi", "-i",
                "sine=duration=1", "-shortest", "-c:v", "libx264", "-c:a", "aac", first});
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
            throw std::runtime_error("ffmpeg could not make the clip");
    }
    QStringList sources;
    for (int index = 0; index < count; ++index) {
        const QString folder = QStringLiteral("%1/folder %2").arg(root).arg(index % FolderCount, 3, 10, QChar('0'));
        sources << QStringLiteral("%1/clip %2.mp4").arg(folder).arg(index);
        if (QFile::exists(sources.last()))
            continue;
        QDir().mkpath(folder);
        if (::link(QFile::encodeName(first).constData(), QFile::encodeName(sources.last()).constData()) != 0)
            throw std::runtime_error("cannot link a clip");
    }
    return sources;
}

double ResidentMegabytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toDouble() / 1024;
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const QString root = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath() + "/movarin-many-files";
    try {
        const QStringList sources = MakeTree(root, count);
        BenchProgram program(QStandardPaths::findExecutable("ffmpeg"));
        DialogSeam::Enable([](const DialogSeam::Shown&) {});
        TFFmpegFrm* window = program.Window();
        for (int settle = 0; settle < 20; ++settle)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const double memoryBefore = ResidentMegabytes();

        TStallWatch stalls;
        DialogSeam::AnswerNext(root);
        QElapsedTimer clock;
        clock.start();
        stalls.Start();
        window->AddFolder1->trigger();
        // The folders are scanned in the background and the rows join the
        // list in chunks.
        while (window->FileListView->topLevelItemCount() < count && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents(); // the list paints its rows
        const double listedMs = clock.nsecsElapsed() / 1e6;
        const double memoryListed = ResidentMegabytes();
        if (window->FileListView->topLevelItemCount() != count)
            throw std::runtime_error("not every file became a row");
        while (!window->FactsReader->Idle())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double readMs = clock.nsecsElapsed() / 1e6;
        stalls.Stop();
        const double heapMegabytes = mallinfo2().uordblks / 1048576.0;
        const double memoryAfter = ResidentMegabytes();
        // What the heap still holds once freed memory goes back to the
        // system: the rows themselves, without what writing the list left.
        malloc_trim(0);
        const double memoryTrimmed = ResidentMegabytes();

        std::printf(
            "%d files in %d folders, platform %s\n", count, FolderCount, qPrintable(QGuiApplication::platformName()));
        std::printf("listed: %.0f ms (the command itself %.0f ms)\n", listedMs, stalls.first.wallMs);
        std::printf("facts read: %.0f ms, %.0f files/s\n", readMs, count / (readMs / 1000));
        const TStallWatch::TStretch& longest =
            stalls.first.wallMs > stalls.longest.wallMs ? stalls.first : stalls.longest;
        std::printf("longest event-loop stall: %.1f ms, of which the interface thread ran %.1f ms\n", longest.wallMs,
            longest.cpuMs);
        const TStallWatch::TStretch& busiest = stalls.first.cpuMs > stalls.busiest.cpuMs ? stalls.first : stalls.busiest;
        std::printf("interface thread busy in one go: at most %.1f ms (the most it ran between two turns of its "
                    "event loop), ending %.0f ms after the command\n",
            busiest.cpuMs, busiest.endedAtMs);
        std::printf("heap in use with the rows read: %.1f MB\n", heapMegabytes);
        std::printf("memory (RSS): %.1f MB before, %.1f MB once listed, %.1f MB with the rows read, %.1f MB after "
                    "returning freed memory\n",
            memoryBefore, memoryListed, memoryAfter, memoryTrimmed);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
