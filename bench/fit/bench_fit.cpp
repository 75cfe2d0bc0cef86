// How close the "Fit in … MB" entries come to their targets, and how much
// faster copying what fits is than encoding it.
//
//   bench_fit [--long]
//
// Makes clips with ffmpeg (moving pictures with grain, stereo sound): 5 s at
// 1080p, 15 s at 480p, 30 s at 720p and 60 s at 360p (with --long instead
// 60 s and 3 minutes at 360p and 10 minutes at 480p, which take most of an
// hour on two cores), and converts each with every
// Fit entry as a row of the program's batch: the same command lines (two
// passes where the encoder takes them), the same check of the output
// against its target and the same encode once more when it is over. Prints
// per clip and entry: the target, the output's size, their ratio, the SSIM
// against the source and whether a second encode was needed. A plan the
// program refuses (target too small) is listed as refused. Then it converts
// one H.264/AAC MKV into MP4 with "Copy when possible" and with H.264 at
// standard quality and prints the time ratio. ffmpeg is the one on PATH.
#include "CommandLineRun.h"
#include "PlainChoices.h"
#include "batch/BatchRows.h"
#include "batch/ConversionPlan.h"
#include "batch/RowCommand.h"
#include "batch/RowEnd.h"
#include "batch/SizeTarget.h"
#include "media/MediaInfoDll.h"
#include "process/ShellWords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

namespace {

struct Clip {
    int seconds;
    QString size;
};

struct TRun {
    quint32 exitCode = 0;
    QByteArray output;
};
TRun RunProgram(const QString& program, const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(program, arguments);
    ffmpeg.closeWriteChannel();
    ffmpeg.waitForFinished(-1);
    const TRun run{ffmpeg.exitStatus() == QProcess::NormalExit ? quint32(ffmpeg.exitCode()) : 255, ffmpeg.readAll()};
    if (run.exitCode != 0)
        std::fprintf(stderr, "%s %s failed:\n%s\n", qPrintable(program), qPrintable(arguments.join(' ')),
                     run.output.right(1500).constData());
    return run;
}

QByteArray Run(const QStringList& arguments) { return RunProgram("ffmpeg", arguments).output; }

QString MakeClip(const QTemporaryDir& folder, const Clip& clip, const QString& codecs, const QString& name)
{
    const QString path = folder.filePath(name);
    Run(QStringList{"-v", "error", "-y", "-f", "lavfi", "-i",
                    QStringLiteral("testsrc2=s=%1:r=25,noise=alls=6:allf=t").arg(clip.size), "-f", "lavfi", "-i",
                    "sine=f=440:r=48000,pan=stereo|c0=c0|c1=c0", "-t", QString::number(clip.seconds)}
        + codecs.split(' ') + QStringList{path});
    return path;
}

// The entry's name is the one a refusal quotes.
TChoices Choices(const QString& entry, const QByteArray& rate)
{
    TChoices choices = PlainChoices();
    choices[VdoBitrate] = {entry, rate};
    return choices;
}

std::optional<QByteArray> Standard(const QByteArray&, const QString&) { return QByteArray("-crf 24 -preset fast"); }

QStringList Arguments(const QString& source, const QByteArray& options, const QString& output)
{
    QStringList arguments{"-v", "error", "-y", "-i", source};
    for (const QByteArray& word : SplitShellWords(options))
        arguments << QString::fromUtf8(word);
    return arguments << output;
}

double Ssim(const QString& output, const QString& source)
{
    const QByteArray log = Run({"-i", output, "-i", source, "-lavfi", "ssim", "-f", "null", "-"});
    const QRegularExpressionMatch all = QRegularExpression("All:([0-9.]+)").match(QString::fromUtf8(log));
    return all.hasMatch() ? all.captured(1).toDouble() : 0;
}

// The converter run as the batch runs it: its exit code.
quint32 RunCommandLine(const QByteArray& commandLine)
{
    const QStringList words = CommandLineWords(commandLine);
    return RunProgram(words.value(0), words.mid(1)).exitCode;
}

// One row through the batch with a size target, as the program converts
// it: its output's size, whether it was encoded a second time and the
// bitrate and SSIM of its last encode; the refusal when the plan refused
// the target.
struct TFitRow {
    qint64 bytes = 0;
    bool encodedAgain = false;
    QByteArray videoBitRate;
    double ssim = 0;
    QString refusal;
};
TFitRow ConvertRow(const QString& source, const TSourceFacts& facts, qint64 target, const QString& outputFolder)
{
    TBatchRows rows;
    TBatchRow row;
    row.source = source;
    rows.Append(row);
    TFitRow fit;
    for (;;) {
        QByteArray command;
        try {
            command = PrepareRowCommand(rows, 0, facts, {outputFolder}, Choices(QStringLiteral("Fit in %1 MB").arg(target / 1000000),
                                                        SizeTargetPrefix + QByteArray::number(target)),
                                        Standard, "ffmpeg");
        } catch (const EChoiceConflict& refused) {
            fit.refusal = QString::fromUtf8(refused.what());
            return fit;
        }
        const QStringList words = CommandLineWords(command);
        fit.videoBitRate = words.value(words.indexOf("-b:v") + 1).toUtf8();
        quint32 exitCode = RunCommandLine(command);
        if (EndsFirstPass(rows, 0, exitCode))
            exitCode = RunCommandLine(rows.SizeAim().secondPass);
        if (EncodesAgainForSize(rows, 0, exitCode)) {
            fit.encodedAgain = true;
            continue;
        }
        const QString output = rows.At(0).output;
        fit.bytes = QFileInfo(output).size();
        fit.ssim = fit.bytes > 0 ? Ssim(output, source) : 0;
        EndRow(rows, 0, exitCode);
        QFile::remove(output);
        return fit;
    }
}


} // namespace

