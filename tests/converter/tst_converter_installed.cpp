// The probe against the ffmpeg installed on this machine.
#include "converter/AbilitiesCache.h"
#include "converter/CodecFragment.h"
#include "converter/ConverterProbe.h"
#include "converter/DemuxerLibrary.h"
#include "converter/InParallel.h"
#include "converter/ProbeSteps.h"
#include "converter/SourceExtensions.h"
#include "converter/ToolRun.h"

#include <QtTest>

using namespace std::chrono_literals;

// Runs the converter probe and the demuxer library reader against the real ffmpeg found on the
// PATH, so every result depends on what this machine has installed.
class TestConverterInstalled : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void learnsAndRemembersWhatItCanDo();
    void libraryNamesWhatFfmpegNames_data();
    void libraryNamesWhatFfmpegNames();
    void unreadableLibrariesArePassedOver_data();
    void unreadableLibrariesArePassedOver();
    void libraryReplacedSinceReadIsPassedOver();

private:
    // Holds the cache folder and the scratch copies of libavformat, and is removed when the test
    // object goes away.
    QTemporaryDir dir_;
    QString ffmpeg_;
    QStringList libraries_; // those the installed ffmpeg loads
};

void TestConverterInstalled::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Set before any probe runs, so that the abilities file the probe writes and reads lands under
    // the temporary folder rather than the user's own cache.
    qputenv("XDG_CACHE_HOME", dir_.filePath("cache").toUtf8());
    ffmpeg_ = QStandardPaths::findExecutable("ffmpeg");
    QVERIFY2(!ffmpeg_.isEmpty(), "ffmpeg is not installed");
    // The later tests take libavformat and libavutil from this list, so the whole case is stopped
    // here if libavformat is missing.
    libraries_ = ProbeLibraries(ffmpeg_, TProbeOptions());
    QVERIFY2(!FormatLibraryAmong(libraries_).isEmpty(), "the installed ffmpeg loads no libavformat");
}

