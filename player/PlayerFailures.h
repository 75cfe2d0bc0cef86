#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What a line of the player's output says went wrong, for a line that
// reports a failure: a fatal error, an X11 error about the window it draws
// into, a file it cannot find. Nothing for every other line, also not for
// the outputs it tries and passes over.
//
// The player rewrites its status line in place, so an error written after
// one arrives with the rest of that status line behind it; the text returned
// ends where the message does.
std::optional<QString> PlayerFailure(const QByteArray& line);
