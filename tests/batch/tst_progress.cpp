/*
 * Checks how converter status lines become a row's progress. IsProgressLine picks status lines by
 * how they begin, ProgressTimeSecs reads the first time= as whole seconds, and ProgressPercent
 * divides that by the playing time into a truncated whole percentage held in a qint64 optional,
 * empty for a zero playing time. For a two-pass encode WorkPositionSecs adds a finished first pass
 * to the position and RunsPercent spreads the result over both passes. PlayingTimeSecs reads an
 * hh:mm:ss playing time, stops at the largest int and throws on fields that are not integers.
 */
#include "batch/ConversionProgress.h"

#include <QtTest>
#include <limits>

namespace {

// Its time=00:01:05.32 reads as 65 s; over a 200 s playing time that is 6500 / 200 = 32.5, shown
// as 32 %.
const QByteArray WorkedExample =
    "frame=  250 fps= 25 q=2.0 size=    1024kB time=00:01:05.32 bitrate= 838.9kbits/s";

} // namespace

class TestProgress : public QObject {
    Q_OBJECT
private slots:
    void recognisesProgressLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("progress");
        QTest::newRow("worked example") << WorkedExample << true;
        // Only the start of the line decides: "frame=" with nothing after it still counts.
        QTest::newRow("cut right after the prefix") << QByteArray("frame=") << true;
        QTest::newRow("audio only") << QByteArray("size=     256kB time=00:00:04.01 bitrate= 522.8kbits/s") << true;
        // A line counts only when it begins exactly with "frame=" or "size="; these rows refuse
        // "Lsize=", a leading blank, a capital F and "size=" in mid-line.
        QTest::newRow("final audio-only size, capital L") << QByteArray("Lsize=     256kB time=00:00:04.01") << false;
        QTest::newRow("size= inside a message") << QByteArray("Invalid size=0 in header") << false;
        QTest::newRow("leading blank") << QByteArray(" frame=  250 time=00:01:05.32") << false;
        QTest::newRow("other case") << QByteArray("Frame=  250 time=00:01:05.32") << false;
        QTest::newRow("banner") << QByteArray("ffmpeg version 5.1.6") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void recognisesProgressLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, progress);
        QCOMPARE(IsProgressLine(line), progress);
    }

    void readsThePosition_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("seconds"); // -1: no position can be read
        QTest::newRow("worked example") << WorkedExample << 65;
        // 2 * 3600 + 50 * 60 + 0 = 10200.
        QTest::newRow("hours count") << QByteArray("frame=1 time=02:50:00.00 bitrate=1") << 10200;
        QTest::newRow("past the playing time") << QByteArray("frame=1 time=00:03:22.40") << 202;
        QTest::newRow("fraction ignored") << QByteArray("frame=1 time=00:00:59.99") << 59;
        // Fields are read as two characters each whatever the separators: "01.02.03" and " 1: 2:
        // 3" both give 3600 + 120 + 3 = 3723.
        QTest::newRow("separators not examined") << QByteArray("frame=1 time=01.02.03") << 3723;
        QTest::newRow("blank padding in a field") << QByteArray("frame=1 time= 1: 2: 3") << 3723;
        QTest::newRow("first time= counts") << QByteArray("frame=1 time=00:00:10 time=00:00:20") << 10;
        // A seconds field cut to one digit still reads as 0, giving 60; with no seconds digit at
        // all, as in the next row, there is no position.
        QTest::newRow("cut inside the seconds") << QByteArray("frame=1 time=00:01:0") << 60;
        QTest::newRow("line rewritten by a carriage return") << QByteArray("frame=1 time=00:00:05.00\r") << 5;
        QTest::newRow("cut before the seconds") << QByteArray("frame=1 time=00:01:") << -1;
        QTest::newRow("cut after time=") << QByteArray("frame=1 time=") << -1;
        QTest::newRow("no time") << QByteArray("frame=  250 fps= 25") << -1;
        QTest::newRow("N/A") << QByteArray("frame=    0 fps=0.0 q=0.0 size=0kB time=N/A bitrate=N/A") << -1;
        // A sign of either kind leaves no position, as does a plain seconds value without hours
        // and minutes.
        QTest::newRow("negative") << QByteArray("frame=1 time=-00:00:00.04 bitrate=1") << -1;
        QTest::newRow("negative large") << QByteArray("frame=1 time=-577014:32:22.77") << -1;
        QTest::newRow("plain seconds") << QByteArray("frame=1 time=5.00 bitrate=1") << -1;
        QTest::newRow("signed field") << QByteArray("frame=1 time=+1:00:00") << -1;
    }
    void readsThePosition()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, seconds);
        // value_or(-1) turns a missing position into the table's -1.
        QCOMPARE(ProgressTimeSecs(line).value_or(-1), seconds);
    }

    void computesThePercentage_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("percent"); // -1: nothing to show
        // 65 * 100 / 200 = 32.5, truncated to 32; past the end gives 101, not capped at 100.
        QTest::newRow("worked example truncates 32.5") << 65 << 200 << 32;
        QTest::newRow("past the end") << 202 << 200 << 101;
        QTest::newRow("unknown length default") << 5100 << 10200 << 50;
        QTest::newRow("start") << 0 << 200 << 0;
        QTest::newRow("exactly done") << 200 << 200 << 100;
        QTest::newRow("one third") << 1 << 3 << 33;
        // With a zero playing time there is no percentage at all, whatever the position.
        QTest::newRow("zero playing time") << 0 << 0 << -1;
        QTest::newRow("zero playing time, later position") << 3 << 0 << -1;
        // Floating point gave one less for these.
        QTest::newRow("29 of 100") << 29 << 100 << 29;
        QTest::newRow("57 of 100") << 57 << 100 << 57;
        QTest::newRow("exact third of a long file") << 3400 << 10200 << 33;
    }
    void computesThePercentage()
    {
        QFETCH(int, position);
        QFETCH(int, duration);
        QFETCH(int, percent);
        QCOMPARE(ProgressPercent(position, duration).value_or(-1), percent);
    }

    // Whole percentages come out whole for every playing time a row can
    // have: position = duration * k / 100 exactly gives k.
    void exactPercentagesAreNeverOneLow()
    {
        // Durations run up to 10200 s, the unknown-length default of 02:50:00; only pairs where
        // duration * percent is a multiple of 100 are checked, e.g. 3 s at 100 % is position 3,
        // which must give exactly 100.
        for (int duration = 1; duration <= 10200; ++duration)
            for (int percent = 0; percent <= 200; ++percent)
                if ((duration * percent) % 100 == 0
                    && ProgressPercent(duration * percent / 100, duration) != percent)
                    QFAIL(qPrintable(QStringLiteral("%1 of %2").arg(duration * percent / 100).arg(duration)));
    }

    // The largest position a progress line can spell, 99:99:99, and beyond.
    void largePositionsDoNotOverflow_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("duration");
        QTest::addColumn<qint64>("percent");
        // 99 * 3600 + 99 * 60 + 99 = 362439 s; over 10200 s that is 36243900 / 10200 = 3553.3, so
        // 3553.
        const int largest = *ProgressTimeSecs("frame=1 time=99:99:99.99");
        QTest::newRow("largest line position, 1 s file") << largest << 1 << qint64(largest) * 100;
        QTest::newRow("largest line position, default length") << largest << 10200 << qint64(3553);
        // The expected value, INT_MAX * 100, is more than an int holds, which is why the
        // percentage column is qint64.
        QTest::newRow("largest int") << std::numeric_limits<int>::max() << 1
                                     << qint64(std::numeric_limits<int>::max()) * 100;
        // INT_MAX of INT_MAX must still come out as exactly 100.
        QTest::newRow("largest int over itself") << std::numeric_limits<int>::max()
                                                 << std::numeric_limits<int>::max() << qint64(100);
    }
    void largePositionsDoNotOverflow()
    {
        QFETCH(int, position);
        QFETCH(int, duration);
        QFETCH(qint64, percent);
        QCOMPARE(ProgressPercent(position, duration), std::optional<qint64>(percent));
    }

    // An encode in two passes goes through the playing time twice: the row
    // runs 0-50 % in the first pass and 50-100 % in the second, and never
    // goes back as the second begins, not even after a first pass that
    // reported a position past the playing time.
    void percentageRunsOverBothPasses_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("run");
        QTest::addColumn<int>("runs");
        QTest::addColumn<qint64>("work");
        QTest::addColumn<int>("percent"); // of a 200 s file
        // In one pass the work is the position, uncapped: 202 s gives 101 %.
        QTest::newRow("one pass") << 65 << 1 << 1 << qint64(65) << 32;
        QTest::newRow("one pass, past the end") << 202 << 1 << 1 << qint64(202) << 101;
        QTest::newRow("first pass starts") << 0 << 1 << 2 << qint64(0) << 0;
        QTest::newRow("first pass halfway") << 100 << 1 << 2 << qint64(100) << 25;
        QTest::newRow("first pass ends") << 200 << 1 << 2 << qint64(200) << 50;
        // A first pass past the end counts as the full 200 s, so the second pass, starting at 200,
        // never shows less than the first.
        QTest::newRow("first pass past the end") << 203 << 1 << 2 << qint64(200) << 50;
        QTest::newRow("second pass starts") << 0 << 2 << 2 << qint64(200) << 50;
        // Pass 2 adds the full playing time: 200 + 1 = 201 of 400 is 50.25 %, truncated to 50.
        QTest::newRow("second pass, a second in") << 1 << 2 << 2 << qint64(201) << 50;
        // 200 + 100 = 300 of 2 * 200 = 400, which is 75 %.
        QTest::newRow("second pass halfway") << 100 << 2 << 2 << qint64(300) << 75;
        QTest::newRow("second pass ends") << 200 << 2 << 2 << qint64(400) << 100;
    }
    void percentageRunsOverBothPasses()
    {
        QFETCH(int, position);
        QFETCH(int, run);
        QFETCH(int, runs);
        QFETCH(int, percent);
        QTEST(WorkPositionSecs(position, 200, {run, runs}), "work");
        QCOMPARE(RunsPercent(position, 200, {run, runs}).value_or(-1), qint64(percent));
    }

    // Every position of either pass, in order, never moves the percentage
    // back, also for the longest playing time an int holds.
    void percentageNeverGoesBackBetweenPasses_data()
    {
        QTest::addColumn<int>("duration");
        QTest::newRow("3 s") << 3;
        QTest::newRow("200 s") << 200;
        QTest::newRow("largest int") << std::numeric_limits<int>::max();
    }
    void percentageNeverGoesBackBetweenPasses()
    {
        QFETCH(int, duration);
        // Starts at 0, so a missing value, turned into -1, fails the first check too.
        qint64 last = 0;
        for (const int run : {1, 2})
            for (const qint64 position : {qint64(0), qint64(1), qint64(duration) / 2, qint64(duration) - 1, qint64(duration)}) {
                const qint64 percent = RunsPercent(int(position), duration, {run, 2}).value_or(-1);
                QVERIFY2(percent >= last && percent <= 100,
                         qPrintable(QStringLiteral("pass %1 at %2: %3 after %4").arg(run).arg(position).arg(percent).arg(last)));
                last = percent;
            }
        // After the last position of pass 2 the row must stand at exactly 100.
        QCOMPARE(last, qint64(100));
    }

    void readsThePlayingTime_data()
    {
        QTest::addColumn<QString>("playingTime");
        QTest::addColumn<int>("seconds");
        QTest::newRow("worked example") << "00:03:20" << 200;
        QTest::newRow("unknown length default") << "02:50:00" << 10200;
        QTest::newRow("zero") << "00:00:00" << 0;
        QTest::newRow("all fields") << "01:02:03" << 3723;
        // 1193 * 3600 + 2 * 60 + 47 = 4294967; the hours field is not limited to two digits here.
        QTest::newRow("a hundred hours and more") << "1193:02:47" << 4294967;
        // 711787 * 3600 = 2562433200 is more than an int holds, so the result stops at INT_MAX.
        QTest::newRow("more seconds than counted") << "711787:00:00" << std::numeric_limits<int>::max();
    }
    void readsThePlayingTime()
    {
        QFETCH(QString, playingTime);
        QFETCH(int, seconds);
        QCOMPARE(PlayingTimeSecs(playingTime), seconds);
    }

    void malformedNumbersRaiseTheConversionError_data()
    {
        QTest::addColumn<QString>("playingTime");
        QTest::addColumn<QString>("message");
        // Unlike a progress line, a blank in a playing-time field is refused; the message quotes
        // the field that failed.
        QTest::newRow("blank in a field") << " 0:03:20" << "' 0' is not a valid integer value";
        QTest::newRow("empty") << "" << "'' is not a valid integer value";
        QTest::newRow("letters") << "ab:03:20" << "'ab' is not a valid integer value";
    }
    void malformedNumbersRaiseTheConversionError()
    {
        QFETCH(QString, playingTime);
        QFETCH(QString, message);
        try {
            PlayingTimeSecs(playingTime);
            QFAIL("no error");
        } catch (const std::exception& error) {
            // The error is caught as std::exception and its whole text compared.
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
    }
};

QTEST_APPLESS_MAIN(TestProgress)
#include "tst_progress.moc"
