/*
 * Turns the converter's progress lines and the library's playing times into whole seconds, then
 * into percentages. ProgressTimeSecs finds "time=" and reads three two-character fields through
 * TimeField. RunsPercent chains WorkPositionSecs and ProgressPercent, dividing by the playing time
 * multiplied by the number of runs, so a multi-pass encode climbs once from 0 to 100.
 */
#include "batch/ConversionProgress.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

// A field running past the end of the line comes back short or empty from mid, so an empty field
// after trimming gives nothing rather than zero.
std::optional<int> TimeField(const QByteArray& line, qsizetype at)
{
    QByteArray field = line.mid(at, 2);
    while (!field.isEmpty() && IsBlankOrControl(field.front()))
        field.remove(0, 1);
    while (!field.isEmpty() && IsBlankOrControl(field.back()))
        field.chop(1);
    if (field.isEmpty())
        return std::nullopt;
    int value = 0;
    for (char c : field) {
        // A sign or letter rejects the field: "-0" or "N/" both give nothing.
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::optional<int> ProgressTimeSecs(const QByteArray& line)
{
    const qsizetype found = line.indexOf("time=");
    if (found < 0)
        return std::nullopt;
    const qsizetype start = found + 5;
    const std::optional<int> hours = TimeField(line, start);
    const std::optional<int> minutes = TimeField(line, start + 3);
    const std::optional<int> seconds = TimeField(line, start + 6);
    if (!hours || !minutes || !seconds)
        return std::nullopt;
    return *hours * 3600 + *minutes * 60 + *seconds;
}

int PlayingTimeSecs(const QString& playingTime)
{
    // The hours take as many digits as they need: "1193:02:47".
    const qsizetype hoursEnd = std::max<qsizetype>(playingTime.size() - 6, 2);
    // hoursEnd is where the hour digits stop. For "1193:02:47" (size 10) it is 4, so minutes are
    // read at 5 and seconds at 8. A string shorter than eight characters still treats the first
    // two characters as hours.
    const qint64 seconds = StrToInt(playingTime.mid(hoursEnd + 4, 2)) + StrToInt(playingTime.mid(hoursEnd + 1, 2)) * 60
                         + qint64(StrToInt(playingTime.left(hoursEnd))) * 3600;
    // Large hour counts multiplied by 3600 can pass the int range, so the sum is kept in 64 bits
    // and clamped.
    return int(std::clamp<qint64>(seconds, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::optional<qint64> ProgressPercent(qint64 positionSecs, qint64 durationSecs)
{
    if (durationSecs == 0)
        return std::nullopt;
    // Floating point lands just below some whole percentages (29 of 100 gave
    // 28); 64 bits hold any int position times 100.
    return positionSecs * 100 / durationSecs;
}

qint64 WorkPositionSecs(int positionSecs, int durationSecs, TPassStage stage)
{
    // Only the last run may pass the playing time. With run 2 of 2, a 100-second duration and
    // position 30, the result is 130 of 200, or 65 %.
    const int position = stage.run < stage.runs ? std::min(positionSecs, durationSecs) : positionSecs;
    return qint64(stage.run - 1) * durationSecs + position;
}

std::optional<qint64> RunsPercent(int positionSecs, int durationSecs, TPassStage stage)
{
    return ProgressPercent(WorkPositionSecs(positionSecs, durationSecs, stage), qint64(durationSecs) * stage.runs);
}
