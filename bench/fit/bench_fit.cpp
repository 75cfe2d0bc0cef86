// How close the "Fit in … MB" entries come to their targets, and how much
// faster copying what fits is than encoding it.
//
//   bench_fit [--long]
//
// Makes clips with ffmpeg (moving pictures with grain, stereo sound): 5 s at
// 1080p, 30 s at 720p, 60 s at 360p (with --long also 10 minutes at 720p),
// plans each with every Fit entry as the program does, runs ffmpeg with
// that command line, encodes once more when the output is over its target
// (as the program does), and prints per clip and entry: the target, the
// output's size, their ratio, the SSIM against the source and whether a
// second encode was needed. A plan the program refuses (target too small)
// is listed as refused. Then it converts one H.264/AAC MKV into MP4 with
// "Copy when possible" and with H.264 at standard quality and prints the
// time ratio. ffmpeg is the one on PATH.
#include "PlainChoices.h"
#include "batch/ConversionPlan.h"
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

QByteArray Run(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", arguments);
    ffmpeg.closeWriteChannel();
    ffmpeg.waitForFinished(-1);
    const QByteArray output = ffmpeg.readAll();
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        std::fprintf(stderr, "ffmpeg %s failed:\n%s\n", qPrintable(arguments.join(' ')), output.right(1500).constData());
    return output;
}

QString MakeClip(const QTemporaryDir& folder, const Clip& clip, const QString& codecs, const QString& name)
{
    const QString path = folder.filePath(name);
    Run(QStringList{"-v", "error", "-y", "-f", "lavfi", "-i",
                    QStringLiteral("testsrc2=s=%1:r=25,noise=alls=6:allf=t").arg(clip.size), "-f", "lavfi", "-i",
                    "sine=f=440:r=48000,pan=stereo|c0=c0|c1=c0", "-t", QString::number(clip.seconds)}
        + codecs.split(' ') + QStringList{path});
    return path;
}

TChoices Choices(const QByteArray& rate)
{
    TChoices choices = PlainChoices();
    choices[VdoBitrate] = {"rate", rate};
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
    QList<Clip> clips{{5, "1920x1080"}, {30, "1280x720"}, {60, "640x360"}};
    if (application.arguments().contains("--long"))
        clips << Clip{600, "1280x720"};
    const qint64 targets[] = {10000000, 25000000, 50000000, 100000000, 500000000};
    int rows = 0, secondEncodes = 0, over = 0;
    std::printf("%-16s %-8s %10s %10s %7s %7s %s\n", "clip", "target", "size", "kb/s", "ratio", "SSIM", "");
    for (const Clip& clip : clips) {
        const QString name = QStringLiteral("%1s-%2").arg(clip.seconds).arg(clip.size);
        // A camera-like source: a high bitrate the targets have to squeeze.
        const QString source = MakeClip(folder, clip, "-c:v libx264 -preset veryfast -crf 16 -c:a aac -b:a 192k", name + ".mkv");
        const TSourceFacts facts = ReadSourceFacts(source);
        for (const qint64 target : targets) {
            QByteArray rate = SizeTargetPrefix + QByteArray::number(target);
            TConversionPlan plan;
            try {
                plan = PlanConversion(facts, Choices(rate), Standard);
            } catch (const EChoiceConflict& refused) {
                std::printf("%-16s %-8s refused: %s\n", qPrintable(name), qPrintable(Megabytes(target)), refused.what());
                continue;
            }
            const QString output = folder.filePath("out.mp4");
            Run(Arguments(source, plan.arguments, output));
            qint64 bytes = QFileInfo(output).size();
            const TSizeCheck check = CheckOutputSize(target, bytes, target, false);
            bool again = false;
            if (check.verdict == TSizeCheck::TVerdict::EncodeAgain) {
                again = true;
                ++secondEncodes;
                plan = PlanConversion(facts, Choices(SizeTargetPrefix + QByteArray::number(check.aim)), Standard);
                Run(Arguments(source, plan.arguments, output));
                bytes = QFileInfo(output).size();
            }
            ++rows;
            over += bytes > target ? 1 : 0;
            const QList<QByteArray> words = SplitShellWords(plan.arguments);
            std::printf("%-16s %-8s %10lld %10s %7.3f %7.4f %s\n", qPrintable(name), qPrintable(Megabytes(target)), bytes,
                        words.value(words.indexOf("-b:v") + 1).constData(), double(bytes) / double(target),
                        Ssim(output, source), again ? "encoded twice" : "");
        }
    }
    std::printf("\n%d rows, %d over the target, %d encoded a second time\n", rows, over, secondEncodes);

    // Copy when possible against encoding, on one H.264/AAC MKV.
    const QString plain = MakeClip(folder, {30, "1280x720"}, "-c:v libx264 -preset ultrafast -c:a aac", "plain.mkv");
    const TSourceFacts facts = ReadSourceFacts(plain);
    TChoices copy = Choices("quality:standard");
    copy[VdoCodec] = {"Copy when possible", "copy-when-possible -c:v libx264 -pix_fmt yuv420p"};
    copy[AdoCodec] = {"Copy when possible", "copy-when-possible -c:a aac"};
    const auto timed = [&](const TChoices& choices) {
        QElapsedTimer clock;
        clock.start();
        Run(Arguments(plain, PlanConversion(facts, choices, Standard).arguments, folder.filePath("plain.mp4")));
        return double(clock.elapsed()) / 1000.0;
    };
    const double copied = timed(copy);
    const double encoded = timed(Choices("quality:standard"));
    std::printf("30 s 720p H.264/AAC MKV to MP4: copied in %.2f s, encoded in %.2f s, ratio %.4f\n", copied, encoded,
                copied / encoded);
    return over == 0 ? 0 : 2;
}
