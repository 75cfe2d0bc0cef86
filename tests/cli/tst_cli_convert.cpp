// "movarin --convert" run as a process, as from a script or a terminal: on
// clips made with the real ffmpeg, with the real catalogue in its working
// folder and the real ffmpeg beside the program.
#include "Clips.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>

namespace {

struct TRun {
    int exitCode = -1;
    QString out;
    QString errors;
};

class TFolder {
public:
    TFolder()
    {
        const QString catalogue = m_dir.filePath("LibFFmpeg.Dat");
        QFile::copy(qEnvironmentVariable("MOVARIN_DEFAULT_DATABASE"), catalogue);
        QFile::setPermissions(catalogue, QFile::ReadOwner | QFile::WriteOwner);
        QDir(m_dir.path()).mkpath("src");
        QDir(m_dir.path()).mkpath("out");
        QDir(m_dir.path()).mkpath("tmp");
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // The program started in this folder, as the launcher starts it in the
    // working folder.
    void Start(QProcess& process, const QStringList& args, const QString& program = Program()) const
    {
        process.setWorkingDirectory(m_dir.path());
        // Its temporary files go where the test sees them.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", Path("tmp"));
        process.setProcessEnvironment(environment);
        process.start(program, args);
    }
    TRun Run(const QStringList& args, const QString& program = Program()) const
    {
        QProcess process;
        Start(process, args, program);
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }
    static QString Program() { return qEnvironmentVariable("MOVARIN_PROGRAM"); }

private:
    QTemporaryDir m_dir;
};

QString Clip(const TFolder& folder, const QString& name, int seconds = 2)
{
    ClipOptions options;
    options.fileName = name;
    options.seconds = seconds;
    QDir().mkpath(QFileInfo(folder.Path("src/" + name)).path());
    options.width = 160;
    options.height = 120;
    return MakeClip(folder.Path("src"), options);
}

// Lossless moving grain, 8 s at 360p: some 70 MB, far more than a 10 MB
// target, and not smoothed away by an encoder that spends the bits.
QString GrainyClip(const TFolder& folder)
{
    ClipOptions options;
    options.fileName = "grainy.mkv";
    options.seconds = 8;
    options.width = 640;
    options.height = 360;
    options.extraArguments = {"-vf", "noise=alls=30:allf=t", "-preset", "ultrafast", "-qp", "0"};
    return MakeClip(folder.Path("src"), options);
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

QString Show(const TRun& run)
{
    return QStringLiteral("exit %1\n--- out\n%2--- errors\n%3").arg(run.exitCode).arg(run.out, run.errors);
}

// Processes whose command line names the folder: a converter left running.
QStringList ProcessesUsing(const QString& folder)
{
    QStringList found;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        QFile commandLine("/proc/" + entry + "/cmdline");
        if (entry.toLongLong() > 0 && commandLine.open(QIODevice::ReadOnly)
            && commandLine.readAll().contains(folder.toUtf8()))
            found << entry;
    }
    return found;
}

} // namespace

class TestCliConvert : public QObject {
    Q_OBJECT
private slots:
    // Into the output folder, never over a file that is there: progress as
    // plain lines to the pipe, then the outputs and the summary.
    void convertsAndReportsToAPipe()
    {
        TFolder folder;
        Clip(folder, "a.mkv");
        Clip(folder, "b c.avi");
        const QString kept = folder.Path("out/a.mp4");
        QFile keptFile(kept);
        QVERIFY(keptFile.open(QIODevice::WriteOnly));
        keptFile.write("the user's own file");
        keptFile.close();

        const TRun run = folder.Run({"--convert", "--output", "out", "src/a.mkv", "src/b c.avi"});
        QVERIFY2(run.exitCode == 0, qPrintable(Show(run)));
        QVERIFY2(run.out.contains("[1/2] a.mkv 0%\n") && run.out.contains("[2/2] b c.avi 100%\n"), qPrintable(Show(run)));
        QVERIFY2(!run.out.contains('\r') && !run.out.contains('\033'), qPrintable(Show(run)));
        const QString outputs = "Outputs:\n" + folder.Path("out/a (2).mp4") + '\n' + folder.Path("out/b c.mp4") + '\n';
        QVERIFY2(run.out.endsWith(outputs + "2 converted, 0 failed.\n"), qPrintable(Show(run)));
        QVERIFY2(run.errors.isEmpty(), qPrintable(Show(run)));
        QVERIFY(QFileInfo(folder.Path("out/b c.mp4")).size() > 0);
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QCOMPARE(keptFile.readAll(), QByteArray("the user's own file"));
    }

