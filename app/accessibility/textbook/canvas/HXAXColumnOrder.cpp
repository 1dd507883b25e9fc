/*
 * Turns child origins into a list of their indexes in reading order, leaving the origins
 * themselves untouched.
 */
#include "app/accessibility/textbook/canvas/HXAXColumnOrder.h"

#include <cmath>

bool HXAXColumnOrder::readsBefore(GFPoint a, GFPoint b) {
    if (std::fabs(a.x - b.x) >= Tolerance) return a.x < b.x;
    if (std::fabs(a.y - b.y) >= Tolerance) return a.y < b.y;
    return false;
}

std::vector<size_t> HXAXColumnOrder::order(const std::vector<GFPoint>& origins) {
    std::vector<size_t> out;
    out.reserve(origins.size());
    for (size_t i = 0; i < origins.size(); ++i) {
        // Walks back only to the first placed origin this one doesn't precede, so ties keep input
        // order: (0,100), (10,0) gives 1, 0.
        size_t at = out.size();
        while (at > 0 && readsBefore(origins[i], origins[out[at - 1]])) --at;
        out.insert(out.begin() + ptrdiff_t(at), i);
    }
    return out;
}
