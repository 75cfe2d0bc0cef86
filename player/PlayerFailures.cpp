#include "player/PlayerFailures.h"

#include <QList>
#include <QRegularExpression>

namespace {

// X11 errors name the error and explain it in parentheses; the other
// messages are sentences, ended by a stop before a blank or the end of the
// line, or they run to the end of the line.
const char* const XError = R"((?:\s*\w+ \([^)]*\)|.*))";
const char* const Sentence = R"(.*?(?:[.!](?=\s|$)|$))";

struct FailureForm {
    const char* start;
    const char* rest;
};

// Only what ends or spoils the playing: the player also tells of every
// video output and remote control it tries and cannot open ("Failed to
// open VDPAU backend …"), and then goes on with the next.
const FailureForm FailureForms[] = {
    {"FATAL:", Sentence},
    {"X11 error:", XError},
    {"X Error of failed request:", XError},
    {"File not found:", Sentence},
};

const QList<QRegularExpression>& FailureMessages()
{
    static const QList<QRegularExpression> messages = [] {
        QList<QRegularExpression> made;
        for (const FailureForm& form : FailureForms)
            made << QRegularExpression("^" + QRegularExpression::escape(form.start) + form.rest);
        return made;
    }();
    return messages;
}

} // namespace

std::optional<QString> PlayerFailure(const QByteArray& line)
{
    // A terminal control sequence (the status line ends with one) is never
    // part of a message.
    const qsizetype control = line.indexOf('\x1b');
    const QString text = QString::fromUtf8(control < 0 ? line : line.first(control));
    for (const QRegularExpression& message : FailureMessages()) {
        const QRegularExpressionMatch match = message.match(text);
        if (match.hasMatch())
            return match.captured().trimmed();
    }
    return std::nullopt;
}
