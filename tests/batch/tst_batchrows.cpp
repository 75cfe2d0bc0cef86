// The rows of a batch and how each one's state changes, without a window.
#include "batch/BatchRows.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// One piece of converter output for ReportLine: the text, and whether it starts a new line or
// continues the last one.
struct Report {
    QByteArray line;
    bool startsOnNewLine;
};

// A row with a fixed source, type and size. playingTimeRead false marks a playing time not read
// from the file.
TBatchRow Row(const QString& playingTime, bool playingTimeRead = true)
{
    TBatchRow row;
    row.source = "/videos/trip.avi";
    row.type = "avi";
    row.size = "1.2 MB";
    row.playingTime = playingTime;
    row.playingTimeRead = playingTimeRead;
    return row;
}

// A row that has been converting and reached 32%.
void ConvertTo32Percent(TBatchRows& rows)
{
    // The playing time is 200 s, and time=00:01:05.32 gives position 65; 65 of 200 is 32.5%, kept
    // as 32.
    rows.Append(Row("00:03:20"));
    rows.Start(0);
    rows.ReportLine(0, "frame=  250 fps= 25 q=2.0 size=    1024kB time=00:01:05.32 bitrate= 838.9kbits/s", true);
}

// Stops the 32% row and lets DecideRowOutcome turn StoppedEndOf's result into an outcome;
// stoppedRowSaysHowFarItGot checks its tool tip.
TRowOutcome StoppedAt32Percent()
{
    TBatchRows rows;
    ConvertTo32Percent(rows);
    return DecideRowOutcome(rows.StoppedEndOf(0));
}

// An outcome with its kind, tool tip and warning set, and the remaining fields left at their
// defaults.
TRowOutcome Outcome(TRowOutcome::TKind kind, const QString& toolTip, bool warning = false)
{
    TRowOutcome outcome;
    outcome.kind = kind;
    outcome.toolTip = toolTip;
    outcome.warning = warning;
    return outcome;
}

} // namespace

// Every type used as a QTest data column needs a metatype declaration for QFETCH and QTEST.
Q_DECLARE_METATYPE(QList<Report>)
Q_DECLARE_METATYPE(QList<TRowState>)
Q_DECLARE_METATYPE(TRowState)
Q_DECLARE_METATYPE(TRowOutcome)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<double>)

class TestBatchRows : public QObject {
    Q_OBJECT

private slots:
    // Each progress report of the converter against the row's playing time.
    void progressLineMovesThePercentage_data()
    {
        QTest::addColumn<QString>("playingTime");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<std::optional<int>>("position");
        QTest::addColumn<qint64>("percent");
        // 00:01:05.32 against 00:03:20: ReportLine returns the whole seconds, 65, and 65 × 100 /
        // 200 = 32.5 gives 32.
        QTest::newRow("worked example") << "00:03:20"
                                        << QByteArray("frame=  250 fps= 25 time=00:01:05.32 bitrate= 838.9kbits/s")
                                        << std::optional<int>(65) << qint64(32);
        // 202.40 s gives position 202 and 101%: the percentage is not capped at 100.
        QTest::newRow("past the end") << "00:03:20" << QByteArray("frame= 9 time=00:03:22.40") << std::optional<int>(202)
                                      << qint64(101);
        // A line with no frame= still counts when it has time=, so 5 of 10 s gives 50%.
        QTest::newRow("sound only") << "00:00:10" << QByteArray("size=  12kB time=00:00:05.00") << std::optional<int>(5)
                                    << qint64(50);
        // With a zero playing time the percentage stays 0, with no division by zero, while
        // position 0 is still returned.
        QTest::newRow("no playing time to divide by")
            << "00:00:00" << QByteArray("frame= 1 time=00:00:00.50") << std::optional<int>(0) << qint64(0);
        // time=N/A yields no position and leaves the percentage at 0.
        QTest::newRow("unreadable time") << "00:03:20" << QByteArray("frame= 1 time=N/A bitrate=N/A")
                                         << std::optional<int>() << qint64(0);
        // A leading space makes this no progress line, so nothing is taken from it.
        QTest::newRow("not a progress line") << "00:03:20" << QByteArray(" frame= 1 time=00:01:00.00")
                                             << std::optional<int>() << qint64(0);
    }
    void progressLineMovesThePercentage()
    {
        QFETCH(QString, playingTime);
        QFETCH(QByteArray, line);
        QFETCH(std::optional<int>, position);
        QFETCH(qint64, percent);
        TBatchRows rows;
        rows.Append(Row(playingTime));
        rows.Start(0);
        // ReportLine returns the position in whole seconds, or no value when the line gives none;
        // the row stays Converting either way.
        QCOMPARE(rows.ReportLine(0, line, true), position);
        QCOMPARE(rows.At(0).percent, percent);
        QCOMPARE(rows.At(0).state, TRowState::Converting);
    }

