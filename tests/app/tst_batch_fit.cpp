// Rows with a size target, through the window and a stand-in converter that
// writes outputs of a chosen size: an output over its target is encoded
// once more, aiming lower; one still over fails with its size and the
// target; an output that fits completes.
#include "BatchWindowSetup.h"
#include "Clips.h"
#include "ProgramFixture.h"
#include "components/JvComboBox.h"
#include "tst_batch_support.h"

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
        QCOMPARE(converter->Runs(), 2);
        QCOMPARE(Marks(window), QList<int>{TImageList::ConversionFailed});
        QVERIFY2(RowStatus(window, 0).startsWith(
                     "The output takes 10.50 MB, over its 10 MB target even when encoded a second time."),
                 qPrintable(RowStatus(window, 0)));
        // Never left behind under a name that passes for a fitting output.
        QVERIFY(!QFile::exists(files->filePath("film.mp4")));
        QCOMPARE(ErrorTexts(fixture->Shown), QStringList());
    }

    void secondEncodeAimsLowerAndCompletes()
    {
        chooseFitIn10MB();
        addLongerClip();
        converter->Put("output", PlayableOfSize(11000000));
        converter->Put("release.1");
        Press(window, "ConvFileBtn");
        QTRY_COMPARE(converter->Runs(), 2);
        converter->Put("output", PlayableOfSize(9000000));
        converter->Put("release.2");
        QTRY_COMPARE(ButtonsEnabled(window), Idle);
        QCOMPARE(Marks(window), QList<int>{TImageList::Converted});
        const qint64 first = VideoKilobits(converter->Arguments(1));
        const qint64 second = VideoKilobits(converter->Arguments(2));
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
        QCOMPARE(converter->Runs(), 1);
        QCOMPARE(Marks(window), QList<int>{TImageList::Converted});
    }
};

QTEST_MAIN(TestBatchFit)
#include "tst_batch_fit.moc"
