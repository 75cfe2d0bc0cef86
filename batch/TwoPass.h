#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QTemporaryDir;

// Encoding for a size target in two passes: the first reads the whole
// picture and writes what it learnt to a log, the second spends the bitrate
// where the log says it shows. A single pass at a fixed bitrate cannot look
// ahead, and misses its aim by more.

// Whether the converter takes two passes with this encoder. Its wrapper of
// SVT-AV1 ignores the pass options, and the hardware encoders have none.
bool TakesTwoPasses(const QString& encoder);

// Which run of a two-pass encode: the first writes the log, the second
// reads it.
enum class TPass { First = 1, Second = 2 };

// The arguments that make a run that pass, its log kept under logPrefix (a
// path without extension, in a folder of the program's own).
QByteArray PassArguments(const QString& encoder, TPass pass, const QByteArray& logPrefix);

// The command lines of both passes. The first keeps only the picture of the
// plan's streams and writes no file; the second is the plan's own command
// line with the pass arguments added.
struct TPassCommands {
    QByteArray first;
    QByteArray second;
};
TPassCommands TwoPassCommandLines(const QByteArray& converter, const QByteArray& source, const QByteArray& options,
                                  const QByteArray& output, const QString& encoder, const QByteArray& logPrefix);

// A private folder for one row's pass log, removed with its last owner;
// none when the temporary folder takes no new folder.
std::shared_ptr<QTemporaryDir> MakePassLogFolder();

// Where in its folder the pass log goes.
QByteArray PassLogPrefix(const QTemporaryDir& folder);
