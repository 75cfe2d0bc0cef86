#pragma once

#include "batch/BatchRow.h"

#include <QJsonObject>
#include <optional>

// The JSON form of what a row keeps of its source's reading: the facts,
// the information panel's values and the file's stamp. The list file and
// anything else that keeps facts use this one form.

QJsonObject KeptReadingJson(const TSourceReading& reading);

// The reading a JSON object keeps; none when anything in it is not of its
// kind, so that the source is simply read again.
std::optional<TSourceReading> KeptReadingFromJson(const QJsonObject& object, const FileRowTexts& texts);
