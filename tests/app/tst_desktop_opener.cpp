// Http and the output-folder button hand their address to the desktop's
// opener, found on PATH as on a user's machine: a stand-in xdg-open that
// records what it was given, one that fails as xdg-open does when no
// browser or file manager is installed, or none at all.
#include "ProgramFixture.h"
#include "app/FFmpegGUI.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <functional>

class TestDesktopOpener : public QObject {
    Q_OBJECT

    QByteArray m_path = qgetenv("PATH");
    QTemporaryDir m_bin;

    void addButtons()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("address");
        QTest::newRow("Http") << "HttpBtn" << "https://www.example.org/movarin/";
        QTest::newRow("output folder") << "JvBtnOpenDir" << m_bin.filePath("out folder");
    }

    // Presses the row's button with only the given folder's programs on
    // PATH, so that no browser of this machine stands in for a missing
    // opener; what the status line says once the opener has ended (or
    // the opening is done).
    QString pressWith(const QString& programs, const std::function<bool()>& opened = {})
    {
        QFETCH(QString, button);
        ProgramFixture fixture;
        TFFmpegFrm* window = fixture.Start();
        DialogSeam::AnswerNext(m_bin.filePath("out folder"));
        window->findChild<QToolButton*>("JvBtnSltDir")->click();
        DialogSeam::Disable();
        qputenv("PATH", m_bin.filePath(programs).toUtf8());
        window->findChild<QToolButton*>(button)->click();
        QLineEdit* statusLine = window->JvEditCmdMsg;
        QTest::qWaitFor([&] { return statusLine->text().startsWith("Could not open") || (opened && opened()); });
        QTest::qWait(200); // the opener's exit status comes after its work
        return statusLine->text();
    }

    static void writeOpener(const QString& path, const QByteArray& script)
    {
        QFile opener(path);
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write(script);
        opener.close();
        QVERIFY(opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner));
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        QDir().mkpath(m_bin.filePath("out folder"));
        QDir().mkpath(m_bin.filePath("empty"));
        QDir().mkpath(m_bin.filePath("opener"));
        QDir().mkpath(m_bin.filePath("failing"));
        // Only shell built-ins: PATH holds nothing else.
        writeOpener(m_bin.filePath("opener/xdg-open"), "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"${0%/*}/opened\"\n");
        writeOpener(m_bin.filePath("failing/xdg-open"), "#!/bin/sh\nread status < \"${0%/*}/status\"\nexit $status\n");
    }
    void cleanup() { qputenv("PATH", m_path); }

    // Runs before any opener was found: the desktop keeps the first one it
    // finds for the program's whole life.
    void withoutAnOpenerTheStatusLineNamesWhatWasNotOpened_data() { addButtons(); }
    void withoutAnOpenerTheStatusLineNamesWhatWasNotOpened()
    {
        QFETCH(QString, address);
        const QString shown = pressWith("empty");
        QVERIFY2(shown.startsWith("Could not open " + address + ":") && shown.contains("xdg-open"), qPrintable(shown));
    }

    void anOpenerIsHandedTheAddress_data() { addButtons(); }
    void anOpenerIsHandedTheAddress()
    {
        QFETCH(QString, address);
        QFile::remove(m_bin.filePath("opener/opened"));
        QFile opened(m_bin.filePath("opener/opened"));
        const QString shown = pressWith("opener", [&opened] { return opened.exists() && opened.size() > 0; });
        QVERIFY2(!shown.startsWith("Could not open"), qPrintable(shown));
        const QUrl url = address.startsWith('/') ? QUrl::fromLocalFile(address) : QUrl(address);
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QCOMPARE(opened.readAll().trimmed(), url.toEncoded());
    }

    // xdg-open is there, but finds no browser or file manager (status 3),
    // or the one it finds fails (4).
    void aFailingOpenerIsTold_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("told");
        const QString page = "https://www.example.org/movarin/";
        const QString folder = m_bin.filePath("out folder");
        QTest::newRow("Http, no browser") << "HttpBtn" << page << 3
                                          << "Could not open " + page + ": no program to open it is installed (a web browser).";
        QTest::newRow("folder, no file manager")
            << "JvBtnOpenDir" << folder << 3
            << "Could not open " + folder + ": no program to open it is installed (a file manager).";
        QTest::newRow("Http, browser failed")
            << "HttpBtn" << page << 4
            << "Could not open " + page + ": the program that opens it failed (xdg-open ended with status 4).";
    }
    void aFailingOpenerIsTold()
    {
        QFETCH(int, status);
        QFETCH(QString, told);
        QFile statusFile(m_bin.filePath("failing/status"));
        QVERIFY(statusFile.open(QIODevice::WriteOnly));
        statusFile.write(QByteArray::number(status) + '\n');
        statusFile.close();
        QCOMPARE(pressWith("failing"), told);
    }
};

QTEST_MAIN(TestDesktopOpener)
#include "tst_desktop_opener.moc"
