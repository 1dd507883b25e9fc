/*
 * Runs view animations against the test clock and checks three things: what the layer shows on the
 * way, which value the model holds, and when and how the completion arrives. The fixture puts one
 * view in a visible window. Each test changes it inside or outside a block, advances the pump and
 * compares. Completions are recorded as text with name, finished flag and media time, so one
 * string comparison covers who finished, how and at what moment. The expected strings count from a
 * clock that stands at 1000 when a test starts.
 */
#include "platform/ui/UXViewAnimationBlockDelegate.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXBasicAnimationFactory.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"

namespace {

// The old-style delegate, with the did-stop selector's three parameters.
class TOldStyleDelegate : public OBObject {
public:
    std::vector<std::string> heard;
    // The context is read as a C string, so a test using this delegate must pass terminated text,
    // not null.
    void didStop(const std::string& animationID, const OBValue& finished, void* context) {
        heard.push_back(animationID + (finished.boolValue() ? " YES " : " NO ") + static_cast<const char*>(context) + "@" +
                        std::to_string(UXCurrentMediaTime()));
    }
};

// A factory whose curve rushes to the end at once.
class TFactory : public OBObject, public UXBasicAnimationFactory {
public:
    Ref<UXBasicAnimation> _basicAnimationForView_withKeyPath(UXView*, const std::string& keyPath) override {
        return UXBasicAnimation::animationWithKeyPath(keyPath);
    }
    // With both control points at (0, 1) the curve is x = t³, y = 1 − (1 − t)³. A tenth of the way
    // in time, t is about 0.464 and y about 0.85.
    Ref<UXMediaTimingFunction> _timingFunctionForAnimation() override {
        return UXMediaTimingFunction::functionWithControlPoints(0, 1, 0, 1);
    }
};

void registerTestClasses() {
    // The initialiser of a local static runs once per process, so the classes are defined a single
    // time although SetUp calls this before each test.
    static bool once = [] {
        OBRegistry::shared().def<TOldStyleDelegate, OBObject>("TOldStyleDelegate").exposed(
            "animationDidStop:finished:context:", &TOldStyleDelegate::didStop);
        OBRegistry::shared()
            .def<TFactory, OBObject>("TFactory")
            .adopts("UXBasicAnimationFactory")
            .exposed("_basicAnimationForView:withKeyPath:", &TFactory::_basicAnimationForView_withKeyPath)
            .exposed("_timingFunctionForAnimation", &TFactory::_timingFunctionForAnimation);
        return true;
    }();
    (void)once;
}

class UXViewAnimationTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerTestClasses();
        // This frame puts the centre at (50, 50), the point from which the movement tests count.
        view = UXView::make({{0, 0}, {100, 100}});
        window = makeVisibleWindow({320, 480});
        window->addSubview(view.get());
    }
    // Reads the presentation layer, which holds the value on screen now; the view's own alpha
    // already has the final one inside a block.
    double shownAlpha() const { return view->layer()->presentationLayer()->opacity(); }
    GFPoint shownCenter() const { return view->layer()->presentationLayer()->position(); }

    Ref<UXWindow> window;
    Ref<UXView> view;
    std::vector<std::string> completions;
    std::function<void(bool)> record(std::string name) {
        return [this, name](bool finished) {
            completions.push_back(name + (finished ? " YES@" : " NO@") + std::to_string(UXCurrentMediaTime()));
        };
    }
};

}  // namespace

TEST_F(UXViewAnimationTest, BlockAnimationCompletesOnTheClockWithThePresentationMidway) {
    view->setAlpha(0);
    UXView::animateWithDuration_delay_options_animations_completion(
        0.4, 0, UXViewAnimationOptionCurveLinear, [&] { view->setAlpha(1); }, record("fade"));
    EXPECT_DOUBLE_EQ(view->alpha(), 1);  // the model takes the new value at once
    EXPECT_DOUBLE_EQ(shownAlpha(), 0);
    // Half of 0.4 s on a linear curve gives 0.5. The next step stops at 0.39 s, just short of the
    // end, to show that the completion is not early.
    OBTestPump::runFor(0.2);
    EXPECT_NEAR(shownAlpha(), 0.5, 1e-6);
    OBTestPump::runFor(0.19);
    EXPECT_TRUE(completions.empty());
    OBTestPump::runFor(0.01);
    EXPECT_EQ(completions, std::vector<std::string>{"fade YES@1000.400000"});
    EXPECT_FALSE(view->layer()->hasAnimations());
}

TEST_F(UXViewAnimationTest, DelayedAnimationShowsTheOldValueUntilItStarts) {
    UXView::animateWithDuration_delay_options_animations_completion(
        0.2, 0.3, UXViewAnimationOptionCurveLinear, [&] { view->setCenter({150, 50}); }, record("move"));
    OBTestPump::runFor(0.2);
    EXPECT_DOUBLE_EQ(shownCenter().x, 50);
    // At 0.4 s the move has run 0.1 s of its 0.2 s after the 0.3 s delay, so x is halfway from 50
    // to 150.
    OBTestPump::runFor(0.2);
    EXPECT_NEAR(shownCenter().x, 100, 1e-9);
    OBTestPump::runFor(0.1);
    EXPECT_EQ(completions, std::vector<std::string>{"move YES@1000.500000"});
}

