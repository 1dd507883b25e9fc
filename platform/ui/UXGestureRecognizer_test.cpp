/*
 * Plays scripted touches into a test window and checks three records: the actions a shared target
 * hears, the raw touches the view is told of, and the recognizers' state afterwards. The fixture
 * builds the window, one recording view, the target and a touch driver, and add() hangs a
 * recognizer on that view. Time moves only as the driver and the test pump advance it, starting at
 * 1000, so expected action times are exact sums of the steps before them. Waits between gestures
 * therefore matter, and changing one shifts the times checked later in the same test.
 */
#include "platform/ui/UXGestureRecognizer.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXGestureEnvironment.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXTouchType.h"
#include "platform/ui/UXView.h"

namespace {

// Records the actions it gets: the recognizer's class, state and where.
class TTarget : public OBObject {
public:
    std::vector<std::string> actions;
    Ref<UXPanGestureRecognizer> pan;
    std::vector<GFPoint> translations;
    std::vector<GFPoint> velocities;
    void handle(UXGestureRecognizer* r) {
        actions.push_back(obClassNameOf(r) + " " + std::to_string(r->state()) + "@" + std::to_string(UXCurrentMediaTime()));
        if (auto* p = dynamic_cast<UXPanGestureRecognizer*>(r)) {
            // Translation is taken in the pan's own view and velocity in no view, which means
            // window coordinates. The scaled part of the pan test depends on this difference.
            translations.push_back(p->translationInView(p->view()));
            velocities.push_back(p->velocityInView(nullptr));
        }
    }
};

// A view that writes down the raw touches it is told of.
class TTouchView : public UXView {
public:
    TTouchView() = default;
    std::vector<std::string> touches;
    // Writes the number of touches in this delivery, while the ended entry below writes the first
    // touch's tap count instead.
    void impl_began(const UXTouchSet& t, UXEvent*) { touches.push_back("began " + std::to_string(t.size())); }
    void impl_moved(const UXTouchSet&, UXEvent*) { touches.push_back("moved"); }
    void impl_ended(const UXTouchSet& t, UXEvent*) { touches.push_back("ended tap " + std::to_string(t[0]->tapCount())); }
    void impl_cancelled(const UXTouchSet&, UXEvent*) { touches.push_back("cancelled"); }
};

// A recognizer of its own: recognises as soon as a finger comes down.
class TPressRecognizer : public UXGestureRecognizer {
public:
    TPressRecognizer() = default;
    int resets = 0;
    // Asks for the state from inside touch delivery, so arbitration happens at touch down, before
    // a long press has had time to begin.
    void impl_began(const UXTouchSet&, UXEvent*) { setState(UXGestureRecognizerStateRecognized); }
    void impl_reset() { ++resets; }
};

// A delegate that refuses to let recognizers begin, or lets them run together.
class TArbiter : public OBObject, public UXGestureRecognizerDelegate {
public:
    // These defaults answer as if there were no delegate, so each test flips only the flag it is
    // about.
    bool allowBegin = true;
    bool simultaneous = false;
    bool preventable = true;
    // Not an override, since the delegate class has no such method; it is found only by the
    // selector registered below.
    bool gestureRecognizer_canBePreventedByGestureRecognizer(UXGestureRecognizer*, UXGestureRecognizer*) { return preventable; }
    bool gestureRecognizerShouldBegin(UXGestureRecognizer*) override { return allowBegin; }
    bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(UXGestureRecognizer*,
                                                                              UXGestureRecognizer*) override {
        return simultaneous;
    }
};

void registerTestClasses() {
    // SetUp runs before each test, but the classes may be registered only once per process, which
    // the static initializer sees to.
    static bool once = [] {
        auto& r = OBRegistry::shared();
        // Actions are sent by selector, so the target hears nothing unless "handle:" is
        // registered.
        r.def<TTarget, OBObject>("TTarget").exposed("handle:", &TTarget::handle);
        r.def<TTouchView, UXView>("TTouchView")
            .dispatched("touchesBegan:withEvent:", &TTouchView::impl_began)
            .dispatched("touchesMoved:withEvent:", &TTouchView::impl_moved)
            .dispatched("touchesEnded:withEvent:", &TTouchView::impl_ended)
            .dispatched("touchesCancelled:withEvent:", &TTouchView::impl_cancelled);
        r.def<TPressRecognizer, UXGestureRecognizer>("TPressRecognizer")
            .dispatched("touchesBegan:withEvent:", &TPressRecognizer::impl_began)
            .dispatched("reset", &TPressRecognizer::impl_reset);
        r.def<TArbiter, OBObject>("TArbiter")
            .adopts("UXGestureRecognizerDelegate")
            .exposed("gestureRecognizerShouldBegin:", &TArbiter::gestureRecognizerShouldBegin)
            .exposed("gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:",
                     &TArbiter::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer)
            .exposed("gestureRecognizer:canBePreventedByGestureRecognizer:", &TArbiter::gestureRecognizer_canBePreventedByGestureRecognizer);
        return true;
    }();
    (void)once;
}

class UXGestureTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // Registration comes first, because the view and recognizers made afterwards are
        // dispatched through these classes.
        registerTestClasses();
        window = makeVisibleWindow({320, 480});
        // Covers 100 to 200 both ways in the window, so touches near (150, 150) hit it and ones
        // near (10, 10) miss it.
        view = UXView::makeWithFrame<TTouchView>({{100, 100}, {100, 100}});
        window->addSubview(view.get());
        target = adopt(new TTarget());
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    template <class T>
    Ref<T> add() {
        Ref<T> r = UXGestureRecognizer::makeWithTarget_action<T>(target.get(), obSel("handle:"));
        // The view holds the recognizer from here on, so a test that doesn't need it may drop the
        // result.
        view->addGestureRecognizer(r.get());
        return r;
    }

