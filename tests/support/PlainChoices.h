#pragma once

#include "batch/ConversionPlan.h"

// H.264 at standard quality and AAC at 128 kb/s into MP4, everything else
// as the source has it: the shipped starting choices without the size
// limit, so that a test's picture keeps its size.
inline TChoices PlainChoices()
{
    return {{{"H.264", "-c:v libx264 -pix_fmt yuv420p"},
             {"Standard quality", "quality:standard"},
             {"Same as source", ""},
             {"Same as source", ""},
             {"Same as source", ""},
             {"AAC", "-c:a aac"},
             {"128 kb/s", "-b:a 128k"},
             {"Same as source", ""},
             {"Same as source", ""},
             {"MP4", "-f mp4"}}};
}

// x264 quick enough for a test at any level; the shipped levels are for
// people.
inline std::optional<QByteArray> FastQuality(const QByteArray&, const QString& encoder)
{
    if (encoder == "libx264")
        return QByteArray("-crf 30 -preset ultrafast");
    return std::nullopt;
}
