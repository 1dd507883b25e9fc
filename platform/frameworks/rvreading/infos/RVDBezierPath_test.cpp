#include "RVDBezierPath.h"

#include "platform/frameworks/rvreading/infos/RVDPathSource.h"

#include <gtest/gtest.h>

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