    // What is still to convert, for the row's tool tip and the tray's
    // estimate. "?" marks a playing time the library did not give: the
    // list's stand-in, which must not count.
    void secondsLeftCountOnlyKnownPlayingTimes_data()
    {
        QTest::addColumn<QStringList>("playingTimes");
        QTest::addColumn<int>("position"); // in row 0
        QTest::addColumn<std::optional<double>>("rowLeft");
        QTest::addColumn<std::optional<double>>("batchLeft");
        using Secs = std::optional<double>;
        // Row 0 at 65 of 200 s leaves 135 s; the batch adds row 1's 60 s, making 195.
        QTest::newRow("all known") << QStringList{"00:03:20", "00:01:00"} << 65 << Secs(135) << Secs(195);
        // A playing time not read gives no row estimate, and the batch counts only the later row's
        // known 60 s.
        QTest::newRow("this row unknown") << QStringList{"?02:50:00", "00:01:00"} << 5 << Secs() << Secs(60);
        // The unread middle row is left out of the batch: 135 + 60 = 195.
        QTest::newRow("a later row unknown")
            << QStringList{"00:03:20", "?02:50:00", "00:01:00"} << 65 << Secs(135) << Secs(195);
        QTest::newRow("none known") << QStringList{"?02:50:00", "?02:50:00"} << 5 << Secs() << Secs();
        // Position 12 in a 10 s row leaves 0, never a negative time.
        QTest::newRow("past the end") << QStringList{"00:00:10"} << 12 << Secs(0) << Secs(0);
        // The unparsable second time is left out of the batch, leaving row 0's 10 s. ReportLine on
        // such a row throws instead, as malformedPlayingTimeRaisesTheConversionError shows.
        QTest::newRow("malformed") << QStringList{"00:00:10", "0x:00:10"} << 0 << Secs(10) << Secs(10);
    }
    void secondsLeftCountOnlyKnownPlayingTimes()
    {
        QFETCH(QStringList, playingTimes);
        QFETCH(int, position);
        TBatchRows rows;
        for (const QString& playingTime : playingTimes)
            rows.Append(Row(QString(playingTime).remove('?'), !playingTime.startsWith('?')));
        const TBatchRows::TSecsLeft left = rows.SecsLeft(0, position);
        QTEST(left.row, "rowLeft");
        QTEST(left.batch, "batchLeft");
    }

