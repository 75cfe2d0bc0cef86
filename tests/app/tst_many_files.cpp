// Many files at once through the real window, with real clips and the real
// media-information library: the rows come at once with their names, their
// facts follow from the background, a click and a restart read nothing, and
// Convert need not wait for the reading.
#include "BatchWindowSetup.h"
#include "batch/BatchFactsReader.h"
#include "batch/BatchListFile.h"
#include "engine/FFmpegFunc.h"

#include <QtTest>

namespace {

constexpr int FileCount = 200;

// One small clip and its copies under numbered names.
QStringList MakeSources(const QString& folder)
{
    ClipOptions options;
    options.seconds = 1;
    options.width = 160;
    options.height = 120;
    options.fileName = "clip 0.mp4";
    QStringList sources{MakeClip(folder, options)};
    for (int index = 1; index < FileCount; ++index) {
        sources << QStringLiteral("%1/clip %2.mp4").arg(folder).arg(index);
        if (!QFile::copy(sources.constFirst(), sources.constLast()))
            qFatal("cannot copy a clip");
    }
    return sources;
}

void AddAll(TFFmpegFrm* window, const QStringList& sources)
{
    DialogSeam::AnswerNextFiles(sources);
    window->AddFileBtn->click();
    QVERIFY(WaitForAdded(window));
}

QString PanelValue(const TFFmpegFrm* window, int line) { return window->MsgListView->topLevelItem(line)->text(1); }

void ClickRow(TFFmpegFrm* window, int row)
{
    QTreeWidgetItem* item = window->FileListView->topLevelItem(row);
    window->FileListView->scrollToItem(item);
    const QRect rect = window->FileListView->visualItemRect(item);
    QTest::mouseClick(window->FileListView->viewport(), Qt::LeftButton, {}, rect.center());
}

// Puts a bigger, larger-pictured clip where the source was.
void ReplaceSource(const QString& source)
{
    QTemporaryDir other;
    ClipOptions options;
    options.seconds = 2;
    const QString replacement = MakeClip(other.path(), options);
    QVERIFY(QFile::remove(source));
    QVERIFY(QFile::copy(replacement, source));
}

} // namespace

class TestManyFiles : public QObject, BatchWindowSetup {
    Q_OBJECT

    QTemporaryDir m_clips;
    QStringList m_sources;

private slots:
    void initTestCase()
    {
        ScriptedConverter::Install();
        m_sources = MakeSources(m_clips.path());
    }

    void rowsComeAtOnceAndTheirFactsFollow()
    {
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        AddAll(window, m_sources);

        // Before the event loop has run once: every name, no fact yet.
        QCOMPARE(Column(window, 0), m_sources);
        QCOMPARE(Column(window, 1), QStringList(FileCount, QString()));
        QCOMPARE(PanelValue(window, 1), QString("clip 199.mp4"));
        QCOMPARE(PanelValue(window, 8), QString());

        QVERIFY(WaitForReadings(window));
        QCOMPARE(Column(window, 1), QStringList(FileCount, "mp4"));
        QCOMPARE(Column(window, 3), QStringList(FileCount, "00:00:01"));
        QCOMPARE(Column(window, 2), QStringList(FileCount, window->FileListView->topLevelItem(0)->text(2)));
        // The panel waited for the last file and shows it now.
        QCOMPARE(PanelValue(window, 8), QString("160x120"));
        QVERIFY(ErrorTexts(fixture.Shown).isEmpty());
    }

    // What was read is kept: a click shows it, a restart brings it back,
    // even for a file that has changed since, and nothing is read again.
    void clickAndRestartReadNothing()
    {
        QTemporaryDir kept;
        QTemporaryDir sources;
        QStringList copies;
        for (const QString& source : m_sources.mid(0, 20)) {
            copies << sources.filePath(QFileInfo(source).fileName());
            QVERIFY(QFile::copy(source, copies.last()));
        }
        QString sizeRead;
        {
            ProgramFixture fixture(kept.path());
            TFFmpegFrm* window = fixture.Start();
            AddAll(window, copies);
            QVERIFY(WaitForReadings(window));
            sizeRead = window->FileListView->topLevelItem(3)->text(2);

            ReplaceSource(copies[3]);
            ClickRow(window, 3);
            QCOMPARE(PanelValue(window, 1), QString("clip 3.mp4"));
            QCOMPARE(PanelValue(window, 8), QString("160x120"));
        }

        ProgramFixture fixture(kept.path());
        TFFmpegFrm* window = fixture.Start();
        QCOMPARE(window->FileListView->topLevelItemCount(), copies.size());
        QVERIFY(window->FactsReader->Idle());
        QTest::qWait(2 * TBatchFactsReader::BurstMs);
        QCOMPARE(window->FileListView->topLevelItem(3)->text(2), sizeRead);
        ClickRow(window, 3);
        QCOMPARE(PanelValue(window, 8), QString("160x120"));
        QCOMPARE(Column(window, 3), QStringList(copies.size(), "00:00:01"));
    }

    // A list kept before facts were kept: its rows come back at once and
    // are read in the background, once.
    void rowsKeptWithoutFactsAreReadOnce()
    {
        QTemporaryDir kept;
        QList<TBatchRow> rows;
        for (const QString& source : m_sources.mid(0, 10)) {
            TBatchRow row;
            row.source = source;
            row.type = "mp4";
            row.size = "old size";
            row.playingTime = "00:00:01";
            row.playingTimeRead = true;
            rows << row;
        }
        QFile list(QDir(kept.path()).filePath(BatchListFileName));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(BatchListJson(rows));
        list.close();

        ProgramFixture fixture(kept.path());
        TFFmpegFrm* window = fixture.Start();
        QVERIFY(WaitForReadings(window));
        QVERIFY(!Column(window, 2).contains("old size"));
        for (const TBatchRow& row : window->BatchRows->All())
            QVERIFY(row.facts && row.facts->picture);
    }

    // Convert pressed while the files are still being read: each row's
    // start waits for its own reading only.
    void convertWhileReading()
    {
        StartWindow();
        converter->Put("release");
        window->JvEditDir->setText(files->path());
        AddAll(window, m_sources);
        Press(window, "ConvFileBtn");
        QVERIFY(!window->FactsReader->Idle());
        QTRY_VERIFY2(Marks(window).constFirst() == int(TImageList::Converted),
            qPrintable(RowStatus(window, 0)));
        QCOMPARE(window->FileListView->topLevelItem(0)->text(1), QString("mp4"));
        QTRY_COMPARE(Marks(window).at(1), int(TImageList::Converted));
        Press(window, "StopConvBtn");
        QVERIFY(WaitForReadings(window));
        QCOMPARE(Column(window, 3), QStringList(FileCount, "00:00:01"));
        QVERIFY(ErrorTexts(fixture->Shown).isEmpty());
        EndWindow();
    }
};

QTEST_MAIN(TestManyFiles)
#include "tst_many_files.moc"
