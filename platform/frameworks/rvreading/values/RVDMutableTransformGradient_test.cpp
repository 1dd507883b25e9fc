/*
 * Checks that points given in a natural size come out as fractions of the box, and that wild
 * figures are held before they reach the geometry. One gradient goes through the whole test, so
 * each step starts from the points and size the earlier ones left.
 */
#include "platform/frameworks/rvreading/values/RVDMutableTransformGradient.h"

#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(RVDMutableTransformGradient, PointsInTheNaturalSizeBecomeFractionsOfTheBox) {
    Ref<RVUColor> black = RVUColor::blackColor();
    Ref<RVDMutableTransformGradient> g = RVDMutableTransformGradient::radialGradientWithGradientStops(
        {RVDGradientStop::gradientStopWithColor_fraction(black.get(), 0),
         RVDGradientStop::gradientStopWithColor_fraction(black.get(), 1)});
    ASSERT_TRUE(g);
    EXPECT_EQ(g->gradientType(), RVDGradientTypeRadial);
    EXPECT_EQ(g->geometry(), RVDGradientGeometry{}) << "no natural size: the plain radial";
    // The points go in before the size on purpose of order: they have no effect on the geometry
    // until the size arrives, and must be remembered until then.
    g->setStartPoint({50, 25});
    g->setEndPoint({80, 65});
    g->setBaseNaturalSize({200, 100});
    EXPECT_DOUBLE_EQ(g->geometry().center.x, 0.25);
    EXPECT_DOUBLE_EQ(g->geometry().center.y, 0.25);
    EXPECT_EQ(g->geometry().focus, g->geometry().center);
    EXPECT_DOUBLE_EQ(g->geometry().radius, 50.0 / 200);  // 30, 40: 50 points over the longer side

    // A book's figures are held: not finite is 0, sides not below 0.
    g->setBaseNaturalSize({NAN, -5});
    EXPECT_EQ(g->baseNaturalSize().width, 0);
    EXPECT_EQ(g->baseNaturalSize().height, 0);
    // Emptying the size brings the plain geometry back although both points are still set.
    EXPECT_EQ(g->geometry(), RVDGradientGeometry{});
    g->setStartPoint({INFINITY, 1e300});
    EXPECT_EQ(g->startPoint().x, 0);
    EXPECT_TRUE(std::isfinite(g->startPoint().y));
    g->setBaseNaturalSize({1e300, 10});
    EXPECT_EQ(g->baseNaturalSize().width, RVDMutableTransformGradient::kMaxSide);
    // The start is now {0, 1e6} and the end still {80, 65}, so the radius is about 1e6 / 100000,
    // or 10.
    EXPECT_TRUE(std::isfinite(g->geometry().radius));
}
