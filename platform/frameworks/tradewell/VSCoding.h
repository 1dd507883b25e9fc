#pragma once
// Tradewell's archiving of values for storage (an error in a download's state
// row, for instance): the binary property list of the value's message form, so
// errors and dates come back as themselves.

#include "platform/core/OBData.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string_view>

std::optional<OBData> VSCodingCreateArchivableData(const OBValue& value);
// Null when the data is no such archive.
OBValue VSCodingCreateObjectFromArchivableData(const OBData& data);

// Sets the value under the key of a record's property dictionary; a null value removes the key.
void VSCodingSetPropertyValue(OBDictionary& properties, std::string_view key, OBValue value);
