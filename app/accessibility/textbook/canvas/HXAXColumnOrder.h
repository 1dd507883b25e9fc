#pragma once
// A textbook page's reading order: its children column by column, top to
// bottom within a column. Two origins whose x values differ by 25 points or
// more are in different columns; else by y when those differ by 25 or more;
// closer ones keep the order they came in.

#include "platform/draw/geometry/GFGeometry.h"

#include <cstddef>
#include <vector>

class HXAXColumnOrder {
public:
    static constexpr double Tolerance = 25;

    // Whether a reads before b (a strict "before"; nearly equal origins are neither).
    static bool readsBefore(GFPoint a, GFPoint b);
    // The order of the origins' indexes. The tolerance makes "before" intransitive, so this is a stable
    // insertion sort, defined for any input (a library sort needs a strict weak order).
    static std::vector<size_t> order(const std::vector<GFPoint>& origins);
};
