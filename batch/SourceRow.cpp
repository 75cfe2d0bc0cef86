/*
 * Reads the file at path on the calling thread and, when that reading has a panel, makes a waiting
 * row of it.
 */
#include "batch/SourceRow.h"
#include "batch/SourceReader.h"

std::optional<TBatchRow> DescribeSourceRow(const QString& path)
{
    const TSourceReading reading = ReadSource(path);
    if (!reading.panel)
        return std::nullopt;
    TBatchRow row;
    row.source = path;
    TakeReading(row, reading);
    return row;
}