    // A row encoded in two passes goes through its playing time twice, and
    // so will the rows after it, converted with the same choices: the time
    // left counts both passes, from the position over both.
    void timeLeftCountsBothPasses_data()
    {
        QTest::addColumn<int>("run");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<std::optional<int>>("position");
        QTest::addColumn<qint64>("percent");
        QTest::addColumn<std::optional<double>>("rowLeft");
        QTest::addColumn<std::optional<double>>("batchLeft");
        using Secs = std::optional<double>;
        // This is pass 1 of 2 at 50 s in a 200 s row, so the position is 50. The percentage is 50
        // × 100 / 400 = 12.5, giving 12. The row has 400 − 50 = 350 s left, and the batch 350 + 2
        // × 60 = 470.
        QTest::newRow("first pass") << 1 << QByteArray("frame= 9 time=00:00:50.00") << std::optional<int>(50)
                                    << qint64(12) << Secs(350) << Secs(470);
        // A first pass reporting 201 s is held at 200, the end of that pass. That gives 50%, 200 s
        // left, and 320 s with the next row's two passes.
        QTest::newRow("first pass past the end") << 1 << QByteArray("frame= 9 time=00:03:21.00")
                                                 << std::optional<int>(200) << qint64(50) << Secs(200) << Secs(320);
        // Pass 2 adds the first pass's 200 s: position 250, 62%, 150 s left in the row and 270 in
        // the batch.
        QTest::newRow("second pass") << 2 << QByteArray("frame= 9 time=00:00:50.00") << std::optional<int>(250)
                                     << qint64(62) << Secs(150) << Secs(270);
    }
    void timeLeftCountsBothPasses()
    {
        QFETCH(int, run);
        QFETCH(QByteArray, line);
        QFETCH(std::optional<int>, position);
        TBatchRows rows;
        rows.Append(Row("00:03:20"));
        rows.Append(Row("00:01:00"));
        rows.Start(0);
        // SizeAim marks row 0 as being in stage {run, 2}, which makes ReportLine and SecsLeft
        // count its playing time twice.
        rows.SizeAim().row = 0;
        rows.SizeAim().stage = {run, 2};
        QCOMPARE(rows.ReportLine(0, line, true), position);
        QTEST(rows.At(0).percent, "percent");
        // SecsLeft takes the combined position ReportLine returned, not the raw time from the
        // line.
        const TBatchRows::TSecsLeft left = rows.SecsLeft(0, *position);
        QTEST(left.row, "rowLeft");
        QTEST(left.batch, "batchLeft");
    }

    void malformedPlayingTimeRaisesTheConversionError()
    {
        TBatchRows rows;
        rows.Append(Row("0x:00:10"));
        // A malformed playing time makes ReportLine throw; any std::exception satisfies the check.
        QVERIFY_THROWS_EXCEPTION(std::exception, rows.ReportLine(0, "frame= 1 time=00:00:01.00", true));
    }

    // How each end leaves the row; the tally counts what the rows show.
    void endOfARow_data()
    {
        QTest::addColumn<TRowOutcome>("outcome");
        QTest::addColumn<TRowState>("state");
        QTest::addColumn<qint64>("percent");
        QTest::addColumn<int>("completed");
        QTest::addColumn<int>("failed");
        QTest::addColumn<int>("warnings");
        // Completed sets the percentage to 100 whatever it was; Failed and Stopped keep the 32
        // reached.
        QTest::newRow("completed") << Outcome(TRowOutcome::TKind::Completed, {}) << TRowState::Completed << qint64(100)
                                   << 1 << 0 << 0;
        // A completed row with a warning counts both as completed and as a warning.
        QTest::newRow("completed, short") << Outcome(TRowOutcome::TKind::Completed, "The output plays 1 s.", true)
                                          << TRowState::Completed << qint64(100) << 1 << 0 << 1;
        QTest::newRow("failed") << Outcome(TRowOutcome::TKind::Failed, "Conversion failed!") << TRowState::Failed
                                << qint64(32) << 0 << 1 << 0;
        // Built from a real stop of a 32% row, so the outcome is what DecideRowOutcome makes of
        // it.
        QTest::newRow("stopped") << StoppedAt32Percent() << TRowState::Stopped
                                 << qint64(32) << 0 << 0 << 0;
    }
    void endOfARow()
    {
        QFETCH(TRowOutcome, outcome);
        QFETCH(TRowState, state);
        QFETCH(qint64, percent);
        TBatchRows rows;
        ConvertTo32Percent(rows);
        // Finish copies the outcome's tool tip to the row unchanged, and the tally counts rows by
        // the state they now show.
        rows.Finish(0, outcome);
        QCOMPARE(rows.At(0).state, state);
        QCOMPARE(rows.At(0).toolTip, outcome.toolTip);
        QCOMPARE(rows.At(0).percent, percent);
        const TBatchRows::TTally tally = rows.Tally();
        QTEST(tally.completed, "completed");
        QTEST(tally.failed, "failed");
        QTEST(tally.warnings, "warnings");
    }

    void stoppedRowSaysHowFarItGot()
    {
        // The tool tip names the percentage the row reached when it was stopped.
        QCOMPARE(StoppedAt32Percent().toolTip, QString("Stopped at 32%."));
    }