    // The files that cannot be converted fail with their causes on standard
    // error and leave nothing behind; the others are converted.
    void failuresEndWith1()
    {
        TFolder folder;
        Clip(folder, "good.mkv");
        QFile text(folder.Path("src/notes.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no video here\n");
        text.close();

        const TRun run = folder.Run({"--convert", "--output", "out", "src/missing.mkv", "src/notes.txt", "src/good.mkv"});
        QVERIFY2(run.exitCode == 1, qPrintable(Show(run)));
        QVERIFY2(run.errors.contains(folder.Path("src/missing.mkv") + " failed: It is not there."), qPrintable(Show(run)));
        QVERIFY2(run.errors.contains(folder.Path("src/notes.txt") + " failed: It is not a video file."), qPrintable(Show(run)));
        QVERIFY2(run.out.endsWith(folder.Path("out/good.mp4") + "\n1 converted, 2 failed.\n"), qPrintable(Show(run)));
        QCOMPARE(QDir(folder.Path("out")).entryList(QDir::Files), QStringList{"good.mp4"});
    }

    // A folder adds the video files of its whole tree, as in the window, and
    // the outputs go where they are asked to.
    void convertsAFolderTree_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("outputs");
        QTest::newRow("into the output folder") << QStringList{"--output", "out"} << QStringList{"out/a.mp4", "out/b.mp4"};
        QTest::newRow("keeping the folders") << QStringList{"--output", "out", "--keep-folders"}
                                             << QStringList{"out/a.mp4", "out/sub/b.mp4"};
        QTest::newRow("beside the sources") << QStringList{"--beside-source"}
                                            << QStringList{"src/tree/a.mp4", "src/tree/sub/b.mp4"};
    }
    void convertsAFolderTree()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, outputs);
        TFolder folder;
        Clip(folder, "tree/a.mkv");
        Clip(folder, "tree/sub/b.avi");
        QFile text(folder.Path("src/tree/readme.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.close();
        const TRun run = folder.Run(QStringList{"--convert"} + args + QStringList{"src/tree"});
        QVERIFY2(run.exitCode == 0, qPrintable(Show(run)));
        QVERIFY2(run.out.contains("[1/2] a.mkv 0%\n") && run.out.contains("[2/2] b.avi 0%\n"), qPrintable(Show(run)));
        for (const QString& output : outputs)
            QVERIFY2(QFileInfo(folder.Path(output)).size() > 0, qPrintable(output + '\n' + Show(run)));
    }

    // A reader that goes away early ("| head -1") leaves the batch to end as
    // it would have, with no unfinished output.
    void readerGoesAway()
    {
        TFolder folder;
        Clip(folder, "a.mkv", 4);
        Clip(folder, "b.mkv", 4);
        QProcess program;
        folder.Start(program, {"--convert", "--output", "out", "src/a.mkv", "src/b.mkv"});
        QVERIFY(program.waitForReadyRead(60000));
        program.closeReadChannel(QProcess::StandardOutput);
        QVERIFY(program.waitForFinished(120000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(QDir(folder.Path("out")).entryList(QDir::Files), (QStringList{"a.mp4", "b.mp4"}));
    }

    // What a run would use, a setting of this run marked.
    void listsTheChoices()
    {
        TFolder folder;
        const TRun run = folder.Run({"--list-choices", "--set", "Video Size=Up to 480p"});
        QVERIFY2(run.exitCode == 0, qPrintable(Show(run)));
        QVERIFY2(run.out.contains("Video Size:\n") && run.out.contains("  * Up to 480p\n"), qPrintable(Show(run)));
        QVERIFY2(run.out.contains("Sampling Frequency:\n"), qPrintable(Show(run)));
    }

    void usageErrorsEndWith2_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("says");
        QTest::newRow("unknown entry")
            << QStringList{"--convert", "--set", "Video Size=Huge", "src/x.mkv"}
            << QStringList{"\"Huge\"", "\"Up to 720p\"", "\"Same as source\""};
        QTest::newRow("unknown selector") << QStringList{"--convert", "--set", "Colour=Red", "src/x.mkv"}
                                          << QStringList{"\"Video Codec\"", "\"Audio Bitrate\""};
        QTest::newRow("unknown option") << QStringList{"--convert", "--fast", "src/x.mkv"}
                                        << QStringList{"--fast", "--help"};
        QTest::newRow("nothing to convert") << QStringList{"--convert"} << QStringList{"file or folder"};
    }
    void usageErrorsEndWith2()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, says);
        TFolder folder;
        const TRun run = folder.Run(args);
        QVERIFY2(run.exitCode == 2, qPrintable(Show(run)));
        for (const QString& words : says)
            QVERIFY2(run.errors.contains(words), qPrintable(Show(run)));
        QVERIFY(QDir(folder.Path("out")).isEmpty());
    }

    // Nothing can start: no converter beside the program, no catalogue in
    // the working folder, no output folder.
    void nothingCanStartEndsWith3()
    {
        TFolder folder;
        Clip(folder, "clip.mkv");
        const QString alone = folder.Path("program/movarin");
        QVERIFY(QDir().mkpath(folder.Path("program")));
        QVERIFY(QFile::copy(TFolder::Program(), alone));
        TRun run = folder.Run({"--convert", "--output", "out", "src/clip.mkv"}, alone);
        QVERIFY2(run.exitCode == 3 && run.errors.contains("no converter"), qPrintable(Show(run)));

        run = folder.Run({"--convert", "--output", "not-there", "src/clip.mkv"});
        QVERIFY2(run.exitCode == 3 && run.errors.contains("not-there does not exist"), qPrintable(Show(run)));

        QVERIFY(QFile::remove(folder.Path("LibFFmpeg.Dat")));
        run = folder.Run({"--convert", "--output", "out", "src/clip.mkv"});
        QVERIFY2(run.exitCode == 3 && run.errors.contains("no option catalogue"), qPrintable(Show(run)));
        QVERIFY2(!QFile::exists(folder.Path("LibFFmpeg.Dat")), "an empty catalogue was made");
        QVERIFY(QDir(folder.Path("out")).isEmpty());
    }

