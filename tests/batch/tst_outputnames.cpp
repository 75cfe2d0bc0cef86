/*
 * Checks how FreeOutputPath picks an unused output name and how SourceBaseName strips an
 * extension. A Tree gives each data row a fresh temporary folder with out/, src/ and a link to
 * out, and its Make turns short strings into files, folders and links. The test then compares
 * FreeOutputPath on the wanted name with the expected name, with every "@" replaced by the folder
 * in both. A name holding a NUL drives the search to its end, where a std::runtime_error is
 * expected. SourceBaseName rows are plain strings and touch no files.
 */
#include "batch/OutputNames.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// A temporary folder with out/, src/ and link -> out; "@" in a name stands
// for it.
class Tree {
public:
    Tree()
    {
        QDir(m_folder.path()).mkpath("out");
        QDir(m_folder.path()).mkpath("src");
        QFile::link(m_folder.filePath("out"), m_folder.filePath("link"));
    }
    // Takes the name by value, so replace works on a copy; every "@" becomes the folder, e.g.
    // "@/out/clip.mp4" gives "<folder>/out/clip.mp4".
    QString Path(QString name) const { return name.replace('@', m_folder.path()); }

    // "name" makes an empty file, "name/" a folder, "name>target" a
    // symbolic link and "name=target" a hard link.
    void Make(const QString& entry) const
    {
        // '>' is tried before '='. section(kind, 0, 0) is the text before the first sign and
        // section(kind, 1) is all after it, so "@/out/clip.mp4>@/src/gone" makes out/clip.mp4 a
        // link to src/gone, which symlink accepts though the target is missing.
        for (const char kind : {'>', '='}) {
            if (!entry.contains(kind))
                continue;
            const QByteArray link = QFile::encodeName(Path(entry.section(kind, 0, 0)));
            const QByteArray target = QFile::encodeName(Path(entry.section(kind, 1)));
            const int made = kind == '>' ? ::symlink(target.constData(), link.constData())
                                         : ::link(target.constData(), link.constData());
            QCOMPARE(made, 0);
            return;
        }
        if (entry.endsWith('/')) {
            QVERIFY(QDir().mkpath(Path(entry)));
            return;
        }
        QFile file(Path(entry));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private:
    // Removed with everything in it when the Tree is destroyed, so each data row starts from a
    // fresh tree.
    QTemporaryDir m_folder;
};

} // namespace