TEST_F(UXViewAnimationTest, InterruptedAnimationCompletesUnfinished) {
    UXView::animateWithDuration_animations_completion(1, [&] { view->setCenter({250, 50}); }, record("first"));
    OBTestPump::runFor(0.5);
    UXView::animateWithDuration_delay_options_animations_completion(
        1, 0, UXViewAnimationOptionBeginFromCurrentState | UXViewAnimationOptionCurveLinear,
        [&] { view->setCenter({50, 50}); }, record("second"));
    // Only a range is checked, because the first animation uses the default curve and its midpoint
    // in time need not be its midpoint in space.
    GFPoint from = shownCenter();
    EXPECT_GT(from.x, 50);  // the second starts where the first had got to
    EXPECT_LT(from.x, 250);
    // Delivers what is queued without moving the clock, so the first completion still carries
    // 1000.5.
    OBTestPump::drain();
    EXPECT_EQ(completions, std::vector<std::string>{"first NO@1000.500000"});
    OBTestPump::runFor(1);
    EXPECT_EQ(completions.back(), "second YES@1001.500000");
}

TEST_F(UXViewAnimationTest, ChangingAPropertyTwiceInOneBlockStillFinishes) {
    UXView::animateWithDuration_animations_completion(0.25, [&] {
        // Both changes hit the same key. The replaced one must not turn the finished flag to NO or
        // bring a second completion.
        view->setAlpha(0.5);
        view->setAlpha(0.2);
    }, record("twice"));
    OBTestPump::runFor(0.25);
    EXPECT_EQ(completions, std::vector<std::string>{"twice YES@1000.250000"});
}

TEST_F(UXViewAnimationTest, NothingAnimatesOutsideBlocksOrWithoutAnimation) {
    view->setAlpha(0.3);
    EXPECT_FALSE(view->layer()->hasAnimations());
    UXView::performWithoutAnimation([&] { view->setAlpha(0.6); });
    EXPECT_FALSE(view->layer()->hasAnimations());
    // The duration of 1 s does not count when nothing was animated: the completion comes with the
    // clock still at 1000.
    UXView::animateWithDuration_animations_completion(1, [] {}, record("empty"));
    OBTestPump::drain();
    EXPECT_EQ(completions, std::vector<std::string>{"empty YES@1000.000000"});
}

TEST_F(UXViewAnimationTest, OldStyleAnimationTellsItsDelegateWhenItStops) {
    Ref<TOldStyleDelegate> delegate = adopt(new TOldStyleDelegate());
    static char context[] = "ctx";
    UXView::beginAnimations_context("UXTabBarControllerHideBar", context);
    UXView::setAnimationDuration(0.3);
    UXView::setAnimationDelegate(delegate.get());
    UXView::setAnimationDidStopSelector(obSel("animationDidStop:finished:context:"));
    // The size changes from 100 to 50, so the bounds animate, and the settings made since
    // beginAnimations apply to them.
    view->setFrame({{0, 0}, {50, 50}});
    UXView::commitAnimations();
    ASSERT_TRUE(view->layer()->animationForKey("bounds"));
    EXPECT_DOUBLE_EQ(view->layer()->animationForKey("bounds")->duration(), 0.3);
    OBTestPump::runFor(0.3);
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"UXTabBarControllerHideBar YES ctx@1000.300000"});
}

TEST_F(UXViewAnimationTest, FactoryCurveAndExtraAnimatableKeys) {
    // As a category would: let "anchorPoint" animate in blocks too.
    OBClass* viewClass = obClassOf<UXView>();
    OBSel check = obSel("_shouldAnimatePropertyWithKey:");
    static const OBImp* original = nullptr;
    // The closure uses the static variable without capturing it, so it sees the implementation
    // that replaceMethod returns, though that is assigned after the closure is built.
    original = viewClass->replaceMethod(
        check, obImpFromClosure(std::function<bool(OBObject*, const std::string&)>([](OBObject* self, const std::string& key) {
            return key == "anchorPoint" ||
                   obCallImplementation<bool>(original, self, obSel("_shouldAnimatePropertyWithKey:"), key);
        })));
    Ref<TFactory> factory = adopt(new TFactory());
    UXView::_animateWithDuration_delay_options_factory_animations_completion(
        1, 0, 0x60000, factory.get(), [&] {
            view->layer()->setAnchorPoint({0, 0});
            view->setAlpha(0);
        }, record("factory"));
    EXPECT_TRUE(view->layer()->animationForKey("anchorPoint"));
    OBTestPump::runFor(0.1);
    // Alpha runs from 1 to 0, so about 0.15 is left here; an even curve would still show 0.9.
    EXPECT_LT(shownAlpha(), 0.2);  // the factory's curve is far ahead of an even one
    // The class is shared by the whole process, so the old implementation goes back for the tests
    // that follow.
    viewClass->replaceMethod(check, original);
    OBTestPump::runFor(1);
    EXPECT_EQ(completions, std::vector<std::string>{"factory YES@1001.000000"});
}
