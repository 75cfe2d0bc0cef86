// Rows with a size target, through the window and a stand-in converter that
// writes outputs of a chosen size: each encode runs in two passes, the row's
// progress over both; an output over its target is encoded once more,
// aiming lower; one still over fails with its size and the target; an
// output that fits completes. The pass log goes with the row, however it
// ends.
#include "BatchWindowSetup.h"
#include "Clips.h"
#include "ProcessState.h"
#include "ProgramFixture.h"
#include "components/JvComboBox.h"
#include "tst_batch_support.h"

#include <QToolButton>
#include <QtTest>

namespace {

// A clip that plays, padded past the target: the library still reads its
// playing time, and the file takes what the padding makes it take.
QByteArray PlayableOfSize(qint64 bytes)
{
    QByteArray output = ScriptedConverter::PlayableOutput();
    return output + QByteArray(bytes - output.size(), '\0');
}

qint64 VideoKilobits(const QList<QByteArray>& arguments)
{
    return arguments.value(arguments.indexOf("-b:v") + 1).chopped(1).toLongLong();
}

QByteArray ArgumentAfter(const QList<QByteArray>& arguments, const QByteArray& option)
{
    return arguments.value(arguments.indexOf(option) + 1);
}

// The private folder of the pass log a run was given.
QString PassLogFolder(const QList<QByteArray>& arguments)
{
    return QFileInfo(QFile::decodeName(ArgumentAfter(arguments, "-passlogfile"))).path();
}

} // namespace

class TestBatchFit : public QObject, BatchWindowSetup {
    Q_OBJECT

    void chooseFitIn10MB()
    {
        auto* rate = window->findChild<TJvComboBox*>("JvCmbVdo2");
        rate->setCurrentIndex(rate->findText("Fit in 10 MB"));
        QVERIFY(rate->currentIndex() >= 0);
    }

    void addLongerClip()
    {
        ClipOptions options;
        options.fileName = "film.mkv";
        // Lossless, so that its own bitrate is above what the target leaves.
        options.seconds = 60;
        options.width = 1280;
        options.height = 720;
        options.extraArguments = {"-preset", "ultrafast", "-qp", "0"};
        AddRow(window, MakeClip(files->path(), options));
    }

    // A short clip: its row plays 4 s.
    void addShortClip()
    {
        ClipOptions options;
        options.fileName = "short.mkv";
        AddRow(window, MakeClip(files->path(), options));
    }

    qint64 converterPid(int run) const { return converter->Read(QStringLiteral("pid.%1").arg(run)).trimmed().toLongLong(); }

private slots:
    void initTestCase() { ScriptedConverter::Install(); }
    void init()
    {
        StartWindow();
        window->JvEditDir->setText(files->path());
    }
    void cleanup()
    {
        if (fixture)
            EndWindow();
    }

    void outputOverItsTargetTwiceFails()
    {
        chooseFitIn10MB();
        addLongerClip();
        converter->Put("output", PlayableOfSize(10500000));
        converter->Put("release");
        Press(window, "ConvFileBtn");
        QTRY_COMPARE(ButtonsEnabled(window), Idle);
        // Two passes, then the second pass once more on the same log.
        QCOMPARE(converter->Runs(), 3);
        QCOMPARE(Marks(window), QList<int>{TImageList::ConversionFailed});
        QVERIFY2(RowStatus(window, 0).startsWith(
                     "The output takes 10.50 MB, over its 10 MB target even when encoded a second time."),
                 qPrintable(RowStatus(window, 0)));
        // Never left behind under a name that passes for a fitting output.
        QVERIFY(!QFile::exists(files->filePath("film.mp4")));
        QVERIFY(!QFileInfo::exists(PassLogFolder(converter->Arguments(1))));
        QCOMPARE(ErrorTexts(fixture->Shown), QStringList());
    }

    void secondEncodeAimsLowerAndCompletes()
    {
        chooseFitIn10MB();
        addLongerClip();
        converter->Put("output", PlayableOfSize(11000000));
        converter->Put("release.1");
        converter->Put("release.2");
        Press(window, "ConvFileBtn");
        QTRY_COMPARE(converter->Runs(), 3);
        converter->Put("output", PlayableOfSize(9000000));
        converter->Put("release.3");
        QTRY_COMPARE(ButtonsEnabled(window), Idle);
        QCOMPARE(Marks(window), QList<int>{TImageList::Converted});
        // The second pass alone, on the log of the first encode's first pass.
        const QList<QByteArray> again = converter->Arguments(3);
        QCOMPARE(ArgumentAfter(again, "-pass"), QByteArray("2"));
        QCOMPARE(ArgumentAfter(again, "-passlogfile"), ArgumentAfter(converter->Arguments(1), "-passlogfile"));
        QVERIFY(!QFileInfo::exists(PassLogFolder(again)));
        const qint64 first = VideoKilobits(converter->Arguments(2));
        const qint64 second = VideoKilobits(again);
        QVERIFY2(first > 0 && second < first * 10 / 11, qPrintable(QStringLiteral("%1k, then %2k").arg(first).arg(second)));
        QVERIFY2(RowStatus(window, 0).contains(
                     "the first encode took 11 MB, over its 10 MB target."),
                 qPrintable(RowStatus(window, 0)));
        QCOMPARE(QFileInfo(files->filePath("film.mp4")).size(), 9000000);
    }

