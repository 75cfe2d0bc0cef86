// The default LibFFmpeg.Dat that ships with the program: its tables have the
// shape the program's statements expect, its starting choices point at real
// entries, every entry makes the installed ffmpeg write a valid MP4 (with
// the command line the program builds from it), every quality level means
// something for every encoder, and the build never overwrites a user's copy.

#include "CatalogueReader.h"
#include "ConversionExpectation.h"
#include "MediaProbe.h"
#include "ToolRun.h"
#include "batch/ConversionPlan.h"
#include "batch/SizeTarget.h"
#include "converter/CodecFragment.h"
#include "converter/EncoderList.h"
#include "media/MediaInfoDll.h"
#include "process/ShellWords.h"
#include "settings/OptionKinds.h"

#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// initTestCase fills the shared members once; the tests then check the catalogue's tables and
// starting choices, convert the test clip once for each entry, and run the build's install script
// against fresh folders.
class CatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void tableHasTheProgramsColumns_data();
    void tableHasTheProgramsColumns();
    void entryPositionsRunFromZeroWithoutGaps_data();
    void entryPositionsRunFromZeroWithoutGaps();
    void fragmentIsPlainBlankSeparatedWords_data();
    void fragmentIsPlainBlankSeparatedWords();
    void startingChoicePointsAtAnEntry_data();
    void startingChoicePointsAtAnEntry();
    void everyTagHasExactlyOneSavedChoice();
    void qualityLevelHasArgumentsForEveryEncoder();
    void outputFolderRowStartsEmpty();

    void entryConvertsToAValidMp4_data();
    void entryConvertsToAValidMp4();

    void buildPlacesDatabaseOnlyWhereNoneExists_data();
    void buildPlacesDatabaseOnlyWhereNoneExists();

private:
    // Returns the variable's value; unset and empty both end the whole run.
    static QString requiredEnvironment(const char *name);
    QString makeSourceClip();
    void addRowPerEntry();

    QString m_sqlite3;
    QString m_ffmpeg;
    QString m_ffprobe;
    QString m_pristineDatabase;
    // Made in initTestCase, once the database path is known from the environment.
    std::unique_ptr<CatalogueReader> m_catalogue;
    QTemporaryDir m_workDir;
    QString m_sourceClip;
    ProbedFile m_source;
    // Encoder name to the codec it writes, as read from the installed ffmpeg; libx264 must map to
    // h264.
    QHash<QString, QString> m_encoderCodecs;
    TChoices m_startingChoices; // one per kind, in command-line order
    TSourceFacts m_sourceFacts;
};

QString CatalogueTest::requiredEnvironment(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        qFatal("%s is not set; run this test through ctest", name);
    return value;
}

void CatalogueTest::initTestCase()
{
    m_sqlite3 = requiredEnvironment("MOVARIN_SQLITE3");
    m_pristineDatabase = requiredEnvironment("MOVARIN_DEFAULT_DATABASE");
    QVERIFY2(QFile::exists(m_pristineDatabase), qPrintable(m_pristineDatabase));
    // Reads the database as shipped; only buildPlacesDatabaseOnlyWhereNoneExists writes, and only
    // to copies of it.
    m_catalogue = std::make_unique<CatalogueReader>(m_sqlite3, m_pristineDatabase);

    m_ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    m_ffprobe = QStandardPaths::findExecutable("ffprobe");
    QVERIFY2(!m_ffmpeg.isEmpty() && !m_ffprobe.isEmpty(),
             "ffmpeg and ffprobe (Debian package ffmpeg) must be on PATH");
    m_encoderCodecs = installedEncoderCodecs(m_ffmpeg);
    QVERIFY2(m_encoderCodecs.value("libx264") == "h264", "could not read ffmpeg -encoders");

    QVERIFY(m_workDir.isValid());
    m_sourceClip = makeSourceClip();
    QVERIFY(!m_sourceClip.isEmpty());
    m_source = probeMediaFile(m_ffprobe, m_sourceClip);
    QVERIFY2(m_source.error.isEmpty(), qPrintable(m_source.error));

    // A broken starting choice is reported by startingChoicePointsAtAnEntry;
    // the conversions then go on with that kind's fragment left empty.
    for (size_t kind = 0; kind < OptionKinds.size(); ++kind) {
        const std::optional<int> saved = m_catalogue->savedIndex(OptionKinds[kind].tag);
        // A missing saved index becomes -1, and QList::value returns a default OptionEntry for any
        // index out of range, so name and fragment are then empty.
        const OptionEntry entry = m_catalogue->entries(OptionKinds[kind].table).value(saved.value_or(-1));
        m_startingChoices[kind] = {entry.name, entry.fragment.toUtf8()};
    }
    // The MediaInfo library must be loaded before ReadSourceFacts, whose facts feed every
    // PlanConversion call below.
    QVERIFY(LoadMediaInfo(MediaInfoLibraryName));
    m_sourceFacts = ReadSourceFacts(m_sourceClip);
    QVERIFY(m_sourceFacts.picture);
}