int main(int argc, char* argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication application(argc, argv);
    if (!LoadMediaInfo(MediaInfoLibraryName)) {
        std::fprintf(stderr, "the media-information library did not load\n");
        return 1;
    }
    QTemporaryDir folder;
    const QList<Clip> clips = application.arguments().contains("--long")
        ? QList<Clip>{{60, "640x360"}, {180, "640x360"}, {600, "854x480"}}
        : QList<Clip>{{5, "1920x1080"}, {15, "854x480"}, {30, "1280x720"}, {60, "640x360"}};
    const qint64 targets[] = {10000000, 25000000, 50000000, 100000000, 500000000};
    int rows = 0, secondEncodes = 0, over = 0;
    std::printf("%-16s %-8s %10s %10s %7s %7s %s\n", "clip", "target", "size", "kb/s", "ratio", "SSIM", "");
    for (const Clip& clip : clips) {
        const QString name = QStringLiteral("%1s-%2").arg(clip.seconds).arg(clip.size);
        // A camera-like source: a high bitrate the targets have to squeeze.
        const QString source = MakeClip(folder, clip, "-c:v libx264 -preset veryfast -crf 16 -c:a aac -b:a 192k", name + ".mkv");
        const TSourceFacts facts = ReadSourceFacts(source);
        for (const qint64 target : targets) {
            const TFitRow fit = ConvertRow(source, facts, target, folder.path());
            if (!fit.refusal.isEmpty()) {
                std::printf("%-16s %-8s refused: %s\n", qPrintable(name), qPrintable(Megabytes(target)), qPrintable(fit.refusal));
                continue;
            }
            ++rows;
            secondEncodes += fit.encodedAgain ? 1 : 0;
            over += fit.bytes > target ? 1 : 0;
            std::printf("%-16s %-8s %10lld %10s %7.3f %7.4f %s\n", qPrintable(name), qPrintable(Megabytes(target)), fit.bytes,
                        fit.videoBitRate.constData(), double(fit.bytes) / double(target),
                        fit.ssim, fit.encodedAgain ? "encoded twice" : "");
        }
    }
    std::printf("\n%d rows, %d over the target, %d encoded a second time\n", rows, over, secondEncodes);

    // Copy when possible against encoding, on one H.264/AAC MKV.
    const QString plain = MakeClip(folder, {30, "1280x720"}, "-c:v libx264 -preset ultrafast -c:a aac", "plain.mkv");
    const TSourceFacts facts = ReadSourceFacts(plain);
    TChoices copy = Choices("Standard", "quality:standard");
    copy[VdoCodec] = {"Copy when possible", "copy-when-possible -c:v libx264 -pix_fmt yuv420p"};
    copy[AdoCodec] = {"Copy when possible", "copy-when-possible -c:a aac"};
    const auto timed = [&](const TChoices& choices) {
        QElapsedTimer clock;
        clock.start();
        Run(Arguments(plain, PlanConversion(facts, choices, Standard).arguments, folder.filePath("plain.mp4")));
        return double(clock.elapsed()) / 1000.0;
    };
    const double copied = timed(copy);
    const double encoded = timed(Choices("Standard", "quality:standard"));
    std::printf("30 s 720p H.264/AAC MKV to MP4: copied in %.2f s, encoded in %.2f s, ratio %.4f\n", copied, encoded,
                copied / encoded);
    return over == 0 ? 0 : 2;
}
