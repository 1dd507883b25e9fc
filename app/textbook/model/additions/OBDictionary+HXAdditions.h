#pragma once
// A dictionary from property-list bytes that come from outside (a book, a download).

#include "platform/core/OBData.h"
#include "platform/core/OBValue.h"

#include <optional>

// "dictionaryWithContentsOfPlistData:": the property list (either form) when it parses, within the
// reader's limits, to a dictionary; none otherwise, reported when it parsed to something else.
std::optional<OBDictionary> dictionaryWithContentsOfPlistData(const OBData& data);
