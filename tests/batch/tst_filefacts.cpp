/*
 * Checks the helpers that turn media-info property texts into the file list's row and the
 * information panel's lines. DescribedFile plays a file: its property callable answers each stream
 * and parameter from a fixed table, gives an empty value for anything not in it, and records every
 * request, so tests pin both the texts and the order and number of reads. An empty table plays an
 * unreadable file and shows the defaults each helper falls back on. The pure text helpers for
 * size, playing time, codec and sound tracks are checked directly on sample strings.
 */
#include "batch/FileFacts.h"
#include "media/MediaInfoQuery.h"

#include <QMap>
#include <QtTest>

namespace {

using Key = QPair<int, QByteArray>;

// A file described by a fixed table; it writes down what was asked, in order.
struct DescribedFile {
    QMap<Key, QByteArray> values;
    QList<Key> asked;

    // The callable captures this, so the DescribedFile must outlive it; a key not in the table
    // gives an empty QByteArray through QMap::value.
    FileProperty Property()
    {
        return [this](int stream, const char* parameter) {
            asked.append({stream, parameter});
            return values.value({stream, parameter});
        };
    }
};

QStringList Shown(const InfoPanelValues& values)
{
    QStringList lines;
    for (const std::optional<QString>& value : values)
        lines << (value ? *value : QStringLiteral("<none>"));
    return lines;
}

constexpr int General = MediaInfoStream::General;
constexpr int Video = MediaInfoStream::Video;
constexpr int Audio = MediaInfoStream::Audio;

} // namespace

class TestFileFacts : public QObject {
    Q_OBJECT
private slots:
    void sizeKeepsTheNumberAndNamesTheUnitTruthfully_data()
    {
        QTest::addColumn<QByteArray>("library");
        QTest::addColumn<QString>("shown");
        // Only the unit changes, from the binary names to the short ones; the number is kept with
        // all its digits.
        QTest::newRow("mebibytes") << QByteArray("12.35 MiB") << "12.35 MB";
        QTest::newRow("kibibytes") << QByteArray("494.9 KiB") << "494.9 KB";
        QTest::newRow("gibibytes") << QByteArray("1.21 GiB") << "1.21 GB";
        QTest::newRow("tebibytes") << QByteArray("2.000 TiB") << "2.000 TB";
        QTest::newRow("bytes") << QByteArray("512 Bytes") << "512 B";
        QTest::newRow("zero-byte file") << QByteArray("0.000 Byte") << "0.000 B";
        // A unit not in the list is shown as MB, and an empty library text leaves MB alone.
        QTest::newRow("unit the list does not know") << QByteArray("12.35 XYZ") << "12.35 MB";
        QTest::newRow("no blank") << QByteArray("12.35MiB") << "12.35MB";
        QTest::newRow("unit alone") << QByteArray("MiB") << "MB";
        QTest::newRow("unreadable file") << QByteArray() << "MB";
    }
    void sizeKeepsTheNumberAndNamesTheUnitTruthfully()
    {
        QFETCH(QByteArray, library);
        QFETCH(QString, shown);
        QCOMPARE(SizeText(library), shown);
    }

    void playingTimeIsHoursMinutesSeconds_data()
    {
        QTest::addColumn<QByteArray>("library");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("panel");
        // Whatever follows the seconds is cut; hours may take more than two digits, and text of
        // eight characters or fewer is kept whole.
        QTest::newRow("fraction cut off") << QByteArray("01:02:03.456") << "01:02:03" << "01:02:03";
        QTest::newRow("a hundred hours and more") << QByteArray("1193:02:47.295") << "1193:02:47" << "1193:02:47";
        QTest::newRow("exactly eight") << QByteArray("00:00:03") << "00:00:03" << "00:00:03";
        QTest::newRow("shorter text kept whole") << QByteArray("00:01") << "00:01" << "00:01";
        // With no duration, the list and the panel fall back on their own defaults, 02:50:00 and
        // 02:00:00.
        QTest::newRow("no duration") << QByteArray() << "02:50:00" << "02:00:00";
    }
    void playingTimeIsHoursMinutesSeconds()
    {
        QFETCH(QByteArray, library);
        QFETCH(QString, list);
        QFETCH(QString, panel);
        QCOMPARE(PlayingTimeText(library, ListDefaultPlayingTime), list);
        QCOMPARE(PlayingTimeText(library, PanelDefaultPlayingTime), panel);
    }

