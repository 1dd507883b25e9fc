/*
 * Checks gradients and colour fills through their factories: which stops, types and geometries are
 * accepted, how the results compare, and what a gradient paints into a small bitmap. The cases
 * build their stops with one helper that varies only the red part, so a stop is told apart by its
 * red and its fraction.
 */
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/values/RVDAngleGradient.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// The colour is a temporary that goes at the end of the statement; the stop lives on by its own
// reference to it. The colour is opaque, which the alpha check in the painting test relies on.
Ref<RVDGradientStop> stop(double red, double fraction) {
    return RVDGradientStop::gradientStopWithColor_fraction(RVUColor::colorWithRed_green_blue_alpha(red, 0, 0, 1).get(), fraction);
}
}  // namespace

TEST(RVDGradient, StopsAreOrderedHeldInRangeAndBounded) {
    // Given out of order on purpose: -3 is clamped to 0 and must move to the front, while 0.9
    // comes first in the list and must end up last.
    Ref<RVDGradient> g = RVDGradient::gradientWithStops_type({stop(1, 0.9), stop(0, -3), stop(0.5, NAN)}, RVDGradientTypeRadial);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->gradientStops().size(), 3u);
    EXPECT_EQ(g->gradientStops()[0]->fraction(), 0);
    EXPECT_EQ(g->gradientStops()[2]->fraction(), 0.9);
    EXPECT_EQ(g->fillType(), RVDFillTypeGradient);
    EXPECT_TRUE(g->referenceColor()->isEqual(g->gradientStops()[0]->color().get())) << "the first stop stands for it";

    EXPECT_FALSE(RVDGradient::gradientWithStops_type({stop(1, 0)}, RVDGradientTypeLinear)) << "one stop";
    EXPECT_FALSE(RVDGradient::gradientWithStops_type({stop(1, 0), stop(0, 1)}, 7)) << "unknown type";
    // One null among good stops refuses the whole gradient; it is not dropped from the list.
    EXPECT_FALSE(RVDGradient::gradientWithStops_type({stop(1, 0), nullptr}, 0)) << "a missing stop";
    // One stop past the limit is refused, not cut down to fit. The vector repeats a single stop
    // object, which is enough since the count is what matters here.
    EXPECT_FALSE(RVDGradient::gradientWithStops_type(std::vector<Ref<RVDGradientStop>>(RVDGradient::kMaxStops + 1, stop(0, 0)), 0));
}

TEST(RVDGradient, EqualityFollowsKindStopsAndAngle) {
    auto make = [](double degrees) { return RVDAngleGradient::angleGradientWithStops_angle({stop(0, 0), stop(1, 1)}, degrees); };
    // 450 is 360 + 90, so both angles come to 90; likewise -90 below comes to 270.
    EXPECT_TRUE(make(90)->isEqual(make(450).get())) << "angles are held in one turn";
    EXPECT_EQ(make(-90)->gradientAngleInDegrees(), 270);
    EXPECT_FALSE(make(90)->isEqual(make(45).get()));
    Ref<RVDGradient> linear = RVDGradient::gradientWithStops_type({stop(0, 0), stop(1, 1)}, RVDGradientTypeLinear);
    // Asked from both sides, since equality has to be symmetric: a check by cast in the base class
    // alone would accept the derived gradient in one direction and not in the other.
    EXPECT_FALSE(linear->isEqual(make(0).get())) << "a plain gradient is not an angle gradient";
    EXPECT_FALSE(make(0)->isEqual(linear.get()));
    EXPECT_TRUE(linear->isEqual(RVDGradient::gradientWithStops_type({stop(0, 0), stop(1, 1)}, 0).get()));
}

