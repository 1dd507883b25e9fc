#include "RVDBezierPath.h"

#include "platform/frameworks/rvreading/infos/RVDPathSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(RVDBezierPath, ShapeKindsAreRecognisedFromTheOutline) {
    struct Case {
        const char* name;
        Ref<RVDBezierPath> path;
        bool flat, line, rect, triangle, diamond, circle;
    };
    auto line = RVDBezierPath::make();
    line->moveToPoint({0, 0});
    line->lineToPoint({10, 5});
    const Case cases[] = {
        {"rect", RVDBezierPath::bezierPathWithRect({{1, 2}, {30, 40}}), true, false, true, false, false, false},
        {"square oval", RVDBezierPath::bezierPathWithOvalInRect({{0, 0}, {20, 20}}), false, false, false, false, false, true},
        {"wide oval", RVDBezierPath::bezierPathWithOvalInRect({{0, 0}, {40, 20}}), false, false, false, false, false, false},
        {"triangle", RVDPathSource::pathSourceForShapeType_naturalSize(2, {10, 10})->bezierPath(), true, false, false, true, false, false},
        {"diamond", RVDPathSource::pathSourceForShapeType_naturalSize(3, {10, 20})->bezierPath(), true, false, false, false, true, false},
        {"line", line, true, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.path->isFlat(), c.flat) << c.name;
        EXPECT_EQ(c.path->isLineSegment(), c.line) << c.name;
        EXPECT_EQ(c.path->isRectangular(), c.rect) << c.name;
        EXPECT_EQ(c.path->isTriangular(), c.triangle) << c.name;
        EXPECT_EQ(c.path->isDiamond(), c.diamond) << c.name;
        EXPECT_EQ(c.path->isCircular(), c.circle) << c.name;
    }
    GFRect box = cases[1].path->bounds();
    EXPECT_DOUBLE_EQ(box.size.width, 20);
    EXPECT_TRUE(cases[1].path->containsPoint({10, 10}));
    EXPECT_FALSE(cases[1].path->containsPoint({1, 1}));  // the oval's corner
    EXPECT_FALSE(cases[1].path->containsPoint({NAN, 1}));
}

TEST(RVDBezierPath, HostilePointsAndCountsAreRefusedBeforeStoring) {
    std::vector<GFPoint> million(1000000, GFPoint{1, 1});
    EXPECT_EQ(RVDBezierPath::makeWithPolygon(million), nullptr);
    EXPECT_EQ(RVDBezierPath::makeWithPolygon({{0, 0}, {NAN, 1}, {2, 2}}), nullptr);
    auto path = RVDBezierPath::make();
    EXPECT_FALSE(path->moveToPoint({INFINITY, 0}));
    EXPECT_TRUE(path->isEmpty());
    for (size_t i = 0; i < RVDBezierPath::kMaxElementCount; ++i) path->lineToPoint({GFFloat(i), 0});
    EXPECT_FALSE(path->lineToPoint({1, 1}));
    EXPECT_EQ(size_t(path->elementCount()), RVDBezierPath::kMaxElementCount);
    // Flattening stops at the budget it is given.
    size_t total = 0;
    for (const auto& poly : path->flattenedSubpaths(1000)) total += poly.size();
    EXPECT_EQ(total, 1000u);
}

// Offsetting grows the outline by the round pen's reach (corners are arcs); the exterior keeps the outer boundary.
TEST(RVDBezierPath, OffsettingAndTheExteriorOfAPath) {
    Ref<RVDBezierPath> box = RVDBezierPath::bezierPathWithRect({{0, 0}, {100, 50}});
    Ref<RVDBezierPath> grown = RVDBezierPath::bezierPathByOffsettingPath_joinStyle_withThreshold(box.get(), 10, 1, 1.0);
    ASSERT_TRUE(grown);
    const GFRect b = grown->bounds();
    EXPECT_NEAR(GFRectGetMinX(b), -10, 1e-9);
    EXPECT_NEAR(GFRectGetMaxY(b), 60, 1e-9);
    EXPECT_TRUE(grown->containsPoint({-9, 25}));
    EXPECT_TRUE(grown->containsPoint({-6, -6}));   // within 10 of the corner
    EXPECT_FALSE(grown->containsPoint({-9, -9}));  // past the round corner
    // Chords stray at most the threshold: every point lies on the pen's reach.
    const auto outline = grown->flattenedSubpaths(1000);
    ASSERT_FALSE(outline.empty());
    for (const GFPoint& p : outline.front()) {
        const double dx = std::max({0.0, -p.x, p.x - 100}), dy = std::max({0.0, -p.y, p.y - 50});
        EXPECT_NEAR(std::hypot(dx, dy), 10, 1e-6);
    }
    EXPECT_FALSE(RVDBezierPath::bezierPathByOffsettingPath_joinStyle_withThreshold(RVDBezierPath::make().get(), 10, 1, 1));
    // A margin that is no number leaves the hull.
    EXPECT_TRUE(GFRectEqualToRect(RVDBezierPath::bezierPathByOffsettingPath_joinStyle_withThreshold(box.get(), NAN, 1, 1)->bounds(),
                                  {{0, 0}, {100, 50}}));

    Ref<RVDBezierPath> ring = RVDBezierPath::bezierPathWithRect({{0, 0}, {100, 100}});
    ring->moveToPoint({40, 40});
    ring->lineToPoint({60, 40});
    ring->lineToPoint({60, 60});
    ring->closePath();
    Ref<RVDBezierPath> outer = ring->exteriorOfPath();
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->flattenedSubpaths(100).size(), 1u);
    EXPECT_TRUE(outer->containsPoint({50, 45}));  // the hole is gone
}
