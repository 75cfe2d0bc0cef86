/*
 * Arithmetic for size targets: reading the target from a "size:" bitrate entry, turning bytes into
 * a video bitrate and back, a floor per picture height, the texts messages use, and the verdict on
 * a written output.
 */
#include "batch/SizeTarget.h"

#include <cmath>

std::optional<qint64> SizeTargetOf(const QByteArray& bitrateFragment)
{
    if (!bitrateFragment.startsWith(SizeTargetPrefix))
        return std::nullopt;
    bool isNumber = false;
    // sizeof counts the NUL, so 5 characters are skipped: "size: 25000000" gives 25000000; zero,
    // negatives and non-numbers give nothing.
    const qint64 bytes = bitrateFragment.mid(qsizetype(sizeof SizeTargetPrefix) - 1).trimmed().toLongLong(&isNumber);
    return isNumber && bytes > 0 ? std::optional(bytes) : std::nullopt;
}

// Example: 25,000,000 gives 500,000 + 16,000 = 516,000 bytes.
qint64 ContainerRoom(qint64 targetBytes) { return targetBytes / 50 + 16000; }

qint64 VideoBitRateFor(qint64 targetBytes, qint64 playingTimeMs, qint64 soundBitRate)
{
    // An unknown playing time gives 0.
    if (playingTimeMs <= 0)
        return 0;
    const double seconds = double(playingTimeMs) / 1000.0;
    // Example: 25,000,000 bytes, 200,000 ms, sound 128,000: (25,000,000 - 516,000) × 8 / 200 =
    // 979,360, so video gets 851,360 b/s.
    const double bits = double(targetBytes - ContainerRoom(targetBytes)) * 8.0;
    return qint64(std::floor(bits / seconds)) - soundBitRate;
}

qint64 SmallestTargetFor(qint64 videoBitRate, qint64 playingTimeMs, qint64 soundBitRate)
{
    // Bits per second × milliseconds / 8000 gives bytes.
    const double streamBytes = double(videoBitRate + soundBitRate) * double(playingTimeMs) / 8000.0;
    // target - target/50 - 16000 >= streamBytes
    return qint64(std::ceil((streamBytes + 16000.0) * 50.0 / 49.0));
}

qint64 VideoBitRateFloor(int height)
{
    struct Step {
        int height;
        qint64 bitRate;
    };
    constexpr Step steps[] = {{240, 100000},  {360, 200000},   {480, 300000},   {576, 400000},
                              {720, 600000},  {1080, 1000000}, {1440, 2000000}};
    // The first step at or above the height: 1080 gives 1,000,000; 2160 gives 4,000,000.
    for (const Step& step : steps)
        if (height <= step.height)
            return step.bitRate;
    return 4000000;
}

QString Megabytes(qint64 bytes)
{
    // 25,000,000 gives "25 MB"; 26,310,000 gives "26.31 MB".
    if (bytes % 1000000 == 0)
        return QStringLiteral("%1 MB").arg(bytes / 1000000);
    return QStringLiteral("%1 MB").arg(double(bytes) / 1e6, 0, 'f', 2);
}

// Whole kilobits, cut down: 1,299,999 gives "1299 kb/s".
QString KilobitsPerSecond(qint64 bitRate) { return QStringLiteral("%1 kb/s").arg(bitRate / 1000); }

TSizeCheck CheckOutputSize(qint64 targetBytes, qint64 outputBytes, qint64 aim, bool encodedAgain)
{
    if (outputBytes <= targetBytes)
        return {};
    if (encodedAgain)
        return {TSizeCheck::TVerdict::TooLarge, 0,
                QStringLiteral("The output takes %1, over its %2 target even when encoded a second time.")
                    .arg(Megabytes(outputBytes), Megabytes(targetBytes))};
    // Without an aim there is nothing to lower, so it fails at once.
    if (aim <= 0)
        return {TSizeCheck::TVerdict::TooLarge, 0,
                QStringLiteral("The output takes %1, over its %2 target.").arg(Megabytes(outputBytes), Megabytes(targetBytes))};
    // Example: target 25,000,000, output 26,000,000, aim 25,000,000: 25/26 × 0.97 ≈ 0.9327, next
    // aim 23,317,307.
    const double lower = double(targetBytes) / double(outputBytes) * 0.97;
    return {TSizeCheck::TVerdict::EncodeAgain, qint64(double(aim) * lower), {}};
}
