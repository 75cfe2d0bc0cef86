/*
 * Runs ffmpeg, or the dynamic loader on it, to learn its libraries, its encoders, which hardware
 * entries work and which source extensions it reads, and turns each answer into parsed lists. Ask
 * handles runs whose answer is required: a failed run becomes an EConverterError, with the text
 * built by FailureReason from the time limit or from the exit code and last output line. The two
 * parallel steps share one result vector, in which each worker writes only the slot for its index,
 * and the results are read after the ForEachInParallel call. Each of these steps checks
 * options.abandoned before every run. ReadSourceExtensions instead reads the libavformat inside
 * this process and returns nothing, so that the caller can fall back to ProbeSourceExtensions.
 */
#include "converter/ProbeSteps.h"

#include "converter/CodecFragment.h"
#include "converter/ConverterBuild.h"
#include "converter/ConverterError.h"
#include "converter/DemuxerLibrary.h"
#include "converter/InParallel.h"
#include "converter/SourceExtensions.h"
#include "converter/ToolRun.h"

#include "process/ShellWords.h"

#include <QFile>

#include <vector>

namespace {

// Encodes the path in the file system's local encoding, the same way QFile would open it, so a
// path that is not UTF-8 still reaches the program unchanged.
QByteArray ProgramArgument(const QString& ffmpeg)
{
    return QFile::encodeName(ffmpeg);
}

// Why a run that should have answered did not, in the user's words.
QString FailureReason(const TToolRun& run, const TProbeOptions& options)
{
    // A run that is killed at the limit reports the limit in seconds: a perRun of 5000 ms reads as
    // "no answer within 5 s".
    if (!run.ended)
        return QStringLiteral("no answer within %1 s").arg(double(options.perRun.count()) / 1000.0);
    // split always yields at least one element, so last() exists even when the output is empty;
    // the last line of the trimmed output is the one quoted.
    QByteArrayList lines = run.output.trimmed().split('\n');
    const QString lastWords = QString::fromUtf8(lines.last().trimmed());
    return lastWords.isEmpty() ? QStringLiteral("exit code %1").arg(run.exitCode)
                               : QStringLiteral("exit code %1, %2").arg(run.exitCode).arg(lastWords);
}

// One run whose answer the probe cannot do without.
QByteArray Ask(const QString& ffmpeg, const QByteArray& option, const TProbeOptions& options)
{
    // -hide_banner keeps ffmpeg's version banner out of the answer that the parsers read.
    const TToolRun run = RunTool({ProgramArgument(ffmpeg), "-hide_banner", option}, options.perRun);
    if (!run.Succeeded())
        throw EConverterError(QStringLiteral("The converter %1 did not answer %2: %3")
                                  .arg(ffmpeg, QString::fromUtf8(option), FailureReason(run, options))
                                  .toStdString());
    return run.output;
}

} // namespace

QStringList ProbeLibraries(const QString& ffmpeg, const TProbeOptions& options)
{
    // What ldd does, without a shell script in between.
    const TToolRun run =
        RunTool({"/usr/bin/env", "LD_TRACE_LOADED_OBJECTS=1", ProgramArgument(ffmpeg)}, options.perRun);
    // The run's success is not checked: output that names no FFmpeg library, as from a statically
    // linked program, gives an empty list.
    return FFmpegLibrariesIn(run.output);
}

TEncoderList ProbeEncoders(const QString& ffmpeg, const TProbeOptions& options)
{
    // An empty result means ffmpeg answered but no encoder row was parsed, which would leave
    // nothing to choose from, so it is treated as a failure of the step.
    const TEncoderList encoders = ParseEncoderList(Ask(ffmpeg, "-encoders", options));
    if (encoders.IsEmpty())
        throw EConverterError(
            QStringLiteral("The converter %1 listed no encoders when asked -encoders.").arg(ffmpeg).toStdString());
    return encoders;
}

