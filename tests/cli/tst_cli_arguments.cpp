// What the command line asks for, and the command lines refused.
#include "cli/Arguments.h"
#include "cli/ProgressReport.h"

#include <QtTest>

using TMode = TStartRequest::TMode;

// Data-driven tests of ParseArguments: each row of requests_data is a command line that is
// accepted, and each row of refused_data is one that must throw EUsage.
class TestCliArguments : public QObject {
    Q_OBJECT
private slots:
    void requests_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("settings");

        // An empty argument list gives Window mode; the expected output is "" because requests()
        // turns an unset outputFolder into an empty QString with value_or.
        QTest::newRow("nothing: the window") << QStringList{} << int(TMode::Window) << QStringList{} << "" << QStringList{};
        // Every row is parsed against the start folder "/home/u", so "a.mkv" becomes
        // "/home/u/a.mkv" and "../up/d.mp4" is cleaned to "/home/up/d.mp4"; absolute paths and
        // spaces are kept as they are.
        QTest::newRow("files for the window, relative ones from the start folder")
            << QStringList{"a.mkv", "/videos/b c.avi", "../up/d.mp4"} << int(TMode::Window)
            << QStringList{"/home/u/a.mkv", "/videos/b c.avi", "/home/up/d.mp4"} << "" << QStringList{};
        // --set is given both as a separate value and as --set=..., and the settings keep their
        // command-line order; the relative output "out" resolves to "/home/u/out".
        QTest::newRow("convert with every option, both spellings")
            << QStringList{"--convert", "--output", "out", "--set", "Video Size=Up to 720p",
                           "--set=Audio Codec=Opus", "x.mkv"}
            << int(TMode::Convert) << QStringList{"/home/u/x.mkv"} << "/home/u/out"
            << QStringList{"Video Size=Up to 720p", "Audio Codec=Opus"};
        QTest::newRow("--output= form") << QStringList{"--convert", "--output=/tmp/o", "x"} << int(TMode::Convert)
                                        << QStringList{"/home/u/x"} << "/tmp/o" << QStringList{};
        // "--" ends the options, so "--odd.mkv" is taken as a file name and made absolute like any
        // other.
        QTest::newRow("a file that begins with a dash, after --")
            << QStringList{"--convert", "--", "--odd.mkv"} << int(TMode::Convert)
            << QStringList{"/home/u/--odd.mkv"} << "" << QStringList{};
        // --help gives Help mode even after --convert and a file, while the paths are still
        // collected.
        QTest::newRow("help wins over all else") << QStringList{"--convert", "x", "--help"} << int(TMode::Help)
                                                 << QStringList{"/home/u/x"} << "" << QStringList{};
        QTest::newRow("version") << QStringList{"--version"} << int(TMode::Version) << QStringList{} << ""
                                 << QStringList{};
        QTest::newRow("choices listed with a setting of this run")
            << QStringList{"--list-choices", "--set", "Video Codec=AV1"} << int(TMode::ListChoices) << QStringList{}
            << "" << QStringList{"Video Codec=AV1"};
    }
    void requests()
    {
        QFETCH(QStringList, args);
        QFETCH(int, mode);
        QFETCH(QStringList, paths);
        QFETCH(QString, output);
        QFETCH(QStringList, settings);
        // The start folder is passed in rather than read from the process, so the expected
        // absolute paths stay fixed.
        const TStartRequest request = ParseArguments(args, "/home/u");
        QCOMPARE(int(request.mode), mode);
        QCOMPARE(request.paths, paths);
        QCOMPARE(request.outputFolder.value_or(QString()), output);
        QCOMPARE(request.settings, settings);
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("says");
        // Each "says" value is only a substring that the EUsage message must contain, not the
        // whole message.
        QTest::newRow("unknown option") << QStringList{"--frob"} << "--frob";
        QTest::newRow("convert without files") << QStringList{"--convert"} << "at least one";
        QTest::newRow("output without a value") << QStringList{"--convert", "x", "--output"} << "needs a value";
        // "--output=" with an empty value is refused with its own message, apart from the missing
        // value in the row above.
        QTest::newRow("empty output folder") << QStringList{"--convert", "--output=", "x"} << "needs a folder";
        QTest::newRow("conversion option without --convert") << QStringList{"--set", "A=B", "x"} << "--convert";
        QTest::newRow("beside the source and into a folder")
            << QStringList{"--convert", "--beside-source", "--output", "o", "x"} << "--beside-source";
        QTest::newRow("listing with files") << QStringList{"--list-choices", "x"} << "no file";
        QTest::newRow("empty file name") << QStringList{"--convert", ""} << "empty";
    }
    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, says);
        try {
            ParseArguments(args, "/home/u");
            // Reaching this line means no exception was thrown, so the command line was wrongly
            // accepted.
            QFAIL("accepted");
        } catch (const EUsage& error) {
            // The failure message shows the actual error text, converted from UTF-8.
            QVERIFY2(QString::fromUtf8(error.what()).contains(says), error.what());
        }
    }
};

// A progress line never wraps on the terminal: the file's name gives way.
class TestProgressLine : public QObject {
    Q_OBJECT
private slots:
    void fitsTheTerminal_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("line");
        // With 80 columns the whole line fits. With 16, "[1/2] holi" (10 characters) plus the
        // ellipsis (1) plus " 42%" (4) makes 15. With 4, only "[1/" survives and the percentage
        // goes too.
        QTest::newRow("room enough") << 80 << "[1/2] holiday.mkv 42%";
        QTest::newRow("name shortened") << 16 << "[1/2] holi\u2026 42%";
        QTest::newRow("not even the rest fits") << 4 << "[1/";
    }
    void fitsTheTerminal()
    {
        QFETCH(int, columns);
        QFETCH(QString, line);
        const QString fitted = FittedProgressLine("[1/2] holiday.mkv", " 42%", columns);
        QCOMPARE(fitted, line);
        // A fitted line is always strictly shorter than the column count, so one column is left
        // unused.
        QVERIFY(fitted.size() < columns);
    }
};

int main(int argc, char* argv[])
{
    TestCliArguments arguments;
    TestProgressLine progressLine;
    // Both test objects run with the same argv. Their results are ORed, so a failure in either
    // gives a nonzero status, and the second runs even when the first fails.
    return QTest::qExec(&arguments, argc, argv) | QTest::qExec(&progressLine, argc, argv);
}
#include "tst_cli_arguments.moc"