    void formatStandsInOnlyForAnEmptyCodec()
    {
        int formatAsked = 0;
        // The format is passed as a callable and counted, so the test proves it is read only when
        // the codec text is empty.
        const auto format = [&] {
            ++formatAsked;
            return QByteArray("AVC");
        };
        QCOMPARE(CodecOrFormat("H264", format), QByteArray("H264"));
        QCOMPARE(formatAsked, 0);
        QCOMPARE(CodecOrFormat("", format), QByteArray("AVC"));
        QCOMPARE(formatAsked, 1);
    }

    void rowAsksForExtensionSizeAndDurationInOrder()
    {
        DescribedFile file;
        file.values = {{{General, "FileExtension"}, "mkv"},
                       {{General, "FileSize/String4"}, "3.5 MiB"},
                       {{General, "Duration/String3"}, "00:10:00.040"}};
        const FileRowTexts row = MakeFileRowTexts(file.Property());
        QCOMPARE(QStringList({row.type, row.size, row.playingTime}),
                 QStringList({"mkv", "3.5 MB", "00:10:00"}));
        QVERIFY(row.playingTimeRead);
        // Exactly three reads, in this order, and nothing else.
        QCOMPARE(file.asked, QList<Key>({{General, "FileExtension"},
                                         {General, "FileSize/String4"},
                                         {General, "Duration/String3"}}));
    }

    void unreadableFileGetsTheRowDefaults()
    {
        DescribedFile file;
        const FileRowTexts row = MakeFileRowTexts(file.Property());
        // An empty type, MB with no number, and the list's default playing time.
        QCOMPARE(QStringList({row.type, row.size, row.playingTime}),
                 QStringList({"", "MB", "02:50:00"}));
        QVERIFY(!row.playingTimeRead); // the stand-in tells nothing about the file
    }

    // Every track is named; the panel shows a count where the names would
    // not fit, and the whole line where it points.
    void soundTracksAreEachNamedOrCounted_data()
    {
        QTest::addColumn<QList<TSoundTrackWords>>("tracks");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Channels are named 2.0, 5.1 and 7.1 for 2, 6 and 8, as "3 ch" otherwise and left out
        // when 0; a language follows in parentheses and tracks are joined by " + ".
        QTest::newRow("two that fit") << QList<TSoundTrackWords>{{"AAC", 2, ""}, {"AC-3", 6, ""}}
                                      << "AAC 2.0 + AC-3 5.1" << "AAC 2.0 + AC-3 5.1";
        // When the full text does not fit, the panel shows the first track without its language
        // and counts the rest.
        QTest::newRow("two too long to fit") << QList<TSoundTrackWords>{{"AAC", 6, "eng"}, {"AC-3", 2, "fra"}}
                                             << "AAC 5.1 (eng) + AC-3 2.0 (fra)" << "AAC 5.1 + 1 more";
        QTest::newRow("unknown channels and language") << QList<TSoundTrackWords>{{"Opus", 0, ""}, {"FLAC", 3, ""}}
                                                       << "Opus + FLAC 3 ch" << "Opus + FLAC 3 ch";
        QTest::newRow("one with its language") << QList<TSoundTrackWords>{{"AAC", 2, "eng"}} << "AAC 2.0 (eng)"
                                               << "AAC 2.0 (eng)";
        QTest::newRow("too many to fit")
            << QList<TSoundTrackWords>{{"AAC", 2, "eng"}, {"AC-3", 6, "fra"}, {"AC-3", 6, "deu"}, {"DTS", 8, "spa"}}
            << "AAC 2.0 (eng) + AC-3 5.1 (fra) + AC-3 5.1 (deu) + DTS 7.1 (spa)" << "AAC 2.0 + 3 more";
        QTest::newRow("first without a language")
            << QList<TSoundTrackWords>{{"E-AC-3", 8, ""}, {"AAC", 2, "eng"}} << "E-AC-3 7.1 + AAC 2.0 (eng)"
            << "E-AC-3 7.1 + 1 more";
    }
    void soundTracksAreEachNamedOrCounted()
    {
        QFETCH(QList<TSoundTrackWords>, tracks);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(SoundTracksText(tracks), text);
        QCOMPARE(SoundLineShown(text), shown);
    }

