#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// What the program was asked to do on its command line.
struct TStartRequest {
    enum class TMode { Window, Convert, ListChoices, Help, Version };
    TMode mode = TMode::Window;
    // The files and folders named, as absolute paths, in the order given.
    QStringList paths;
    // Converting without a window: where the outputs go (default: the saved
    // output folder) and the choices of this run, "Selector=Entry".
    std::optional<QString> outputFolder;
    bool besideSource = false;
    bool keepFolders = false;
    QStringList settings;
};

// A command line the program cannot follow; the message says why, in the
// user's words.
class EUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The request in args (the program's own name left out). Relative paths are
// taken from startFolder, the folder the user started the program in.
TStartRequest ParseArguments(const QStringList& args, const QString& startFolder);

// The folder the user started the program in: the launcher changes into the
// user's working folder first and says where it came from.
QString StartFolder();
