#include "HXGuidedPanWeights.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(HXGuidedPanWeights, ColumnAndNeighbourRatingsFollowTheSharesAndTheRelease) {
    using W = HXGuidedPanWeights;
    struct Case { double blended, previous; GFPoint velocity; int32_t column, prev, next; };
    const Case cases[] = {
        {0.9, 0.9, {0, 500}, W::kColumnScroll, W::kNeighbourDrag, W::kNeighbourDrag},   // scrolling along the column
        {0.9, 0.9, {400, 400}, W::kColumnScroll, W::kNeighbourDrag, W::kNeighbourDrag}, // |y| of the direction just 0.71
        {0.9, 0.9, {500, 100}, W::kColumn, W::kNeighbourDrag, W::kNeighbourDrag},       // mostly across
        {0.7, 0.75, {0, 0}, W::kFading, W::kNeighbourDrag, W::kNeighbourDrag},          // 0.7 is not above 0.7
        {0.5, 0.4, {0, 0}, W::kNoClaim, W::kNeighbourDrag, W::kNeighbourDrag},          // still rising
        {0.3, 0.33, {0, 0}, W::kFading, W::kNeighbourDrag, W::kNeighbourDrag},          // above 0.9 of the step before
        {0.3, 0.34, {0, 0}, W::kFading, W::kNoClaim, W::kNoClaim},                      // not above 0.9 of it
        {0.3, 0.4, {0, 0}, W::kFading, W::kNoClaim, W::kNoClaim},                       // falling away
        {0.25, 0, {0, 0}, W::kNoClaim, W::kNoClaim, W::kNoClaim},                        // 0.25 is not above 0.25
        {0.1, 0.2, {400, 50}, W::kFading, W::kNeighbourFling, W::kNoClaim},              // a fling right: back
        {0.1, 0.2, {-400, 50}, W::kFading, W::kNoClaim, W::kNeighbourFling},             // a fling left: on
        {0.1, 0.2, {300, 0}, W::kFading, W::kNoClaim, W::kNoClaim},                      // 300 is not a fling
        {0.1, 0.2, {301, 0}, W::kFading, W::kNeighbourFling, W::kNoClaim},
        {0.1, 0.2, {250, 250}, W::kFading, W::kNeighbourFling, W::kNoClaim},             // 354 at 45 degrees
        {0.1, 0.2, {200, 400}, W::kFading, W::kNoClaim, W::kNoClaim},                    // fast but mostly down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blended << " after " << c.previous << " at " << c.velocity.x << "," << c.velocity.y);
        EXPECT_EQ(W::columnRating(c.blended, c.previous, c.velocity), c.column);
        EXPECT_EQ(W::neighbourRating(c.blended, c.previous, c.velocity, true), c.prev);
        EXPECT_EQ(W::neighbourRating(c.blended, c.previous, c.velocity, false), c.next);
    }
}

TEST(HXGuidedPanWeights, WeightsFallAlongACosineToTheBlendDistance) {
    using W = HXGuidedPanWeights;
    struct Case { GFPoint distance, unconsumed; double column, neighbour; };
    const double d = 100;
    const Case cases[] = {
        {{0, 0}, {0, 0}, 1, 0.7939},        // inside the strip: a neighbour pulls at most about 0.79
        {{50, 0}, {0, 0}, 0.5, 0.2730},     // half-way across
        {{30, 0}, {0, 40}, 0.5, 0.4843},    // across and past the column's end: 50 in all for the column
        {{0, 0}, {0, -50}, 0.5, 0.7939},    // past its end only; a neighbour ignores the overflow
        {{0, 50}, {0, 0}, 1, 0.2730},       // the column sees only the distance across
        {{100, 0}, {0, 0}, 0, 0},
        {{400, 0}, {0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance.x << "," << c.distance.y << " overflow " << c.unconsumed.y);
        EXPECT_NEAR(W::columnWeight(c.distance, c.unconsumed, d), c.column, 1e-4);
        EXPECT_NEAR(W::neighbourWeight(c.distance, d), c.neighbour, 1e-4);
    }
    EXPECT_EQ(W::columnWeight({0, 0}, {0, 0}, 0), 0) << "no blend distance, no pull";
    EXPECT_EQ(W::neighbourWeight({0, 0}, NAN), 0);
}

TEST(HXGuidedPanWeights, DistancesFromARectAreAcrossDownOrToTheNearestCorner) {
    const GFRect r = GFRectMake(10, 20, 30, 40);  // 10..40 across, 20..60 down
    struct Case { GFPoint p, d; };
    for (const Case& c : {Case{{20, 30}, {0, 0}}, Case{{10, 20}, {0, 0}}, Case{{5, 30}, {-5, 0}}, Case{{45, 30}, {5, 0}},
                          Case{{20, 10}, {0, -10}}, Case{{20, 70}, {0, 10}}, Case{{0, 0}, {10, 20}}, Case{{50, 65}, {-10, -5}}}) {
        const GFPoint d = HXGuidedPanWeights::distanceFromRect(r, c.p);
        EXPECT_DOUBLE_EQ(d.x, c.d.x) << c.p.x << "," << c.p.y;
        EXPECT_DOUBLE_EQ(d.y, c.d.y) << c.p.x << "," << c.p.y;
    }
}
