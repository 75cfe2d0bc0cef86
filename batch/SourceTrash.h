#pragma once

#include "batch/RowOutcome.h"

#include <QString>

// Whether a row's source may go to the trash now: its output was verified
// whole (completed, with nothing the tool tip warns of, such as a short
// output), it is there, and it is another file than the source, not the
// source itself under another name or through a link.
bool MayTrashSource(const TRowOutcome& outcome, const QString& source, const QString& output);

// Moves the source to the desktop's trash (the freedesktop trash, from which
// the file manager restores it), never deletes it. Where it went on success.
struct TTrashedSource {
    bool moved = false;
    QString toolTip; // where the source went, or why it stayed
    QString pathInTrash;
};
TTrashedSource MoveSourceToTrash(const QString& source);
