#pragma once
// Runs a command line as the program builds it for its converter.

#include "ToolRun.h"
#include "process/ShellWords.h"

#include <QStringList>

// The command line's words, the program first, as the process gets them.
inline QStringList CommandLineWords(const QByteArray& commandLine)
{
    QStringList words;
    for (const QByteArray& word : SplitShellWords(commandLine))
        words << QString::fromUtf8(word);
    return words;
}

inline ToolResult runCommandLine(const QByteArray& commandLine)
{
    const QStringList words = CommandLineWords(commandLine);
    return runTool(words.value(0), words.mid(1));
}
