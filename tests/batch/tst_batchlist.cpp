// The list file: what it holds, what the program makes of it when it starts
// again, and the keeper that writes it while the program runs.
#include "batch/BatchListFile.h"
#include "batch/BatchListKeeper.h"
#include "batch/BatchRows.h"
#include "batch/SourceFactsJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

// Builds a row with a source, a fixed type, size and playing time marked as read, and the given
// state. Every other field keeps its default, so a test can see which fields the file adds or
// drops.
TBatchRow Row(const QString& source, TRowState state)
{
    TBatchRow row;
    row.source = source;
    row.type = "avi";
    row.size = "1.2 MB";
    row.playingTime = "00:03:20";
    row.playingTimeRead = true;
    row.state = state;
    return row;
}

// Every field the file keeps, with texts that JSON has to escape.
TBatchRow FullRow()
{
    // The source path mixes an apostrophe, double quotes, a line feed, a tab and non-Latin
    // letters, so both the writer's escaping and the reader's unescaping get used. Every optional
    // field is set away from its default.
    TBatchRow row = Row("/videos/it's \"my\" clip\n東京\t.avi", TRowState::Completed);
    row.addedFrom = "/videos";
    row.percent = 100;
    row.toolTip = "The output plays 1 s.\nThe source plays 3 s.";
    row.warning = true;
    row.notes = QStringList{"Sound: stereo made mono.", "Subtitles left out."};
    row.output = "/out/clip (2).mp4";
    row.outputExistedBefore = true;
    return row;
}

// Flattens every kept field into one UTF-8 line, with notes joined by '|' and fields by '/'. A
// single QCOMPARE can then check a whole row and print both rows when they differ. The row's facts
// and kept reading are not part of it.
QByteArray Fields(const TBatchRow& row)
{
    return QStringList{row.source, row.addedFrom, row.type, row.size, row.playingTime, QString::number(row.playingTimeRead),
                       QString::number(int(row.state)),
                       QString::number(row.percent), row.toolTip, QString::number(row.warning), row.notes.join('|'),
                       row.output, QString::number(row.outputExistedBefore), row.sourceInTrash}
        .join('/')
        .toUtf8();
}

// A reading with every kind of fact, and texts JSON has to escape.
TSourceReading FullReading()
{
    // Fills each part of a reading: a picture with a fractional aspect and frame rate, and two
    // sound streams. It adds one subtitle stream with a count and one without (std::nullopt), two
    // data streams whose text needs escaping, and a panel from EmptyInfoPanelValues with two lines
    // set. The three list texts and a two-value stamp complete it.
    TSourceReading reading;
    reading.facts.picture = TPictureFacts{"MPEG-4 Visual", "Microsoft", 720, 576, 16.0 / 15, 25000.0 / 1001, 1800000};
    reading.facts.sound = {{"MPEG Audio", "Layer 3", 2, 44100, 192000}, {"AC-3", "", 6, 48000, 448000}};
    reading.facts.playingTimeMs = 200040;
    TSubtitleFacts numbered{"UTF-8", 3, false};
    TSubtitleFacts captions{"EIA-608", std::nullopt, true};
    reading.facts.subtitles = {numbered, captions};
    reading.facts.dataStreams = {"rtp \"hint\"", "Time code"};
    reading.panel = EmptyInfoPanelValues();
    (*reading.panel)[1] = "東京 \"clip\".avi";
    (*reading.panel)[8] = "720x576";
    reading.texts = {"avi", "1.2 MB", "00:03:20", true};
    reading.stamp = {1234567890123, 1765540000123};
    return reading;
}

// The list file's JSON with the first row's kept reading changed.
QByteArray WithReading(const std::function<void(QJsonObject&)>& change)
{
    TBatchRow row = Row("/videos/a.avi", TRowState::Waiting);
    TakeReading(row, FullReading());
    QJsonObject list = QJsonDocument::fromJson(BatchListJson({row})).object();
    QJsonArray rows = list.value("rows").toArray();
    QJsonObject first = rows[0].toObject();
    QJsonObject reading = first.value("reading").toObject();
    change(reading);
    // Qt's JSON objects and arrays are values: toObject and toArray hand back copies. Each edited
    // level therefore has to be stored back into its parent, innermost first, or the change is
    // lost.
    first.insert("reading", reading);
    rows[0] = first;
    list.insert("rows", rows);
    // The indented form comes back, not the writer's compact one; the "as written" case expects
    // the reader to keep the reading from it all the same.
    return QJsonDocument(list).toJson();
}

