/*
 * Checks that reseeding replays the same mixed sequence, that values stay in their half-open
 * ranges, and that another seed gives other values.
 */
#include "RVURandom.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RVURandom, ASeedRepeatsTheSameSequenceWithinRange) {
    auto draw = [] {
        std::vector<double> values;
        // Even indexes draw from [-1, 1) and odd ones from [0, 1), which sets the lower bounds
        // below.
        for (int i = 0; i < 1000; ++i) values.push_back(i % 2 ? RVURandom() : RVURandomBetween(-1, 1));
        return values;
    };
    RVURandomSeed(42);
    std::vector<double> first = draw();
    RVURandomSeed(42);
    EXPECT_EQ(draw(), first);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_GE(first[i], i % 2 ? 0.0 : -1.0);
        EXPECT_LT(first[i], 1.0);
    }
    RVURandomSeed(43);
    EXPECT_NE(draw(), first);
    EXPECT_EQ(RVURandomBetween(2.5, 2.5), 2.5);
}
