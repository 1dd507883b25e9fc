/*
 * Settles which line a height lies in by asking the found line's box first, then the box before it
 * and then the one after.
 */
#include "app/accessibility/engine/text/RVWPAccessibilityLines.h"

namespace {

// Both edges count, so at a shared edge the found line wins.
bool bandHolds(const GFRect& box, double y) {
    return !GFRectIsNull(box) && box.origin.y <= y && y <= box.origin.y + box.size.height;
}

}  // namespace

uint64_t RVWPAccessibilityLines::lineHoldingHeight(uint64_t found, uint64_t count, double y,
                                                   const std::function<GFRect(uint64_t)>& bounds) {
    if (found == OBNotFound || found >= count || !bounds) return found;
    if (bandHolds(bounds(found), y)) return found;
    if (found > 0 && bandHolds(bounds(found - 1), y)) return found - 1;
    if (found + 1 < count && bandHolds(bounds(found + 1), y)) return found + 1;
    return found;
}
