#pragma once
// The arithmetic of lines for the screen reader: the range of a line as it is
// spoken, and the line a point lies in when the position under it was counted
// on a neighbouring line. Lines are counted from 0 inside their column.
#include "platform/core/OBRange.h"
#include "platform/draw/geometry/GFGeometry.h"

#include <cstdint>
#include <functional>

struct RVWPAccessibilityLines {
    // A line fragment's range to speak: without the line feed ending it; an empty fragment is (its start, 0).
    static OBRange spokenLineRange(OBRange line, bool endsWithLineFeed) noexcept {
        if (!line.length) return {line.location, 0};
        return endsWithLineFeed ? OBRange{line.location, line.length - 1} : line;
    }
    // The line whose band (top to top + height, y down) holds y: the found line when its own does or
    // neither neighbour's does, else that neighbour. A position at a line's end is the next line's start,
    // and one at a wrapped line's start the previous line's end, so the position's line can be one off.
    // Not found stays not found; bounds answers a line's box for each index below count.
    static uint64_t lineHoldingHeight(uint64_t found, uint64_t count, double y, const std::function<GFRect(uint64_t)>& bounds);
};
