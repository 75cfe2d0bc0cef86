// One window per user: a later start of the real program hands its files to
// the running window over a session bus of the test's own, and ends.
#include "Clips.h"
#include "PrivateBus.h"
#include "ProgramFixture.h"
#include "app/FFmpegGUI.h"
#include "app/Startup.h"
#include "desktop/WindowHandOver.h"
#include "tst_batch_support.h"

#include <QLineEdit>
#include <QProcess>
#include <QtTest>

class TestHandOver : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<TWindowHandOver> m_handOver;
    QTemporaryDir m_clips;
    QString m_clip;

    TFFmpegFrm* Window() const { return m_fixture->Window(); }

    // A later start of the program, from the clips' folder; it must end by
    // itself once the window has taken its files. The window answers from
    // this event loop meanwhile.
    int StartAgain(const QStringList& args)
    {
        QProcess later;
        later.setWorkingDirectory(m_clips.path());
        later.start(qEnvironmentVariable("MOVARIN_PROGRAM"), args);
        if (!later.waitForStarted())
            return -1;
        if (!QTest::qWaitFor([&later] { return later.state() == QProcess::NotRunning; }, 30000)) {
            later.kill();
            later.waitForFinished();
            return -1;
        }
        return later.exitCode();
    }

    QStringList Sources() const
    {
        QStringList sources;
        for (const TBatchRow& row : Window()->BatchRows->All())
            sources << row.source;
        return sources;
    }

private slots:
    void initTestCase()
    {
        m_bus = std::make_unique<PrivateBus>();
        ScriptedConverter::Install();
        ClipOptions options;
        options.fileName = "clip.mkv";
        options.seconds = 1;
        m_clip = MakeClip(m_clips.path(), options);
        MakeFile(m_clips.path(), "notes.txt", "no video\n");
    }

    void init()
    {
        m_fixture = std::make_unique<ProgramFixture>();
        m_fixture->Start();
        m_handOver = std::make_unique<TWindowHandOver>();
        QVERIFY(m_handOver->Claim());
        ReceiveHandedOverFiles(Window(), *m_handOver);
    }
    void cleanup()
    {
        m_handOver.reset();
        m_fixture.reset();
    }

    // The program itself: a first start opens its window with the files
    // given; a later one hands its own to it and ends. The window's list
    // file shows what the window holds.
    void programHandsOverToItsFirstStart()
    {
        m_handOver.reset(); // the test's window gives the name up
        QTemporaryDir working;
        const QString catalogue = working.filePath("LibFFmpeg.Dat");
        QVERIFY(QFile::copy(qEnvironmentVariable("MOVARIN_DEFAULT_DATABASE"), catalogue));
        QFile::setPermissions(catalogue, QFile::ReadOwner | QFile::WriteOwner);
        const QString second = MakeFile(m_clips.path(), "second.mkv", ScriptedConverter::PlayableOutput());
        const auto listHolds = [&working](const QString& path) {
            QFile list(working.filePath("BatchList.json"));
            return list.open(QIODevice::ReadOnly) && list.readAll().contains(path.toUtf8());
        };

        QProcess first;
        first.setWorkingDirectory(working.path());
        first.start(qEnvironmentVariable("MOVARIN_PROGRAM"), {m_clip});
        QVERIFY(first.waitForStarted());
        const auto stop = qScopeGuard([&first] {
            first.terminate();
            if (!first.waitForFinished(15000)) {
                first.kill();
                first.waitForFinished();
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(listHolds(m_clip), 30000);
        QCOMPARE(StartAgain({"second.mkv"}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(listHolds(second), 30000);
        QCOMPARE(first.state(), QProcess::Running);
    }

    // The window adds what it can and names on its status line what it
    // cannot; the later start ends with 0 and opens no window of its own.
    void laterStartHandsOverAndEnds()
    {
        QCOMPARE(StartAgain({"clip.mkv", "notes.txt", "gone.mkv"}), 0);
        QTRY_COMPARE(Sources(), QStringList{m_clip});
        QTRY_VERIFY2(Window()->JvEditCmdMsg->text().endsWith("Not added: notes.txt is not a video file; gone.mkv is not there."),
                     qPrintable(Window()->JvEditCmdMsg->text()));
    }

    // While a batch runs, the files wait, and the status line says so; they
    // are added when the batch has ended.
    void filesWaitUntilTheBatchEnds()
    {
        ScriptedConverter converter;
        converter.Put("output", ScriptedConverter::PlayableOutput());
        AddRow(Window(), m_clips.filePath("running.avi"));
        Press(Window(), "ConvFileBtn");
        QTRY_COMPARE(converter.Runs(), 1);

        QCOMPARE(StartAgain({"clip.mkv"}), 0);
        QCOMPARE(Sources(), QStringList{m_clips.filePath("running.avi")});
        QVERIFY2(Window()->JvEditCmdMsg->text().contains("until the batch ends"),
                 qPrintable(Window()->JvEditCmdMsg->text()));

        // The waiting files go through the same folder scan as any other
        // addition, off the interface thread, so their rows come a moment
        // after the batch has ended.
        converter.Put("release");
        QTRY_VERIFY(IsIdle(Window()) && Window()->AddFileBtn->isEnabled());
        QTRY_COMPARE(Sources(), (QStringList{m_clips.filePath("running.avi"), m_clip}));
    }
};

QTEST_MAIN(TestHandOver)
#include "tst_handover.moc"
