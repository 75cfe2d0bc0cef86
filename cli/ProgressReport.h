#pragma once

#include "batch/RowOutcome.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

// How a conversion without a window tells how it goes. On a terminal each
// file's progress is one line that keeps being rewritten; to a pipe or a
// file it is plain lines, one per tenth of the file, that a script can read.
// Outputs and the summary go to out at the end, every failure's cause to
// errors.
class TProgressReport {
public:
    // terminalColumns: the terminal's width, 0 for no terminal.
    TProgressReport(std::FILE* out, std::FILE* errors, int terminalColumns);

    void Started(int number, int count, const QString& source);
    // percent: of the file; detail: speed and time left, when known.
    void Progressed(qint64 percent, const QString& detail);
    void Ended(const QString& source, const QString& output, const TRowOutcome& outcome);
    void Notice(const QString& text);
    // The outputs written and the counts; after a stop, that it was stopped.
    void Summary(bool stopped);

    int Converted() const { return int(m_outputs.size()); }
    int Failed() const { return m_failed; }

private:
    void Print(std::FILE* stream, const QString& text);
    void EndProgressLine();

    std::FILE* m_out;
    std::FILE* m_errors;
    int m_columns;
    QString m_current;          // "[2/5] clip.mkv"
    std::optional<qint64> m_shownPercent;
    bool m_lineOpen = false;    // a progress line waits for its end on the terminal
    QStringList m_outputs;
    int m_failed = 0;
    int m_stopped = 0;
};

// "[2/5] clip.mkv": the file's number in the batch and its name.
QString FileCaption(int number, int count, const QString& source);

// The progress line as it fits the terminal's width: a line that wrapped
// could not be rewritten in place. The caption's name gives way first.
QString FittedProgressLine(const QString& caption, const QString& rest, int columns);
