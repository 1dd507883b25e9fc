#pragma once
// What every folians-textbook command prints and how it names its files.

#include "platform/core/OBValue.h"

#include <string>

// One JSON line on stdout; false when the value cannot be written as JSON.
bool foliansTextbookPrintLine(const OBValue& value);
// The file's absolute, resolved path (the path as given when it cannot be resolved): a text's
// node is named by it, so a run from another folder finds the same cache records.
std::string foliansTextbookResolvedPath(const std::string& path);