    // Starting again forgets what the last run left, its percentage too (a
    // row refused before its converter starts must not show an old 100%);
    // the facts stay.
    void startForgetsTheLastRun()
    {
        TBatchRows rows;
        ConvertTo32Percent(rows);
        // A message line reported before the failure, so Start has messages to clear.
        rows.ReportLine(0, "a.avi: Invalid data found when processing input", true);
        rows.Finish(0, Outcome(TRowOutcome::TKind::Failed, "a.avi: Invalid data", false));
        rows.Start(0);
        QCOMPARE(rows.At(0).state, TRowState::Converting);
        QCOMPARE(rows.At(0).toolTip, QString());
        QCOMPARE(rows.Messages(0), QStringList());
        QCOMPARE(rows.At(0).percent, qint64(0));
        QCOMPARE(rows.At(0).playingTime, QString("00:03:20"));
        // The tally follows the row, so the failure it counted is gone once the row converts
        // again.
        QCOMPARE(rows.Tally().failed, 0);
    }

    // The view hears of every change it shows, and only of those.
    void tellsTheViewWhatChanged()
    {
        TBatchRows rows;
        QSignalSpy appended(&rows, &TBatchRows::Appended);
        QSignalSpy changed(&rows, &TBatchRows::Changed);
        QSignalSpy removed(&rows, &TBatchRows::Removed);
        rows.Append(Row("00:00:10"));
        rows.Append(Row("00:00:10"));
        QCOMPARE(appended.count(), 2);
        // Start, the jump to 50% (5 of 10 s) and the first SetToolTip each emit Changed. The
        // banner line, the second report still at whole second 5 and the repeated tool tip emit
        // nothing.
        rows.Start(1);
        rows.ReportLine(1, "Input #0, avi, from 'a.avi':", true);
        rows.ReportLine(1, "frame= 1 time=00:00:05.00 speed=1x", true);
        rows.ReportLine(1, "frame= 2 time=00:00:05.50 speed=1x", false);
        rows.SetToolTip(1, "Speed 1x");
        rows.SetToolTip(1, "Speed 1x");
        QCOMPARE(changed.count(), 3); // started, 50%, tool tip
        // Changed carries the row index, here row 1.
        QCOMPARE(changed.at(1).at(0).toInt(), 1);
        rows.Remove(0);
        QCOMPARE(removed.count(), 1);
        // After Remove(0) the old row 1 is row 0, and it keeps its 50%.
        QCOMPARE(rows.At(0).percent, qint64(50));
    }

    // Convert does what is left, in list order: every row not completed.
    void nextRowToConvert_data()
    {
        QTest::addColumn<QList<TRowState>>("states");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("next");
        using S = TRowState;
        // Indexes 0 to 5: Completed, Failed, Completed, Stopped, Waiting, Completed.
        const QList<TRowState> mixed{S::Completed, S::Failed, S::Completed, S::Stopped, S::Waiting, S::Completed};
        // NextToConvert(after) gives the first row past index after that is not Completed, or -1.
        // From -1 that is row 1, the Failed one.
        QTest::newRow("from the start") << mixed << -1 << 1;
        QTest::newRow("skips completed rows") << mixed << 1 << 3;
        // After row 2 comes row 3, Stopped, which still needs converting.
        QTest::newRow("a stopped row is not done") << mixed << 2 << 3;
        // After row 4 only the completed row 5 is left, so the answer is -1.
        QTest::newRow("none left after the last") << mixed << 4 << -1;
        QTest::newRow("all completed") << QList<TRowState>{S::Completed, S::Completed} << -1 << -1;
        QTest::newRow("empty list") << QList<TRowState>{} << -1 << -1;
    }
    void nextRowToConvert()
    {
        QFETCH(QList<TRowState>, states);
        QFETCH(int, after);
        QFETCH(int, next);
        TBatchRows rows;
        for (const TRowState state : states) {
            TBatchRow row = Row("00:00:10");
            row.state = state;
            rows.Append(row);
        }
        QCOMPARE(rows.NextToConvert(after), next);
        // AllCompleted is checked only from the start, where no row to convert means every row is
        // completed, the empty list included.
        if (after == -1)
            QCOMPARE(rows.AllCompleted(), next < 0);
    }

