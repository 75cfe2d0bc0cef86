#pragma once

#include "batch/ConversionProgress.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QTemporaryDir;

// Outputs that must not exceed a size the user names ("Fit in 25 MB"). A
// megabyte here is 1,000,000 bytes, as messengers and mail count their caps.

// A video bitrate entry of the catalogue that asks for an output of at most
// so many bytes: "size:25000000".
inline constexpr char SizeTargetPrefix[] = "size:";
std::optional<qint64> SizeTargetOf(const QByteArray& bitrateFragment);

// What the container needs beside the streams, and a margin for the
// encoder's own aim: 2 % of the target and 16 kB.
qint64 ContainerRoom(qint64 targetBytes);

// The video bitrate, in bits per second, that fills the target over the
// playing time beside sound of the given total bitrate; 0 or less when the
// sound alone fills it.
qint64 VideoBitRateFor(qint64 targetBytes, qint64 playingTimeMs, qint64 soundBitRate);

// The smallest target that gives the video at least videoBitRate.
qint64 SmallestTargetFor(qint64 videoBitRate, qint64 playingTimeMs, qint64 soundBitRate);

// The least video bitrate at which a picture of this height still looks like
// its size rather than a mosaic, in bits per second.
qint64 VideoBitRateFloor(int height);

// "25 MB", "26.31 MB": bytes as megabytes of 1,000,000 bytes.
QString Megabytes(qint64 bytes);

// A bitrate as messages give it: "1200 kb/s".
QString KilobitsPerSecond(qint64 bitRate);

// What an output that had a size target means once written.
struct TSizeCheck {
    enum class TVerdict { Fits, EncodeAgain, TooLarge };
    TVerdict verdict = TVerdict::Fits;
    qint64 aim = 0;  // EncodeAgain: the size the next encode aims at
    QString message; // TooLarge: the output's size and the target
};

// The encoder misses its aim now and then: an output over its target is
// encoded once more, aiming lower by the overshoot and a margin of 3 %; a
// second one over it fails. aim is what the finished encode aimed at.
TSizeCheck CheckOutputSize(qint64 targetBytes, qint64 outputBytes, qint64 aim, bool encodedAgain);

// The size target of the row under way and what its encode aims at.
struct TSizeAim {
    int row = -1;
    qint64 target = 0;
    qint64 aim = 0;
    bool encodeAgain = false;   // the row's next start is its second encode
    bool encodedAgain = false;  // the encode under way is the second
    qint64 firstOutputBytes = 0;
    // An encode in two passes: which is under way, the second's command
    // line while the first runs, and the private folder of their log, kept
    // for an encode once more and removed with the last owner.
    TPassStage stage;
    QByteArray secondPass;
    std::shared_ptr<QTemporaryDir> passLog;
};
