/*
 * Runs both constructors through a table of ordinary and out-of-range input, reading the count
 * directly and by selector, then checks equality by value.
 */
#include "platform/frameworks/rvreading/styles/RVWPColumns.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

// Expected widths and gaps are exact, since valid fractions are stored unaltered. The row with
// NaN, -1 and infinity must keep its two columns and its unequal flag, with only the numbers
// replaced by 0. The row asking for 3 columns with one width keeps the count but loses both lists
// and the flag.
TEST(RVWPColumns, BothInitialisersTable) {
    struct Case {
        const char* name;
        Ref<RVWPColumns> columns;
        uint64_t count;
        bool equal;
        std::vector<double> widths, gaps;
    };
    const Case cases[] = {
        {"one", RVWPColumns::makeWithColumnCount(1), 1, true, {}, {}},
        {"none is one", RVWPColumns::makeWithColumnCount(0), 1, true, {}, {}},
        {"fifty held at ten", RVWPColumns::makeWithColumnCount(50), 10, true, {}, {}},
        {"own widths", RVWPColumns::makeWithColumnCount_equalWidth_widthArray_gapArray(2, false, {0.6, 0.3}, {0.1}), 2,
         false, {0.6, 0.3}, {0.1}},
        {"not finite is 0", RVWPColumns::makeWithColumnCount_equalWidth_widthArray_gapArray(2, false, {NAN, -1}, {INFINITY}),
         2, false, {0, 0}, {0}},
        {"lists of the wrong length make equal columns",
         RVWPColumns::makeWithColumnCount_equalWidth_widthArray_gapArray(3, false, {0.5}, {}), 3, true, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.columns->columnCount(), c.count) << c.name;
        EXPECT_EQ(obSend<uint64_t>(c.columns.get(), OB_SEL("columnCount")), c.count) << c.name;
        EXPECT_EQ(c.columns->equalWidth(), c.equal) << c.name;
        EXPECT_EQ(c.columns->widths(), c.widths) << c.name;
        EXPECT_EQ(c.columns->gaps(), c.gaps) << c.name;
    }
    EXPECT_TRUE(RVWPColumns::makeWithColumnCount(2)->isEqual(RVWPColumns::makeWithColumnCount(2).get()));
    // Row 3 is the one with its own widths: it also has two columns, so the count alone must not
    // make them equal.
    EXPECT_FALSE(RVWPColumns::makeWithColumnCount(2)->isEqual(cases[3].columns.get()));
}
