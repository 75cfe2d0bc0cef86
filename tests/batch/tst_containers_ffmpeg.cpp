// What each container keeps, and what "copy when possible" copies, with the
// real ffmpeg on generated sources: picture subtitles, FLAC and Vorbis
// sound, chapters and a font attachment into MKV and MP4; an H.264/AAC MKV
// copied into MP4 untouched; a VP9 source encoded.
#include "MediaProbe.h"
#include "PlainChoices.h"
#include "ToolRun.h"
#include "batch/CommandLine.h"
#include "batch/ConversionPlan.h"
#include "batch/SourceReader.h"
#include "media/MediaInfoDll.h"
#include "process/ShellWords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A choice pairs the label shown to the user with the argument text the plan reads.
const TChoice Mkv{"MKV", "-f matroska"};
// After the leading "copy-when-possible" word come the encoder arguments the plan uses when the
// stream cannot be copied, as the VP9 case shows with libx264.
const TChoice CopyVideoWhenPossible{"Copy when possible", "copy-when-possible -c:v libx264 -pix_fmt yuv420p"};
const TChoice CopySoundWhenPossible{"Copy when possible", "copy-when-possible -c:a aac"};

// A Blu-ray (PGS) subtitle of one small box, shown from 0.1 s to 0.8 s: the
// converter turns picture subtitles only into picture subtitles, so a DVD
// track is made from this one.
QByteArray PictureSubtitle()
{
    QByteArray file;
    // Each segment is "PG", the 32-bit time, a zero 32-bit field, the type byte and the 16-bit
    // payload size, then the payload. QDataStream writes these big-endian, and each new stream in
    // Append mode adds at the end of the file.
    const auto segment = [&file](quint32 pts, quint8 type, const QByteArray& payload) {
        QDataStream out(&file, QIODevice::Append);
        out.writeRawData("PG", 2);
        out << pts << quint32(0) << type << quint16(payload.size());
        out.writeRawData(payload.constData(), int(payload.size()));
    };
    const auto bytes = [](std::initializer_list<int> values) {
        QByteArray data;
        for (const int value : values)
            data.append(char(value));
        return data;
    };
    const int width = 16, height = 8;
    const QByteArray window = bytes({1, 0, 0, 10, 0, 10, 0, width, 0, height});
    QByteArray picture;
    // Each of the 8 lines is 16 bytes plus 2 zero bytes, which gives 144 bytes, so objectSize
    // below is 148.
    for (int line = 0; line < height; ++line)
        picture += QByteArray(width, '\x01') + QByteArray(2, '\0');
    const int objectSize = int(picture.size()) + 4;
    segment(9000, 0x16, bytes({1, 64, 0, 240, 0x10, 0, 0, 0x80, 0, 0, 1, 0, 0, 0, 0, 0, 10, 0, 10}));
    segment(9000, 0x17, window);
    segment(9000, 0x14, bytes({0, 0, 1, 235, 128, 128, 255}));
    // objectSize is written as three bytes, high to low: 148 becomes 0, 0, 148.
    segment(9000, 0x15, bytes({0, 0, 0, 0xC0, objectSize >> 16, (objectSize >> 8) & 0xff, objectSize & 0xff, 0, width, 0,
                               height}) + picture);
    segment(9000, 0x80, {});
    segment(72000, 0x16, bytes({1, 64, 0, 240, 0x10, 0, 1, 0, 0, 0, 0}));
    segment(72000, 0x17, window);
    segment(72000, 0x80, {});
    return file;
}

struct Case {
    QString source;                     // ffmpeg arguments that make the source, its file last
    QList<QPair<int, TChoice>> choices; // by option kind
    QString extension;
    QStringList videoCodecs;            // as ffprobe names them
    QStringList soundCodecs;
    QStringList subtitleCodecs;
    // The number of attachment streams and of chapters expected in the output.
    int attachments = 0;
    int chapters = 0;
    QStringList notes;                  // words each expected note holds
    QStringList copiedKinds {};         // "v", "a": streams that must come out bit for bit
};