    void panelLinesTakeTheirProperties()
    {
        DescribedFile file;
        file.values = {
            {{General, "FileName"}, "l'été \"clip\""},
            {{General, "FileExtension"}, "mp4"},
            {{General, "FileSize/String4"}, "45.08 KiB"},
            {{General, "Duration/String3"}, "00:00:03.000"},
            {{Video, "Codec/String"}, ""},
            {{Video, "Format"}, "AVC"},
            {{Video, "BitRate/String"}, " 512 kb/s "},
            {{Video, "Width"}, "320"},
            {{Video, "Height"}, "240"},
            {{Video, "FrameRate/String"}, "25.000 FPS"},
            {{Video, "DisplayAspectRatio/String"}, "4:3"},
            {{Audio, "Codec/String"}, "AAC LC"},
            {{Audio, "Format"}, "never shown"},
            {{Audio, "BitRate/String"}, "69.3 kb/s"},
            {{Audio, "Channel(s)/String"}, "1 channel"},
            {{Audio, "SamplingRate/String"}, "44.1 kHz"},
        };
        // Sixteen lines with headings at the first, sixth and twelfth; the name is joined to the
        // extension with a dot, the empty video codec gives way to the format, width and height
        // are joined by x, and the bit rate text keeps its blanks.
        QCOMPARE(Shown(MakeInfoPanelValues(file.Property())),
                 QStringList({"<none>", "l'été \"clip\".mp4", "mp4", "45.08 KB", "00:00:03", "<none>", "AVC",
                              " 512 kb/s ", "320x240", "25.000 FPS", "4:3", "<none>", "AAC LC", "69.3 kb/s",
                              "1 channel", "44.1 kHz"}));
        // FileExtension is read twice, once for the name line and once for its own; the audio
        // Format is never read because the audio codec text is not empty.
        QCOMPARE(file.asked,
                 QList<Key>({{General, "FileName"},
                             {General, "FileExtension"},
                             {General, "FileExtension"},
                             {General, "FileSize/String4"},
                             {General, "Duration/String3"},
                             {Video, "Codec/String"},
                             {Video, "Format"},
                             {Video, "BitRate/String"},
                             {Video, "Width"},
                             {Video, "Height"},
                             {Video, "FrameRate/String"},
                             {Video, "DisplayAspectRatio/String"},
                             {Audio, "Codec/String"},
                             {Audio, "BitRate/String"},
                             {Audio, "Channel(s)/String"},
                             {Audio, "SamplingRate/String"}}));
    }

    void unreadableFileGetsThePanelDefaults()
    {
        DescribedFile file;
        // With nothing read, the name becomes a lone dot and the picture size a lone x, while the
        // size takes MB and the playing time the panel's 02:00:00.
        QCOMPARE(Shown(MakeInfoPanelValues(file.Property())),
                 QStringList({"<none>", ".", "", "MB", "02:00:00", "<none>", "", "", "x", "", "", "<none>", "", "",
                              "", ""}));
    }

    void emptiedPanelHasEmptyValuesButNoneOnHeadings()
    {
        // Unlike the unreadable file, the emptied panel shows no MB and no default playing time:
        // every value line is empty.
        QCOMPARE(Shown(EmptyInfoPanelValues()),
                 QStringList({"<none>", "", "", "", "", "<none>", "", "", "", "", "", "<none>", "", "", "", ""}));
    }
};

QTEST_GUILESS_MAIN(TestFileFacts)
#include "tst_filefacts.moc"