// A short, small, low-rate clip keeps the 4K and AV1 conversions to seconds.
// H.264/AAC in MP4 so that the "copy" entries have something MP4 can hold;
// stereo at 44.1 kHz so that the mono, 5.1 and 48 kHz entries change it.
QString CatalogueTest::makeSourceClip()
{
    const QString clip = m_workDir.filePath("source.mp4");
    const ToolResult result = runTool(
        m_ffmpeg, {"-y", "-v", "error",
                   "-f", "lavfi", "-i", "testsrc=size=320x240:rate=10:duration=1",
                   "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1",
                   "-c:v", "libx264", "-pix_fmt", "yuv420p",
                   "-c:a", "aac", "-ac", "2", "-shortest", clip});
    // An empty path tells initTestCase the clip could not be made; ffmpeg's output is logged.
    if (!result.succeeded()) {
        qWarning("making the source clip failed: %s", result.output.constData());
        return {};
    }
    return clip;
}

void CatalogueTest::tableHasTheProgramsColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns"); // "name type", in order

    // One row for the saved-choice table, one per option kind's table with the same three columns,
    // and one for the output folder table.
    QTest::newRow("cmbex_itemindex")
        << QString("cmbex_itemindex") << QStringList{"cmbex_tag integer", "cmbex_index integer"};
    for (const OptionKind &kind : OptionKinds) {
        QTest::newRow(kind.table) << QString(kind.table)
                                  << QStringList{"cmbex_index integer", "cmbex_name text",
                                                 "cmbex_cmd text"};
    }
    QTest::newRow("savedir_videofile")
        << QString("savedir_videofile") << QStringList{"dir_numb text", "dir_name text"};
}

void CatalogueTest::tableHasTheProgramsColumns()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);

    QString error;
    // table_info yields one object per column in declared order, with its name and declared type;
    // the type is lower-cased so INTEGER and integer compare equal.
    const QJsonArray info = m_catalogue->query(QStringLiteral("pragma table_info(%1)").arg(table),
                                               &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList actual;
    for (const QJsonValue &column : info) {
        const QJsonObject fields = column.toObject();
        actual.append(fields.value("name").toString() + ' '
                      + fields.value("type").toString().toLower());
    }
    QCOMPARE(actual, columns);
}

void CatalogueTest::entryPositionsRunFromZeroWithoutGaps_data()
{
    QTest::addColumn<QString>("table");
    for (const OptionKind &kind : OptionKinds)
        QTest::newRow(kind.table) << QString(kind.table);
}

void CatalogueTest::entryPositionsRunFromZeroWithoutGaps()
{
    QFETCH(QString, table);

    QString error;
    const QList<OptionEntry> entries = m_catalogue->entries(table, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!entries.isEmpty());
    // Entry i must carry index i: indices 0, 1, 3 fail at position 2, and a duplicate fails at the
    // position after it. Blank names fail too.
    for (int position = 0; position < entries.size(); ++position) {
        QCOMPARE(entries.at(position).index, position);
        QVERIFY2(!entries.at(position).name.trimmed().isEmpty(), "entry without a name");
    }
}

// Shared by two data functions: a row per entry of every kind, tagged "table: entry name",
// carrying the kind's position and the entry's fragment.
void CatalogueTest::addRowPerEntry()
{
    QTest::addColumn<int>("kindPosition");
    QTest::addColumn<QString>("fragment");

    for (int kindPosition = 0; kindPosition < int(OptionKinds.size()); ++kindPosition) {
        const char *table = OptionKinds[kindPosition].table;
        for (const OptionEntry &entry : m_catalogue->entries(table))
            QTest::addRow("%s: %s", table, qPrintable(entry.name)) << kindPosition << entry.fragment;
    }
}

