#include "batch/TwoPass.h"
#include "batch/CommandLine.h"
#include "batch/Containers.h"
#include "process/ShellWords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

bool TakesTwoPasses(const QString& encoder)
{
    static const QStringList twoPass{"libx264", "libx265", "libvpx", "libvpx-vp9", "libaom-av1", "mpeg4"};
    return twoPass.contains(encoder);
}

QByteArray PassArguments(const QString& encoder, TPass pass, const QByteArray& logPrefix)
{
    const QByteArray number = QByteArray::number(int(pass));
    // The converter hands x265 no pass of its own; x265 takes it among its
    // parameters, where a colon, a quote or a backslash of the log's path
    // is escaped.
    if (encoder == QLatin1String("libx265")) {
        QByteArray path = logPrefix + ".log";
        for (const char special : {'\\', ':', '\''})
            path.replace(special, QByteArray("\\") + special);
        return "-x265-params " + QuoteShellWord("pass=" + number + ":stats=" + path);
    }
    return "-pass " + number + " -passlogfile " + QuoteShellWord(logPrefix);
}

namespace {

// The plan's options without the streams other than the picture: a first
// pass only looks at the picture.
QByteArray PictureOnly(const QByteArray& options)
{
    const QList<QByteArray> words = SplitShellWords(options);
    QList<QByteArray> kept;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i] == "-map" && i + 1 < words.size()) {
            const QByteArray& stream = words[++i];
            if (!stream.startsWith("0:V") && !stream.startsWith("0:v"))
                continue;
            kept << words[i - 1] << stream;
            continue;
        }
        kept << words[i];
    }
    QList<QByteArray> quoted;
    for (const QByteArray& word : kept)
        quoted << QuoteShellWord(word);
    return quoted.join(' ') + " -an -sn -dn";
}

// Both passes must see the same frames. The null format that a first pass
// writes to takes every frame as it comes, while MP4 repeats or drops
// frames to keep a constant rate: the first pass is told the pace the
// output's own format takes.
QByteArray FramePace(const QByteArray& options)
{
    const QList<QByteArray> words = SplitShellWords(options);
    if (words.contains("-vsync") || words.contains("-fps_mode"))
        return {};
    return ContainerChosenBy(options) == TContainer::Matroska ? " -fps_mode vfr" : " -fps_mode cfr";
}

} // namespace

TPassCommands TwoPassCommandLines(const QByteArray& converter, const QByteArray& source, const QByteArray& options,
                                  const QByteArray& output, const QString& encoder, const QByteArray& logPrefix)
{
    // "-" is a pipe to the converter, so -n never finds it taken; the null
    // format writes nothing to it.
    return {JoinCommandLine(converter, source,
                            PictureOnly(options) + FramePace(options) + ' '
                                + PassArguments(encoder, TPass::First, logPrefix) + " -f null",
                            "-"),
            JoinCommandLine(converter, source, options + ' ' + PassArguments(encoder, TPass::Second, logPrefix), output)};
}

std::shared_ptr<QTemporaryDir> MakePassLogFolder()
{
    auto folder = std::make_shared<QTemporaryDir>(QDir::tempPath() + "/movarin-passes-XXXXXX");
    return folder->isValid() ? folder : nullptr;
}

QByteArray PassLogPrefix(const QTemporaryDir& folder) { return QFile::encodeName(folder.filePath("pass")); }
