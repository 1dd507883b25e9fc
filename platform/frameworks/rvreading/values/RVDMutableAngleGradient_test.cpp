/*
 * Checks how a gradient angle in radians becomes a start and an end point in fractions of a box,
 * and how it reads back in degrees from 0 up to 360. Each case makes a fresh gradient, sets its
 * angle once and compares both results.
 */
#include "platform/frameworks/rvreading/values/RVDMutableAngleGradient.h"

#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {
// Both stops share one colour, as just the geometry is under test; the fractions 0 and 1 are the
// two ends of the run.
std::vector<Ref<RVDGradientStop>> twoStops() {
    Ref<RVUColor> black = RVUColor::blackColor();
    return {RVDGradientStop::gradientStopWithColor_fraction(black.get(), 0),
            RVDGradientStop::gradientStopWithColor_fraction(black.get(), 1)};
}
}  // namespace

TEST(RVDMutableAngleGradient, TheAngleLaysTheRunThroughTheMiddleTable) {
    constexpr double pi = std::numbers::pi;
    struct Case { const char* name; double radians; GFPoint start, end; double degrees; };
    const Case cases[] = {
        {"left to right", 0, {0, 0.5}, {1, 0.5}, 0},
        {"top to bottom (y grows down)", -pi / 2, {0.5, 0}, {0.5, 1}, 270},
        {"bottom to top", pi / 2, {0.5, 1}, {0.5, 0}, 90},
        {"corner to corner", -pi / 4, {0, 0}, {1, 1}, 315},
        {"a turn and more folds", 2 * pi, {0, 0.5}, {1, 0.5}, 0},
        {"not a number is 0", NAN, {0, 0.5}, {1, 0.5}, 0},
        {"infinity is 0", INFINITY, {0, 0.5}, {1, 0.5}, 0},
    };
    // Positive angles turn towards the top of the box although y grows down: pi / 2 runs from the
    // bottom edge to the top, and -pi / 4 reads back as 360 - 45 = 315.
    for (const Case& c : cases) {
        Ref<RVDMutableAngleGradient> g = RVDMutableAngleGradient::linearGradientWithGradientStops(twoStops());
        ASSERT_TRUE(g);
        g->setGradientAngle(c.radians);
        // A tolerance is needed because pi is rounded as a double, so exact comparison could fail.
        EXPECT_NEAR(g->geometry().start.x, c.start.x, 1e-9) << c.name;
        EXPECT_NEAR(g->geometry().start.y, c.start.y, 1e-9) << c.name;
        EXPECT_NEAR(g->geometry().end.x, c.end.x, 1e-9) << c.name;
        EXPECT_NEAR(g->geometry().end.y, c.end.y, 1e-9) << c.name;
        EXPECT_NEAR(g->gradientAngleInDegrees(), c.degrees, 1e-9) << c.name;
    }
    EXPECT_FALSE(RVDMutableAngleGradient::linearGradientWithGradientStops({twoStops()[0]})) << "one stop";
}