    Ref<UXWindow> window;
    Ref<TTouchView> view;
    Ref<TTarget> target;
    Ref<UXTouchDriver> driver;
};

}  // namespace

TEST_F(UXGestureTest, TapRecognizerFiresItsTargetAndCancelsTheViewsTouches) {
    Ref<UXTapGestureRecognizer> tap = add<UXTapGestureRecognizer>();
    driver->tap({150, 120});
    // The finger goes down at 1000 and lifts 0.05 seconds later, which is when the tap recognizes.
    EXPECT_EQ(target->actions, std::vector<std::string>{"UXTapGestureRecognizer 3@1000.050000"});
    // The view hears the touch begin at once, as taps don't delay that by default; recognition
    // then turns its end into a cancel.
    EXPECT_EQ(view->touches, (std::vector<std::string>{"began 1", "cancelled"}));
    EXPECT_EQ(tap->state(), UXGestureRecognizerStatePossible);  // reset for the next tap
    tap->setCancelsTouchesInView(false);
    // Without this pause the next tap could count as the second of a double tap, and the tap count
    // below would be 2.
    driver->wait(1);
    driver->tap({150, 120});
    EXPECT_EQ(view->touches.back(), "ended tap 1");
    EXPECT_EQ(target->actions.size(), 2u);
    // A tap that wanders too far is no tap.
    driver->wait(1);
    driver->pan({150, 120}, {170, 120}, 0.05, 2);
    EXPECT_EQ(target->actions.size(), 2u);
}