    // "Convert again" forgets the last run entirely: the row waits as if
    // just added.
    void requeuedRowWaitsAsNew()
    {
        TBatchRows rows;
        ConvertTo32Percent(rows);
        rows.ReportLine(0, "a.avi: Invalid data found when processing input", true);
        rows.SetNotes(0, {"Sound: stereo made mono."});
        rows.Finish(0, Outcome(TRowOutcome::TKind::Failed, "a.avi: Invalid data"));
        // Requeue clears the state, percentage, tool tip and messages, so ShownToolTip shows the
        // source path alone; the playing time read when the row was added stays.
        rows.Requeue(0);
        QCOMPARE(rows.At(0).state, TRowState::Waiting);
        QCOMPARE(rows.At(0).percent, qint64(0));
        QCOMPARE(ShownToolTip(rows.At(0)), rows.At(0).source); // the path alone
        QCOMPARE(rows.Messages(0), QStringList());
        QCOMPARE(rows.At(0).playingTime, QString("00:03:20"));
    }

    // The list file hears of what it keeps, never of progress.
    void listChangesAreWhatTheFileKeeps()
    {
        TBatchRows rows;
        QSignalSpy listChanged(&rows, &TBatchRows::ListChanged);
        rows.Append(Row("00:00:10"));
        rows.Append(Row("00:00:10"));
        rows.Start(1);
        rows.SetOutput(1, "/out/a.mp4", false);
        // Two appends, Start and SetOutput make four changes the list file keeps.
        QCOMPARE(listChanged.count(), 4);
        rows.ReportLine(1, "frame= 1 time=00:00:05.00 speed=1x", true);
        rows.SetToolTip(1, "Speed 1x");
        // Progress and tool tips are not kept, so the count does not move.
        QCOMPARE(listChanged.count(), 4);
        rows.Finish(1, Outcome(TRowOutcome::TKind::Completed, {}));
        rows.Requeue(1);
        rows.Remove(0);
        rows.Restore({Row("00:00:10")});
        rows.Clear();
        // Finish, Requeue, Remove, Restore and Clear each add one, nine in all.
        QCOMPARE(listChanged.count(), 9);
    }