// Returns empty bytes when the file cannot be opened. ReadBatchListJson throws "It is not JSON"
// for empty bytes, as the empty case of unreadableFilesSayWhy shows. A missing file therefore
// fails the test instead of passing as an empty list.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Lets TBatchRow be a QTest data column and pass through QFETCH and QTEST in restoredRows.
Q_DECLARE_METATYPE(TBatchRow)

class TestBatchList : public QObject {
    Q_OBJECT

private slots:
    // Two Completed rows come first, one with every field set and one also with sourceInTrash.
    // Then there is one plain row for each of the other four states, so every state is written and
    // read back. An empty list must also come back with no rows.
    void everyStateAndFieldComesBack()
    {
        TBatchRow trashed = FullRow();
        trashed.sourceInTrash = "/home/u/.local/share/Trash/files/it's \"my\" clip.avi";
        QList<TBatchRow> rows{FullRow(), trashed};
        for (TRowState state : {TRowState::Waiting, TRowState::Converting, TRowState::Failed, TRowState::Stopped})
            rows << Row("/videos/a.avi", state);
        // A full round trip through writer and reader, then compared row by row with Fields.
        const QList<TBatchRow> read = ReadBatchListJson(BatchListJson(rows));
        QCOMPARE(read.size(), rows.size());
        for (qsizetype index = 0; index < rows.size(); ++index)
            QCOMPARE(Fields(read[index]), Fields(rows[index]));
        QCOMPARE(ReadBatchListJson(BatchListJson({})).size(), 0);
    }