TEST_F(UXGestureTest, DoubleTapRequiringSingleTapToFail) {
    Ref<UXTapGestureRecognizer> single = add<UXTapGestureRecognizer>();
    Ref<UXTapGestureRecognizer> twice = add<UXTapGestureRecognizer>();
    twice->setNumberOfTapsRequired(2);
    single->requireGestureRecognizerToFail(twice.get());
    // Only the double tap leaves the view's touches alone. The single tap still cancels them,
    // which is why the two halves of this test end differently for the view.
    twice->setCancelsTouchesInView(false);

    driver->tap({150, 150}, 2);
    OBTestPump::runFor(1);
    ASSERT_EQ(target->actions.size(), 1u);
    // Both recognizers share a class name, so the time is what tells them apart: a lone first tap
    // would have lifted at 1000.05, not 1000.2.
    EXPECT_EQ(target->actions[0], "UXTapGestureRecognizer 3@1000.200000");  // the second tap's lift
    // The double tap held the first tap's end back until it knew; then both ends arrive.
    EXPECT_EQ(view->touches, (std::vector<std::string>{"began 1", "began 1", "ended tap 1", "ended tap 2"}));

    target->actions.clear();
    view->touches.clear();
    driver->tap({150, 150});
    EXPECT_TRUE(target->actions.empty());  // the single tap waits for the double tap to fail
    EXPECT_EQ(view->touches, std::vector<std::string>{"began 1"});
    // The lift came at 1001.25, and the double tap gives up 0.35 seconds later, which lets the
    // waiting single tap through at 1001.6.
    OBTestPump::runFor(UXTapGestureRecognizer::maximumIntervalBetweenTaps);
    EXPECT_EQ(target->actions, std::vector<std::string>{"UXTapGestureRecognizer 3@1001.600000"});
    // The end held back for the double tap never reaches the view: the single tap recognizes and
    // cancels the touch instead.
    EXPECT_EQ(view->touches, (std::vector<std::string>{"began 1", "cancelled"}));
    EXPECT_EQ(single->state(), UXGestureRecognizerStatePossible);
    EXPECT_EQ(twice->state(), UXGestureRecognizerStatePossible);
}

TEST_F(UXGestureTest, PanReportsItsTranslationAndVelocity) {
    add<UXPanGestureRecognizer>();
    // Five steps of (10, 4) over 0.25 seconds. The first step is about 10.8 points long and begins
    // the pan, the other four report changes and the lift ends it, which makes six actions.
    driver->pan({110, 110}, {160, 130}, 0.25, 5);
    std::vector<std::string> states;
    // Drops the time after the "@", as only the order of states matters here.
    for (auto& a : target->actions) states.push_back(a.substr(0, a.find('@')));

    EXPECT_EQ(states, (std::vector<std::string>{"UXPanGestureRecognizer 1", "UXPanGestureRecognizer 2",
                                                "UXPanGestureRecognizer 2", "UXPanGestureRecognizer 2",
                                                "UXPanGestureRecognizer 2", "UXPanGestureRecognizer 3"}));
    // Began after the first step (10 points right, 4 down), with what was moved up to then.
    EXPECT_DOUBLE_EQ(target->translations.front().x, 10);
    EXPECT_DOUBLE_EQ(target->translations.front().y, 4);
    EXPECT_DOUBLE_EQ(target->translations.back().x, 50);
    EXPECT_DOUBLE_EQ(target->translations.back().y, 20);
    EXPECT_EQ(view->touches, (std::vector<std::string>{"began 1", "cancelled"}));

    // In a view drawn at half the size the same drag measures twice as far.
    target->translations.clear();
    view->setTransform(GFAffineTransformMakeScale(0.5, 0.5));
    driver->wait(1);
    driver->pan({140, 140}, {160, 160}, 0.2, 4);
    // 20 window points divided by the scale of 0.5 give 40. The velocity is asked for without a
    // view, so the scale leaves it alone.
    EXPECT_NEAR(target->translations.back().x, 40, 1e-9);
    EXPECT_NEAR(target->velocities.back().x, 100, 1e-6);  // 20 points of the window in 0.2 seconds
    EXPECT_NEAR(target->velocities.back().y, 100, 1e-6);
}

