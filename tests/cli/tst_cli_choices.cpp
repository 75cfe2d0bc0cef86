// The selectors as a run without a window reads them from a real catalogue:
// saved choices, choices named for one run, entries the installed ffmpeg
// cannot use.
#include "cli/Arguments.h"
#include "cli/CatalogueChoices.h"
#include "converter/ConverterAbilities.h"
#include "settings/DataModule.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// An ffmpeg with the usual software encoders but no HEVC one.
TConverterAbilities WithoutHevc()
{
    TConverterAbilities abilities;
    abilities.encoders = TEncoderList{{"libx264", "libaom-av1", "libsvtav1", "mpeg4"},
                                      {"aac", "libmp3lame", "ac3", "libopus"},
                                      {"mov_text"}};
    return abilities;
}

int Index(const char* label)
{
    for (size_t kind = 0; kind < OptionKinds.size(); ++kind)
        if (QLatin1String(OptionKinds[kind].label) == QLatin1String(label))
            return int(kind);
    return -1;
}

} // namespace

class TestCliChoices : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_folder;
    std::unique_ptr<TSqlDatMod> m_catalogue;

    QList<TCatalogueSelector> Selectors()
    {
        QList<TCatalogueSelector> selectors = ReadCatalogueSelectors(m_catalogue->SqliteQuery);
        MarkOffered(selectors, WithoutHevc());
        return selectors;
    }
    void Run(const QByteArray& statement)
    {
        m_catalogue->SqliteQuery.SQL() = statement;
        m_catalogue->SqliteQuery.Execute();
    }

private slots:
    void init()
    {
        const QString path = m_folder.filePath("LibFFmpeg.Dat");
        QFile::remove(path);
        QVERIFY(QFile::copy(qEnvironmentVariable("MOVARIN_DEFAULT_DATABASE"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        m_catalogue = std::make_unique<TSqlDatMod>(TSqlDatMod::DefaultClientLibrary, path.toUtf8());
    }
    void cleanup() { m_catalogue.reset(); }

    // Every selector of the catalogue, in the window's order, with its saved
    // entry, and settings that override single ones whatever their case.
    void savedChoicesAndSettings()
    {
        const QList<TCatalogueSelector> selectors = Selectors();
        QCOMPARE(selectors.size(), qsizetype(OptionKinds.size()));
        const TRunChoices saved = ChooseEntries(selectors, {});
        QVERIFY(saved.notices.isEmpty());
        const TRunChoices run = ChooseEntries(selectors, {"video size = up to 720P", "Audio Codec=Opus"});
        QCOMPARE(run.choices[Index("Video Size")].name, "Up to 720p");
        QCOMPARE(run.choices[Index("Audio Codec")].name, "Opus");
        QVERIFY(!run.choices[Index("Audio Codec")].fragment.isEmpty());
        for (const char* untouched : {"Video Codec", "Video Bitrate", "Audio Bitrate"})
            QCOMPARE(run.choices[Index(untouched)].name, saved.choices[Index(untouched)].name);

        const QString listing = ChoicesListing(selectors, run.choices);
        QVERIFY2(listing.contains("Video Size:\n"), qPrintable(listing));
        QVERIFY2(listing.contains("  * Up to 720p\n"), qPrintable(listing));
        QVERIFY2(listing.contains("    Up to 1080p\n"), qPrintable(listing));
    }

    // A saved codec the installed ffmpeg lacks gives way to the first usable
    // one with a notice, is not listed, and cannot be set.
    void entriesFfmpegCannotUse()
    {
        int hevc = -1;
        const QList<TCatalogueSelector> before = Selectors();
        for (const TCatalogueEntry& entry : before[VdoCodec].entries)
            if (entry.fragment.contains("libx265"))
                hevc = entry.position;
        QVERIFY(hevc >= 0);
        Run("update cmbex_itemindex set cmbex_index = " + QByteArray::number(hevc) + " where cmbex_tag = 1");
        const QList<TCatalogueSelector> selectors = Selectors();
        const TRunChoices run = ChooseEntries(selectors, {});
        QCOMPARE(run.notices.size(), 1);
        QVERIFY2(run.notices[0].contains("not available with the installed ffmpeg"), qPrintable(run.notices[0]));
        QVERIFY(!run.choices[VdoCodec].fragment.contains("libx265"));
        QVERIFY(!ChoicesListing(selectors, run.choices).contains("HEVC"));
        QVERIFY_THROWS_EXCEPTION(EUsage, ChooseEntries(selectors, {"Video Codec=H.265 (HEVC)"}));
    }

    // A setting that names nothing is refused with the valid names.
    void unknownNamesListTheValidOnes_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("no selector") << "Colour=Red" << QStringList{"\"Video Size\"", "\"Sampling Frequency\""};
        QTest::newRow("no entry") << "Video Size=Huge" << QStringList{"\"Up to 720p\"", "\"Same as source\""};
        QTest::newRow("no equals sign") << "Video Size" << QStringList{"\"Video Codec\""};
    }
    void unknownNamesListTheValidOnes()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, named);
        try {
            ChooseEntries(Selectors(), {setting});
            QFAIL("accepted");
        } catch (const EUsage& error) {
            for (const QString& name : named)
                QVERIFY2(QString::fromUtf8(error.what()).contains(name), error.what());
        }
    }
};

QTEST_GUILESS_MAIN(TestCliChoices)
#include "tst_cli_choices.moc"