QList<QByteArray> TrialArguments(const QString& ffmpeg, const QString& fragment)
{
    // A one-frame lavfi source and the null muxer let the fragment's encoder run without any input
    // or output file; -nostdin keeps ffmpeg from reading the terminal, and -loglevel error limits
    // its output to errors.
    QList<QByteArray> arguments = {ProgramArgument(ffmpeg), "-hide_banner", "-nostdin", "-loglevel", "error",
                                   "-f", "lavfi", "-i", "color=c=gray:size=320x240:rate=25", "-frames:v", "1"};
    // The fragment is split the way a shell splits words, so quoted options stay whole; it sits
    // after the input and before the output, so its options apply to the output.
    arguments += SplitShellWords(fragment.toUtf8());
    arguments += {"-f", "null", "-"};
    return arguments;
}

QHash<QString, bool> TryHardwareEntries(const QString& ffmpeg, const QStringList& fragments,
                                        const TProbeOptions& options)
{
    // NotRun stays in the slots skipped after abandonment, which keeps those fragments out of the
    // result instead of counting them as failed.
    enum : char { NotRun, Failed, Worked };
    // One element per thread to write: no lock, and no bit packing as in
    // std::vector<bool>.
    std::vector<char> outcome(size_t(fragments.size()), NotRun);
    ForEachInParallel(fragments.size(), options.parallel, [&](qsizetype i) {
        if (options.abandoned())
            return;
        const bool worked = RunTool(TrialArguments(ffmpeg, fragments[i]), options.perRun).Succeeded();
        outcome[size_t(i)] = worked ? Worked : Failed;
    });
    // Keys are NormalFragment's form of each fragment, not the fragment as it was given.
    QHash<QString, bool> outcomes;
    for (qsizetype i = 0; i < fragments.size(); ++i)
        if (outcome[size_t(i)] != NotRun)
            outcomes.insert(NormalFragment(fragments[i]), outcome[size_t(i)] == Worked);
    return outcomes;
}

std::optional<QStringList> ReadSourceExtensions(const TConverterBuild& build)
{
    QStringList paths;
    for (const TFileStamp& library : build.libraries)
        paths.append(library.path);
    // The paths are the libraries the build was stamped with, so the library read is the one
    // recorded for that build.
    const QString library = FormatLibraryAmong(paths);
    if (library.isEmpty())
        return std::nullopt;
    const std::optional<TDemuxerCatalogue> catalogue = ReadDemuxerLibrary(library);
    if (!catalogue)
        return std::nullopt;
    return SourceExtensions(catalogue->demuxers, catalogue->extensions);
}

QStringList ProbeSourceExtensions(const QString& ffmpeg, const TProbeOptions& options)
{
    const QList<TDemuxer> demuxers = ParseDemuxerList(Ask(ffmpeg, "-demuxers", options));
    if (demuxers.isEmpty())
        throw EConverterError(
            QStringLiteral("The converter %1 listed no demuxers when asked -demuxers.").arg(ffmpeg).toStdString());
    // One slot per demuxer, each written only by the worker for its index; the slots of skipped
    // demuxers, and of demuxers that did not describe themselves, stay empty lists.
    std::vector<QStringList> named(size_t(demuxers.size()));
    ForEachInParallel(demuxers.size(), options.parallel, [&](qsizetype i) {
        if (!IsSourceDemuxer(demuxers[i]) || options.abandoned())
            return;
        // Only the first of a demuxer's names is asked about: for the row "mov,mp4,m4a", the help
        // is requested as demuxer=mov.
        const QByteArray option = "demuxer=" + demuxers[i].names.first().toUtf8();
        const TToolRun run = RunTool({ProgramArgument(ffmpeg), "-hide_banner", "-h", option}, options.perRun,
                                     TToolPriority::Background);
        // An answer cut short would be remembered as the whole truth; better
        // to ask again at the next start.
        if (!run.ended)
            throw EConverterError(QStringLiteral("The converter %1 did not answer -h %2: %3")
                                      .arg(ffmpeg, QString::fromUtf8(option), FailureReason(run, options))
                                      .toStdString());
        // A demuxer it does not describe names no extension.
        if (run.exitCode == 0)
            named[size_t(i)] = ParseCommonExtensions(run.output);
    });
    // SourceExtensions pairs named[i] with demuxers[i], so the vector keeps the listing's order,
    // which the writes by index preserve.
    return SourceExtensions(demuxers, QList<QStringList>(named.begin(), named.end()));
}