    // Written a row at a time, the file is byte for byte the document the
    // JSON classes make of the same rows.
    void rowByRowIsTheWholeDocument_data()
    {
        QTest::addColumn<QList<TBatchRow>>("rows");
        // A row carrying a kept reading, so the nested reading object is part of the document
        // being compared.
        TBatchRow read = Row("/videos/a.avi", TRowState::Waiting);
        TakeReading(read, FullReading());
        QTest::newRow("no rows") << QList<TBatchRow>{};
        QTest::newRow("one row") << QList<TBatchRow>{FullRow()};
        QTest::newRow("rows with and without facts")
            << QList<TBatchRow>{read, FullRow(), Row("/videos/b.avi", TRowState::Failed)};
    }
    void rowByRowIsTheWholeDocument()
    {
        QFETCH(QList<TBatchRow>, rows);
        const QByteArray written = BatchListJson(rows);
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(written, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        // QJsonDocument keeps object keys sorted, and its compact form has no spaces. Equal bytes
        // therefore mean the writer, working row by row, emits keys in sorted order with no
        // whitespace, exactly as Qt would.
        QCOMPARE(written, document.toJson(QJsonDocument::Compact));
        // The rows array must also hold one entry per row, none for the empty case.
        QCOMPARE(document.object().value("rows").toArray().size(), rows.size());
    }

    // A restart finds every fact it needs: nothing is read again.
    void keptReadingComesBack()
    {
        // TakeReading stores the reading in the row. After a write and a read, KeptReading must
        // equal FullReading, and the row's other fields must be unchanged.
        TBatchRow read = Row("/videos/a.avi", TRowState::Waiting);
        TakeReading(read, FullReading());
        const QList<TBatchRow> rows = ReadBatchListJson(BatchListJson({read, Row("/videos/b.avi", TRowState::Waiting)}));
        QCOMPARE(rows.size(), 2);
        QVERIFY(KeptReading(rows[0]) == FullReading());
        QCOMPARE(Fields(rows[0]), Fields(read));
        // A row that never had a reading comes back with neither a kept reading nor facts, so its
        // file would be read again.
        QVERIFY(!KeptReading(rows[1]));
        QVERIFY(!rows[1].facts);
    }

    // Kept facts that cannot be trusted are dropped: the row comes back
    // with its other fields, and its file is read again.
    void unusableReadingIsReadAgain_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("kept");
        // without drops one key from the kept reading; replaced below overwrites one with a value
        // of the wrong shape.
        const auto without = [](const char* key) {
            return WithReading([key](QJsonObject& reading) { reading.remove(key); });
        };
        const auto replaced = [](const char* key, const QJsonValue& value) {
            return WithReading([key, value](QJsonObject& reading) { reading.insert(key, value); });
        };
        QTest::newRow("as written") << WithReading([](QJsonObject&) {}) << true;
        // A hand-written list whose row has no "reading" key at all; the row still loads, only
        // without kept facts.
        QTest::newRow("a list from before readings were kept")
            << QByteArray(R"({"kind":"Movarin batch list","version":1,"rows":[{"source":"/videos/a.avi","type":"avi",)"
                          R"("size":"1.2 MB","playingTime":"00:03:20","playingTimeRead":true,"state":"waiting"}]})")
            << false;
        QTest::newRow("no panel") << without("panel") << false;
        QTest::newRow("panel of another length") << replaced("panel", QJsonArray{"a", "b"}) << false;
        // A panel of sixteen numbers where lines of text are expected.
        QTest::newRow("panel line not text") << replaced("panel", QJsonArray::fromVariantList(QVariantList(16, 3)))
                                             << false;
        QTest::newRow("no stamp") << without("modifiedMs") << false;
        QTest::newRow("sound not a list") << replaced("sound", "AAC") << false;
        QTest::newRow("sound stream not an object") << replaced("sound", QJsonArray{1}) << false;
        QTest::newRow("picture width as text")
            << replaced("picture", QJsonObject{{"format", "AVC"}, {"codecHint", ""}, {"width", "720"}, {"height", 576},
                                               {"pixelAspect", 1}})
            << false;
        // A missing picture alone still keeps the reading, since a sound file has none.
        QTest::newRow("no picture: a sound file") << without("picture") << true;
        // Replaces the whole reading with an empty object that lacks every key the reader needs.
        QTest::newRow("reading not an object")
            << WithReading([](QJsonObject& reading) { reading = QJsonObject(); }) << false;
    }
    void unusableReadingIsReadAgain()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, kept);
        // Whatever is wrong with the kept reading, the row itself comes back with its source and
        // playing time; only whether KeptReading has a value differs between cases.
        const QList<TBatchRow> rows = ReadBatchListJson(json);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].source, QString("/videos/a.avi"));
        QCOMPARE(rows[0].playingTime, QString("00:03:20"));
        QCOMPARE(KeptReading(rows[0]).has_value(), kept);
    }

    // Lists written before rows knew the folder they were added from still
    // load; those rows place their outputs as if added alone.
    void listWithoutAddedFolderLoads()
    {
        // A row with only a source and a state is enough to load; addedFrom then reads as an empty
        // string.
        const QList<TBatchRow> read =
            ReadBatchListJson(R"({"kind":"Movarin batch list","version":1,"rows":[{"source":"/v/a.avi","state":"waiting"}]})");
        QCOMPARE(read.size(), 1);
        QCOMPARE(read[0].source, QString("/v/a.avi"));
        QCOMPARE(read[0].addedFrom, QString());
    }

    // Whatever is wrong, the reason is told and nothing half-read comes back.
    void unreadableFilesSayWhy_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("reason");
        // A valid list up to the value of "rows", so each case below spoils only what follows it.
        const QByteArray head = R"({"kind":"Movarin batch list","version":1,"rows":)";
        // chopped(7) drops the last seven bytes of a valid file, leaving JSON that never closes.
        QTest::newRow("cut off") << BatchListJson({FullRow()}).chopped(7) << "It is not JSON";
        QTest::newRow("empty") << QByteArray() << "It is not JSON";
        QTest::newRow("another file") << QByteArray(R"({"kind":"settings"})") << "It is not a batch list.";
        QTest::newRow("newer version") << QByteArray(R"({"kind":"Movarin batch list","version":2,"rows":[]})")
                                       << "Its version 2 is not one this program reads.";
        QTest::newRow("no rows") << head + "{}}" << "It holds no rows.";
        QTest::newRow("no source") << head + R"([{"state":"waiting"}]})" << "Row 1 has no source.";
        // Reasons count rows from 1: the second row is "Row 2", and the first, valid row does not
        // stop the check.
        QTest::newRow("unknown state") << head + R"([{"source":"/a","state":"waiting"},{"source":"/b","state":"sleepy"}]})"
                                       << "Row 2 has an unreadable state.";
        // A number given as text is refused, not converted.
        QTest::newRow("wrong kind of field") << head + R"([{"source":"/a","state":"waiting","percent":"12"}]})"
                                             << "Row 1 has an unreadable percent.";
    }
    void unreadableFilesSayWhy()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, reason);
        // Only std::runtime_error is caught; startsWith lets a reason carry more detail after the
        // expected words.
        try {
            ReadBatchListJson(json);
            QFAIL("an unreadable list was read");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QString::fromUtf8(error.what()).startsWith(reason), error.what());
        }
    }

    // The tool tip after its first line, the full path, which may itself
    // hold a line feed.
    static QString AfterPath(const TBatchRow& row) { return ShownToolTip(row).mid(row.source.size() + 1); }

    // What each kept row becomes when the program starts again.
    void restoredRows_data()
    {
        QTest::addColumn<TBatchRow>("kept");
        QTest::addColumn<bool>("sourceExists");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QStringList>("removed");
        // A row caught mid-conversion with an output and notes. The copy below differs only in
        // that its output file existed before the run.
        TBatchRow converting = Row("/videos/a.avi", TRowState::Converting);
        converting.output = "/out/a.mp4";
        converting.notes = {"Sound: stereo made mono."};
        TBatchRow convertingOverOldFile = converting;
        convertingOverOldFile.outputExistedBefore = true;
        const QString interrupted = InterruptedToolTip;
        const QString missing = MissingSourceToolTip;
        QTest::newRow("waiting") << Row("/videos/a.avi", TRowState::Waiting) << true << int(TRowState::Waiting)
                                 << QString() << QStringList();
        QTest::newRow("completed, warning and notes kept") << FullRow() << true << int(TRowState::Completed)
                                                           << AfterPath(FullRow()) << QStringList();
        // An interrupted conversion becomes Failed with InterruptedToolTip, and its partial output
        // is listed in unfinishedOutputs for removal.
        QTest::newRow("converting: interrupted, output goes")
            << converting << true << int(TRowState::Failed) << interrupted << QStringList{"/out/a.mp4"};
        // An output that existed before the run is not listed for removal.
        QTest::newRow("converting over a file that was there: it stays")
            << convertingOverOldFile << true << int(TRowState::Failed) << interrupted << QStringList();
        // A missing source turns even a Completed row into Failed with MissingSourceToolTip.
        QTest::newRow("source gone") << FullRow() << false << int(TRowState::Failed) << missing << QStringList();
        TBatchRow trashed = FullRow();
        trashed.sourceInTrash = "/home/u/.local/share/Trash/files/clip.avi";
        // A Completed row whose source went to the trash stays Completed, although the source is
        // gone.
        QTest::newRow("completed, its source sent to the trash") << trashed << false << int(TRowState::Completed)
                                                                 << AfterPath(trashed) << QStringList();
        TBatchRow failedThenTrashedElsewhere = trashed;
        // sourceInTrash does not protect a row that is not Completed: this waiting row becomes
        // Failed.
        failedThenTrashedElsewhere.state = TRowState::Waiting;
        QTest::newRow("waiting, its source gone") << failedThenTrashedElsewhere << false << int(TRowState::Failed)
                                                  << missing << QStringList();
        // Both reasons apply. The tool tip holds the interrupted text, a line feed, then the
        // missing-source text, and the output is still listed for removal.
        QTest::newRow("both") << converting << false << int(TRowState::Failed) << interrupted + '\n' + missing
                              << QStringList{"/out/a.mp4"};
    }
    void restoredRows()
    {
        QFETCH(TBatchRow, kept);
        QFETCH(bool, sourceExists);
        // The existence check answers true only for this row's own source, and only when
        // sourceExists is set.
        const TRestoredBatchList restored =
            RestoreBatchRows({kept}, [&](const QString& source) { return source == kept.source && sourceExists; });
        QCOMPARE(restored.rows.size(), 1);
        QTEST(int(restored.rows[0].state), "state");
        // The tool tip's first line is the full path.
        QVERIFY(ShownToolTip(restored.rows[0]).startsWith(kept.source));
        QTEST(AfterPath(restored.rows[0]), "toolTip");
        // unfinishedOutputs holds the files RestoreBatchRows wants removed; QTEST compares it with
        // the "removed" column.
        QTEST(restored.unfinishedOutputs, "removed");
        QCOMPARE(restored.rows[0].source, kept.source);
    }

    // The file follows the rows; a burst of changes makes one write.
    void keeperWritesWhatTheRowsAreAfterEachEvent()
    {
        // The keeper follows the rows and holds the folder's lock before any row changes, so every
        // change below is one it may write.
        QTemporaryDir folder;
        const QString path = folder.filePath(BatchListFileName);
        TBatchRows rows;
        TBatchListKeeper keeper(path);
        keeper.Follow(&rows);
        QVERIFY(keeper.TakeLock());
        for (int number = 0; number < 100; ++number)
            rows.Append(Row(QStringLiteral("/videos/%1.avi").arg(number), TRowState::Waiting));
        rows.Start(0);
        rows.SetOutput(0, "/out/0.mp4", false);
        bool kept = false;
        // The callback runs once the keeper has nothing left to write, so QTRY_VERIFY waits out
        // the pending write instead of a fixed delay.
        keeper.WhenKept([&] { kept = true; });
        QTRY_VERIFY(kept);
        QList<TBatchRow> read = ReadBatchListJson(ReadAll(path));
        QCOMPARE(read.size(), 100);
        QCOMPARE(read[0].state, TRowState::Converting);
        QCOMPARE(read[0].output, QString("/out/0.mp4"));

        // Progress is no change to keep; the end of the row is.
        rows.ReportLine(0, "frame= 1 time=00:01:40.00", true);
        // Finish is a change to keep, while the progress report before it is not; the file later
        // shows percent 100, which comes from the finish.
        rows.Finish(0, TRowOutcome{TRowOutcome::TKind::Completed, {}, std::nullopt, false});
        rows.Remove(99);
        // QTRY_COMPARE rereads the file until Remove(99) shows, leaving 99 rows.
        QTRY_COMPARE(ReadBatchListJson(ReadAll(path)).size(), 99);
        read = ReadBatchListJson(ReadAll(path));
        QCOMPARE(read[0].state, TRowState::Completed);
        QCOMPARE(read[0].percent, qint64(100));
        // Only the list and its ".lock" file remain in the folder, so no temporary file is left
        // beside them after the writes.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{BatchListFileName, QString(BatchListFileName) + ".lock"}));
    }

    // The window goes on changing rows while the writer writes a long list
    // on its own thread: the last write holds every row as it ended.
    void rowsChangeWhileTheListIsWritten()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(BatchListFileName);
        TBatchRows rows;
        TBatchListKeeper keeper(path);
        keeper.Follow(&rows);
        QVERIFY(keeper.TakeLock());
        // Each round starts every twentieth row, offset by the round number. After 20 rounds all
        // 2000 rows are Converting, each changed in exactly one round.
        constexpr int count = 2000, rounds = 20;
        for (int number = 0; number < count; ++number)
            rows.Append(Row(QStringLiteral("/videos/%1.avi").arg(number), TRowState::Waiting));
        for (int round = 0; round < rounds; ++round) {
            for (int index = round; index < count; index += rounds) {
                rows.Start(index);
                rows.SetOutput(index, QStringLiteral("/out/%1.mp4").arg(index), false);
            }
            // The rows changed so far go to the writer.
            QCoreApplication::processEvents();
        }
        // The test waits only after the last round. The final file must show every row, although
        // earlier writes ran while rows were still changing.
        bool kept = false;
        keeper.WhenKept([&] { kept = true; });
        QTRY_VERIFY(kept);
        const QList<TBatchRow> read = ReadBatchListJson(ReadAll(path));
        QCOMPARE(read.size(), count);
        for (int index = 0; index < count; ++index) {
            QCOMPARE(read[index].state, TRowState::Converting);
            QCOMPARE(read[index].output, QStringLiteral("/out/%1.mp4").arg(index));
        }
    }

    // Changes made just before the program ends are written as it ends.
    void keeperWritesTheLastChangesWhenItGoes()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(BatchListFileName);
        TBatchRows rows;
        {
            // The keeper is destroyed right after the append, with no event loop run in between,
            // so only its destructor can have written the row.
            TBatchListKeeper keeper(path);
            keeper.Follow(&rows);
            QVERIFY(keeper.TakeLock());
            rows.Append(Row("/videos/a.avi", TRowState::Waiting));
        }
        QCOMPARE(ReadBatchListJson(ReadAll(path)).size(), 1);
        // A new keeper gets the lock, so the destroyed one released it, and Read returns the row
        // written as it went.
        TBatchListKeeper again(path);
        QVERIFY(again.TakeLock());
        QCOMPARE(again.Read().size(), 1);
    }

    // One copy of the program keeps a folder's list; a second one neither
    // reads nor writes it, and waits for nothing.
    void secondKeeperOfAFolderKeepsNothing()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(BatchListFileName);
        TBatchListKeeper first(path);
        // The first keeper holds the lock; the second one's TakeLock fails at once, and
        // HeldElsewhere reports why.
        QVERIFY(first.TakeLock());
        TBatchRows rows;
        TBatchListKeeper second(path);
        second.Follow(&rows);
        QVERIFY(!second.TakeLock());
        QVERIFY(second.HeldElsewhere());
        rows.Append(Row("/videos/a.avi", TRowState::Waiting));
        bool kept = false;
        // WhenKept still calls back for a keeper without the lock, yet no list file appears,
        // because the second keeper writes nothing and the first follows no rows.
        second.WhenKept([&] { kept = true; });
        QTRY_VERIFY(kept);
        QVERIFY(!QFile::exists(path));
    }

    // The folder went away under the program (even root cannot write into
    // a file): the write fails, says why, and waits hold up nothing.
    void failedWriteIsReported()
    {
        QTemporaryDir folder;
        const QString gone = folder.filePath("gone");
        // The folder exists while the lock is taken, then is replaced by a plain file of the same
        // name. The list's path then runs through a file and cannot be created by any user.
        QVERIFY(QDir().mkpath(gone));
        TBatchRows rows;
        TBatchListKeeper keeper(gone + '/' + BatchListFileName);
        keeper.Follow(&rows);
        QVERIFY(keeper.TakeLock());
        QVERIFY(QDir(gone).removeRecursively());
        QFile blocking(gone);
        QVERIFY(blocking.open(QIODevice::WriteOnly));
        blocking.close();
        // The spy is connected before the append that sets off the failing write.
        QSignalSpy failed(&keeper, &TBatchListKeeper::WriteFailed);
        rows.Append(Row("/videos/a.avi", TRowState::Waiting));
        bool kept = false;
        keeper.WhenKept([&] { kept = true; });
        QTRY_VERIFY(kept);
        QCOMPARE(failed.count(), 1);
        // WriteFailed carries a non-empty reason as its first argument, and the failure still lets
        // WhenKept's callback run.
        QVERIFY(!failed.at(0).at(0).toString().isEmpty());
    }

    // An unreadable file is kept under a name of its own and never read
    // again.
    void unreadableFileIsMovedAside()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(BatchListFileName);
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // A list cut off in the middle of a key, which cannot parse.
        damaged.write("{\"kind\":\"Movarin batch list\",\"vers");
        damaged.close();
        TBatchListKeeper keeper(path);
        QVERIFY(keeper.TakeLock());
        // Read throws on the damaged file even while the lock is held.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, keeper.Read());
        // MoveAside returns the new path. The old name is freed and the bytes are kept unchanged,
        // so a later Read finds no file and gives an empty list.
        const QString aside = keeper.MoveAside();
        QVERIFY(!QFile::exists(path));
        QVERIFY2(QFileInfo(aside).fileName().startsWith("BatchList.unreadable-") && aside.endsWith(".json"),
                 qPrintable(aside));
        QCOMPARE(ReadAll(aside), QByteArray("{\"kind\":\"Movarin batch list\",\"vers"));
        QCOMPARE(keeper.Read().size(), 0);
    }
};

// Runs the tests under a QCoreApplication, whose event loop QTRY, processEvents and the keeper's
// timing rely on.
QTEST_GUILESS_MAIN(TestBatchList)
#include "tst_batchlist.moc"
