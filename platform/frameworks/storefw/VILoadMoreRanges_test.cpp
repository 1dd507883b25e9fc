/*
 * Checks that digits and numbers both serve as bounds, that a non-dictionary and a range without a
 * start are skipped, and that order is kept.
 */
#include "platform/frameworks/storefw/VILoadMoreRanges.h"

#include <gtest/gtest.h>

TEST(VILoadMoreRanges, FlattensWholeRangesInReplyOrder) {
    OBArray more{OBValue(OBDictionary{{"startId", "11"}, {"endId", 20}}), OBValue("junk"), OBValue(OBDictionary{{"endId", 3}}),
                 OBValue(OBDictionary{{"startId", 1}, {"endId", 10}})};
    EXPECT_EQ(VICopyLoadMoreRangesFromArray(more), (std::vector<uint64_t>{11, 20, 1, 10}));
    EXPECT_TRUE(VICopyLoadMoreRangesFromArray({}).empty());
}
