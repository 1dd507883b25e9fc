#pragma once
// A text rep's line numbers for reading: a rep counts the line fragments of
// all its columns in column order, from 0. Plain values: the category reads the
// columns once and hands their counts and bounds here.

#include "platform/draw/geometry/GFGeometry.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

class HXAXRepLines {
public:
    static constexpr uint64_t NotFound = uint64_t(std::numeric_limits<int64_t>::max());

    struct Place {
        size_t column;
        uint64_t lineInColumn;
    };

    // The column holding the rep's line index and the line's index within it; none past the last line.
    static std::optional<Place> locate(const std::vector<uint64_t>& lineCounts, uint64_t lineIndex);
    // The rep line whose bounds hold the point: the first such line of a column, a later column's
    // replacing an earlier one's; NotFound when no line holds it.
    static uint64_t lineIndexAtPoint(const std::vector<std::vector<GFRect>>& columnLineBounds, GFPoint point);
};
