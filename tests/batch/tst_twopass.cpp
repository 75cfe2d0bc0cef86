// Encoding for a size target in two passes, run by the real ffmpeg on small
// generated clips: the encoders said to take two passes write their log in
// the first, the second reads it and sees the same frames whatever the
// container and frame rate, and a row's start plans the passes as the batch
// runs them.
#include "Clips.h"
#include "CommandLineRun.h"
#include "PlainChoices.h"
#include "batch/BatchRows.h"
#include "batch/RowCommand.h"
#include "batch/SourceReader.h"
#include "batch/TwoPass.h"
#include "media/MediaInfoDll.h"
#include "process/ShellWords.h"

#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

qint64 BytesUnder(const QString& folder)
{
    qint64 bytes = 0;
    for (QDirIterator files(folder, QDir::Files); files.hasNext();)
        bytes += QFileInfo(files.next()).size();
    return bytes;
}

TChoices FitIn10MB(const QByteArray& codec = "-c:v libx264 -pix_fmt yuv420p")
{
    TChoices choices = PlainChoices();
    choices[VdoCodec] = {"codec", codec};
    choices[VdoBitrate] = {"Fit in 10 MB", "size:10000000"};
    return choices;
}

} // namespace

Q_DECLARE_METATYPE(TChoices)

class TestTwoPass : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    QString ffmpeg;
    QByteArray encoders;
    QString clip;

