/*
 * Drives the index set through its public calls and reads most states back in the run notation of
 * indexesDescription. The first test builds one set by adds and a removal, then queries that final
 * state, so changing a build step shifts the expected answers below it. The second shifts copies
 * and checks that their source stays as it was.
 */
#include "platform/core/OBIndexSet.h"

#include "platform/core/OBException.h"

#include <gtest/gtest.h>

TEST(OBIndexSet, RangesMergeSplitAndAnswerQueries) {
    auto s = OBIndexSet::make();
    EXPECT_EQ(s->firstIndex(), OBNotFound);
    s->addIndexesInRange({5, 3});  // 5-7
    s->addIndex(1);
    s->addIndex(8);                // touches 5-7
    // A range is a start and a length, so this adds 3 alone; with 4 absent it stays apart from
    // 5-8.
    s->addIndexesInRange({3, 1});
    EXPECT_EQ(s->indexesDescription(), "(1 3 5-8)");
    s->addIndex(4);                // joins 3 and 5-8
    EXPECT_EQ(s->indexesDescription(), "(1 3-8)");
    EXPECT_EQ(s->count(), 7u);
    // Takes 5 and 6 out of the middle of 3-8, which splits that run in two.
    s->removeIndexesInRange({5, 2});
    EXPECT_EQ(s->indexesDescription(), "(1 3-4 7-8)");

    struct Query {
        uint64_t index;
        uint64_t greater, greaterOrEqual, less, lessOrEqual;
        bool contains;
    };
    // The rows probe below the first index, on a lone index, inside the gap 5-6, on the last index
    // and past the end.
    const Query queries[] = {
        {0, 1, 1, OBNotFound, OBNotFound, false},
        {1, 3, 1, OBNotFound, 1, true},
        {5, 7, 7, 4, 4, false},
        {8, OBNotFound, 8, 7, 8, true},
        {100, OBNotFound, OBNotFound, 8, 8, false},
    };
    for (const auto& q : queries) {
        EXPECT_EQ(s->indexGreaterThanIndex(q.index), q.greater) << q.index;
        EXPECT_EQ(s->indexGreaterThanOrEqualToIndex(q.index), q.greaterOrEqual) << q.index;
        EXPECT_EQ(s->indexLessThanIndex(q.index), q.less) << q.index;
        EXPECT_EQ(s->indexLessThanOrEqualToIndex(q.index), q.lessOrEqual) << q.index;
        EXPECT_EQ(s->containsIndex(q.index), q.contains) << q.index;
    }
    EXPECT_TRUE(s->containsIndexesInRange({3, 2}));
    EXPECT_FALSE(s->containsIndexesInRange({3, 3}));
    // Covers 0-7, so 1, 3, 4 and 7 count and 8 falls just outside.
    EXPECT_EQ(s->countOfIndexesInRange({0, 8}), 4u);
    EXPECT_TRUE(s->containsIndexes(OBIndexSet::indexSetWithIndexesInRange({7, 2}).get()));

    std::vector<uint64_t> seen;
    s->enumerateIndexesWithOptions_usingBlock(OBEnumerationReverse, [&](uint64_t i, bool* stop) {
        seen.push_back(i);
        *stop = seen.size() == 3;
    });
    EXPECT_EQ(seen, (std::vector<uint64_t>{8, 7, 4}));

    // A huge run costs one range.
    auto huge = OBIndexSet::indexSetWithIndexesInRange({0, OBNotFound});
    EXPECT_EQ(huge->lastIndex(), OBNotFound - 1);
    EXPECT_THROW(huge->addIndex(OBNotFound), OBException);
}

TEST(OBIndexSet, ShiftingMovesAndRemoves) {
    auto s = OBIndexSet::make();
    for (uint64_t i : {1, 3, 4, 7}) s->addIndex(i);
    auto right = s->copy();
    right->shiftIndexesStartingAtIndex_by(3, 2);
    EXPECT_EQ(right->indexesDescription(), "(1 5-6 9)");
    auto left = s->copy();
    left->shiftIndexesStartingAtIndex_by(4, -2);  // removes 2-3, then 4 → 2 and 7 → 5
    // The moved 2 now touches 1, so the two read as one run.
    EXPECT_EQ(left->indexesDescription(), "(1-2 5)");
    EXPECT_EQ(s->indexesDescription(), "(1 3-4 7)");  // copies are independent
    EXPECT_TRUE(s->isEqual(s->copy().get()));
    EXPECT_FALSE(s->isEqual(left.get()));
}