void CatalogueTest::fragmentIsPlainBlankSeparatedWords_data()
{
    addRowPerEntry();
}

// The program splits its command line by shell word rules, this test and a
// reader of the catalogue by blanks; both agree only on plain words.
void CatalogueTest::fragmentIsPlainBlankSeparatedWords()
{
    QFETCH(QString, fragment);

    // An empty fragment adds nothing to the command line and passes.
    if (fragment.isEmpty())
        return;
    // One or more words joined by single blanks, none holding a blank, quote, backslash, dollar or
    // backtick: "-c:v libx264" matches, while "-vf 'scale=1'" and "-a  -b" with two blanks do not.
    static const QRegularExpression plainWords(R"(^[^\s'"\\$`]+( [^\s'"\\$`]+)*$)");
    QVERIFY2(plainWords.match(fragment).hasMatch(), qPrintable(fragment));
    // Besides ffmpeg options, only the quality, fit, size target and copy-when-possible forms may
    // start a fragment.
    QVERIFY2(fragment.startsWith('-') || fragment.startsWith(QualityPrefix) || fragment.startsWith("fit:")
                 || fragment.startsWith(SizeTargetPrefix) || fragment.startsWith(CopyWhenPossibleWord),
             "a fragment starts with an ffmpeg option, or is one the program reads");
}

void CatalogueTest::startingChoicePointsAtAnEntry_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("table");
    for (const OptionKind &kind : OptionKinds)
        QTest::newRow(kind.table) << kind.tag << QString(kind.table);
}

void CatalogueTest::startingChoicePointsAtAnEntry()
{
    QFETCH(int, tag);
    QFETCH(QString, table);

    const std::optional<int> saved = m_catalogue->savedIndex(tag);
    // The saved index must exist and lie within 0 to the table's entry count minus one.
    QVERIFY(saved.has_value());
    QVERIFY(*saved >= 0);
    QVERIFY(*saved < m_catalogue->entries(table).size());
}