TEST_F(UXGestureTest, LongPressBeginsAfterItsDurationAndFailsWhenLiftedSooner) {
    add<UXLongPressGestureRecognizer>();
    // Lifted at 0.3 seconds, before the long press's duration has passed, so nothing is sent.
    driver->longPress({150, 150}, 0.3);
    EXPECT_TRUE(target->actions.empty());
    driver->wait(1);
    size_t f = driver->touchDown({150, 150});
    driver->wait(0.5);
    // The sum is 1000 + 0.3 for the short press + 1 of waiting + 0.5 held down. It begins by its
    // timer while the finger stays still.
    EXPECT_EQ(target->actions, std::vector<std::string>{"UXLongPressGestureRecognizer 1@1001.800000"});
    driver->touchMove(f, {152, 150});
    driver->touchUp(f);
    // Began, then changed for the move of 2 points, then ended for the lift.
    EXPECT_EQ(target->actions.size(), 3u);
    // 31 characters take in the class name, a space, the state and the "@", leaving the time out.
    EXPECT_EQ(target->actions.back().substr(0, 31), "UXLongPressGestureRecognizer 3@");
}

TEST_F(UXGestureTest, CustomRecognizerGoesThroughTheDelegatesArbitration) {
    Ref<TPressRecognizer> press = add<TPressRecognizer>();
    Ref<UXLongPressGestureRecognizer> hold = add<UXLongPressGestureRecognizer>();
    Ref<TArbiter> arbiter = adopt(new TArbiter());
    press->setDelegate(arbiter.get());

    // Refused at touch down, the press fails, and a failed recognizer no longer prevents the long
    // press.
    arbiter->allowBegin = false;
    driver->longPress({150, 150}, 0.6);
    EXPECT_EQ(target->actions.size(), 2u);  // only the long press: began and ended
    EXPECT_EQ(target->actions[0].substr(0, 30), "UXLongPressGestureRecognizer 1");
    // A refused recognizer is reset too, exactly once for the gesture.
    EXPECT_EQ(press->resets, 1);

    // Recognised, it prevents the long press, unless the two may run together.
    target->actions.clear();
    arbiter->allowBegin = true;
    driver->longPress({150, 150}, 0.6);
    EXPECT_EQ(target->actions.size(), 1u);
    EXPECT_EQ(target->actions[0].substr(0, 18), "TPressRecognizer 3");

    target->actions.clear();
    // Only the press has this delegate, so a yes from one side is enough to let both run: the
    // press, then the long press began and ended.
    arbiter->simultaneous = true;
    driver->longPress({150, 150}, 0.6);
    EXPECT_EQ(target->actions.size(), 3u);
}

TEST_F(UXGestureTest, ADelegateMayKeepItsRecognizerFromBeingPrevented) {
    Ref<TPressRecognizer> press = add<TPressRecognizer>();
    Ref<UXLongPressGestureRecognizer> hold = add<UXLongPressGestureRecognizer>();
    Ref<TArbiter> arbiter = adopt(new TArbiter());
    hold->setDelegate(arbiter.get());
    driver->longPress({150, 150}, 0.6);
    EXPECT_EQ(target->actions.size(), 1u) << "the press prevents the long press";
    target->actions.clear();
    // The delegate now sits on the recognizer being prevented, and simultaneous stays false, so
    // the two extra actions come from this flag alone.
    arbiter->preventable = false;
    driver->longPress({150, 150}, 0.6);
    EXPECT_EQ(target->actions.size(), 3u) << "the press and then the long press, began and ended";
}

TEST_F(UXGestureTest, ARecognizerTakesOnlyTheTouchTypesItAllows) {
    Ref<TPressRecognizer> press = add<TPressRecognizer>();
    uxSetAllowedTouchTypes(press.get(), {UXTouchTypeStylus});
    EXPECT_TRUE(uxTouchDriverTouchType(driver.get()) == UXTouchTypeDirect);
    driver->tap({150, 150});
    EXPECT_TRUE(target->actions.empty()) << "a finger";
    // The press ignored the finger, so nothing cancelled the touch and the view saw it through to
    // its end.
    EXPECT_EQ(view->touches.back(), "ended tap 1");
    driver->wait(1);
    uxSetTouchDriverTouchType(driver.get(), UXTouchTypeStylus);
    driver->tap({150, 150});
    // Asserted rather than expected, because the next line reads the first action.
    ASSERT_EQ(target->actions.size(), 1u);
    EXPECT_EQ(target->actions[0].substr(0, 18), "TPressRecognizer 3");
    // Unrestricted again, it takes every type.
    uxSetAllowedTouchTypes(press.get(), {});
    uxSetTouchDriverTouchType(driver.get(), UXTouchTypeDirect);
    driver->wait(1);
    driver->tap({150, 150});
    EXPECT_EQ(target->actions.size(), 2u);
}