// Keeps ffprobe's stream order, so the comparisons check the order and the count of streams as
// well as their codecs.
QStringList Codecs(const ProbedFile& file, const QString& type)
{
    QStringList codecs;
    for (const ProbedStream& stream : file.streamsOfType(type))
        codecs << stream.codec;
    return codecs;
}

} // namespace

// Needed before QTest::addColumn<Case> can hold a Case in a data column.
Q_DECLARE_METATYPE(Case)

class TestContainersFFmpeg : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    // Both are found on PATH in initTestCase; the tests stop there if either one is missing.
    QString ffmpeg;
    QString ffprobe;

    // Every generated file lives in the temporary folder, which is deleted together with the test
    // object.
    QString InFolder(const QString& name) const { return folder.filePath(name); }

    // The packets of one kind of stream, as checksums: equal only for a copy.
    QByteArray Packets(const QString& file, const QString& kind)
    {
        // With "-c copy" ffmpeg hashes the packets without decoding them. Everything before the
        // first '=' of the output is dropped, so only the hash text is compared.
        return runToolForOutput(ffmpeg, {"-v", "error", "-i", file, "-map", "0:" + kind, "-c", "copy", "-f", "streamhash",
                                         "-hash", "md5", "-"})
            .output.split('=').mid(1).join('=');
    }

    int Chapters(const QString& file)
    {
        const ToolResult probed = runToolForOutput(ffprobe, {"-v", "error", "-show_chapters", "-of", "json", file});
        // Output that does not parse as JSON gives an empty object, so a failed probe counts as 0
        // chapters.
        return int(QJsonDocument::fromJson(probed.output).object().value("chapters").toArray().size());
    }

