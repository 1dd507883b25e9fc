/*
 * Tests the region on rectangles that lie apart, on an empty range and on a differing reserved
 * byte, then how the table classes look to the runtime. The second test also sends changes through
 * a master layout and reads the recorded counts back. It ends with a list of expected signatures
 * given to obValidationFailures.
 */
#include "RVTCellRegion.h"

#include "platform/frameworks/rvreading/infos/RVTConfiguration.h"
#include "platform/frameworks/rvreading/infos/RVTMasterLayout.h"
#include "platform/frameworks/rvreading/infos/RVTTableStylePreset.h"
#include "platform/testing/OBValidationRows.h"

#include <gtest/gtest.h>

TEST(RVTCellRegion, AnswersItsBoundsCornersAndRangesAndTheEmptyRegionAnswersInvalid) {
    // An origin is row first, but a size is columns first. So the first range covers row 1,
    // columns 2 to 3, and the second covers column 0, rows 4 to 6. The third has no columns and is
    // dropped.
    Ref<RVTCellRegion> two = RVTCellRegion::regionFromRanges({{{1, 2, 0}, {2, 1}}, {{4, 0, 0}, {1, 3}}, {{0, 0, 0}, {0, 4}}});
    EXPECT_FALSE(two->isEmpty());
    EXPECT_FALSE(two->isRectangle());
    // Rows 1 to 6 and columns 0 to 3 make 4 columns by 6 rows; the dropped range at row 0 must not
    // pull the top up.
    EXPECT_EQ(two->boundingCellRange(), (RVTCellRange{{1, 0, 0}, {4, 6}}));
    EXPECT_EQ(two->upperLeftCellID(), (RVTCellID{1, 0, 0}));
    EXPECT_EQ(two->bottomRightCellID(), (RVTCellID{6, 3, 0}));
    EXPECT_TRUE(two->containsCellID({5, 0, 0}));
    EXPECT_FALSE(two->containsCellID({0, 0, 0}));
    int seen = 0;
    // Sets stop during the first call, so only one of the two ranges is seen.
    two->enumerateCellRangesUsingBlock([&](RVTCellRange, bool* stop) { *stop = ++seen == 1; });
    EXPECT_EQ(seen, 1);

    // A default range has no columns and no rows, so nothing is stored.
    Ref<RVTCellRegion> empty = RVTCellRegion::regionFromRange({});
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(empty->boundingCellRange(), RVTInvalidCellRange);
    EXPECT_FALSE(RVTCellIDIsValid(empty->upperLeftCellID()));
    // The 9 is in the reserved byte, which must not affect the answer.
    EXPECT_TRUE(RVTCellRegion::regionFromRange({{2, 2, 0}, {1, 1}})->equalsCellRange({{2, 2, 9}, {1, 1}}));
}

TEST(RVTCellRegion, TheTableObjectsTheScreenReaderReadsAreRegisteredByName) {
    Ref<RVTMasterLayout> master = RVTMasterLayout::make();
    EXPECT_TRUE(master->updateDynamicChangeRowOrColumnCount_count_newlyAddedElementSize(1, 2, 10));
    EXPECT_TRUE(master->updateDynamicChangeRowOrColumnCount_count_newlyAddedElementSize(0, -1, 0));
    // A direction other than 0 or 1 is refused, and the two counts read next must not show it.
    EXPECT_FALSE(master->updateDynamicChangeRowOrColumnCount_count_newlyAddedElementSize(7, 1, 0));
    EXPECT_EQ(master->dynamicColumnChange(), 2);
    EXPECT_EQ(master->dynamicRowChange(), -1);
    Ref<RVTCellRegion> region = RVTCellRegion::regionFromRange({{0, 0, 0}, {1, 1}});
    master->updateDynamicSelectionRegion(region.get());
    EXPECT_EQ(master->dynamicSelectionRegion(), region.get());
    // Compares addresses: both calls must give the same object.
    EXPECT_EQ(RVTConfiguration::sharedTableConfiguration(), RVTConfiguration::sharedTableConfiguration());
    EXPECT_FALSE(RVTConfiguration::sharedTableConfiguration()->supportsContainedTextEditing());
    EXPECT_EQ(RVTTableStylePreset::makeWithIndex(3)->index(), 3u);

    using R = OBValidationRow;
    // In runtime type encoding, the first cell is an unsigned short and two unsigned chars, and
    // the size is two unsigned shorts.
    const char* range = "{?={?=SCC}{?=SS}}";
    // Each row names the kind of method, the class, the selector and the return type, then any
    // argument types. Here v is void, B a bool, i an int, d a double, Q an unsigned 64-bit
    // integer, @ an object and @? a block.
    const std::vector<R> rows = {
        {R::ClassMethod, "RVTCellRegion", "regionFromRange:", "@", {range}},
        {R::Method, "RVTCellRegion", "boundingCellRange", range},
        {R::Method, "RVTCellRegion", "enumerateCellRangesUsingBlock:", "v", {"@?"}},
        {R::Method, "RVTCellRegion", "equalsCellRange:", "B", {range}},
        {R::Method, "RVTCellRegion", "isEmpty", "B"},
        {R::Method, "RVTCellRegion", "isRectangle", "B"},
        {R::ClassMethod, "RVTConfiguration", "sharedTableConfiguration", "@"},
        {R::Method, "RVTConfiguration", "beginEditingOnSingleTap", "B"},
        {R::Method, "RVTConfiguration", "supportsContainedTextEditing", "B"},
        {R::Method, "RVTMasterLayout", "updateDynamicChangeRowOrColumnCount:count:newlyAddedElementSize:", "B", {"i", "i", "d"}},
        {R::Method, "RVTMasterLayout", "updateDynamicSelectionRegion:", "v", {"@"}},
        {R::Method, "RVTTableStylePreset", "index", "Q"},
        {R::Method, "RVTTableInfo", "editingCellID", "{?=SCC}"},
        {R::Method, "RVTTableInfo", "masterLayout", "@"},
        {R::Method, "RVTTableInfo", "setEditingCellID:", "v", {"{?=SCC}"}},
    };
    // ADD_FAILURE does not end the test, so one run reports every string returned.
    for (const std::string& failure : obValidationFailures(rows)) ADD_FAILURE() << failure;
}