TEST_F(UXGestureTest, TouchesOutsideAnyRecognizerReachTheViewAndItsChain) {
    Ref<TTouchView> outer = UXView::makeWithFrame<TTouchView>({{0, 0}, {320, 480}});
    // Index 0 puts it beneath the fixture's view, so it catches only what that view doesn't cover.
    window->insertSubview_atIndex(outer.get(), 0);
    Ref<UXView> plain = UXView::make({{0, 0}, {50, 50}});
    outer->addSubview(plain.get());
    // Two steps give the two "moved" entries expected below.
    driver->pan({10, 10}, {20, 20}, 0.1, 2);
    // The plain view handles nothing: its superview hears the touches through the responder chain.
    EXPECT_EQ(outer->touches, (std::vector<std::string>{"began 1", "moved", "moved", "ended tap 1"}));
    EXPECT_TRUE(view->touches.empty());
}

TEST_F(UXGestureTest, RecognizersWhoseViewWentAwayMidGestureAreCancelledAndForgotten) {
    // The finger is on a plain view inside a holder whose recognizers take part; the holder is
    // taken off the screen and let go while the finger is still down.
    struct Case {
        const char* name;
        bool pan;  // else a long press still deciding when its view goes
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        {"a pan that had begun hears that it was cancelled", true,
         {"UXPanGestureRecognizer 1", "UXPanGestureRecognizer 4"}},
        {"a long press still deciding never begins", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target->actions.clear();
        Ref<UXView> holder = UXView::make({{0, 0}, {320, 240}});
        window->addSubview(holder.get());
        // The touch lands on this child and not on the holder, so the touch keeps only the child
        // alive and the holder can really go away.
        Ref<UXView> content = UXView::make({{0, 0}, {320, 240}});
        holder->addSubview(content.get());
        // Held by the test, so the recognizer outlives the holder and can be examined at the end.
        Ref<UXGestureRecognizer> r;
        if (c.pan) r = UXGestureRecognizer::makeWithTarget_action<UXPanGestureRecognizer>(target.get(), obSel("handle:"));
        else r = UXGestureRecognizer::makeWithTarget_action<UXLongPressGestureRecognizer>(target.get(), obSel("handle:"));
        holder->addGestureRecognizer(r.get());

        const size_t finger = driver->touchDown({50, 50});
        // A move of 30 points is enough to begin the pan before its view goes.
        if (c.pan) driver->touchMove(finger, {50, 80});
        Weak<UXView> gone(holder.get());
        holder->removeFromSuperview();
        holder = nullptr;
        content = nullptr;  // the touch alone holds it now
        // The checks below mean nothing if something still holds the view, so stop here in that
        // case.
        ASSERT_TRUE(gone.expired());
        driver->wait(1);  // past the long press's duration
        driver->touchMove(finger, {50, 120});
        driver->touchUp(finger);
        driver->wait(1);

        std::vector<std::string> heard;
        for (auto& a : target->actions) heard.push_back(a.substr(0, a.find('@')));
        // The moves and the lift after the view went add nothing: the pan stops at its one cancel,
        // and the long press stays silent although its duration passed.
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(r->view(), nullptr);
        EXPECT_EQ(r->state(), UXGestureRecognizerStatePossible);
        EXPECT_TRUE(r->trackedTouches().empty());
        // The environment is shared by all tests, so a recognizer left in this list would carry
        // over into later ones.
        const auto& active = UXGestureEnvironment::shared()->activeRecognizers();
        EXPECT_EQ(std::find(active.begin(), active.end(), r), active.end());
    }
}