    // The list file's writer reads a copy of the rows on its own thread
    // while the window goes on changing them: the copy keeps the rows as
    // they were when it was taken, and later copies see every change.
    void aCopyKeepsTheRowsAsTheyWere()
    {
        TBatchRows rows;
        rows.Append(Row("00:00:10"));
        rows.Append(Row("00:00:20"));
        // Shared hands out a copy holding one pointer per row. The later changes to row 1 and the
        // append leave that copy as it was.
        const TSharedRows copy = rows.Shared();
        rows.Start(1);
        rows.SetOutput(1, "/out/b.mp4", false);
        rows.Append(Row("00:00:30"));
        QCOMPARE(copy.size(), 2);
        QCOMPARE(copy.at(1)->state, TRowState::Waiting);
        QCOMPARE(copy.at(1)->output, QString());
        QCOMPARE(rows.At(1).state, TRowState::Converting);
        QCOMPARE(rows.At(1).output, QString("/out/b.mp4"));
        // An unchanged row is shared, not copied.
        QCOMPARE(copy.at(0).get(), &rows.At(0));
        const TSharedRows later = rows.Shared();
        QCOMPARE(later.size(), 3);
        QCOMPARE(later.at(1)->output, QString("/out/b.mp4"));
    }
    // What the row keeps of the converter's lines: finished message lines,
    // newest last, each once; partial states of a line and progress, banner
    // and stream listing never.
    void keepsTheLastDistinctMessages_data()
    {
        QTest::addColumn<QList<Report>>("reports");
        QTest::addColumn<QStringList>("messages");
        // Banner, configuration, stream listing, mapping, the stop hint and progress leave
        // nothing, including a progress line that continues the one before it.
        QTest::newRow("banner and listing are no cause")
            << QList<Report>{{"ffmpeg version 5.1.6 Copyright (c) 2000-2024", true},
                             {"  configuration: --prefix=/usr", true},
                             {"Input #0, avi, from 'a.avi':", true},
                             {"  Stream #0:0: Video: h264", true},
                             {"Stream mapping:", true},
                             {"Press [q] to stop, [?] for help", true},
                             {"frame=   25 fps= 25 time=00:00:01.00", true},
                             {"size=      27kB time=00:00:03.01", false}}
            << QStringList{};
        // The second report continues the first and carries the whole line, which replaces the
        // partial text instead of adding a second message.
        QTest::newRow("a line cut by a piece boundary counts once, whole")
            << QList<Report>{{"a.avi: Invalid da", true}, {"a.avi: Invalid data found when processing input", false}}
            << QStringList{"a.avi: Invalid data found when processing input"};
        // The repeated line is kept once, and four distinct lines remain in the order they last
        // appeared.
        QTest::newRow("the cause before the last words")
            << QList<Report>{{"[mp4 @ 0x1] moov atom not written", true},
                             {"av_interleaved_write_frame(): No space left on device", true},
                             {"av_interleaved_write_frame(): No space left on device", true},
                             {"av_interleaved_write_frame(): No space left on device", true},
                             {"Error writing trailer of out.mp4: No space left on device", true},
                             {"Conversion failed!", true}}
            << QStringList{"[mp4 @ 0x1] moov atom not written", "av_interleaved_write_frame(): No space left on device",
                           "Error writing trailer of out.mp4: No space left on device", "Conversion failed!"};
        // At most four messages are kept; the oldest, "one", drops out.
        QTest::newRow("only the newest few")
            << QList<Report>{{"one", true}, {"two", true}, {"three", true}, {"four", true}, {"five", true}}
            << QStringList{"two", "three", "four", "five"};
        // Repeating "cause" drops its older copy, so it ends up newest.
        QTest::newRow("a repeated line moves to the end")
            << QList<Report>{{"cause", true}, {"other", true}, {"cause", true}} << QStringList{"other", "cause"};
        // Of six distinct lines, four are kept: the first stays while the second and third go.
        QTest::newRow("the cause outlasts the closing lines")
            << QList<Report>{{"[libx264 @ 0x1] height not divisible by 2 (160x121)", true},
                             {"Error initializing output stream 0:0 -- Error while opening encoder", true},
                             {"Error while filtering: Invalid argument", true},
                             {"Failed to inject frame into filter network: Invalid argument", true},
                             {"[aost#0:1/libmp3lame @ 0x2] Error while opening encoder - maybe incorrect parameters", true},
                             {"Conversion failed!", true}}
            << QStringList{"[libx264 @ 0x1] height not divisible by 2 (160x121)",
                           "Failed to inject frame into filter network: Invalid argument",
                           "[aost#0:1/libmp3lame @ 0x2] Error while opening encoder - maybe incorrect parameters",
                           "Conversion failed!"};
        // The empty line keeps nothing, and the text continuing it counts as a message of its own.
        QTest::newRow("a line that ended where a piece ended")
            << QList<Report>{{"[mp4 @ 0x1] Could not find tag for codec msvideo1", true},
                             {"", true},
                             {"Conversion failed!", false}}
            << QStringList{"[mp4 @ 0x1] Could not find tag for codec msvideo1", "Conversion failed!"};
        // A partial message continued by a progress line becomes progress, so only the earlier
        // "cause" stays.
        QTest::newRow("a message rewritten into progress is gone")
            << QList<Report>{{"cause", true}, {"Last message repea", true}, {"frame=  1 time=00:00:01.00", false}}
            << QStringList{"cause"};
    }
    void keepsTheLastDistinctMessages()
    {
        QFETCH(QList<Report>, reports);
        QFETCH(QStringList, messages);
        TBatchRows rows;
        rows.Append(Row("00:00:04"));
        rows.Start(0);
        for (const Report& report : reports)
            rows.ReportLine(0, report.line, report.startsOnNewLine);
        // Messages returns the kept lines, oldest first.
        QCOMPARE(rows.Messages(0), messages);
    }
};

QTEST_MAIN(TestBatchRows)
#include "tst_batchrows.moc"
