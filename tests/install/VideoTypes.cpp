// Prints the MimeType= value the menu entry should carry: the video types,
// in the shared MIME database, of the files the installed ffmpeg reads as
// sources, and folders. The video containers the program counts as video
// but the database files under application/ (ASF, RealMedia, MXF) count too;
// audio-only formats, whose conversion gives an MP4 without a picture, and
// the other types an extension may also mean (".ts" is also a translation
// file) do not.
//
// Usage: video_types [ffmpeg]   (ffmpeg from PATH by default)
#include "converter/ConverterBuild.h"
#include "converter/ProbeSteps.h"
#include "converter/SourceExtensions.h"

#include <QCoreApplication>
#include <QMimeDatabase>
#include <QStandardPaths>

#include <cstdio>
#include <exception>
#include <set>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QString ffmpeg =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    const QString database = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                    QStringLiteral("mime/packages"), QStandardPaths::LocateDirectory);
    // Qt falls back to a copy of its own without it.
    if (database.isEmpty()) {
        std::fprintf(stderr, "video_types: the shared MIME database is not installed\n");
        return 1;
    }
    try {
        const TProbeOptions options;
        const TConverterBuild build = StampBuild(ffmpeg, ProbeLibraries(ffmpeg, options));
        std::optional<QStringList> extensions = ReadSourceExtensions(build);
        if (!extensions)
            extensions = ProbeSourceExtensions(ffmpeg, options);
        const QStringList wellKnown = WellKnownVideoExtensions();
        std::set<QString> types;
        for (const QString& extension : *extensions)
            for (const QMimeType& type : QMimeDatabase().mimeTypesForFileName(QStringLiteral("file.") + extension)) {
                const QString name = type.name();
                if (name.startsWith(QLatin1String("video/"))
                    || (wellKnown.contains(extension) && name.startsWith(QLatin1String("application/"))))
                    types.insert(name);
            }
        QString value;
        for (const QString& type : types)
            value += type + ';';
        std::printf("%sinode/directory;\n", qPrintable(value));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "video_types: %s\n", error.what());
        return 1;
    }
}