void CatalogueTest::everyTagHasExactlyOneSavedChoice()
{
    // Sorted by tag, so a missing tag, an extra one or a duplicate each changes the list compared
    // below.
    const QJsonArray rows = m_catalogue->query(
        "select cmbex_tag from cmbex_itemindex order by cmbex_tag");
    QList<int> tags;
    for (const QJsonValue &row : rows)
        tags.append(row.toObject().value("cmbex_tag").toInt());
    QCOMPARE(tags, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// A level without a row for the chosen encoder would refuse the
// combination: none may be missing from the shipped catalogue.
void CatalogueTest::qualityLevelHasArgumentsForEveryEncoder()
{
    for (const OptionEntry &rate : m_catalogue->entries("cmbex_vdobitrate")) {
        if (!rate.fragment.startsWith(QualityPrefix))
            continue;
        // The level is the fragment's text after the prefix; sizeof counts the array's closing
        // zero, hence the minus one.
        const QString level = rate.fragment.mid(int(sizeof QualityPrefix) - 1);
        for (const OptionEntry &codec : m_catalogue->entries("cmbex_vdocodec")) {
            // Only the first encoder a codec entry chooses is checked; entries that choose none
            // are passed over.
            const QString encoder = EncodersChosenBy(codec.fragment).value(0);
            if (encoder.isEmpty())
                continue;
            const QJsonArray rows = m_catalogue->query(
                QStringLiteral("select cmbex_cmd from cmbex_vdoquality where cmbex_level = '%1' "
                               "and cmbex_encoder = '%2'").arg(level, encoder));
            // Exactly one row per level and encoder: neither a missing nor a doubled row passes.
            QVERIFY2(rows.size() == 1, qPrintable(rate.name + " with " + codec.name));
        }
    }
}

void CatalogueTest::outputFolderRowStartsEmpty()
{
    const QJsonArray rows = m_catalogue->query(
        "select dir_name from savedir_videofile where dir_numb = '001'");
    QCOMPARE(rows.size(), 1);
    const QJsonValue folder = rows.first().toObject().value("dir_name");
    // isString tells an empty text apart from NULL, which would arrive as a JSON null.
    QVERIFY2(folder.isString(), "an empty text, not NULL");
    QCOMPARE(folder.toString(), QString());
}

void CatalogueTest::entryConvertsToAValidMp4_data()
{
    addRowPerEntry();
}

void CatalogueTest::entryConvertsToAValidMp4()
{
    QFETCH(int, kindPosition);
    QFETCH(QString, fragment);

    // Every other kind keeps its starting choice, so each row checks one entry against the shipped
    // defaults.
    TChoices choices = m_startingChoices;
    choices[kindPosition].fragment = fragment.toUtf8();
    // The codec selectors offer a graphics-card encoder only once its trial
    // has worked, and no encoder the installed ffmpeg lacks.
    for (const OptionKindIndex codec : {VdoCodec, AdoCodec})
        for (const QString &encoder : EncodersChosenBy(QString::fromUtf8(choices[codec].fragment)))
            if (IsHardwareEncoder(encoder) || !m_encoderCodecs.contains(encoder))
                QSKIP(qPrintable(encoder + " is not offered here"));


    // Assembled as the program does it.
    const auto quality = [this](const QByteArray &level, const QString &encoder) -> std::optional<QByteArray> {
        // Looks up the level and encoder in the quality table; no row gives nullopt, otherwise the
        // first row's command.
        const QJsonArray rows = m_catalogue->query(
            QStringLiteral("select cmbex_cmd from cmbex_vdoquality where cmbex_level = '%1' and cmbex_encoder = '%2'")
                .arg(QString::fromUtf8(level), encoder));
        if (rows.isEmpty())
            return std::nullopt;
        return rows.first().toObject().value("cmbex_cmd").toString().toUtf8();
    };
    const TConversionPlan plan = PlanConversion(m_sourceFacts, choices, quality);
    const QString output = m_workDir.filePath("converted." + QString::fromUtf8(plan.extension));
    // A file left from an earlier row with the same extension must not answer for this one.
    QFile::remove(output);
    // -y and the source first, the plan's words split by shell rules next, the output last, since
    // ffmpeg applies options to the file that follows them.
    QStringList arguments{"-y", "-i", m_sourceClip};
    for (const QByteArray &word : SplitShellWords(plan.arguments))
        arguments << QString::fromUtf8(word);
    arguments << output;
    const ToolResult conversion = runTool(m_ffmpeg, arguments);
    QVERIFY2(conversion.succeeded(),
             qPrintable(QStringLiteral("ffmpeg %1\nexit %2\n%3")
                            .arg(arguments.join(' '))
                            .arg(conversion.exitCode)
                            .arg(QString::fromUtf8(conversion.output.right(2000)))));

    const ProbedFile result = probeMediaFile(m_ffprobe, output);
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    // Only an .mp4 output is checked for the isom brand; other containers an entry chooses are
    // not.
    if (plan.extension == "mp4")
        QCOMPARE(result.majorBrand, QString("isom"));
    // More than half of the one-second source must survive.
    QVERIFY(result.duration > 0.5);
    QCOMPARE(result.streamsOfType("video").size(), 1);
    QCOMPARE(result.streamsOfType("audio").size(), 1);

    // The expectation is derived from the very arguments run and from the source's first video and
    // audio streams.
    const ConversionExpectation expected = expectedConversion(
        arguments, m_encoderCodecs, m_source.streamsOfType("video").value(0),
        m_source.streamsOfType("audio").value(0));
    const ProbedStream video = result.streamsOfType("video").first();
    const ProbedStream audio = result.streamsOfType("audio").first();
    QCOMPARE(video.codec, expected.videoCodec);
    QCOMPARE(video.width, expected.width);
    QCOMPARE(video.height, expected.height);
    // Within 1%: an expected 10 fps accepts anything strictly between 9.9 and 10.1.
    QVERIFY2(qAbs(video.frameRate - expected.frameRate) < 0.01 * expected.frameRate,
             qPrintable(QStringLiteral("%1 fps").arg(video.frameRate)));
    // Encoders store the pixel shape as a small fraction, so the shown
    // shape is only close to the one asked for.
    QVERIFY2(qAbs(video.displayAspect - expected.displayAspect) < 0.01 * expected.displayAspect,
             qPrintable(QStringLiteral("shown as %1:1").arg(video.displayAspect)));
    QCOMPARE(audio.codec, expected.audioCodec);
    // Channels and sample rate are checked only where the expectation names them.
    if (expected.channels)
        QCOMPARE(audio.channels, *expected.channels);
    if (expected.sampleRate)
        QCOMPARE(audio.sampleRate, *expected.sampleRate);

    // Reading the headers is not enough: the whole file must decode cleanly.
    const ToolResult decoding = runTool(m_ffmpeg, {"-v", "error", "-xerror", "-i", output,
                                                   "-f", "null", "-"});
    // -xerror makes ffmpeg stop with an error at the first decoding error; success and no printed
    // message are both required.
    QVERIFY2(decoding.succeeded() && decoding.output.trimmed().isEmpty(),
             decoding.output.constData());
}

void CatalogueTest::buildPlacesDatabaseOnlyWhereNoneExists_data()
{
    QTest::addColumn<QString>("destination"); // relative to a fresh folder
    QTest::addColumn<bool>("userCopyThere");
    QTest::addColumn<bool>("olderGeneration");

    // Destinations are relative to a fresh folder; "new/..." also needs folders the script has to
    // make.
    QTest::newRow("first build") << QString("movarin/LibFFmpeg.Dat") << false << false;
    QTest::newRow("program folder not made yet") << QString("new/movarin/LibFFmpeg.Dat") << false << false;
    QTest::newRow("rebuild keeps the user's choices") << QString("movarin/LibFFmpeg.Dat") << true << false;
    QTest::newRow("an older generation is moved aside") << QString("movarin/LibFFmpeg.Dat") << true << true;
}

// Runs the same script the build runs, against a folder of its own.
void CatalogueTest::buildPlacesDatabaseOnlyWhereNoneExists()
{
    QFETCH(QString, destination);
    QFETCH(bool, userCopyThere);
    QFETCH(bool, olderGeneration);

    QTemporaryDir programRoot;
    QVERIFY(programRoot.isValid());
    const QString target = programRoot.filePath(destination);
    // Opened on the target path before anything is there, then used to edit the user's copy and to
    // read the result.
    const CatalogueReader placed(m_sqlite3, target);
    const int userChoice = 3;
    if (userCopyThere) {
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        QVERIFY(QFile::copy(m_pristineDatabase, target));
        // QFile::copy keeps the source's permissions, so owner write is set before the updates
        // below.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        QString error;
        QVERIFY2(placed.execute(QStringLiteral("update cmbex_itemindex set cmbex_index = %1 "
                                               "where cmbex_tag = 1").arg(userChoice),
                                &error),
                 qPrintable(error));
        // A user_version of 0 marks the user's copy as of an older generation.
        if (olderGeneration)
            QVERIFY2(placed.execute("pragma user_version = 0", &error), qPrintable(error));
    }

    // The same script the build runs, given the shipped database, the target and sqlite3 through
    // -D definitions and run with cmake -P.
    const QString script = requiredEnvironment("MOVARIN_SOURCE_DIR")
                           + "/data/InstallDefaultDatabase.cmake";
    const ToolResult run = runTool(requiredEnvironment("MOVARIN_CMAKE"),
                                   {"-DSOURCE=" + m_pristineDatabase,
                                    "-DDESTINATION=" + target, "-DSQLITE3=" + m_sqlite3, "-P", script});
    QVERIFY2(run.succeeded(), run.output.constData());

    QVERIFY(QFile::exists(target));
    const std::optional<int> videoCodecChoice = placed.savedIndex(1);
    QVERIFY(videoCodecChoice.has_value());
    // The user's choice survives only when their copy is of the current generation; otherwise the
    // shipped choice is expected, and a .old file appears exactly in the older-generation row.
    const bool kept = userCopyThere && !olderGeneration;
    QCOMPARE(*videoCodecChoice, kept ? userChoice : *m_catalogue->savedIndex(1));
    QCOMPARE(QFile::exists(target + ".old"), olderGeneration);
}

QTEST_GUILESS_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
