/*
 * These tests pin down how keyframe values are placed and blended. Some ask valueAtProgress
 * directly for the value at a progress from 0 to 1; others add the animation to a layer, run the
 * test pump for a stretch of time and read the presentation layer, which also takes in begin time,
 * fill and repeats. The expected numbers follow from simple inputs, so a failure points at key
 * times, segment easing, path pacing, additive blending or the cubic curve.
 */
#include "platform/ui/UXKeyframeAnimation.h"

#include "platform/core/OBBoxing.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTransform3D.h"

#include <cmath>

namespace {

class UXKeyframeAnimationTest : public UXToolkitTest {
protected:
    // Boxes plain doubles, since values and key times are both lists of OBValue.
    static OBArray numbers(std::initializer_list<double> list) {
        OBArray a;
        for (double d : list) a.push_back(OBValue(d));
        return a;
    }
};

// The z scale stays 1, so s shows up in m11 and m22, the two entries the tests read back.
OBValue scaled(double s) { return obBox(UXTransform3DMakeScale(s, s, 1)); }

}  // namespace

TEST_F(UXKeyframeAnimationTest, PopUpShowsEachScaleAtItsKeyTime) {
    Ref<UXLayer> layer = UXLayer::make();
    Ref<UXKeyframeAnimation> pop = UXKeyframeAnimation::animationWithKeyPath("transform");
    pop->setValues({scaled(0.5), scaled(1.2), scaled(0.9), scaled(1.0)});
    pop->setKeyTimes(numbers({0, 0.5, 0.9, 1}));
    pop->setDuration(0.2);
    // Forwards fill together with staying on the layer after completion is what lets the last
    // value still show at 0.5 seconds, well past the 0.2 second duration.
    pop->setFillMode(std::string(UXFillModeForwards));
    pop->setRemovedOnCompletion(false);
    layer->addAnimation_forKey(pop.get(), "popup");
    struct Case { double at; double scale; };
    double elapsed = 0;
    // At 0.05 of 0.2 seconds the progress is 0.25, half-way to the key time 0.5, so the scale is
    // half-way from 0.5 to 1.2, which is 0.85. The times 0.1 and 0.18 fall on the key times 0.5
    // and 0.9, and 0.5 lies past the end.
    for (Case c : {Case{0, 0.5}, Case{0.05, 0.85}, Case{0.1, 1.2}, Case{0.18, 0.9}, Case{0.2, 1.0}, Case{0.5, 1.0}}) {
        // The pump takes a span and not a moment, so the time already run is taken off; the cases
        // must therefore rise in time.
        OBTestPump::runFor(c.at - elapsed);
        elapsed = c.at;
        EXPECT_NEAR(layer->presentationLayer()->transform().m11, c.scale, 1e-9) << c.at;
        EXPECT_NEAR(layer->presentationLayer()->transform().m22, c.scale, 1e-9) << c.at;
    }
    EXPECT_TRUE(layer->animationForKey("popup"));  // kept when finished
}

TEST_F(UXKeyframeAnimationTest, KeyTimesCountOnlyWhenOnePerValueRisingFrom0To1) {
    Ref<UXKeyframeAnimation> a = UXKeyframeAnimation::animationWithKeyPath("opacity");
    a->setValues(numbers({0, 1, 0}));
    struct Case { OBArray keyTimes; double at; double expected; };
    // The first case puts the peak at 0.8, so 0.4 is half-way up and gives 0.5. The others fall
    // back to the even times 0, 0.5 and 1, where 0.25 is half-way up the first segment and gives
    // 0.5 too.
    std::vector<Case> cases = {
        {numbers({0, 0.8, 1}), 0.4, 0.5},      // used
        {numbers({0, 0.5}), 0.25, 0.5},        // too few: even spacing
        {numbers({0, 0.5, 1, 1}), 0.25, 0.5},  // too many
        {numbers({0, 0.7, 0.2}), 0.25, 0.5},   // falling
        {numbers({0, 0.5, 2}), 0.25, 0.5},     // past 1
    };
    for (const auto& c : cases) {
        a->setKeyTimes(c.keyTimes);
        EXPECT_DOUBLE_EQ(a->valueAtProgress(c.at, {}).doubleValue(), c.expected);
    }
}

