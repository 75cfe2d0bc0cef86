/*
 * Builds the converter's command line as one text: the converter's path beside the program, the
 * quoted source and output paths around the unquoted option text, and the output path put together
 * from folder, name and extension.
 */
#include "batch/CommandLine.h"
#include "process/ShellWords.h"

QByteArray ConverterPath(const QString& programFolder) { return programFolder.toUtf8() + "/bin/ffmpeg"; }

QByteArray JoinCommandLine(const QByteArray& converter, const QByteArray& source, const QByteArray& options,
                           const QByteArray& output)
{
    QByteArray line = QuoteShellWord(converter) + " -n -i " + QuoteShellWord(source);
    // An empty option text adds nothing, so no double blank appears.
    if (!options.isEmpty())
        line += ' ' + options;
    return line + ' ' + QuoteShellWord(output);
}

QByteArray OutputPath(const QByteArray& folder, const QByteArray& baseName, const QByteArray& extension)
{
    return folder + '/' + baseName + '.' + extension;
}
