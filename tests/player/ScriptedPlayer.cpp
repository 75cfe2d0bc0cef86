/*
 * Stands in for the player the program starts: the constructor writes a shell script to the
 * program folder's bin/mplayer, and tests drive it through gate files in a signals folder.
 * Started, Arguments, ProgramPath and Received read back the files the script writes there. When
 * run, the script writes its own path and arguments, then waits before each step until
 * Release(step) creates the file go<step>, prints that step's bytes, and ends as the chosen Ending
 * says. The destructor releases every gate so no script stays blocked, then removes the script,
 * and the bin folder only if it created it. OwnChildProcesses scans /proc for processes whose
 * parent is this test.
 */
#include "ScriptedPlayer.h"

#include "settings/ProgramFolder.h"
#include "process/ShellWords.h"

#include <QDir>
#include <QFile>
#include <stdexcept>
#include <unistd.h>

namespace {

// The program starts its player from this path, so the script is found in place of a real player.
QString PlayerFile() { return ProgramFolder() + "/bin/mplayer"; }

// Every byte as an octal escape, so that any output survives the shell.
QByteArray PrintfOf(const QByteArray& bytes)
{
    // For example "A:\r" becomes \101\072\015; since no byte appears raw, a quote in the output
    // cannot end the single-quoted format.
    QByteArray format;
    for (const char c : bytes)
        format += '\\' + QByteArray::number(static_cast<unsigned char>(c), 8).rightJustified(3, '0');
    return "printf '" + format + "'\n";
}

QByteArray EndingScript(ScriptedPlayer::Ending ending, const QByteArray& folder)
{
    switch (ending) {
    case ScriptedPlayer::Ending::Exit:
        return "exit 0\n"; // once released like one more step
    case ScriptedPlayer::Ending::QuitOnRequest:
        // Each line read from standard input is appended to the received file; "quit" ends the
        // script, and so does the end of input, which ends the loop.
        return "while read -r command; do\n"
               "  printf '%s\\n' \"$command\" >> "
               + folder
               + "/received\n"
                 "  [ \"$command\" = quit ] && exit 0\n"
                 "done\n";
    case ScriptedPlayer::Ending::IgnoreRequests:
        // Never reads its input and prints a status line every tenth of a second, so it only ends
        // once printing fails.
        return "while :; do printf 'A:   1.0 V:   1.0\\r'; sleep 0.1; done\n";
    }
    // No listed Ending reaches this; any other value adds nothing after the steps.
    return {};
}

QStringList Lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // Every line in these files ends with a line feed, so split leaves one empty piece at the end;
    // for an empty file this also leaves an empty list.
    lines.removeLast(); // after the last line end
    return lines;
}

} // namespace

// One gate per step; with Exit one more, so the exit itself waits until Release(steps.size()).
ScriptedPlayer::ScriptedPlayer(const QList<QByteArray>& steps, Ending ending) : m_gates(steps.size() + (ending == Ending::Exit ? 1 : 0))
{
    // Quoted once for the shell and pasted into every command of the script.
    const QByteArray folder = QuoteShellWord(m_signals.path().toUtf8());
    // $0 and then each argument go on their own lines into a .part file that is only moved into
    // place when complete, so Started never sees a half-written list.
    QByteArray script = "#!/bin/sh\n"
                        "{ printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > "
                        + folder + "/arguments.part\n" + "mv " + folder + "/arguments.part " + folder
                        + "/arguments\n";
    // Each gate polls every 0.02 s for its go file before printing the step that follows it.
    for (int gate = 0; gate < m_gates; ++gate) {
        // Once the test is over its folder is gone: no step waits any longer.
        script += "while [ ! -e " + folder + "/go" + QByteArray::number(gate) + " ] && [ -d " + folder
                  + " ]; do sleep 0.02; done\n";
        if (gate < steps.size())
            script += PrintfOf(steps[gate]);
    }
    script += EndingScript(ending, folder);

    // mkdir returns false when bin already exists, so the destructor removes the folder only if
    // this constructor made it.
    m_madeBinFolder = QDir(ProgramFolder()).mkdir("bin");
    QFile player(PlayerFile());
    // A short write counts as a failure just like a failed open.
    if (!player.open(QIODevice::WriteOnly | QIODevice::Truncate) || player.write(script) != script.size())
        throw std::runtime_error("cannot write the scripted player");
    // Only the owner may run it; without the execute bit the program could not start the script.
    player.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

ScriptedPlayer::~ScriptedPlayer()
{
    // A player still waiting for a step would never end.
    for (int gate = 0; gate < m_gates; ++gate)
        Release(gate);
    // The script is removed after the gates are opened, and the bin folder only if this object
    // made it.
    QFile::remove(PlayerFile());
    if (m_madeBinFolder)
        QDir(ProgramFolder()).rmdir("bin");
}

void ScriptedPlayer::Release(int step)
{
    // Opening for writing creates the empty go file that the waiting loop looks for; the QFile
    // closes as soon as the statement ends.
    QFile(m_signals.filePath("go" + QString::number(step))).open(QIODevice::WriteOnly);
}

// True only after the script's move of arguments.part into place.
bool ScriptedPlayer::Started() const { return QFile::exists(m_signals.filePath("arguments")); }

// The first line is the script's own path, so it is left out.
QStringList ScriptedPlayer::Arguments() const { return Lines(m_signals.filePath("arguments")).mid(1); }

// Empty when the script has not written its arguments yet.
QString ScriptedPlayer::ProgramPath() const { return Lines(m_signals.filePath("arguments")).value(0); }

// The commands the QuitOnRequest ending was sent, one per line.
QStringList ScriptedPlayer::Received() const { return Lines(m_signals.filePath("received")); }

// A process that has ended but not been reaped keeps its /proc entry, so it is listed too.
QList<int> OwnChildProcesses()
{
    QList<int> children;
    const QString self = QString::number(::getpid());
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid …; the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        // For "12 (a) b) S 34 …" the text after the last parenthesis and its blank is "S 34 …", so
        // the second field is the parent's pid.
        const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1 && after[1] == self.toLatin1())
            children << entry.toInt();
    }
    return children;
}
