/*
 * Checks the reading order HXAXColumnOrder gives for sets of origins, mainly on either side of its
 * tolerance.
 */
#include "app/accessibility/textbook/canvas/HXAXColumnOrder.h"

#include <gtest/gtest.h>

TEST(HXPageRepAccessibility, ChildrenReadColumnByColumnWithATolerance) {
    struct Case {
        const char* what;
        std::vector<GFPoint> origins;
        std::vector<size_t> order;
    };
    // The expected lists hold indices into origins. With left edges 24 apart the two share a
    // column and the top one leads; at 25 the left one leads although it is lower.
    const Case cases[] = {
        {"left edges 24 apart: top to bottom", {{124, 10}, {100, 200}}, {0, 1}},
        {"left edges 25 apart: left to right", {{125, 10}, {100, 200}}, {1, 0}},
        {"same column, tops 25 apart", {{100, 225}, {110, 200}}, {1, 0}},
        {"same column, tops 24 apart: as they came", {{100, 224}, {110, 200}}, {0, 1}},
        {"two columns of two", {{300, 10}, {10, 300}, {300, 300}, {10, 10}}, {3, 1, 0, 2}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(HXAXColumnOrder::order(c.origins), c.order) << c.what;
    // Equal origins do not read before each other.
    EXPECT_FALSE(HXAXColumnOrder::readsBefore({0, 0}, {0, 0}));
}
