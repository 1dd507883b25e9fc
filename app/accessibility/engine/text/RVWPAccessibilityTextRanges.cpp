#include "app/accessibility/engine/text/RVWPAccessibilityTextRanges.h"

namespace {

// The overlap of two ranges, where a caret at either's edge overlaps as an empty range; {0, 0} when apart.
OBRange touchingIntersection(OBRange a, OBRange b) {
    const uint64_t start = a.location > b.location ? a.location : b.location;
    const uint64_t end = a.end() < b.end() ? a.end() : b.end();
    return end >= start ? OBRange{start, end - start} : OBRange{0, 0};
}

}  // namespace

std::optional<OBRange> RVWPAccessibilityTextRanges::selectionRangeInRep(OBRange requested, OBRange rep) noexcept {
    const uint64_t l = requested.location, n = requested.length, s = rep.location;
    const uint64_t m = n == 0 ? rep.length + 1 : rep.length;
    OBRange chosen = (n == 0 && l >= s + m) ? OBRange{s + m - 1, 0} : touchingIntersection(requested, {s, m});
    if (l != s && chosen.location == 0) {
        if (l > s) return std::nullopt;
        chosen = {s, 0};
    }
    return chosen;
}