TEST_F(UXKeyframeAnimationTest, TimingFunctionsPerSegmentAndFewerThanSegmentsRunLinearly) {
    Ref<UXKeyframeAnimation> a = UXKeyframeAnimation::animationWithKeyPath("opacity");
    a->setValues(numbers({0, 1, 2}));
    a->setTimingFunctions({UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseIn)});
    // Progress 0.25 is the middle of the first of two even segments, so the function is asked at
    // 0.5. That segment runs from 0 to 1, which makes the eased fraction itself the expected
    // value.
    double eased = UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseIn)->valueAtTime(0.5);
    EXPECT_DOUBLE_EQ(a->valueAtProgress(0.25, {}).doubleValue(), eased);
    EXPECT_DOUBLE_EQ(a->valueAtProgress(0.75, {}).doubleValue(), 1.5);  // no function for the second
    a->setTimingFunctions({});
    // Discrete mode holds a value without blending, and three values share the span in thirds: 0.3
    // is still in the first third, 0.4 is in the second, and 1.0 shows the last value.
    a->setCalculationMode(std::string(UXAnimationDiscrete));
    EXPECT_DOUBLE_EQ(a->valueAtProgress(0.3, {}).doubleValue(), 0);
    EXPECT_DOUBLE_EQ(a->valueAtProgress(0.4, {}).doubleValue(), 1);
    EXPECT_DOUBLE_EQ(a->valueAtProgress(1.0, {}).doubleValue(), 2);
}

TEST_F(UXKeyframeAnimationTest, PathKeyframesMoveAtAnEvenPace) {
    // The path is 30 + 10 = 40 long, and progress measures distance along it, not line segments:
    // 0.5 is 20 along the first line, and 0.875 is 35, which is 5 up the second.
    Ref<GFPath> path = GFPath::make();
    path->moveToPoint({0, 0});
    path->addLineToPoint({30, 0});
    path->addLineToPoint({30, 10});
    Ref<UXKeyframeAnimation> a = UXKeyframeAnimation::animationWithKeyPath("position");
    a->setPath(path);
    struct Case { double progress; GFPoint at; };
    for (Case c : {Case{0, {0, 0}}, Case{0.5, {20, 0}}, Case{0.875, {30, 5}}, Case{1, {30, 10}}}) {
        GFPoint p = a->valueAtProgress(c.progress, {}).structAs<GFPoint>();
        EXPECT_NEAR(p.x, c.at.x, 1e-9) << c.progress;
        EXPECT_NEAR(p.y, c.at.y, 1e-9) << c.progress;
    }
}

TEST_F(UXKeyframeAnimationTest, AdditiveRepeatsAddToTheModelEachPass) {
    // A jiggle: small turns added to whatever the layer's rotation is, over and over.
    Ref<UXLayer> layer = UXLayer::make();
    // The model's own turn of 1 radian is the base that the small turns are added to.
    layer->setTransform(UXTransform3DMakeRotation(1, 0, 0, 1));
    Ref<UXKeyframeAnimation> jiggle = UXKeyframeAnimation::animationWithKeyPath("transform.rotation.z");
    jiggle->setValues(numbers({-0.1, 0.1, -0.1}));
    jiggle->setAdditive(true);
    jiggle->setDuration(0.2);
    // An infinite count keeps the animation going for the whole test, so the third pass can be
    // compared with the first.
    jiggle->setRepeatCount(HUGE_VALF);
    layer->addAnimation_forKey(jiggle.get(), "jiggle");
    // After 0.1 seconds a pass is at its middle value, 1 + 0.1 = 1.1. After 0.15 it is half-way
    // back to -0.1, so it adds 0 and shows 1.0. The last 0.05 ends the pass, and equal results in
    // the next ones show that turns do not pile up from pass to pass.
    for (int pass = 0; pass < 3; ++pass) {
        OBTestPump::runFor(0.1);
        EXPECT_NEAR(layer->presentationLayer()->valueForAnimationKeyPath("transform.rotation.z").doubleValue(), 1.1, 1e-9);
        OBTestPump::runFor(0.05);
        EXPECT_NEAR(layer->presentationLayer()->valueForAnimationKeyPath("transform.rotation.z").doubleValue(), 1.0, 1e-9);
        OBTestPump::runFor(0.05);
    }
}

