/*
 * Checks the name key and the ruler position of each sampled type together, in a column from 20 to
 * 300.
 */
#include "app/accessibility/engine/text/RVWPRulerMarkerTypes.h"

#include <gtest/gtest.h>

TEST(RVWPRulerMarkerTypes, EachTypeHasItsNameAndItsPlaceOnTheRuler) {
    // A negative model value is allowed: the first indent at -5 lands on 15, left of the column.
    // Type 8 is the first past the table, and the largest uint32_t must be turned away just the
    // same.
    struct Case {
        uint32_t type;
        double model, left, right;
        const char* key;
        double ruler;
    } cases[] = {
        {0, 10, 20, 300, "ruler.marker.tab.left", 30},
        {3, 10, 20, 300, "ruler.marker.tab.decimal", 30},
        {4, -5, 20, 300, "ruler.marker.indent.first", 15},
        {6, 10, 20, 300, "ruler.marker.indent.right", 290},
        {7, 0, 20, 300, "ruler.marker.bullet.indent", 20},
        {8, 10, 20, 300, "", 0},
        {0xFFFFFFFFu, 10, 20, 300, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rvaxRulerMarkerLabelKey(c.type), c.key) << c.type;
        EXPECT_DOUBLE_EQ(rvaxRulerMarkerRulerValue(c.type, c.model, c.left, c.right), c.ruler) << c.type;
    }
}
