/*
 * Checks the pure helper functions that turn table indexes, headers, selections and count changes
 * into spoken words, with no canvas or table rep involved. Each test walks a small table of inputs
 * and expected English strings, so a new edge case is one more row. The cases sit mostly at the
 * limits: the last valid column, the largest row, unknown modes and overlong text.
 */
#include "app/accessibility/engine/tables/RVTTableAccessibilitySupport.h"

#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"

#include <gtest/gtest.h>

TEST(RVTTableAccessibilitySupport, NamesColumnsByLettersAndRowsByNumbers) {
    struct Case { uint8_t column; const char* letters; };
    // Letters have no zero digit, so 26 is "AA" and not "BA". For 254, 254 / 26 is 9 remainder 20,
    // giving letter 9 (I) and index 20 (U). 255 is left out because it means no column.
    for (const Case& c : {Case{0, "A"}, Case{25, "Z"}, Case{26, "AA"}, Case{51, "AZ"}, Case{52, "BA"}, Case{254, "IU"}})
        EXPECT_EQ(rvaxIndexDescription({0xFFFF, c.column, 0}, RVTTableDirectionColumn), c.letters) << int(c.column);
    EXPECT_EQ(rvaxIndexDescription({0, 0xFF, 0}, RVTTableDirectionRow), "1");
    EXPECT_EQ(rvaxIndexDescription({65534, 0xFF, 0}, RVTTableDirectionRow), "65535");
    EXPECT_EQ(rvaxFullIndexDescription({0xFFFF, 26, 0}, RVTTableDirectionColumn), "column AA");
    struct Name { const char* header; int64_t components; const char* spoken; };
    // With components 0 the header alone is spoken, or the column letter when the header is empty;
    // 1 adds the letter; an unknown value such as 7 gives nothing. The percent signs must come
    // back untouched, so header text is never used as a format.
    for (const Name& n : {Name{"", 0, "column C"}, Name{"Price", 0, "Price"}, Name{"Price", 1, "Price, column C"},
                          Name{"", 1, "column C"}, Name{"", 7, ""}, Name{"%@%n%s", 0, "%@%n%s"}})
        EXPECT_EQ(rvaxColumnOrRowName(n.header, {0, 2, 0}, RVTTableDirectionColumn, n.components), n.spoken) << n.header;
    // An overlong header is cut to 1024 characters.
    EXPECT_EQ(rvaxColumnOrRowName(std::string(5000, 'h'), {0, 2, 0}, RVTTableDirectionColumn, 0).size(), 1024u);
}

// A cell ID holds a 16-bit row and an 8-bit column whose all-ones values mean none: a larger table is cut there.
TEST(RVTTableAccessibilitySupport, OnlyTheAddressablePartOfATableGetsElements) {
    struct Case { uint64_t in; uint32_t rows, columns; };
    // Column indexes run from 0 to 254, so 255 columns still fit whole and 256 is the first count
    // to be cut.
    for (const Case& c : {Case{0, 0, 0}, Case{3, 3, 3}, Case{254, 254, 254}, Case{255, 255, 255}, Case{256, 256, 255},
                          Case{65535, 65535, 255}, Case{70000, 65535, 255}}) {
        EXPECT_EQ(rvaxAddressableRows(c.in), c.rows) << c.in;
        EXPECT_EQ(rvaxAddressableColumns(c.in), c.columns) << c.in;
    }
    // The last index of a cut table must still be a valid ID, not the all-ones value.
    EXPECT_TRUE(RVTCellIDIsValid({uint16_t(rvaxAddressableRows(70000) - 1), uint8_t(rvaxAddressableColumns(300) - 1), 0}));
}

TEST(RVTTableAccessibilitySupport, SummarisesSelectedRangesAndCountChanges) {
    // A range is an origin of row and column, then a size with columns before rows: {{1, 0, 0},
    // {2, 3}} covers rows 2 to 4 and columns 1 to 2 as spoken.
    struct Case { std::vector<RVTCellRange> ranges; const char* summary; };
    const std::vector<Case> cases = {
        {{}, ""},
        {{{{0, 2, 0}, {1, 1}}}, "selected row 1, column 3"},
        {{{{1, 0, 0}, {2, 3}}}, "selected rows 2 through 4, columns 1 through 2"},
        {{{{0, 0, 0}, {1, 1}}, {{4, 1, 0}, {1, 1}}}, "selected row 1, column 1, , and row 5, column 2"},
        {{{{0, 0, 0}, {1, 1}}, {{1, 1, 0}, {1, 1}}, {{2, 2, 0}, {1, 1}}},
         "selected row 1, column 1, , row 2, column 2, , and row 3, column 3"},
    };
    for (const Case& c : cases) EXPECT_EQ(rvaxSelectionSummary(c.ranges), c.summary);
    struct Count { int64_t direction, count; const char* summary; };
    // Direction 1 is columns and 0 is rows; the sign of the count picks added or removed. Zero
    // counts as added and takes the plural, and an unknown direction such as 4 yields an empty
    // string.
    for (const Count& c : {Count{1, 1, "1 column added"}, Count{1, 3, "3 columns added"}, Count{0, -1, "1 row removed"},
                           Count{0, -2, "2 rows removed"}, Count{0, 0, "0 rows added"}, Count{4, 1, ""}})
        EXPECT_EQ(rvaxCountChangeSummary(c.direction, c.count), c.summary) << c.direction << " " << c.count;
}
