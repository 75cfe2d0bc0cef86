// The command line a plan gives, run by the real ffmpeg on small generated
// sources of awkward shapes and sound: what comes out must be what the
// choices and the source promise.
#include "CommandLineRun.h"
#include "MediaProbe.h"
#include "PlainChoices.h"
#include "ToolRun.h"
#include "batch/CommandLine.h"
#include "batch/ConversionPlan.h"
#include "media/MediaInfoDll.h"
#include "process/ShellWords.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Sources last one second each, so every generated file stays small; %1 takes the picture size as
// WIDTHxHEIGHT, for example 640x465 in the first row.
const QString Picture = QStringLiteral("-f lavfi -i testsrc2=size=%1:rate=25:duration=1");
// %1 takes the sampling rate in Hz; the sine source gives one channel unless a row adds -ac, which
// is why the single-track rows expect {1}.
const QString Sine = QStringLiteral("-f lavfi -i sine=frequency=440:sample_rate=%1:duration=1");

// One data row: how to make the source, which entries to lay over the plain choices, and what the
// probed out.mp4 must show. Picture size and aspect are always compared, while an empty channels
// list and a zero subtitles count demand no sound or subtitle track at all.
struct Case {
    QString source;             // ffmpeg arguments that make the source, its file last
    // Each pair replaces the plain entry at that option kind; an empty list plans with the plain
    // choices alone.
    QList<QPair<int, TChoice>> choices; // by option kind
    int width = 0;              // expected picture, 0 for none
    int height = 0;
    // Compared as a ratio within 1 percent: 16.0 / 9 = 1.778 accepts a probed aspect from about
    // 1.760 to 1.796.
    double displayAspect = 0;
    QList<int> channels {};       // per sound track
    // Checked only for track indices below its size, so an empty list leaves every rate unchecked.
    QList<int> samplingRates {};  // per sound track, when checked
    int subtitles = 0;
    // When set, the made file goes through ffmpeg again with these arguments into this second
    // file, which then becomes the source the plan reads.
    QString rewrap {}; // ffmpeg arguments that wrap the made file anew, its file last
};

} // namespace

Q_DECLARE_METATYPE(Case)

class TestConversionFFmpeg : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    QString ffmpeg;
    QString ffprobe;

