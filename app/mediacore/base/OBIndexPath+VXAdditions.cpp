/*
 * Reads the row of an index path or joins its indexes into text, with a defined answer for null in
 * both.
 */
#include "app/mediacore/base/OBIndexPath+VXAdditions.h"

#include "platform/core/OBIndexPath.h"
#include <limits>

int64_t indexForIndexPath(const OBIndexPath* indexPath) {
    return indexPath ? indexPath->row() : std::numeric_limits<int64_t>::max();
}

std::string vx_stringValue(const OBIndexPath* indexPath) {
    std::string text;
    // A null path skips the loop and gives "".
    for (uint64_t i = 0; indexPath && i < indexPath->length(); ++i)
        text += (i ? "/" : "") + std::to_string(indexPath->indexAtPosition(i));
    return text;
}
