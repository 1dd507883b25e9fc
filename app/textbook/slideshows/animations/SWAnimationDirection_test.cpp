/*
 * Walks the table of paired codes in both directions, then samples unpaired ones.
 */
#include "app/textbook/slideshows/animations/SWAnimationDirection.h"

#include <gtest/gtest.h>

TEST(SWAnimationDirection, PairsSwapAndEveryOtherCodeIsItsOwnOpposite) {
    const uint64_t pairs[][2] = {{11, 12}, {13, 14}, {21, 24}, {22, 23}, {31, 32},
                                 {41, 42}, {43, 44}, {111, 112}, {114, 115}, {121, 122}};
    for (const auto& p : pairs) {
        EXPECT_EQ(SWOppositeDirection(p[0]), p[1]);
        EXPECT_EQ(SWOppositeDirection(p[1]), p[0]);
    }
    // 15 and 113 lie right beside paired codes, so a range test in place of exact matches would
    // fail here.
    for (uint64_t own : {0u, 15u, 91u, 113u, 172u}) EXPECT_EQ(SWOppositeDirection(own), own);
}