class TestOutputNames : public QObject {
    Q_OBJECT
private slots:
    // Whatever is at a name keeps it: the user's files, the sources, what an
    // earlier row or batch wrote, and anything that only looks like a file.
    // Names are relative to a temporary folder; "@" stands for it.
    void picksAFreeName_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << "@/out/clip.mp4" << QStringList{"@/src/clip.avi"} << "@/out/clip.mp4";
        QTest::newRow("a file already in the folder") << "@/out/clip.mp4" << QStringList{"@/out/clip.mp4"}
                                                      << "@/out/clip (2).mp4";
        QTest::newRow("numbered names already there")
            << "@/out/clip.mp4" << QStringList{"@/out/clip.mp4", "@/out/clip (2).mp4"} << "@/out/clip (3).mp4";
        // With (3) taken and (2) free the answer is (2): the search counts up from 2 and takes the
        // first free number, not one past the highest.
        QTest::newRow("the first free number, not the next one")
            << "@/out/clip.mp4" << QStringList{"@/out/clip.mp4", "@/out/clip (3).mp4"} << "@/out/clip (2).mp4";
        QTest::newRow("a hard link of a source") << "@/out/clip.mp4"
                                                 << QStringList{"@/src/clip.avi", "@/out/clip.mp4=@/src/clip.avi"}
                                                 << "@/out/clip (2).mp4";
        // A symbolic link whose target is missing still holds its name, so a name counts as taken
        // even when following it finds nothing.
        QTest::newRow("a link that leads nowhere") << "@/out/clip.mp4" << QStringList{"@/out/clip.mp4>@/src/gone"}
                                                   << "@/out/clip (2).mp4";
        QTest::newRow("a folder") << "@/out/clip.mp4" << QStringList{"@/out/clip.mp4/"} << "@/out/clip (2).mp4";
        // The taken file is seen through the link, yet the answer keeps the wanted spelling
        // "@/link"; the next row likewise keeps the doubled separator.
        QTest::newRow("through a link to the folder")
            << "@/link/clip.mp4" << QStringList{"@/out/clip.mp4"} << "@/link/clip (2).mp4";
        QTest::newRow("doubled separator") << "@/out//clip.mp4" << QStringList{"@/out/clip.mp4"}
                                           << "@/out//clip (2).mp4";
        QTest::newRow("other case is another file")
            << "@/out/Clip.mp4" << QStringList{"@/out/clip.mp4"} << "@/out/Clip.mp4";
        // An empty base name still gets the number before the extension, leading blank included:
        // ".mp4" becomes " (2).mp4".
        QTest::newRow("no base name") << "@/out/.mp4" << QStringList{"@/out/.mp4"} << "@/out/ (2).mp4";
        QTest::newRow("placeholders in a name stay as they are")
            << "@/out/%1 %2 %L1.mp4" << QStringList{"@/out/%1 %2 %L1.mp4"} << "@/out/%1 %2 %L1 (2).mp4";
        QTest::newRow("an MKV keeps its extension") << "@/out/clip.mkv" << QStringList{"@/out/clip.mkv"}
                                                    << "@/out/clip (2).mkv";
        QTest::newRow("an MP4 of the same name leaves the MKV free")
            << "@/out/clip.mkv" << QStringList{"@/out/clip.mp4"} << "@/out/clip.mkv";
        // The number goes before the file's own extension, not after the dot in "out.d".
        QTest::newRow("a dot in the folder's name") << "@/out.d/clip.mkv" << QStringList{"@/out.d/", "@/out.d/clip.mkv"}
                                                    << "@/out.d/clip (2).mkv";
        QTest::newRow("placeholders in the folder stay as they are")
            << "@/out/%1/clip.mp4" << QStringList{"@/out/%1/", "@/out/%1/clip.mp4"} << "@/out/%1/clip (2).mp4";
    }
    void picksAFreeName()
    {
        QFETCH(QString, wanted);
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        const Tree tree;
        for (const QString& entry : existing)
            tree.Make(entry);
        QCOMPARE(FreeOutputPath(tree.Path(wanted)), tree.Path(expected));
    }

    // A name with a NUL in it reaches the file system cut at the NUL: every
    // numbered name then asks about the same folder, which is there. The
    // search ends with a failure that names the last name it tried.
    void searchEndsWhereEveryNameLooksTaken()
    {
        const Tree tree;
        // The wanted name is "<folder>/out", a NUL, then "y/clip.mp4"; cut at the NUL it is the
        // out folder that Tree made.
        const QString wanted = tree.Path("@/out") + QChar(0) + "y/clip.mp4";
        try {
            FreeOutputPath(wanted);
            QFAIL("a free name was found");
        } catch (const std::runtime_error& error) {
            const QString text = QString::fromUtf8(error.what());
            QVERIFY2(text.startsWith("No free name for the output: "), qPrintable(text));
            // The last name tried carries LastOutputNumber, so the search gives up at that number
            // rather than running on.
            QVERIFY2(text.contains(QStringLiteral("clip (%1).mp4").arg(LastOutputNumber)), qPrintable(text));
        }
    }

    void sourceBaseName_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("baseName");
        QTest::newRow("plain") << "/v/clip.wmv" << "clip";
        QTest::newRow("only the last extension goes") << "/v/a.b.c.avi" << "a.b.c";
        QTest::newRow("no extension") << "/v/clip" << "clip";
        // A trailing dot is dropped along with its empty extension.
        QTest::newRow("ends in a dot") << "/v/clip." << "clip";
        // A dot at the start is part of the name, so ".clip" has no extension and ".clip.avi"
        // loses only ".avi".
        QTest::newRow("a leading dot begins no extension") << "/v/.clip" << ".clip";
        QTest::newRow("leading dot and extension") << "/v/.clip.avi" << ".clip";
        QTest::newRow("dotted folder") << "/v.d/clip" << "clip";
        QTest::newRow("line feed") << "/v/line\nfeed.avi" << "line\nfeed";
        QTest::newRow("placeholders") << "/v/%1 %2 %L1.avi" << "%1 %2 %L1";
        // Blanks are kept, the trailing one too, and a backslash is an ordinary character, not a
        // separator.
        QTest::newRow("backslash and blanks") << "/v/a\\b  c .avi" << "a\\b  c ";
        QTest::newRow("no folder") << "clip.avi" << "clip";
    }
    void sourceBaseName()
    {
        QFETCH(QString, source);
        QFETCH(QString, baseName);
        QCOMPARE(SourceBaseName(source), baseName);
    }
};

QTEST_APPLESS_MAIN(TestOutputNames)
#include "tst_outputnames.moc"