TEST_F(UXKeyframeAnimationTest, PathsInterpolatePointByPointWhenTheirElementsMatch) {
    Ref<GFPath> from = GFPath::makeWithRect({{0, 0}, {10, 10}});
    Ref<GFPath> to = GFPath::makeWithRect({{10, 0}, {20, 30}});
    Ref<UXKeyframeAnimation> a = UXKeyframeAnimation::animationWithKeyPath("path");
    a->setValues({OBValue(from), OBValue(to)});
    Ref<GFPath> half = a->valueAtProgress(0.5, {}).objectAs<GFPath>();
    ASSERT_TRUE(half);
    GFRect r;
    ASSERT_TRUE(half->isRect(&r));
    // The corner at (0, 0) moves to (5, 0) and the one at (10, 10), bound for (30, 30), to (20,
    // 20), which leaves a rectangle 15 wide and 20 high.
    EXPECT_TRUE(GFRectEqualToRect(r, GFRectMake(5, 0, 15, 20)));
    // A rectangle and an ellipse are built from different elements, so there are no matching
    // points to blend and the first path itself comes back before the half-way mark.
    a->setValues({OBValue(from), OBValue(GFPath::makeWithEllipseInRect({{0, 0}, {9, 9}}))});
    EXPECT_EQ(a->valueAtProgress(0.25, {}).objectAs<GFPath>().get(), from.get());  // switches half-way
}

// Cubic keyframes pass through each value at its key time on a smooth curve: rising to a peak they run ahead of
// the straight line, and any kind that interpolates follows the same curve.
TEST_F(UXKeyframeAnimationTest, CubicKeyframesCurveSmoothlyThroughTheirValues) {
    Ref<UXKeyframeAnimation> a = UXKeyframeAnimation::animationWithKeyPath("opacity");
    a->setCalculationMode(std::string(UXAnimationCubic));
    a->setValues(numbers({0, 10, 0}));
    struct Case { double at, expected; };
    // At 0.25 a straight line would give 5; the curve is ahead of it at 5.625, and the way down
    // mirrors the way up.
    for (Case c : {Case{0, 0}, Case{0.25, 5.625}, Case{0.5, 10}, Case{0.75, 5.625}, Case{1, 0}})
        EXPECT_NEAR(a->valueAtProgress(c.at, {}).doubleValue(), c.expected, 1e-9) << c.at;
    // Just before and after the peak the curve is near it from both sides: no corner there.
    const double before = a->valueAtProgress(0.49, {}).doubleValue(), after = a->valueAtProgress(0.51, {}).doubleValue();
    EXPECT_NEAR(before, after, 1e-9);
    // Straight segments would give 9.8 at 0.49, so this bound tells a rounded peak from a corner.
    EXPECT_GT(before, 9.95);
    a->setKeyTimes(numbers({0, 0.8, 1}));
    EXPECT_NEAR(a->valueAtProgress(0.8, {}).doubleValue(), 10, 1e-9) << "each value at its own key time";
    Ref<UXKeyframeAnimation> grow = UXKeyframeAnimation::animationWithKeyPath("transform");
    grow->setCalculationMode(std::string(UXAnimationCubic));
    grow->setValues({scaled(1), scaled(2), scaled(1)});
    OBValue at = grow->valueAtProgress(0.25, {});
    // The same curve over a rise of 1 instead of 10: 1 + 0.5625.
    EXPECT_NEAR(obUnbox<UXTransform3D>(at).m11, 1.5625, 1e-9);
}
