#include "batch/SourceRow.h"
#include "batch/FileFacts.h"
#include "media/MediaInfoDll.h"

std::optional<TBatchRow> DescribeSourceRow(const QString& path)
{
    const std::optional<FileRowTexts> texts = ReadWithMediaInfo(path.toUtf8(), [](MediaInfoQuery& query) {
        return MakeFileRowTexts([&query](int streamKind, const char* parameter) { return query.Get(streamKind, parameter); });
    });
    if (!texts)
        return std::nullopt;
    TBatchRow row;
    row.source = path;
    row.type = texts->type;
    row.size = texts->size;
    row.playingTime = texts->playingTime;
    row.playingTimeRead = texts->playingTimeRead;
    return row;
}