    void outputThatFitsIsEncodedOnce()
    {
        chooseFitIn10MB();
        addLongerClip();
        converter->Put("output", PlayableOfSize(10000000));
        converter->Put("release");
        Press(window, "ConvFileBtn");
        QTRY_COMPARE(ButtonsEnabled(window), Idle);
        QCOMPARE(converter->Runs(), 2);
        QCOMPARE(Marks(window), QList<int>{TImageList::Converted});
    }

    // The first pass writes only its log, the second the output; the row's
    // percentage runs 0-50 % in the first and 50-100 % in the second, and
    // the time left counts what both still have to do.
    void progressRunsOverBothPasses()
    {
        chooseFitIn10MB();
        addShortClip();
        converter->Put("progress", "frame= 50 fps= 25 time=00:00:02.00 bitrate=N/A speed=1x\n");
        QList<qint64> percents;
        connect(window->BatchRows, &TBatchRows::Changed, this, [&](int row) {
            if (percents.isEmpty() || percents.last() != window->BatchRows->At(row).percent)
                percents << window->BatchRows->At(row).percent;
        });
        Press(window, "ConvFileBtn");
        QTRY_COMPARE(window->BatchRows->At(0).percent, qint64(25));
        const QList<QByteArray> first = converter->Arguments(1);
        QCOMPARE(first.last(), QByteArray("-"));
        QCOMPARE(ArgumentAfter(first, "-pass"), QByteArray("1"));
        QVERIFY(QFileInfo(PassLogFolder(first)).isDir());
        converter->Put("release.1");
        QTRY_COMPARE(window->BatchRows->At(0).percent, qint64(75));
        QCOMPARE(ArgumentAfter(converter->Arguments(2), "-pass"), QByteArray("2"));
        QCOMPARE(converter->Arguments(2).last(), files->filePath("short.mp4").toUtf8());
        converter->Put("release.2");
        QTRY_COMPARE(ButtonsEnabled(window), Idle);
        QCOMPARE(Marks(window), QList<int>{TImageList::Converted});
        QCOMPARE(percents, (QList<qint64>{0, 25, 75, 100}));
        QVERIFY(!QFileInfo::exists(PassLogFolder(first)));
    }

    // Stop in the first pass ends that converter: no second pass, no output,
    // no pass log.
    void stopInTheFirstPassLeavesNothing()
    {
        chooseFitIn10MB();
        addShortClip();
        Press(window, "ConvFileBtn");
        QTRY_COMPARE(converter->Runs(), 1);
        Press(window, "StopConvBtn");
        QTRY_VERIFY(IsIdle(window));
        QCOMPARE(converter->Runs(), 1);
        QCOMPARE(Marks(window), QList<int>{TImageList::Stopped});
        QCOMPARE(QDir(files->path()).entryList({"short.*"}, QDir::Files), QStringList{"short.mkv"});
        QVERIFY(!QFileInfo::exists(PassLogFolder(converter->Arguments(1))));
    }

    // Pause suspends the converter of whichever pass runs.
    void pauseHoldsTheSecondPass()
    {
        chooseFitIn10MB();
        addShortClip();
        converter->Put("release.1");
        Press(window, "ConvFileBtn");
        QTRY_COMPARE(converter->Runs(), 2);
        window->findChild<QToolButton*>("PauseConvBtn")->click();
        QTRY_VERIFY(GroupSuspended(converterPid(2)));
        window->findChild<QToolButton*>("PauseConvBtn")->click();
        QTRY_VERIFY(!GroupSuspended(converterPid(2)));
        converter->Put("release.2");
        QTRY_COMPARE(ButtonsEnabled(window), Idle);
        QCOMPARE(Marks(window), QList<int>{TImageList::Converted});
    }
};

QTEST_MAIN(TestBatchFit)
#include "tst_batch_fit.moc"
