#pragma once

#include "batch/StrToInt.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Only these lines of the converter carry its progress; conversions without
// video report theirs in lines that begin with "size=".
inline bool IsProgressLine(const QByteArray& line) { return line.startsWith("frame=") || line.startsWith("size="); }

// The position after the first "time=" of a progress line, in whole
// seconds: two characters each for hours, minutes and seconds, three apart,
// each trimmed of blanks and control characters; the fraction is ignored.
// Empty when a field is not a plain decimal number (N/A, a negative time, a
// line without "time=").
std::optional<int> ProgressTimeSecs(const QByteArray& line);

// Whole seconds of a playing time "HH:MM:SS", each field read as it stands.
// Throws the usual conversion error for a field that is no whole number.
int PlayingTimeSecs(const QString& playingTime);

// position * 100 / duration in whole numbers, truncated toward zero; above
// 100 when the converter reports a position past the playing time. Empty
// when the playing time is zero and there is nothing to divide by.
std::optional<qint64> ProgressPercent(qint64 positionSecs, qint64 durationSecs);

// Which run of a row's encode is under way: run 1 of 2 is the first of two
// passes. Each run goes through the whole playing time.
struct TPassStage {
    int run = 1;
    int runs = 1;
    friend bool operator==(const TPassStage&, const TPassStage&) = default;
};

// How far a row has got through all its runs, in seconds of playing time:
// the runs before count whole, and a run before the last counts no further
// than the playing time, so that the row never goes back as the next run
// begins.
qint64 WorkPositionSecs(int positionSecs, int durationSecs, TPassStage stage);

// The row's percentage over all its runs: 0-50 % in the first of two
// passes, 50-100 % in the second.
std::optional<qint64> RunsPercent(int positionSecs, int durationSecs, TPassStage stage);

