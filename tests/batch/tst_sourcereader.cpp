#include "batch/SourceReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <spawn.h>
#include <vector>
#include <sys/wait.h>

extern char** environ;

namespace {

// One second of test picture and tone. Started with a plain spawn: the
// thread checker this test also runs under cannot follow the way QProcess
// starts its children.
bool RunFfmpeg(const std::vector<const char*>& arguments)
{
    std::vector<const char*> line{"ffmpeg", "-v", "error", "-y"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    line.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "ffmpeg", nullptr, nullptr, const_cast<char**>(line.data()), environ) != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool MakeClip(const QString& path, QSize size)
{
    const QByteArray picture = QStringLiteral("testsrc=size=%1x%2:rate=25").arg(size.width()).arg(size.height()).toUtf8();
    const QByteArray output = path.toUtf8();
    return RunFfmpeg({"-f", "lavfi", "-i", picture.constData(), "-f", "lavfi", "-i", "sine", "-t", "1", "-c:v",
                      "libx264", "-c:a", "aac", output.constData()});
}

} // namespace

class TestSourceReader : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    QStringList clips;
    const QList<QSize> sizes{{160, 120}, {320, 180}, {96, 96}};

private slots:
    void initTestCase()
    {
        for (int index = 0; index < sizes.size(); ++index) {
            clips << folder.filePath(QStringLiteral("clip%1.mkv").arg(index));
            QVERIFY(MakeClip(clips.last(), sizes[index]));
        }
    }

    // Readings end on the asking thread, in the order asked, each with what
    // a reading on the spot finds, while that thread reads files too.
    void readingsEndInOrderWithWhatTheFilesHold()
    {
        TSourceReader reader;
        QList<int> order;
        QList<TSourceReading> readings;
        QList<QThread*> threads;
        for (int index = 0; index < clips.size(); ++index)
            reader.Read(clips[index], [&, index](const TSourceReading& reading) {
                order << index;
                readings << reading;
                threads << QThread::currentThread();
            });
        QList<TSourceReading> onTheSpot;
        for (const QString& clip : clips)
            onTheSpot << ReadSource(clip);
        QTRY_COMPARE(order.size(), clips.size());
        QCOMPARE(order, (QList<int>{0, 1, 2}));
        QCOMPARE(threads, QList<QThread*>(clips.size(), thread()));
        for (int index = 0; index < clips.size(); ++index) {
            QVERIFY(readings[index].panel);
            QVERIFY(readings[index].panel == onTheSpot[index].panel);
            QCOMPARE(readings[index].panel->at(1), QFileInfo(clips[index]).fileName());
            QVERIFY(readings[index].facts.picture);
            QCOMPARE(QSize(readings[index].facts.picture->width, readings[index].facts.picture->height), sizes[index]);
            QCOMPARE(readings[index].facts.sound.size(), 1);
        }
    }

    // A kept reading serves while the file has the size and time it had
    // when read; a file replaced since is read anew.
    void keptReadingServesUntilTheFileChanges()
    {
        const QString path = folder.filePath("kept.mkv");
        QVERIFY(QFile::copy(clips[0], path));
        TSourceReading kept = ReadSource(path);
        QCOMPARE(kept.stamp, StampOf(path));
        QVERIFY(kept.texts.playingTimeRead);
        kept.texts.type = "as kept";

        TSourceReader reader;
        QList<TSourceReading> readings;
        const auto keep = [&](const TSourceReading& reading) { readings << reading; };
        reader.Read(path, keep, kept);
        QTRY_COMPARE(readings.size(), 1);
        QVERIFY(readings[0] == kept);

        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::copy(clips[1], path));
        reader.Read(path, keep, kept);
        QTRY_COMPARE(readings.size(), 2);
        QCOMPARE(readings[1].texts.type, QString("mkv"));
        QCOMPARE(readings[1].facts.picture->width, sizes[1].width());
        QCOMPARE(readings[1].stamp, StampOf(path));
    }

    // Files dropped before their turn are never read, and the readings
    // asked for afterwards still meet their own callbacks.
    void droppedFilesAreNotRead()
    {
        TSourceReader reader;
        QList<int> ended;
        for (int index = 0; index < 30; ++index)
            reader.Read(clips[index % clips.size()], [&, index](const TSourceReading&) { ended << index; });
        const qsizetype dropped = reader.DropWaiting();
        QVERIFY(dropped >= 28);
        QList<QString> names;
        reader.Read(clips[2], [&](const TSourceReading& reading) {
            ended << -1;
            names << *reading.panel->at(1);
        });
        QTRY_VERIFY(ended.contains(-1));
        QTest::qWait(50);
        QCOMPARE(ended.size(), 30 - dropped + 1);
        QCOMPARE(ended.constLast(), -1);
        QCOMPARE(names, QList<QString>{QFileInfo(clips[2]).fileName()});
    }

    // With more than one sound track the audio line names each.
    void everySoundTrackIsNamed()
    {
        const QString path = folder.filePath("two tracks.mkv");
        const QByteArray output = path.toUtf8();
        QVERIFY(RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5", "-f", "lavfi", "-i",
                           "anullsrc=cl=5.1:r=48000", "-f", "lavfi", "-i", "anullsrc=cl=stereo:r=48000", "-map", "0",
                           "-map", "1", "-map", "2", "-t", "1", "-c:v", "libx264", "-c:a:0", "aac", "-c:a:1", "ac3",
                           "-metadata:s:a:0", "language=eng", "-metadata:s:a:1", "language=fra", output.constData()}));
        const TSourceReading reading = ReadSource(path);
        QVERIFY(reading.panel);
        QCOMPARE((*reading.panel)[AudioLine].value_or(QString()), QString("AAC 5.1 (eng) + AC-3 2.0 (fra)"));
        QCOMPARE((*ReadSource(clips.first()).panel)[AudioLine].value_or(QString()), QString("AAC"));
    }

    // Gone with readings still to come: it waits for the file being read,
    // and none of them ends afterwards.
    void destroyedWhileReading()
    {
        int ended = 0;
        {
            TSourceReader reader;
            for (int round = 0; round < 20; ++round)
                reader.Read(clips[round % clips.size()], [&](const TSourceReading&) { ++ended; });
        }
        QTest::qWait(100);
        QCOMPARE(ended, 0);
    }
};

QTEST_GUILESS_MAIN(TestSourceReader)
#include "tst_sourcereader.moc"
