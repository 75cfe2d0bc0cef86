// What the status line and the end notice say about a batch.
#include "PlainChoices.h"
#include "batch/BatchStatus.h"

#include <QtTest>

namespace {

// Sets only the source, state and output of a row; the other fields keep their defaults. The
// output defaults to an empty string, which the renamed-output cases read as "no output yet".
TBatchRow Row(TRowState state, const QString& source = "/videos/clip.mkv", const QString& output = QString())
{
    TBatchRow row;
    row.source = source;
    row.state = state;
    row.output = output;
    return row;
}

} // namespace

// Each slot compares a text builder's result with an exact English string, so any change of
// wording in the builders must be made here too.
class TestBatchStatus : public QObject {
    Q_OBJECT
private slots:
    void fileUnderWay_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<qint64>("percent");
        QTest::addColumn<double>("secondsLeft"); // negative: not known yet
        QTest::addColumn<QString>("text");
        // With no estimate, the text stops after the percentage and has no time-left clause.
        QTest::newRow("pace not known yet") << 3 << qint64(0) << -1.0 << "File 3 of 5: clip (1).mkv, 0 %";
        // 125 seconds is expected as "about 2 min", a whole number of minutes.
        QTest::newRow("minutes") << 3 << qint64(45) << 125.0 << "File 3 of 5: clip (1).mkv, 45 %, about 2 min left";
        // Below a minute the wording changes to "less than a minute" instead of giving a number.
        QTest::newRow("under a minute") << 5 << qint64(99) << 12.0
                                        << "File 5 of 5: clip (1).mkv, 99 %, less than a minute left";
        // 83 minutes is expected as "1 h 25 min" rather than the exact "1 h 23 min", so estimates
        // of an hour or more come out coarser than whole minutes.
        QTest::newRow("hours") << 1 << qint64(2) << 83.0 * 60 << "File 1 of 5: clip (1).mkv, 2 %, about 1 h 25 min left";
    }
    void fileUnderWay()
    {
        QFETCH(int, number);
        QFETCH(qint64, percent);
        QFETCH(double, secondsLeft);
        QFETCH(QString, text);
        // A data column cannot hold an optional, so a negative number in the column stands for
        // nullopt.
        const std::optional<double> left = secondsLeft < 0 ? std::nullopt : std::optional<double>(secondsLeft);
        // Only the name: the folder would push the rest out of sight.
        QCOMPARE(ConvertingStatusText(number, 5, "/home/me/Videos/holiday 2026/clip (1).mkv", percent, left), text);
    }

    // The paused text gives only the position in the batch: no file name and no percentage.
    void paused() { QCOMPARE(PausedStatusText(3, 5), QString("Paused: file 3 of 5")); }

    void refusals()
    {
        // The plan's reason is appended word for word after the colon, so its own quotes and
        // punctuation must survive.
        const QString reason = "Video Codec \"Copy video\" keeps the source's picture as it is, so Video Size "
                               "\"Up to 360p\" cannot apply: choose \"Same as source\" for Video Size, or another "
                               "Video Codec.";
        // The last argument chooses the wording: true gives "would be refused", false gives the
        // past "refused". The noun is plural for 2 of 5 and singular for 1 of 1.
        QCOMPARE(RefusalText(2, 5, "/v/clip.mkv", reason, true),
                 "2 of 5 files would be refused (clip.mkv): " + reason);
        QCOMPARE(RefusalText(1, 1, "/v/clip.mkv", reason, false), "1 of 1 file refused (clip.mkv): " + reason);
    }

    // Only rows already read count; the first refused one is named with the
    // plan's own reason, and a choice that works for all says nothing.
    void refusalsAhead()
    {
        // Builds a row whose facts are filled in, standing for a source already read: a 640x360
        // picture in the given format and one stereo 48 kHz AAC sound track.
        const auto read = [](const QString& source, const QString& pictureFormat) {
            TBatchRow row = Row(TRowState::Waiting, source);
            row.facts = TSourceFacts{};
            row.facts->picture = TPictureFacts{pictureFormat, {}, 640, 360};
            row.facts->sound << TSoundFacts{"AAC", {}, 2, 48000};
            return row;
        };
        // The unread row counts in the total of 4 but never as refused. The two MPEG Video rows
        // are the refused ones, and the first of them, old.ts, is the one named.
        const QList<TBatchRow> rows{read("/v/new.mp4", "AVC"), Row(TRowState::Waiting, "/v/unread.ts"),
                                    read("/v/old.ts", "MPEG Video"), read("/v/older.ts", "MPEG Video")};
        TChoices choices = PlainChoices();
        // Copy video with the plain choices' container refuses the MPEG Video pictures, while the
        // AVC one passes.
        choices[VdoCodec] = {"Copy video", "-c:v copy"};
        // Gives no quality arguments for any input, so the outcome depends only on the choices and
        // the facts.
        const QualityArguments noQuality = [](const QByteArray&, const QString&) { return std::nullopt; };
        const std::optional<QString> told = RefusalsAheadText(rows, choices, noQuality);
        QVERIFY(told);
        QVERIFY2(told->startsWith("2 of 4 files would be refused (old.ts): "), qPrintable(*told));
        QVERIFY2(told->contains("MPEG Video"), qPrintable(*told));

        // With MKV every read row is accepted, so the result is nullopt rather than an empty text.
        choices[Container] = {"MKV", "-f matroska"};
        QCOMPARE(RefusalsAheadText(rows, choices, noQuality), std::nullopt);
    }

    void renamedOutputs_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("renamed"); // empty: not renamed
        // A changed extension alone is not a rename; only an output name that differs from the
        // source's base name is.
        QTest::newRow("wanted name") << "/v/clip.mkv" << "/out/clip.mp4" << "";
        QTest::newRow("taken name") << "/v/clip.mkv" << "/out/clip (2).mp4" << "clip (2).mp4";
        QTest::newRow("source already mp4, other folder") << "/v/clip.mp4" << "/out/clip.mp4" << "";
        QTest::newRow("dots in the name") << "/v/a.b.c.avi" << "/out/a.b.c.mp4" << "";
        QTest::newRow("dots, renamed") << "/v/a.b.c.avi" << "/out/a.b.c (3).mp4" << "a.b.c (3).mp4";
        // The source's own base name already ends in " (2)", so the output carries the wanted name
        // unchanged.
        QTest::newRow("name looking like a renamed one") << "/v/clip (2).avi" << "/out/clip (2).mp4" << "";
        QTest::newRow("no output yet") << "/v/clip.mkv" << "" << "";
        QTest::newRow("other container") << "/v/clip.mp4" << "/out/clip.mkv" << "";
        QTest::newRow("other container, renamed") << "/v/clip.mp4" << "/out/clip (2).mkv" << "clip (2).mkv";
    }
    void renamedOutputs()
    {
        QFETCH(QString, source);
        QFETCH(QString, output);
        QFETCH(QString, renamed);
        // value_or turns "not renamed" into an empty string, which matches the empty column.
        QCOMPARE(RenamedOutputName(Row(TRowState::Completed, source, output)).value_or(QString()), renamed);
    }

    void summaries_data()
    {
        QTest::addColumn<QList<TBatchRow>>("rows");
        QTest::addColumn<QString>("text");
        const TBatchRow done = Row(TRowState::Completed, "/v/a.mkv", "/out/a.mp4");
        TBatchRow warned = done;
        warned.warning = true;
        // Each row made here is converted and written with " (2)" added, which the summary reports
        // as a rename.
        auto renamed = [](const QString& name) {
            return Row(TRowState::Completed, "/v/" + name + ".avi", "/out/" + name + " (2).mp4");
        };
        const TBatchRow failed = Row(TRowState::Failed);
        const TBatchRow waiting = Row(TRowState::Waiting);
        const TBatchRow stopped = Row(TRowState::Stopped);
        // Failures, warnings and waiting rows are left out when there are none; the converted
        // count is always given, even when it is 0.
        QTest::newRow("one") << QList<TBatchRow>{done} << "1 file converted";
        QTest::newRow("none converted") << QList<TBatchRow>{failed, failed} << "0 files converted, 2 failed";
        // A warned row counts both as converted and as a warning.
        QTest::newRow("warnings") << QList<TBatchRow>{done, warned, warned} << "3 files converted, 2 warnings";
        QTest::newRow("one renamed") << QList<TBatchRow>{done, renamed("clip")}
                                     << "2 files converted; written as clip (2).mp4";
        QTest::newRow("three renamed, all named")
            << QList<TBatchRow>{renamed("a"), renamed("b"), renamed("c")}
            << "3 files converted; written as a (2).mp4, b (2).mp4, c (2).mp4";
        // At most three renamed names are listed; any further ones are only counted, here "and 2
        // more".
        QTest::newRow("five renamed, two counted")
            << QList<TBatchRow>{renamed("a"), renamed("b"), renamed("c"), renamed("d"), renamed("e")}
            << "5 files converted; written as a (2).mp4, b (2).mp4, c (2).mp4 and 2 more";
        QTest::newRow("stopped after a file") << QList<TBatchRow>{done, waiting, waiting}
                                              << "1 file converted; 2 files still waiting";
        // A stopped row is reported as still waiting, the same as a waiting one.
        QTest::newRow("stopped row waits too") << QList<TBatchRow>{done, stopped} << "1 file converted; 1 file still waiting";
        // Counts are joined by commas, and the renamed names and the waiting clause follow after
        // semicolons, in that order.
        QTest::newRow("everything at once")
            << QList<TBatchRow>{warned, failed, renamed("clip"), waiting}
            << "2 files converted, 1 failed, 1 warning; written as clip (2).mp4; 1 file still waiting";
        // A row whose converter has not ended counts nowhere.
        QTest::newRow("converting") << QList<TBatchRow>{done, Row(TRowState::Converting)} << "1 file converted";
    }
    void summaries()
    {
        QFETCH(QList<TBatchRow>, rows);
        QFETCH(QString, text);
        // Goes through both steps: SummarizeRows counts the rows, then BatchSummaryText words the
        // counts.
        QCOMPARE(BatchSummaryText(SummarizeRows(rows)), text);
    }
};

QTEST_GUILESS_MAIN(TestBatchStatus)
#include "tst_batchstatus.moc"