TEST(RVDColorFill, NamedFillsEqualAnyFillOfTheirColour) {
    Ref<RVDColorFill> red = RVDColorFill::colorWithColor(RVUColor::colorWithRed_green_blue_alpha(1, 0, 0, 1).get());
    EXPECT_TRUE(RVDColorFill::redColor()->isEqual(red.get()));
    EXPECT_FALSE(RVDColorFill::blueColor()->isEqual(red.get()));
    // Compares addresses, not values: both calls have to hand out the same object.
    EXPECT_EQ(RVDColorFill::redColor().get(), RVDColorFill::redColor().get()) << "made once";
    EXPECT_FALSE(RVDColorFill::colorWithColor(nullptr));
    EXPECT_EQ(red->copyWithZone(nullptr).get(), red.get()) << "an immutable value is its own copy";
}

TEST(RVDGradient, WhereItRunsIsHeldInRangeAndPartOfItsEquality) {
    auto make = [](const RVDGradientGeometry& geometry) {
        return RVDGradient::gradientWithStops_type_geometry({stop(0, 0), stop(1, 1)}, RVDGradientTypeRadial, geometry);
    };
    Ref<RVDGradient> plain = RVDGradient::gradientWithStops_type({stop(0, 0), stop(1, 1)}, RVDGradientTypeRadial);
    EXPECT_EQ(plain->geometry(), RVDGradientGeometry()) << "a gradient made without one runs as before";
    EXPECT_TRUE(plain->isEqual(make(RVDGradientGeometry()).get()));
    RVDGradientGeometry focused;
    focused.focus = {0.2, 0.3};
    EXPECT_FALSE(plain->isEqual(make(focused).get()));
    EXPECT_EQ(make(focused)->geometry().focus, (GFPoint{0.2, 0.3}));
    // Each bad figure is judged by itself. In start, NaN takes the default 0 while 1e9 stops at
    // 1000; in focus, infinity takes the default 0.5 while -1e9 stops at -1000. The radius of -2
    // rises to 0.
    RVDGradientGeometry hostile;
    hostile.start = {NAN, 1e9};
    hostile.radius = -2;
    hostile.focus = {INFINITY, -1e9};
    const RVDGradientGeometry held = make(hostile)->geometry();
    EXPECT_EQ(held.start, (GFPoint{0, 1000}));
    EXPECT_EQ(held.radius, 0);
    EXPECT_EQ(held.focus, (GFPoint{0.5, -1000}));
    EXPECT_FALSE(RVDGradient::gradientWithStops_type_geometry({stop(0, 0)}, RVDGradientTypeLinear, focused)) << "one stop";
}

TEST(RVDGradient, PaintsItsRunAcrossTheRectAndNothingForAnUnusableOne) {
    Ref<RVDGradient> g = RVDGradient::gradientWithStops_type({stop(0, 0), stop(1, 1)}, RVDGradientTypeLinear);
    Ref<GFContext> bitmap = GFContext::makeBitmap(size_t(100), size_t(10));
    g->paintRect_inContext({{0, 0}, {100, 10}}, bitmap.get());
    // Sampled a little inside the edges. With red running from 0 to 1 over 100 pixels, the centre
    // of pixel 2 is at 0.025 (about 6 of 255), pixel 50 at 0.505 (about 129) and pixel 97 at 0.975
    // (about 249); the bounds leave room for rounding.
    const int left = bitmap->pixelAt(2, 5).red, middle = bitmap->pixelAt(50, 5).red, right = bitmap->pixelAt(97, 5).red;
    EXPECT_LT(left, 20);
    EXPECT_NEAR(middle, 128, 20);
    EXPECT_GT(right, 235);
    EXPECT_EQ(bitmap->pixelAt(50, 5).alpha, 255) << "opaque stops cover the rect";
    Ref<GFContext> untouched = GFContext::makeBitmap(size_t(10), size_t(10));
    // Zero, NaN and negative widths must all leave the bitmap as it was made, so its alpha is
    // still 0 afterwards.
    for (GFRect rect : {GFRect{{0, 0}, {0, 10}}, GFRect{{0, 0}, {NAN, 10}}, GFRect{{0, 0}, {-5, 10}}})
        g->paintRect_inContext(rect, untouched.get());
    EXPECT_EQ(untouched->pixelAt(5, 5).alpha, 0);
    // No expectation follows: the call passes by returning without touching the null context.
    g->paintRect_inContext({{0, 0}, {10, 10}}, nullptr);
}
