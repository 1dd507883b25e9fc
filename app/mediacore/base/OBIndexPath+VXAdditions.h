#pragma once
// The row of an optional index path, and an index path as a path-like string.
#include <cstdint>
#include <string>

class OBIndexPath;

// "indexForIndexPath:": the row, or not-found (the largest signed 64-bit integer) for none.
int64_t indexForIndexPath(const OBIndexPath* indexPath);
// "vx_stringValue": the indexes joined by "/" ("" for an empty path).
std::string vx_stringValue(const OBIndexPath* indexPath);