    // On a terminal the file's progress is one line rewritten in place.
    void oneUpdatingLineOnATerminal()
    {
        TFolder folder;
        Clip(folder, "clip.mkv");
        // script(1) gives the program a terminal of its own.
        QString command = QStringLiteral("'%1' --convert --output out src/clip.mkv").arg(TFolder::Program());
        const TRun run = folder.Run({"-qec", command, "/dev/null"}, "script");
        QVERIFY2(run.exitCode == 0, qPrintable(Show(run)));
        QVERIFY2(run.out.contains("\r\033[K[1/1] clip.mkv 0%"), qPrintable(Show(run)));
        QVERIFY2(run.out.contains("\r\033[K[1/1] clip.mkv 100%"), qPrintable(Show(run)));
        QVERIFY2(run.out.contains("1 converted, 0 failed."), qPrintable(Show(run)));
    }

    // "Fit in 10 MB" on a clip of far more: two passes bring the output
    // close under its target, the file's percentage climbs through both,
    // and their log is gone afterwards.
    void fitsItsTargetInTwoPasses()
    {
        TFolder folder;
        GrainyClip(folder);
        const TRun run =
            folder.Run({"--convert", "--output", "out", "--set", "Video Bitrate=Fit in 10 MB", "src/grainy.mkv"});
        QVERIFY2(run.exitCode == 0, qPrintable(Show(run)));
        const qint64 bytes = QFileInfo(folder.Path("out/grainy.mp4")).size();
        QVERIFY2(bytes <= 10000000 && bytes >= 8500000, qPrintable(QStringLiteral("%1 bytes").arg(bytes)));
        QList<int> percents;
        static const QRegularExpression progress("^\\[1/1\\] grainy.mkv (\\d+)%$", QRegularExpression::MultilineOption);
        for (auto match = progress.globalMatch(run.out); match.hasNext();)
            percents << match.next().captured(1).toInt();
        QVERIFY2(percents.size() >= 5 && percents.contains(50) && percents.last() == 100, qPrintable(Show(run)));
        QVERIFY2(std::is_sorted(percents.begin(), percents.end()), qPrintable(Show(run)));
        QCOMPARE(Entries(folder.Path("tmp")), QStringList());
    }

    // Stopped in the first pass, nothing is left: no output, no pass log,
    // no converter.
    void stopInTheFirstPass()
    {
        TFolder folder;
        GrainyClip(folder);
        QProcess program;
        folder.Start(program, {"--convert", "--output", "out", "--set", "Video Bitrate=Fit in 10 MB", "src/grainy.mkv"});
        QVERIFY(program.waitForStarted());
        const auto logWritten = [&] {
            for (const QString& passes : Entries(folder.Path("tmp")))
                for (const QString& log : Entries(folder.Path("tmp/" + passes)))
                    if (QFileInfo(folder.Path("tmp/" + passes + '/' + log)).size() > 0)
                        return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(logWritten(), 60000);
        QVERIFY(program.state() == QProcess::Running);
        ::kill(program.processId(), SIGTERM);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 128 + SIGTERM);
        QCOMPARE(Entries(folder.Path("out")), QStringList());
        QCOMPARE(Entries(folder.Path("tmp")), QStringList());
        QCOMPARE(ProcessesUsing(folder.Path("src")), QStringList());
    }

    // Ctrl+C or SIGTERM: the converter stops, its unfinished output goes,
    // the status tells the signal, and no child is left.
    void stopBySignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void stopBySignal()
    {
        QFETCH(int, signal);
        TFolder folder;
        ClipOptions options;
        options.fileName = "long.mkv";
        options.seconds = 40;
        options.extraArguments = {"-preset", "ultrafast"};
        MakeClip(folder.Path("src"), options);
        QProcess program;
        folder.Start(program, {"--convert", "--output", "out", "--set", "Video Codec=H.264", "src/long.mkv"});
        QVERIFY(program.waitForStarted());
        const QString output = folder.Path("out/long.mp4");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(output).size() > 0, 60000);
        QVERIFY(program.state() == QProcess::Running);
        ::kill(program.processId(), signal);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 128 + signal);
        QVERIFY2(!QFile::exists(output), "the unfinished output is left");
        QCOMPARE(ProcessesUsing(folder.Path("out")), QStringList());
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        QVERIFY2(out.endsWith("0 converted, 0 failed, stopped before the end.\n"), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TestCliConvert)
#include "tst_cli_convert.moc"
