/*
 * Checks both orders of use: values set and then turned around, and values set on an animation
 * that is already reversed. Getters are read throughout, so the expectations describe what is
 * stored, not what was passed in.
 */
#include "app/shell/presenting/FLReversibleBasicAnimation.h"

#include "app/shell/presenting/FLAnimationDragCoefficient.h"
#include "app/shell/presenting/UXMediaTimingFunction+FLReversible.h"
#include "platform/ui/UXMediaTimingFunction.h"

#include <gtest/gtest.h>

#include <array>

namespace {
// Flattens the two inner control points to x1, y1, x2, y2; points 0 and 3 are the fixed ends of
// the curve and say nothing about it.
std::array<float, 4> points(const UXMediaTimingFunction* f) {
    float a[2], b[2];
    f->getControlPointAtIndex_values(1, a);
    f->getControlPointAtIndex_values(2, b);
    return {a[0], a[1], b[0], b[1]};
}
void expectCurve(const UXMediaTimingFunction* f, std::array<float, 4> want) {
    const std::array<float, 4> got = points(f);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << "control value " << i;
}
}  // namespace

TEST(FLReversibleBasicAnimationTest, TurningAroundSwapsTheValuesAndReversesTheCurve) {
    Ref<FLReversibleBasicAnimation> a = FLReversibleBasicAnimation::animationWithKeyPath("opacity");
    a->setFromValue(OBValue(0.0));
    a->setToValue(OBValue(1.0));
    a->setTimingFunction(UXMediaTimingFunction::functionWithControlPoints(0.42f, 0, 1, 1));
    a->setReversed(true);
    EXPECT_EQ(a->fromValue().doubleValue(), 1.0);
    EXPECT_EQ(a->toValue().doubleValue(), 0.0);
    // Each point is taken from 1 and the two trade places: (1, 1) becomes (0, 0) and comes first,
    // (0.42, 0) becomes (0.58, 1).
    expectCurve(a->timingFunction().get(), {0, 0, 1 - 0.42f, 1});
    a->setReversed(true);  // the same value again changes nothing
    EXPECT_EQ(a->fromValue().doubleValue(), 1.0);
    a->setReversed(false);
    EXPECT_EQ(a->fromValue().doubleValue(), 0.0);
    EXPECT_EQ(a->toValue().doubleValue(), 1.0);
    expectCurve(a->timingFunction().get(), {0.42f, 0, 1, 1});
}

TEST(FLReversibleBasicAnimationTest, SettersOfAReversedAnimationStoreTheOtherSide) {
    Ref<FLReversibleBasicAnimation> a = FLReversibleBasicAnimation::animationWithKeyPath("position");
    a->setReversed(true);
    a->setFromValue(OBValue(3.0));
    // The 3.0 went to the other side, and nothing has been set as the to value that would fill
    // this one.
    EXPECT_TRUE(a->fromValue().isNull());
    EXPECT_EQ(a->toValue().doubleValue(), 3.0);
    a->setTimingFunction(UXMediaTimingFunction::functionWithControlPoints(0.3333f, 0, 0.2f, 1));
    expectCurve(a->timingFunction().get(), {0.8f, 0, 1 - 0.3333f, 1});
    Ref<UXAnimation> copy = a->copy();
    ASSERT_TRUE(dynamic_cast<FLReversibleBasicAnimation*>(copy.get()));
    EXPECT_TRUE(static_cast<FLReversibleBasicAnimation*>(copy.get())->isReversed());
}

TEST(FLReversibleBasicAnimationTest, TheDragCoefficientLeavesDurationsNominal) {
    EXPECT_EQ(FLAnimationDragCoefficient(), 1.0);
    // A null curve reverses to null, so an animation without a curve can still be turned around.
    EXPECT_EQ(reversedTimingFunction(nullptr), nullptr);
}