void TestConverterInstalled::learnsAndRemembersWhatItCanDo()
{
    // These entries may or may not work on this machine, so only the presence of a recorded trial
    // outcome is checked for them, never whether they are offered.
    const QStringList hardware = {"-vaapi_device /dev/dri/renderD128 -vf format=nv12,hwupload -c:v h264_vaapi",
                                  "-c:v h264_nvenc", "-c:v h264_qsv"};
    const QStringList catalogue = QStringList{"-c:v libx264 -pix_fmt yuv420p", "-c:v mpeg4", "-c:v copy",
                                              "-c:a aac", "-c:a ac3"}
                                  + hardware;
    TConverterAbilities learnt;
    {
        TConverterProbe probe;
        QSignalSpy failures(&probe, &TConverterProbe::ProbeFailed);
        // A machine busy with the rest of the suite answers slower.
        probe.SetLimits(15s, ProbeParallelism());
        probe.Start(ffmpeg_, catalogue);
        QVERIFY(probe.IsProbing());
        // Allows up to ten minutes (600000 ms) for the whole probe to finish.
        QVERIFY(QTest::qWaitFor([&] { return !probe.IsProbing(); }, 600'000));
        QCOMPARE(failures.count(), 0);
        // Taken inside the block, so the probe has been destroyed before the remembered file is
        // read and before a second probe starts.
        learnt = probe.Abilities();
    }

    QVERIFY(learnt.encoders);
    QVERIFY(learnt.encoders->video.contains("libx264"));
    QVERIFY(learnt.encoders->audio.contains("aac"));
    for (const char* fragment : {"-c:v libx264 -pix_fmt yuv420p", "-c:v mpeg4", "-c:v copy", "-c:a aac", "-c:a ac3"})
        QVERIFY2(learnt.Offers(fragment), fragment);
    // Whatever the trials found on this machine, each one's outcome is kept.
    for (const QString& fragment : hardware)
        QVERIFY2(learnt.trials.contains(NormalFragment(fragment)), qPrintable(fragment));

    const QStringList extensions = learnt.SourceExtensions();
    for (const QString& extension : WellKnownVideoExtensions())
        QVERIFY2(extensions.contains(extension), qPrintable(extension));
    for (const char* extension : {"mp3", "wav", "flac", "m4a", "mk3d"})
        QVERIFY2(extensions.contains(extension), extension);
    // Subtitles, images, playlists and concat lists must not be offered as sources, even though
    // ffmpeg has demuxers for them.
    for (const char* extension : {"srt", "ass", "vtt", "txt", "jpg", "png", "avif", "m3u8", "ffconcat"})
        QVERIFY2(!extensions.contains(extension), extension);

    const std::optional<TRememberedAbilities> remembered = LoadAbilities(DefaultAbilitiesFile());
    QVERIFY(remembered);
    QCOMPARE(remembered->abilities, learnt);
    // Besides the abilities, the remembered build stamps the libraries the program loads, and
    // libavcodec must be among them.
    QVERIFY(std::any_of(remembered->build.libraries.begin(), remembered->build.libraries.end(),
                        [](const TFileStamp& library) { return library.path.contains("libavcodec.so"); }));

    TConverterProbe again;
    again.Start(ffmpeg_, catalogue);
    // With the same program and catalogue, the remembered abilities are enough, so the new probe
    // is already done right after Start.
    QVERIFY(!again.IsProbing());
    QCOMPARE(again.Abilities(), learnt);
}

void TestConverterInstalled::libraryNamesWhatFfmpegNames_data()
{
    QTest::addColumn<QString>("demuxer");
    // Video containers, one named by content only, audio, and formats that
    // are never sources but still name extensions.
    for (const char* demuxer : {"matroska", "mov", "avi", "flv", "asf", "mpegts", "mpeg", "ogg", "ivf", "nut", "mxf",
                                "wtv", "yuv4mpegpipe", "dv", "rm", "mp3", "flac", "wav", "srt", "image2", "hls"})
        QTest::newRow(demuxer) << QString::fromLatin1(demuxer);
}

// The demuxers read from the library are ffmpeg's own, with the very
// extensions ffmpeg's help names for each.
void TestConverterInstalled::libraryNamesWhatFfmpegNames()
{
    QFETCH(QString, demuxer);
    const std::optional<TDemuxerCatalogue> catalogue = ReadDemuxerLibrary(FormatLibraryAmong(libraries_));
    QVERIFY(catalogue);
    // Stays -1 when no demuxer's first name matches; if several match, the last one wins.
    qsizetype found = -1;
    for (qsizetype i = 0; i < catalogue->demuxers.size(); ++i)
        if (catalogue->demuxers[i].names.first() == demuxer)
            found = i;
    QVERIFY2(found >= 0, "not among the library's demuxers");

    // Asks ffmpeg's own help for this demuxer, with a 15 s limit, so its list of common extensions
    // can be compared with what was read from the library.
    const TToolRun help =
        RunTool({QFile::encodeName(ffmpeg_), "-hide_banner", "-h", "demuxer=" + demuxer.toUtf8()}, 15s);
    QVERIFY(help.Succeeded());
    QVERIFY2(help.output.startsWith("Demuxer " + demuxer.toUtf8()), help.output.constData());
    // The catalogue keeps extensions by the same index as demuxers, so the match found above
    // selects this demuxer's list.
    QCOMPARE(catalogue->extensions[found], ParseCommonExtensions(help.output));
}

void TestConverterInstalled::unreadableLibrariesArePassedOver_data()
{
    QTest::addColumn<QString>("library");
    // This path does not exist, because nothing is ever written under that name in the temporary
    // folder.
    QTest::newRow("not there") << dir_.filePath("libavformat.so.59");
    QTest::newRow("not a library") << QFINDTESTDATA("tst_converter_installed.cpp");
    // A library the program loads that has no demuxers; the row is added only when this ffmpeg
    // loads libavutil.
    const QStringList others = libraries_.filter("libavutil.so");
    if (!others.isEmpty())
        QTest::newRow("another FFmpeg library") << others.first();
}

// The probe then asks ffmpeg instead.
void TestConverterInstalled::unreadableLibrariesArePassedOver()
{
    QFETCH(QString, library);
    QVERIFY(!ReadDemuxerLibrary(library));
}

// An upgrade while the program runs: the loader would hand back the library
// already in memory, whose answers no longer belong to the file.
void TestConverterInstalled::libraryReplacedSinceReadIsPassedOver()
{
    const QString installed = FormatLibraryAmong(libraries_);
    const QString copy = dir_.filePath("libavformat.so.copy");
    QVERIFY(QFile::copy(installed, copy));
    // Reading the same unchanged file a second time must still succeed.
    QVERIFY(ReadDemuxerLibrary(copy));
    QVERIFY(ReadDemuxerLibrary(copy));

    // Replaced as package managers do, by renaming a new file over it.
    const QString upgrade = dir_.filePath("libavformat.so.upgrade");
    QVERIFY(QFile::copy(installed, upgrade));
    QVERIFY(QFile::remove(copy));
    // The renamed file has the same contents but is a different file at the same path, and reading
    // it must now fail.
    QVERIFY(QFile::rename(upgrade, copy));
    QVERIFY(!ReadDemuxerLibrary(copy));
}

// Runs the tests without any GUI, with an event loop so the probe's signals and waits work.
QTEST_GUILESS_MAIN(TestConverterInstalled)
#include "tst_converter_installed.moc"