private slots:
    // Runs once before every row: both tools must be found on the search path, and the media info
    // library is loaded here before any row reads source facts.
    void initTestCase()
    {
        ffmpeg = QStandardPaths::findExecutable("ffmpeg");
        ffprobe = QStandardPaths::findExecutable("ffprobe");
        QVERIFY(!ffmpeg.isEmpty() && !ffprobe.isEmpty());
        QVERIFY(LoadMediaInfo(MediaInfoLibraryName));
    }

    void outputKeepsWhatTheSourceAndChoicesPromise_data()
    {
        QTest::addColumn<Case>("conversion");
        const auto picture = [](const char* size) { return Picture.arg(QLatin1String(size)); };
        const TChoice upTo720{"Up to 720p", "fit:1280x720"};
        // 465 is odd, so the height drops to 464 while the width stays 640; the aspect check
        // passes because 640 / 464 is within 1 percent of 640 / 465.
        QTest::newRow("odd height is rounded, shape kept")
            << Case{picture("640x465") + " odd.mkv", {}, 640, 464, 640.0 / 465};
        // The shown size is 576 * 16 / 9 = 1024 by 576, which fits the 1280x720 box, so the stored
        // 720x576 and its 16:9 display aspect stay as they are.
        QTest::newRow("anamorphic PAL wide fits 720p as it is")
            << Case{picture("720x576") + " -aspect 16:9 -c:v mpeg2video wide.mpg", {{VdoSize, upTo720}}, 720, 576, 16.0 / 9};
        // The shown 1024x576 is too tall for 480 lines: 480 * 16 / 9 = 853.3 rounds to 854, so the
        // output is stored 854x480 with square pixels.
        QTest::newRow("anamorphic into a smaller box gets square pixels")
            << Case{picture("720x576") + " -aspect 16:9 -c:v mpeg2video wide.mpg", {{VdoSize, {"Up to 480p", "fit:854x480"}}},
                    854, 480, 16.0 / 9};
        // The height limits: 720 lines give 1440 * 720 / 1080 = 960 wide.
        QTest::newRow("4:3 HD fits 720p without stretching")
            << Case{picture("1440x1080") + " four-three.mp4", {{VdoSize, upTo720}}, 960, 720, 4.0 / 3};
        QTest::newRow("16:9 HD into 720p") << Case{picture("1920x1080") + " hd.mp4", {{VdoSize, upTo720}}, 1280, 720, 16.0 / 9};
        QTest::newRow("a small picture never grows")
            << Case{picture("176x144") + " small.mp4", {{VdoSize, {"Up to 1080p", "fit:1920x1080"}}}, 176, 144, 176.0 / 144};
        // 1920 lines shrink to 720, and 1080 * 720 / 1920 = 405 is rounded to the even 406.
        QTest::newRow("portrait phone picture")
            << Case{picture("1080x1920") + " portrait.mp4", {{VdoSize, upTo720}}, 406, 720, 1080.0 / 1920};
        // Only a copy keeps the turn that the metadata asks for.
        QTest::newRow("turned by its metadata")
            << Case{picture("1280x720") + " flat.mp4", {{VdoSize, upTo720}}, 406, 720, 720.0 / 1280, {}, {}, 0,
                    "-c copy -metadata:s:v:0 rotate=90 turned.mov"};
        QTest::newRow("MP3 asked for 5.1 gets stereo")
            << Case{picture("320x240") + ' ' + Sine.arg(48000) + " -ac 6 -c:a aac six.mp4",
                    {{AdoCodec, {"MP3", "-c:a libmp3lame"}}, {AdoChannels, {"5.1 surround", "-ac 6"}}},
                    320, 240, 4.0 / 3, {2}};
        QTest::newRow("MP3 on 5.1 as the source gets stereo")
            << Case{picture("320x240") + ' ' + Sine.arg(48000) + " -ac 6 -c:a aac six.mp4",
                    {{AdoCodec, {"MP3", "-c:a libmp3lame"}}}, 320, 240, 4.0 / 3, {2}};
        // The three maps take the picture and both sines as separate tracks, one made mono and one
        // 6 channels; with no choices, each track must keep its own channels and rate.
        QTest::newRow("every sound track with its own channels")
            << Case{picture("320x240") + ' ' + Sine.arg(48000) + ' ' + Sine.arg(44100)
                        + " -map 0 -map 1 -map 2 -ac:a:0 1 -ac:a:1 6 -c:a aac two-tracks.mkv",
                    {}, 320, 240, 4.0 / 3, {1, 6}, {48000, 44100}};
        QTest::newRow("Opus asked for 44.1 kHz runs at 48")
            << Case{picture("320x240") + ' ' + Sine.arg(44100) + " -c:a aac cd.mp4",
                    {{AdoCodec, {"Opus", "-c:a libopus"}}, {AdoFreq, {"44100 Hz (CD)", "-ar 44100"}}},
                    320, 240, 4.0 / 3, {1}, {48000}};
        QTest::newRow("AC-3 on 22.05 kHz as the source runs at 32")
            << Case{picture("320x240") + ' ' + Sine.arg(22050) + " -c:a aac low.mp4",
                    {{AdoCodec, {"AC-3 (Dolby)", "-c:a ac3"}}}, 320, 240, 4.0 / 3, {1}, {32000}};
        // The .srt word becomes a path in the temporary folder in the test body; its cue becomes
        // the one subtitle track expected in out.mp4.
        QTest::newRow("text subtitles become MP4 text")
            << Case{picture("320x240") + " -i subtitles.srt -c:s srt subtitled.mkv", {}, 320, 240, 4.0 / 3, {}, {}, 1};
    }
    void outputKeepsWhatTheSourceAndChoicesPromise()
    {
        QFETCH(Case, conversion);
        // Written for every row, as the .srt any source row may name; its single cue, 0 to 0.9 s,
        // lies inside the one-second picture.
        QFile subtitles(folder.filePath("subtitles.srt"));
        QVERIFY(subtitles.open(QIODevice::WriteOnly));
        subtitles.write("1\n00:00:00,000 --> 00:00:00,900\nHello\n");
        subtitles.close();
        // The argument strings hold no quoted words, so splitting on single blanks is enough; the
        // last word is the file name, made a path in the temporary folder.
        QStringList make = conversion.source.split(' ');
        QString source = folder.filePath(make.takeLast());
        for (QString& word : make)
            if (word.endsWith(".srt"))
                word = folder.filePath(word);
        // -y lets rows that reuse a file name, such as wide.mpg and six.mp4, overwrite the earlier
        // row's file.
        const ToolResult made = runTool(ffmpeg, QStringList{"-v", "error", "-y"} + make + QStringList{source});
        QVERIFY2(made.succeeded(), made.output.constData());
        if (!conversion.rewrap.isEmpty()) {
            QStringList rewrap = conversion.rewrap.split(' ');
            const QString rewrapped = folder.filePath(rewrap.takeLast());
            const ToolResult wrapped =
                runTool(ffmpeg, QStringList{"-v", "error", "-y", "-i", source} + rewrap + QStringList{rewrapped});
            QVERIFY2(wrapped.succeeded(), wrapped.output.constData());
            source = rewrapped;
        }

        TChoices choices = PlainChoices();
        for (const auto& [kind, choice] : conversion.choices)
            choices[kind] = choice;
        const TConversionPlan plan = PlanConversion(ReadSourceFacts(source), choices, FastQuality);
        const QString output = folder.filePath("out.mp4");
        // Removed first so that the probe can only see what this row's conversion wrote.
        QFile::remove(output);
        // The plan's arguments go through the same joining and word splitting as a real run, and
        // the first word, the program, is dropped because runTool takes it separately.
        const QByteArray commandLine = JoinCommandLine(ffmpeg.toUtf8(), source.toUtf8(), plan.arguments, output.toUtf8());
        const ToolResult converted = runTool(ffmpeg, CommandLineWords(commandLine).mid(1));
        QVERIFY2(converted.succeeded(), (commandLine + '\n' + converted.output.right(2000)).constData());

        const ProbedFile result = probeMediaFile(ffprobe, output);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        const QList<ProbedStream> pictures = result.streamsOfType("video");
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures[0].width, conversion.width);
        QCOMPARE(pictures[0].height, conversion.height);
        QVERIFY2(qAbs(pictures[0].displayAspect / conversion.displayAspect - 1) < 0.01,
                 qPrintable(QString::number(pictures[0].displayAspect)));
        const QList<ProbedStream> sound = result.streamsOfType("audio");
        QCOMPARE(sound.size(), conversion.channels.size());
        for (qsizetype track = 0; track < sound.size(); ++track) {
            QCOMPARE(sound[track].channels, conversion.channels[track]);
            if (track < conversion.samplingRates.size())
                QCOMPARE(sound[track].sampleRate, conversion.samplingRates[track]);
        }
        QCOMPARE(result.streamsOfType("subtitle").size(), conversion.subtitles);
    }

    // Combed frames are deinterlaced; progressive frames pass the chain
    // untouched.
    void onlyCombedPicturesAreDeinterlaced()
    {
        const QString combed = folder.filePath("combed.mp4");
        const QString progressive = folder.filePath("progressive.mp4");
        // Both files come from the same moving bars at 50 frames a second over two seconds:
        // interlace=scan=tff weaves each pair of frames into one combed frame, while framestep=2
        // keeps every second frame whole, so both hold 25 frames a second of the same motion.
        for (const auto& [path, filter] : {std::pair{combed, QString("interlace=scan=tff")}, {progressive, QString("framestep=2")}}) {
            const ToolResult made = runTool(ffmpeg, {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                     "smptehdbars=size=720x576:rate=50,rotate=a=t:c=black", "-t", "2",
                                                     "-vf", filter, "-c:v", "libx264", "-crf", "10", path});
            QVERIFY2(made.succeeded(), made.output.constData());
        }
        // The chain is whatever follows -vf in the plan made for the combed file with the plain
        // choices, and the same chain is then applied to both files.
        const QList<QByteArray> words = SplitShellWords(PlanConversion(ReadSourceFacts(combed), PlainChoices(), FastQuality).arguments);
        const QString chain = QString::fromUtf8(words.value(words.indexOf("-vf") + 1));
        // framemd5 writes one hash per decoded frame to standard output, so equal texts mean
        // identical frames in the same number.
        const auto frames = [&](const QString& path, const QStringList& filters) {
            return runToolForOutput(ffmpeg, QStringList{"-v", "error", "-i", path} + filters + QStringList{"-f", "framemd5", "-"})
                .output;
        };
        QCOMPARE(frames(progressive, {"-vf", chain}), frames(progressive, {}));
        const QByteArray deinterlaced = frames(combed, {"-vf", chain});
        // The chain must give exactly what bwdif gives when it deinterlaces every frame with one
        // frame out for each frame in.
        QCOMPARE(deinterlaced, frames(combed, {"-vf", "bwdif=mode=send_frame:deint=all"}));
    }
};

QTEST_GUILESS_MAIN(TestConversionFFmpeg)
#include "tst_conversion_ffmpeg.moc"