private slots:
    void initTestCase()
    {
        ffmpeg = QStandardPaths::findExecutable("ffmpeg");
        QVERIFY(!ffmpeg.isEmpty());
        QVERIFY(LoadMediaInfo(MediaInfoLibraryName));
        encoders = runTool(ffmpeg, {"-hide_banner", "-encoders"}).output;
        ClipOptions options;
        options.fileName = "clip.mkv";
        options.seconds = 2;
        options.width = 160;
        options.height = 120;
        clip = MakeClip(folder.path(), options);
    }

    // The converter's wrappers of these encoders take the pass options: the
    // first pass leaves a log. Its wrapper of SVT-AV1 ignores them, which is
    // why that encoder keeps one pass.
    void firstPassWritesTheLogWhereTheEncoderTakesIt_data()
    {
        QTest::addColumn<QString>("encoder");
        for (const char* encoder : {"libx264", "libx265", "mpeg4", "libvpx-vp9", "libsvtav1"})
            QTest::newRow(encoder) << QString::fromLatin1(encoder);
    }
    void firstPassWritesTheLogWhereTheEncoderTakesIt()
    {
        QFETCH(QString, encoder);
        if (!encoders.contains(' ' + encoder.toUtf8() + ' '))
            QSKIP("this ffmpeg has no such encoder");
        QTemporaryDir log;
        const QByteArray options = "-map 0:V:0? -map 0:a? -c:v " + encoder.toUtf8() + " -b:v 200k -c:a aac -f matroska";
        const TPassCommands passes = TwoPassCommandLines(ffmpeg.toUtf8(), clip.toUtf8(), options,
                                                         folder.filePath(encoder + ".mkv").toUtf8(), encoder,
                                                         QFile::encodeName(log.filePath("pass")));
        const ToolResult first = runCommandLine(passes.first);
        QVERIFY2(first.succeeded(), first.output.right(1500).constData());
        QCOMPARE(BytesUnder(log.path()) > 0, TakesTwoPasses(encoder));
        if (!TakesTwoPasses(encoder))
            return;
        const ToolResult second = runCommandLine(passes.second);
        QVERIFY2(second.succeeded(), second.output.right(1500).constData());
        QVERIFY(QFileInfo(folder.filePath(encoder + ".mkv")).size() > 0);
    }

    // MP4 keeps a constant frame rate by repeating or dropping frames, the
    // first pass's null output takes every frame as it comes: both passes
    // must still see the same frames, or the second fails on its log.
    void bothPassesSeeTheSameFrames_data()
    {
        QTest::addColumn<QByteArray>("container");
        QTest::addColumn<QByteArray>("frameRate");
        QTest::newRow("MP4") << QByteArray("-f mp4") << QByteArray();
        QTest::newRow("MKV") << QByteArray("-f matroska") << QByteArray();
        QTest::newRow("MP4 at 30 frames a second") << QByteArray("-f mp4") << QByteArray("-r 30");
        QTest::newRow("MKV at 30 frames a second") << QByteArray("-f matroska") << QByteArray("-r 30");
    }
    void bothPassesSeeTheSameFrames()
    {
        QFETCH(QByteArray, container);
        QFETCH(QByteArray, frameRate);
        // Sound that starts before the picture makes MP4 repeat a frame.
        const QString source = folder.filePath("early sound.mkv");
        if (!QFile::exists(source))
            QVERIFY(runTool(ffmpeg, {"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=160x120:r=25", "-f", "lavfi", "-i",
                                     "sine=r=44100", "-t", "2", "-c:v", "libx264", "-c:a", "aac", source})
                        .succeeded());
        TChoices choices = FitIn10MB();
        choices[VdoFps] = {"rate", frameRate};
        choices[Container] = {"container", container};
        const TConversionPlan plan = PlanConversion(ReadSourceFacts(source), choices, FastQuality);
        QTemporaryDir log;
        const QString output = folder.filePath(QStringLiteral("same frames %1.out").arg(QTest::currentDataTag()));
        const TPassCommands passes = TwoPassCommandLines(ffmpeg.toUtf8(), source.toUtf8(), plan.arguments,
                                                         output.toUtf8(), plan.videoEncoder,
                                                         QFile::encodeName(log.filePath("pass")));
        const ToolResult first = runCommandLine(passes.first);
        QVERIFY2(first.succeeded(), first.output.right(1500).constData());
        const ToolResult second = runCommandLine(passes.second);
        QVERIFY2(second.succeeded() && !second.output.contains("more frames than"), second.output.right(1500).constData());
        QVERIFY(QFileInfo(output).size() > 0);
    }

    // A row's start plans both passes, each with the row's own log in a
    // private folder; encoded once more, the second pass alone reads the
    // same log again; the log goes with the row's size target.
    void rowStartPlansThePasses()
    {
        QTemporaryDir outputs;
        TBatchRows rows;
        TBatchRow row;
        row.source = clip;
        rows.Append(row);
        const TSourceFacts facts = ReadSourceFacts(clip);
        const QByteArray first =
            PrepareRowCommand(rows, 0, facts, {outputs.path()}, FitIn10MB(), FastQuality, ffmpeg.toUtf8());
        const TSizeAim& aim = rows.SizeAim();
        QCOMPARE(aim.stage, (TPassStage{1, 2}));
        QVERIFY(aim.passLog && aim.passLog->isValid());
        const QString logFolder = aim.passLog->path();
        const QByteArray log = QFile::encodeName(aim.passLog->filePath("pass"));
        QVERIFY(!logFolder.startsWith(outputs.path()));
        QVERIFY2(first.contains("-pass 1 -passlogfile " + QuoteShellWord(log)) && first.endsWith(" -f null -"), first);
        QVERIFY2(aim.secondPass.contains("-pass 2 -passlogfile " + QuoteShellWord(log))
                     && aim.secondPass.endsWith(QuoteShellWord(rows.At(0).output.toUtf8())),
                 aim.secondPass);

        rows.SizeAim().aim = 9000000;
        rows.SizeAim().encodeAgain = true;
        const QByteArray again =
            PrepareRowCommand(rows, 0, facts, {outputs.path()}, FitIn10MB(), FastQuality, ffmpeg.toUtf8());
        QCOMPARE(aim.stage, TPassStage{});
        QVERIFY2(again.contains("-pass 2 -passlogfile " + QuoteShellWord(log)), again);
        QVERIFY(aim.secondPass.isEmpty());

        rows.SizeAim() = {};
        QVERIFY(!QFileInfo::exists(logFolder));
    }

    // One pass where two cannot help: an encoder that takes no passes, or
    // a bitrate without a size target.
    void otherRowsKeepOnePass_data()
    {
        QTest::addColumn<TChoices>("choices");
        QTest::newRow("SVT-AV1") << FitIn10MB("-c:v libsvtav1");
        TChoices fixed = FitIn10MB();
        fixed[VdoBitrate] = {"300 kb/s", "-b:v 300k"};
        QTest::newRow("fixed bitrate") << fixed;
    }
    void otherRowsKeepOnePass()
    {
        QFETCH(TChoices, choices);
        QTemporaryDir outputs;
        TBatchRows rows;
        TBatchRow row;
        row.source = clip;
        rows.Append(row);
        const QByteArray command =
            PrepareRowCommand(rows, 0, ReadSourceFacts(clip), {outputs.path()}, choices, FastQuality, ffmpeg.toUtf8());
        QVERIFY2(!command.contains("-pass") && command.endsWith(QuoteShellWord(rows.At(0).output.toUtf8())), command);
        QCOMPARE(rows.SizeAim().stage, TPassStage{});
        QVERIFY(!rows.SizeAim().passLog);
    }
};

QTEST_GUILESS_MAIN(TestTwoPass)
#include "tst_twopass.moc"
