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
    static OBArray numbers(std::initializer_list<double> list) {
        OBArray a;
        for (double d : list) a.push_back(OBValue(d));
        return a;
    }
};

OBValue scaled(double s) { return obBox(UXTransform3DMakeScale(s, s, 1)); }

}  // namespace

TEST_F(UXKeyframeAnimationTest, PopUpShowsEachScaleAtItsKeyTime) {
    Ref<UXLayer> layer = UXLayer::make();
    Ref<UXKeyframeAnimation> pop = UXKeyframeAnimation::animationWithKeyPath("transform");
    pop->setValues({scaled(0.5), scaled(1.2), scaled(0.9), scaled(1.0)});
    pop->setKeyTimes(numbers({0, 0.5, 0.9, 1}));
    pop->setDuration(0.2);
    pop->setFillMode(std::string(UXFillModeForwards));
    pop->setRemovedOnCompletion(false);
    layer->addAnimation_forKey(pop.get(), "popup");
    struct Case { double at; double scale; };
    double elapsed = 0;
    for (Case c : {Case{0, 0.5}, Case{0.05, 0.85}, Case{0.1, 1.2}, Case{0.18, 0.9}, Case{0.2, 1.0}, Case{0.5, 1.0}}) {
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
    double eased = UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseIn)->valueAtTime(0.5);
    EXPECT_DOUBLE_EQ(a->valueAtProgress(0.25, {}).doubleValue(), eased);
    EXPECT_DOUBLE_EQ(a->valueAtProgress(0.75, {}).doubleValue(), 1.5);  // no function for the second
    a->setTimingFunctions({});
    a->setCalculationMode(std::string(UXAnimationDiscrete));
    EXPECT_DOUBLE_EQ(a->valueAtProgress(0.3, {}).doubleValue(), 0);
    EXPECT_DOUBLE_EQ(a->valueAtProgress(0.4, {}).doubleValue(), 1);
    EXPECT_DOUBLE_EQ(a->valueAtProgress(1.0, {}).doubleValue(), 2);
}

TEST_F(UXKeyframeAnimationTest, PathKeyframesMoveAtAnEvenPace) {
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
    layer->setTransform(UXTransform3DMakeRotation(1, 0, 0, 1));
    Ref<UXKeyframeAnimation> jiggle = UXKeyframeAnimation::animationWithKeyPath("transform.rotation.z");
    jiggle->setValues(numbers({-0.1, 0.1, -0.1}));
    jiggle->setAdditive(true);
    jiggle->setDuration(0.2);
    jiggle->setRepeatCount(HUGE_VALF);
    layer->addAnimation_forKey(jiggle.get(), "jiggle");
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
    EXPECT_TRUE(GFRectEqualToRect(r, GFRectMake(5, 0, 15, 20)));
    a->setValues({OBValue(from), OBValue(GFPath::makeWithEllipseInRect({{0, 0}, {9, 9}}))});
    EXPECT_EQ(a->valueAtProgress(0.25, {}).objectAs<GFPath>().get(), from.get());  // switches half-way
}

// Cubic keyframes pass through each value on a smooth curve: between values the curve leans by the neighbours
// (a rise after a flat stretch dips first), each segment's timing function bends its own span, and points
// follow the same curve by components.
TEST_F(UXKeyframeAnimationTest, CubicKeyframesRunASmoothCurveThroughTheValues) {
    Ref<UXKeyframeAnimation> a = UXKeyframeAnimation::animationWithKeyPath("opacity");
    a->setCalculationMode(std::string(UXAnimationCubic));
    struct Case {
        OBArray values;
        double at, expected;
    } cases[] = {
        {numbers({0, 1, 0}), 0.5, 1},                  // through the value at its key time
        {numbers({0, 1, 0}), 0.25, 0.5625},            // above the straight line towards the peak
        {numbers({0, 0, 1, 1}), 1.0 / 6, -0.0625},     // a flat stretch before a rise dips
        {numbers({0, 0, 1, 1}), 0.5, 0.5},             // symmetric in the middle
        {numbers({0, 2}), 0.5, 1},                     // two values: the straight line
    };
    for (const Case& c : cases) {
        a->setValues(c.values);
        EXPECT_NEAR(a->valueAtProgress(c.at, {}).doubleValue(), c.expected, 1e-9) << c.at;
    }
    // Smooth at a value: the slopes either side of it agree.
    a->setValues(numbers({0, 1, 3}));
    const double h = 1e-6;
    const double before = (a->valueAtProgress(0.5, {}).doubleValue() - a->valueAtProgress(0.5 - h, {}).doubleValue()) / h;
    const double after = (a->valueAtProgress(0.5 + h, {}).doubleValue() - a->valueAtProgress(0.5, {}).doubleValue()) / h;
    EXPECT_NEAR(before, after, 1e-3);
    // A segment's timing function bends its span: eased in, the segment's middle is where the curve is at its
    // eased fraction.
    a->setValues(numbers({0, 1, 0}));
    a->setTimingFunctions({UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseIn)});
    const double eased = UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseIn)->valueAtTime(0.5);
    a->setTimingFunctions({});
    const double curveAtEased = a->valueAtProgress(eased / 2, {}).doubleValue();
    a->setTimingFunctions({UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseIn)});
    EXPECT_NEAR(a->valueAtProgress(0.25, {}).doubleValue(), curveAtEased, 1e-9);
    // Points by components.
    Ref<UXKeyframeAnimation> moved = UXKeyframeAnimation::animationWithKeyPath("position");
    moved->setCalculationMode(std::string(UXAnimationCubic));
    moved->setValues({obBox(GFPoint{0, 0}), obBox(GFPoint{10, 10}), obBox(GFPoint{20, 0})});
    const GFPoint quarter = moved->valueAtProgress(0.25, {}).structAs<GFPoint>();
    EXPECT_NEAR(quarter.x, 4.375, 1e-9);  // slower off the first value, whose tangent is half the rise
    EXPECT_NEAR(quarter.y, 5.625, 1e-9);
}
