#pragma once

#include "batch/BatchRow.h"

#include <QString>
#include <optional>

// A new row for the source file at path, with the facts the list shows of
// it, waiting to be converted; nothing when the media-information library
// is not there.
std::optional<TBatchRow> DescribeSourceRow(const QString& path);
