/*
 * Converts between a rep-wide line index and its column, and finds the line under a point, by
 * running totals over the columns in order.
 */
#include "app/accessibility/textbook/canvas/HXAXRepLines.h"

std::optional<HXAXRepLines::Place> HXAXRepLines::locate(const std::vector<uint64_t>& lineCounts, uint64_t lineIndex) {
    uint64_t before = 0;
    for (size_t c = 0; c < lineCounts.size(); ++c) {
        if (lineIndex < before + lineCounts[c]) return Place{c, lineIndex - before};
        before += lineCounts[c];
    }
    return std::nullopt;
}

uint64_t HXAXRepLines::lineIndexAtPoint(const std::vector<std::vector<GFRect>>& columnLineBounds, GFPoint point) {
    uint64_t found = NotFound, index = 0;
    for (const std::vector<GFRect>& column : columnLineBounds) {
        bool inColumn = false;
        for (const GFRect& bounds : column) {
            if (!inColumn && GFRectContainsPoint(bounds, point)) {
                found = index;
                inColumn = true;
            }
            // Counts lines after a hit too, so later columns' indexes stay rep-wide.
            ++index;
        }
    }
    return found;
}