private slots:
    void initTestCase()
    {
        ffmpeg = QStandardPaths::findExecutable("ffmpeg");
        ffprobe = QStandardPaths::findExecutable("ffprobe");
        QVERIFY(!ffmpeg.isEmpty() && !ffprobe.isEmpty());
        // The test fails at once if the MediaInfo library cannot be loaded.
        QVERIFY(LoadMediaInfo(MediaInfoLibraryName));
        QFile subtitle(InFolder("boxes.sup"));
        QVERIFY(subtitle.open(QIODevice::WriteOnly) && subtitle.write(PictureSubtitle()) > 0);
        subtitle.close();
        QFile chapters(InFolder("chapters.txt"));
        QVERIFY(chapters.open(QIODevice::WriteOnly));
        // Two chapters, 0 to 500 ms and 500 to 1000 ms in a 1/1000 time base, fit within the
        // one-second sources; the expected count of 2 comes from here.
        chapters.write(";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=500\ntitle=One\n"
                       "[CHAPTER]\nTIMEBASE=1/1000\nSTART=500\nEND=1000\ntitle=Two\n");
        chapters.close();
        QFile font(InFolder("font.ttf"));
        // The font is 512 filler bytes: only its presence as an attachment is ever checked.
        QVERIFY(font.open(QIODevice::WriteOnly) && font.write(QByteArray(512, 'f')) > 0);
        font.close();
        // An MKV as a player keeps its films: H.264, FLAC and Vorbis sound,
        // a DVD subtitle, chapters, a font for its styled subtitles.
        const ToolResult made = runTool(
            ffmpeg, {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-f", "lavfi",
                     "-i", "sine=frequency=440:duration=1", "-i", InFolder("boxes.sup"), "-i", InFolder("chapters.txt"),
                     "-map", "0", "-map", "1", "-map", "1", "-map", "2", "-map_chapters", "3", "-c:v", "libx264",
                     "-preset", "ultrafast", "-c:a:0", "flac", "-c:a:1", "libvorbis", "-c:s", "dvdsub", "-attach",
                     InFolder("font.ttf"), "-metadata:s:t", "mimetype=application/x-truetype-font",
                     InFolder("film.mkv")});
        // On failure, ffmpeg's own messages are shown.
        QVERIFY2(made.succeeded(), made.output.constData());
    }

    // A size target needs the playing time and the picture's own bitrate,
    // which Matroska keeps for no stream: it is the file's less the sound's.
    void matroskaSourceTellsItsPlayingTimeAndPictureBitrate()
    {
        const TSourceFacts facts = ReadSourceFacts(InFolder("film.mkv"));
        QVERIFY2(qAbs(facts.playingTimeMs - 1000) <= 100, qPrintable(QString::number(facts.playingTimeMs)));
        // Bytes times 8 times 1000 over milliseconds gives bits per second. For example, 50,000
        // bytes over 1000 ms gives 400,000.
        const qint64 fileBitRate = QFileInfo(InFolder("film.mkv")).size() * 8 * 1000 / facts.playingTimeMs;
        QVERIFY(facts.picture);
        QVERIFY2(facts.picture->bitRate > 0 && facts.picture->bitRate <= fileBitRate,
                 qPrintable(QStringLiteral("%1 of %2").arg(facts.picture->bitRate).arg(fileBitRate)));
    }

    // The library reads this file as lasting 1193 hours: its subtitle track's
    // last picture has no end. The list and the panel show what is played,
    // the time the progress is counted against.
    void listShowsThePlayingTimeOfPictureAndSound()
    {
        const TSourceReading reading = ReadSource(InFolder("film.mkv"));
        QCOMPARE(reading.texts.playingTime, QString("00:00:01"));
        QVERIFY(reading.panel);
        QCOMPARE((*reading.panel)[4], std::optional<QString>("00:00:01"));
    }

    void outputHoldsWhatItsContainerCan_data()
    {
        QTest::addColumn<Case>("conversion");
        // One second of test picture and sine sound. The trailing space lets each case append its
        // encoder arguments and, last, the source's file name.
        const QString clip = QStringLiteral("-f lavfi -i testsrc2=size=320x240:rate=25:duration=1 -f lavfi -i "
                                            "sine=frequency=440:duration=1 ");
        QTest::newRow("MKV keeps DVD subtitles, FLAC, Vorbis, chapters and the font")
            << Case{"film.mkv", {{Container, Mkv}, {AdoCodec, CopySoundWhenPossible}}, "mkv", {"h264"},
                    {"flac", "vorbis"}, {"dvd_subtitle"}, 1, 2,
                    {"Sound track 1 (FLAC) is copied", "Sound track 2 (Vorbis) is copied"}, {"a"}};
        // With no choices given, the plain choices produce MP4 and encode both sound tracks to
        // AAC.
        QTest::newRow("MP4 leaves the DVD subtitles and the font out, keeps the chapters")
            << Case{"film.mkv", {}, "mp4", {"h264"}, {"aac", "aac"}, {}, 0, 2, {"picture subtitle track (VobSub)"}};
        QTest::newRow("MP4 encodes what it cannot copy")
            << Case{"film.mkv", {{AdoCodec, CopySoundWhenPossible}}, "mp4", {"h264"}, {"aac", "aac"}, {}, 0, 2,
                    {"Sound track 1 (FLAC) is encoded with aac: MP4 cannot hold it",
                     "Sound track 2 (Vorbis) is encoded with aac"}};
        QTest::newRow("MKV copies sound Copy sound would refuse into MP4")
            << Case{"film.mkv", {{Container, Mkv}, {AdoCodec, {"Copy sound", "-c:a copy"}}}, "mkv", {"h264"},
                    {"flac", "vorbis"}, {"dvd_subtitle"}, 1, 2, {}, {"a"}};
        QTest::newRow("H.264 and AAC in MKV become MP4 untouched")
            << Case{clip + "-c:v libx264 -preset ultrafast -c:a aac plain.mkv",
                    {{VdoCodec, CopyVideoWhenPossible}, {AdoCodec, CopySoundWhenPossible}}, "mp4", {"h264"}, {"aac"},
                    {}, 0, 0, {"The video (AVC) is copied", "The sound (AAC) is copied"}, {"v", "a"}};
        QTest::newRow("VP9 is encoded, its Opus sound too")
            << Case{clip + "-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -c:a libopus web.webm",
                    {{VdoCodec, CopyVideoWhenPossible}, {AdoCodec, CopySoundWhenPossible}}, "mp4", {"h264"}, {"opus"},
                    {}, 0, 0, {"The video (VP9) is encoded with libx264", "The sound (Opus) is copied"}, {"a"}};
        // The source is made at 640x480, so the "Up to 240p" limit must shrink it, and the picture
        // cannot be copied.
        QTest::newRow("a size choice that changes the picture makes it encode")
            << Case{QString(clip).replace("320x240", "640x480") + "-c:v libx264 -preset ultrafast -c:a aac large.mkv",
                    {{VdoCodec, CopyVideoWhenPossible}, {VdoSize, {"Up to 240p", "fit:426x240"}}}, "mp4", {"h264"},
                    {"aac"}, {}, 0, 0, {"The video (AVC) is encoded with libx264: Video Size \"Up to 240p\" changes it"}};
        // InFolder only builds the path here. The test function writes subtitles.srt before it
        // runs the command that makes this source.
        QTest::newRow("MKV holds timed text as SubRip")
            << Case{clip + "-i " + InFolder("subtitles.srt")
                        + " -map 0 -map 1 -map 2 -c:v libx264 -preset ultrafast -c:a aac -c:s mov_text timed.mp4",
                    {{Container, Mkv}}, "mkv", {"h264"}, {"aac"}, {"subrip"}, 0, 0, {}};
    }
    void outputHoldsWhatItsContainerCan()
    {
        QFETCH(Case, conversion);
        // Written for every row, before any source command reads it.
        QFile subtitles(InFolder("subtitles.srt"));
        QVERIFY(subtitles.open(QIODevice::WriteOnly));
        subtitles.write("1\n00:00:00,000 --> 00:00:00,900\nHello\n");
        subtitles.close();
        // The text is split on single spaces, so no argument or path in it may contain one. A lone
        // file name, such as film.mkv, reuses the file made in initTestCase.
        QStringList make = conversion.source.split(' ');
        const QString source = InFolder(make.takeLast());
        if (!make.isEmpty()) {
            const ToolResult made = runTool(ffmpeg, QStringList{"-v", "error", "-y"} + make + QStringList{source});
            QVERIFY2(made.succeeded(), made.output.constData());
        }

        TChoices choices = PlainChoices();
        // Each listed choice replaces the plain choice of the same kind.
        for (const auto& [kind, choice] : conversion.choices)
            choices[kind] = choice;
        const TConversionPlan plan = PlanConversion(ReadSourceFacts(source), choices, FastQuality);
        QCOMPARE(QString::fromUtf8(plan.extension), conversion.extension);
        // The notes are joined, so an expected phrase may match anywhere in any note.
        for (const QString& note : conversion.notes)
            QVERIFY2(plan.notes.join('\n').contains(note), qPrintable(plan.notes.join('\n')));
        const QString output = InFolder("out." + conversion.extension);
        // Rows with the same extension share one output name, so the previous row's file is
        // removed first.
        QFile::remove(output);
        // The command line is built as a single text, then split back into words, and the program
        // word is dropped. This makes the quoting of paths and arguments a round trip that the
        // conversion depends on.
        const QByteArray commandLine = JoinCommandLine(ffmpeg.toUtf8(), source.toUtf8(), plan.arguments, output.toUtf8());
        QStringList arguments;
        for (const QByteArray& word : SplitShellWords(commandLine).mid(1))
            arguments << QString::fromUtf8(word);
        const ToolResult converted = runTool(ffmpeg, arguments);
        // Only the last 2000 characters of ffmpeg's output are shown, to keep the failure message
        // readable.
        QVERIFY2(converted.succeeded(), (commandLine + '\n' + converted.output.right(2000)).constData());

        const ProbedFile result = probeMediaFile(ffprobe, output);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(Codecs(result, "video"), conversion.videoCodecs);
        QCOMPARE(Codecs(result, "audio"), conversion.soundCodecs);
        QCOMPARE(Codecs(result, "subtitle"), conversion.subtitleCodecs);
        QCOMPARE(result.streamsOfType("attachment").size(), conversion.attachments);
        QCOMPARE(Chapters(output), conversion.chapters);
        // Equal packet hashes show the stream was copied, not re-encoded.
        for (const QString& kind : conversion.copiedKinds)
            QCOMPARE(Packets(output, kind), Packets(source, kind));
    }
};

QTEST_GUILESS_MAIN(TestContainersFFmpeg)
#include "tst_containers_ffmpeg.moc"
