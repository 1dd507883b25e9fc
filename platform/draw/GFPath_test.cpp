#include "GFPath.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

TEST(GFPath, ContainsPointFollowsTheFillRule) {
    // Two overlapping rectangles and one apart: the union for non-zero, the overlap a hole for even-odd.
    Ref<GFPath> path = GFPath::make();
    path->addRects({GFRectMake(0, 0, 10, 10), GFRectMake(5, 5, 10, 10), GFRectMake(30, 0, 10, 10)});
    struct Case {
        GFPoint p;
        bool nonZero, evenOdd;
    };
    const Case cases[] = {
        {{2, 2}, true, true},     {{7, 7}, true, false},  {{12, 12}, true, true},
        {{20, 5}, false, false},  {{35, 5}, true, true},  {{-1, 5}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(path->containsPoint(c.p), c.nonZero) << c.p.x << "," << c.p.y;
        EXPECT_EQ(path->containsPoint(c.p, true), c.evenOdd) << c.p.x << "," << c.p.y;
    }
}

TEST(GFPath, CurvedShapesCoverWhatTheyShould) {
    Ref<GFPath> rounded = GFPath::makeWithRoundedRect(GFRectMake(0, 0, 20, 10), 5, 5);
    EXPECT_TRUE(rounded->containsPoint({10, 5}));
    EXPECT_TRUE(rounded->containsPoint({2, 5}));
    EXPECT_FALSE(rounded->containsPoint({0.5, 0.5}));  // cut off by the corner
    EXPECT_TRUE(GFRectEqualToRect(rounded->pathBoundingBox(), GFRectMake(0, 0, 20, 10)));

    Ref<GFPath> ellipse = GFPath::makeWithEllipseInRect(GFRectMake(0, 0, 40, 20));
    EXPECT_TRUE(ellipse->containsPoint({20, 10}));
    EXPECT_TRUE(ellipse->containsPoint({39, 10}));
    EXPECT_FALSE(ellipse->containsPoint({2, 2}));
    GFRect box = ellipse->pathBoundingBox();
    EXPECT_NEAR(box.origin.x, 0, 1e-9);
    EXPECT_NEAR(box.size.width, 40, 1e-9);
    EXPECT_NEAR(box.size.height, 20, 1e-9);

    // A half circle counter-clockwise from 0 to pi lies above the centre (y up).
    Ref<GFPath> half = GFPath::make();
    half->addArc({0, 0}, 10, 0, std::numbers::pi, false);
    half->closeSubpath();
    EXPECT_TRUE(half->containsPoint({0, 5}));
    EXPECT_FALSE(half->containsPoint({0, -5}));
    Ref<GFPath> lower = GFPath::make();
    lower->addArc({0, 0}, 10, 0, std::numbers::pi, true);
    lower->closeSubpath();
    EXPECT_TRUE(lower->containsPoint({0, -5}));
}

TEST(GFPath, ArcToPointRoundsTheCornerBetweenTwoLines) {
    Ref<GFPath> path = GFPath::make();
    path->moveToPoint({0, 0});
    path->addArcToPoint({10, 0}, {10, 10}, 4);
    path->addLineToPoint({10, 10});
    // The arc ends on the second line 4 points from the corner, after a line to the first tangent point.
    ASSERT_GE(path->elements().size(), 3u);
    EXPECT_EQ(path->elements()[1].type, GFPathElementType::AddLineToPoint);
    EXPECT_NEAR(path->elements()[1].points[0].x, 6, 1e-9);
    GFPoint end = path->elements()[path->elements().size() - 2].points[2];
    EXPECT_NEAR(end.x, 10, 1e-9);
    EXPECT_NEAR(end.y, 4, 1e-9);
    // Collinear points give a plain line to the corner.
    Ref<GFPath> straight = GFPath::make();
    straight->moveToPoint({0, 0});
    straight->addArcToPoint({5, 0}, {10, 0}, 3);
    EXPECT_EQ(straight->elements().back().type, GFPathElementType::AddLineToPoint);
}

TEST(GFPath, TransformAndRectangleRecognition) {
    Ref<GFPath> path = GFPath::makeWithRect(GFRectMake(1, 2, 3, 4));
    GFRect rect;
    ASSERT_TRUE(path->isRect(&rect));
    EXPECT_EQ(rect, GFRectMake(1, 2, 3, 4));
    path->applyTransform(GFAffineTransformMakeScale(2, 2));
    EXPECT_EQ(path->boundingBox(), GFRectMake(2, 4, 6, 8));
    EXPECT_TRUE(GFRectIsNull(GFPath::make()->boundingBox()));
    EXPECT_FALSE(GFPath::makeWithEllipseInRect(GFRectMake(0, 0, 4, 4))->isRect());
}

}  // namespace
