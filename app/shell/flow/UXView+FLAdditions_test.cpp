/*
 * Checks that an added key makes a property animate on its own view and not on a sibling, and that
 * an animation runs on the curve it was given. The first test compares two views, one with keys
 * added and one without, through the check itself and then through a real animation block. The
 * second starts two animations on the same property and reads the animation objects off the layer.
 */
#include "app/shell/flow/UXView+FLAdditions.h"

#include "app/shell/flow/FLCustomAnimationCurveFactory.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"

class FLViewAdditionsTest : public UXToolkitTest {};

TEST_F(FLViewAdditionsTest, AddedKeysAnimateOnTheirViewOnly) {
    Ref<UXView> chosen = UXView::make({{0, 0}, {10, 10}}), other = UXView::make({{0, 0}, {10, 10}});
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    window->addSubview(chosen.get());
    window->addSubview(other.get());
    commit();
    // Nothing added: the platform's own answers.
    EXPECT_TRUE(fl_shouldAnimatePropertyWithKey(chosen.get(), "opacity"));
    EXPECT_FALSE(fl_shouldAnimatePropertyWithKey(chosen.get(), "shadowRadius"));
    // A bare nullptr picks the pointer overload, which returns before it stores a key.
    addAnimatablePropertyWithKey(chosen.get(), nullptr);
    EXPECT_TRUE(fl_animatablePropertyKeys(chosen.get()).empty());

    addAnimatablePropertyWithKey(chosen.get(), "shadowRadius");
    // The repeat is dropped, so the list below has two keys in the order they were first added.
    addAnimatablePropertyWithKey(chosen.get(), "shadowRadius");
    addAnimatablePropertyWithKey(chosen.get(), "anchorPoint");
    EXPECT_EQ(fl_animatablePropertyKeys(chosen.get()), (std::vector<std::string>{"shadowRadius", "anchorPoint"}));
    EXPECT_TRUE(fl_shouldAnimatePropertyWithKey(chosen.get(), "shadowRadius"));
    // Opacity was not added; the platform's own yes still counts first.
    EXPECT_TRUE(fl_shouldAnimatePropertyWithKey(chosen.get(), "opacity"));
    EXPECT_FALSE(fl_shouldAnimatePropertyWithKey(other.get(), "shadowRadius"));

    // Both layers get the same change in one block, so the added key is what sets them apart.
    UXView::animateWithDuration_animations(0.3, [&] {
        chosen->layer()->setShadowRadius(8);
        other->layer()->setShadowRadius(8);
    });
    EXPECT_TRUE(chosen->layer()->animationForKey("shadowRadius"));
    EXPECT_FALSE(other->layer()->animationForKey("shadowRadius"));
}

TEST_F(FLViewAdditionsTest, AnimationsRunOnTheGivenCurve) {
    Ref<UXView> view = UXView::make({{0, 0}, {10, 10}});
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    window->addSubview(view.get());
    commit();
    Ref<UXMediaTimingFunction> curve = UXMediaTimingFunction::functionWithControlPoints(0.2f, 0.9f, 0.3f, 1.0f);
    bool finished = false;
    animateWithDuration_delay_timingFunction_options_animations_completion(
        0.4, 0, curve.get(), 0, [&] { view->setAlpha(0.5); }, [&](bool ok) { finished = ok; });
    Ref<UXAnimation> moving = view->layer()->animationForKey("opacity");
    ASSERT_TRUE(moving);
    // Compared by pointer: the caller's curve object itself reaches the animation.
    EXPECT_EQ(moving->timingFunction().get(), curve.get());
    // Without a curve: a plain view animation of the default curve.
    animateWithDuration_delay_timingFunction_options_animations_completion(0.4, 0, nullptr, 0, [&] { view->setAlpha(0.2); },
                                                                          nullptr);
    Ref<UXAnimation> plain = view->layer()->animationForKey("opacity");
    ASSERT_TRUE(plain);
    EXPECT_NE(plain->timingFunction().get(), curve.get());
    // Both animations last 0.4 s, so one second outlasts either.
    OBTestPump::runFor(1);
    EXPECT_FALSE(finished);  // replaced by the second before it ended
    Ref<FLCustomAnimationCurveFactory> factory = FLCustomAnimationCurveFactory::makeWithTimingFunction(curve.get());
    EXPECT_EQ(factory->_timingFunctionForAnimation().get(), curve.get());
    // The key path is carried over, and a null view is accepted.
    EXPECT_EQ(factory->_basicAnimationForView_withKeyPath(nullptr, "position")->keyPath(), "position");
}
