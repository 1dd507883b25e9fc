#include "HXTextWrapController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
struct Split {
    uint64_t count = 0;
    GFRect segments[HXTextWrapController::kMaxSegments];
    double skip = 0;
    bool floatingCaused = false;
};

Split split(GFRect line, std::vector<HXWrapObstacle> obstacles, double skip = 0) {
    Ref<HXTextWrapController> wrap = HXTextWrapController::make();
    Split s;
    s.skip = skip;
    double* hint = &s.skip;
    // The controller starts the hint at 1; a larger one given by an earlier obstacle stays.
    s.count = wrap->splitLineAroundObstacles(line, obstacles, s.segments, &s.floatingCaused, hint, nullptr, nullptr);
    return s;
}

HXWrapObstacle box(GFRect bounds, int32_t type, int32_t direction = 2, int32_t fit = 0) {
    HXWrapObstacle o;
    o.bounds = bounds;
    o.type = type;
    o.direction = direction;
    o.fit = fit;
    return o;
}

const GFRect kLine{{0, 100}, {300, 9}};
}  // namespace

TEST(HXTextWrapController, AroundADrawableKeepsTheSidesItsDirectionAllows) {
    struct Case { int32_t type, direction, fit; std::vector<double> starts; };
    const Case cases[] = {
        {1, 2, 0, {0, 200}}, {1, 0, 0, {0}}, {1, 1, 0, {200}},
        {3, 2, 0, {200}},  // the larger side: 100 right of the drawable against 50 left
        {4, 0, 0, {0, 200}},  // around on both sides whatever the direction
        {1, 2, 1, {0, 200}}, {1, 1, 1, {200}}, {1, 0, 1, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << "/" << c.direction << "/" << c.fit);
        const Split s = split(kLine, {box({{50, 90}, {150, 40}}, c.type, c.direction, c.fit)});
        ASSERT_EQ(s.count, c.starts.size());
        for (size_t i = 0; i < c.starts.size(); ++i) EXPECT_DOUBLE_EQ(s.segments[i].origin.x, c.starts[i]);
        EXPECT_TRUE(s.floatingCaused);
    }
}

TEST(HXTextWrapController, NarrowPiecesAreDroppedAt20Points) {
    struct Case { double leftRoom; uint64_t count; };
    for (const Case& c : {Case{19.5, 1}, Case{20, 2}}) {
        SCOPED_TRACE(c.leftRoom);
        const Split s = split(kLine, {box({{c.leftRoom, 90}, {100, 40}}, 1)});
        EXPECT_EQ(s.count, c.count);
    }
    // The larger side on equal room takes the left one.
    const Split equal = split(kLine, {box({{100, 90}, {100, 40}}, 3)});
    ASSERT_EQ(equal.count, 1u);
    EXPECT_DOUBLE_EQ(equal.segments[0].origin.x, 0);
}

TEST(HXTextWrapController, AboveAndBelowPushesTheLineDown) {
    const Split s = split(kLine, {box({{50, 90}, {100, 30.2}}, 2)});
    EXPECT_EQ(s.count, 0u);
    EXPECT_DOUBLE_EQ(s.skip, 21);  // ceil(120.2 - 100)
    // A larger hint from an earlier obstacle is never lowered.
    const Split both = split(kLine, {box({{0, 90}, {10, 60}}, 2), box({{50, 90}, {100, 30.2}}, 2)});
    EXPECT_DOUBLE_EQ(both.skip, 50);
}

TEST(HXTextWrapController, LinesMissingEverythingStayWhole) {
    const Split clear = split(kLine, {box({{50, 200}, {100, 30}}, 1)});
    ASSERT_EQ(clear.count, 1u);
    EXPECT_TRUE(GFRectEqualToRect(clear.segments[0], kLine));
    EXPECT_FALSE(clear.floatingCaused);
    // Below the text or without a wrap: ignored.
    EXPECT_EQ(split(kLine, {box({{50, 90}, {100, 30}}, 0)}).count, 1u);
    // A drawable with a frame that is not a number meets no line.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (GFRect bad : {GFRect{{nan, 90}, {100, 30}}, GFRect{{0, 90}, {inf, 30}}, GFRect{{-inf, -inf}, {inf, inf}}}) {
        const Split s = split(kLine, {box(bad, 2)});
        EXPECT_EQ(s.count, 1u);
        EXPECT_DOUBLE_EQ(s.skip, 1);
    }
    // A line that is not finite meets no column.
    EXPECT_EQ(split({{nan, 0}, {300, 9}}, {}).count, 0u);
}

TEST(HXTextWrapController, ALineCutIntoMoreThan128PiecesKeepsTheFirst128) {
    std::vector<HXWrapObstacle> posts;
    const GFRect wide{{0, 0}, {200 * 30, 9}};
    for (int i = 0; i < 200; ++i) posts.push_back(box({{25.0 + 30 * i, -5}, {5, 20}}, 1));
    const Split s = split(wide, posts);
    ASSERT_EQ(s.count, HXTextWrapController::kMaxSegments);
    EXPECT_DOUBLE_EQ(s.segments[0].origin.x, 0);
    EXPECT_DOUBLE_EQ(s.segments[127].origin.x, 30.0 * 127 - 0);
    for (uint64_t i = 0; i < s.count; ++i) EXPECT_GE(s.segments[i].size.width, 20);
}
