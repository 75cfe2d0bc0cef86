/*
 * Turns command-line words into a start request: file and folder paths made absolute against the
 * start folder, the mode (help, version, listing choices or converting) and the conversion
 * options. ParseArguments walks the words once, noting flags. It then settles the mode in a fixed
 * order: help or version first, then the choice listing, then convert. Any misuse throws EUsage
 * with a message for the user. StartFolder supplies the folder that relative paths are resolved
 * against.
 */
#include "cli/Arguments.h"

#include <QDir>

namespace {

// The launcher's note of the folder it was started in.
constexpr char StartFolderVariable[] = "MOVARIN_START_FOLDER";

QString Absolute(const QString& path, const QString& startFolder)
{
    return QDir::cleanPath(QDir(startFolder).absoluteFilePath(path));
}

// "--name=value" or "--name value".
QString ValueOf(const QString& option, const QString& name, const QStringList& args, qsizetype& index)
{
    // "--output=x" is longer than the name, so its value starts just past the '='. A bare
    // "--output" takes the next word instead and advances index, so the loop skips that word.
    if (option.size() > name.size())
        return option.mid(name.size() + 1);
    if (index + 1 >= args.size())
        throw EUsage(QStringLiteral("%1 needs a value").arg(name).toStdString());
    return args[++index];
}

bool Is(const QString& option, const QString& name)
{
    // Matches only the bare name or the name followed by '=', so a word such as "--outputs" is not
    // taken for "--output".
    return option == name || option.startsWith(name + '=');
}

} // namespace

TStartRequest ParseArguments(const QStringList& args, const QString& startFolder)
{
    TStartRequest request;
    bool help = false, version = false, convert = false, listChoices = false, conversionOption = false;
    bool optionsEnded = false;
    for (qsizetype index = 0; index < args.size(); ++index) {
        const QString& arg = args[index];
        // After "--", and for any word not starting with '-' or a lone "-", the word is a path, so
        // "-x" given after "--" is a file name.
        if (optionsEnded || !arg.startsWith('-') || arg == "-") {
            if (arg.isEmpty())
                throw EUsage("an empty file name was given");
            request.paths << Absolute(arg, startFolder);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--convert") {
            convert = true;
        } else if (arg == "--list-choices") {
            listChoices = true;
        } else if (Is(arg, "--output")) {
            const QString folder = ValueOf(arg, "--output", args, index);
            if (folder.isEmpty())
                throw EUsage("--output needs a folder");
            request.outputFolder = Absolute(folder, startFolder);
            conversionOption = true;
        } else if (arg == "--beside-source") {
            request.besideSource = conversionOption = true;
        } else if (arg == "--keep-folders") {
            request.keepFolders = conversionOption = true;
        } else if (Is(arg, "--set")) {
            request.settings << ValueOf(arg, "--set", args, index);
            conversionOption = true;
        } else {
            throw EUsage(QStringLiteral("unknown option %1").arg(arg).toStdString());
        }
    }
    using TMode = TStartRequest::TMode;
    // Help and version return before any other check, even a --convert with no paths; help wins
    // when both are given.
    if (help || version) {
        request.mode = help ? TMode::Help : TMode::Version;
        return request;
    }
    if (listChoices) {
        // The listing marks the choices a conversion would use, --set ones too.
        if (!request.paths.isEmpty())
            throw EUsage("--list-choices takes no file or folder");
        request.mode = TMode::ListChoices;
        return request;
    }
    // Without --convert, paths alone leave the request in its default mode, but the conversion
    // options are refused.
    if (!convert) {
        if (conversionOption)
            throw EUsage("--output, --beside-source, --keep-folders and --set go with --convert");
        return request;
    }
    request.mode = TMode::Convert;
    if (request.besideSource && (request.outputFolder || request.keepFolders))
        throw EUsage("--beside-source puts each output beside its source: it goes with neither --output nor "
                     "--keep-folders");
    if (request.paths.isEmpty())
        throw EUsage("--convert needs at least one file or folder");
    return request;
}

QString StartFolder()
{
    const QString noted = qEnvironmentVariable(StartFolderVariable);
    // An empty or relative noted folder falls back to the process's current folder.
    return QDir::isAbsolutePath(noted) ? noted : QDir::currentPath();
}
