/*
 * Writes a batch's progress and results to two streams. Progress lines, outputs and the summary go
 * to the first; warnings, failures and notices go to the second. When the column count is above 0,
 * each file gets one line that is rewritten in place and fitted to the width; otherwise a plain
 * line is printed at each tenth of a file. m_lineOpen tracks an unfinished updating line, so every
 * other message ends it with a newline first. Started must come before Progressed for each file,
 * because it sets the caption and resets the shown percent.
 */
#include "cli/ProgressReport.h"

#include <algorithm>

namespace {

// Plain lines come at every tenth of a file; more would only fill a log.
constexpr qint64 PlainLineStep = 10;

// Gives the text after the last '/', or the whole path when there is none, since lastIndexOf then
// returns -1.
QString Name(const QString& path) { return path.mid(path.lastIndexOf('/') + 1); }

} // namespace

QString FileCaption(int number, int count, const QString& source)
{
    return QStringLiteral("[%1/%2] %3").arg(number).arg(count).arg(Name(source));
}

QString FittedProgressLine(const QString& caption, const QString& rest, int columns)
{
    // The last column stays free: some terminals wrap on writing into it.
    const qsizetype room = columns - 1 - rest.size();
    // For example, 40 columns and a rest of 10 characters leave room for 29. A longer caption is
    // cut to 28 characters plus an ellipsis.
    if (caption.size() <= room)
        return caption + rest;
    // When there is room for at most one caption character, the joined line is cut to the width,
    // which drops part of the rest.
    if (room <= 1)
        return (caption + rest).left(std::max(columns - 1, 0));
    return caption.left(room - 1) + QChar(0x2026) + rest;
}

TProgressReport::TProgressReport(std::FILE* out, std::FILE* errors, int terminalColumns)
    : m_out(out), m_errors(errors), m_columns(terminalColumns)
{
}

void TProgressReport::Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    // Flushed each time so that an updating line without a newline shows at once.
    std::fflush(stream);
}

void TProgressReport::EndProgressLine()
{
    if (m_lineOpen)
        Print(m_out, "\n");
    m_lineOpen = false;
}

void TProgressReport::Started(int number, int count, const QString& source)
{
    EndProgressLine();
    m_current = FileCaption(number, count, source);
    m_shownPercent.reset();
    Progressed(0, {});
}

void TProgressReport::Progressed(qint64 percent, const QString& detail)
{
    if (m_columns > 0) {
        // Back to the line's start and the rest of it cleared: a shorter
        // text leaves nothing of the longer one before it.
        QString rest = QStringLiteral(" %1%").arg(percent);
        if (!detail.isEmpty())
            rest += "  " + detail;
        Print(m_out, "\r\033[K" + FittedProgressLine(m_current, rest, m_columns));
        m_lineOpen = true;
        return;
    }
    // Rounded down to a tenth, so 37% becomes 30 and is printed only once.
    const qint64 step = percent / PlainLineStep * PlainLineStep;
    if (m_shownPercent && step <= *m_shownPercent)
        return;
    m_shownPercent = step;
    Print(m_out, QStringLiteral("%1 %2%\n").arg(m_current).arg(step));
}

void TProgressReport::Ended(const QString& source, const QString& output, const TRowOutcome& outcome)
{
    using TKind = TRowOutcome::TKind;
    // A completed file is shown at 100% before its line ends.
    if (outcome.kind == TKind::Completed)
        Progressed(100, {});
    EndProgressLine();
    switch (outcome.kind) {
    case TKind::Completed:
        m_outputs << output;
        if (outcome.warning)
            Print(m_errors, QStringLiteral("movarin: %1: %2\n").arg(source, outcome.toolTip));
        break;
    case TKind::Failed:
        ++m_failed;
        Print(m_errors, QStringLiteral("movarin: %1 failed: %2\n").arg(source, outcome.toolTip));
        break;
    case TKind::Stopped:
        ++m_stopped;
        break;
    }
}

void TProgressReport::Notice(const QString& text)
{
    EndProgressLine();
    Print(m_errors, "movarin: " + text + '\n');
}

void TProgressReport::Summary(bool stopped)
{
    EndProgressLine();
    if (!m_outputs.isEmpty())
        Print(m_out, "Outputs:\n" + m_outputs.join('\n') + '\n');
    // Converted counts the recorded outputs; stopped rows appear in neither count.
    QString counts = QStringLiteral("%1 converted, %2 failed").arg(m_outputs.size()).arg(m_failed);
    if (stopped)
        counts += QStringLiteral(", stopped before the end");
    Print(m_out, counts + ".\n");
}
