/*
 * Drives the recognizer with simulated fingers in a window and checks the states, scale, angle and
 * transform that come out. The fixture puts an item view that owns the recognizer inside an
 * unmoving host, and a target records a snapshot at each action call. Most tests go through down,
 * spread and up, while the angle test sets the locations directly and calls updateAngle. The
 * delegate's public flags select delay, damping and the allowed pinch directions for each case.
 */
#include "HXWFreeTransformGestureRecognizer.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class TFreeTransformDelegate : public OBObject, public HXWFreeTransformGestureRecognizerDelegate {
public:
    // The defaults let a gesture begin as soon as two fingers are down, undamped and in both pinch
    // directions; tests flip single flags.
    bool delay = false, rubberband = false, pinchDown = true, pinchUp = true;
    bool freeTransformGestureRecognizerShouldDelayRecognizeUntilScaleChange(HXWFreeTransformGestureRecognizer*) override {
        return delay;
    }
    bool freeTransformGestureRecognizerShouldRubberband(HXWFreeTransformGestureRecognizer*) override { return rubberband; }
    bool freeTransformGestureRecognizerShouldAllowPinchDown(HXWFreeTransformGestureRecognizer*) override { return pinchDown; }
    bool freeTransformGestureRecognizerShouldAllowPinchUp(HXWFreeTransformGestureRecognizer*) override { return pinchUp; }
};

// Keeps each state the action saw, with the scale at that moment.
class TFreeTransformTarget : public OBObject {
public:
    // Values are copied during the action because impl_reset sets the scale back to 1 and the
    // transform to identity once the gesture is over.
    struct Step {
        UXGestureRecognizerState state;
        double scale;
        GFAffineTransform transform;
    };
    std::vector<Step> steps;
    void changed(UXGestureRecognizer* r) {
        // The cast is unchecked, so this target may be attached only to recognizers of this class.
        auto* g = static_cast<HXWFreeTransformGestureRecognizer*>(r);
        steps.push_back({g->state(), g->scale(), g->transform()});
    }
    bool saw(UXGestureRecognizerState s) const {
        for (const Step& step : steps)
            if (step.state == s) return true;
        return false;
    }
};

void registerOnce() {
    // SetUp runs for each test, but the initialiser of a local static runs once per process, so
    // the two classes are registered a single time.
    static bool done = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TFreeTransformDelegate, OBObject>("THXWFreeTransformDelegate").adopts("HXWFreeTransformGestureRecognizerDelegate");
        r.def<TFreeTransformTarget, OBObject>("THXWFreeTransformTarget").exposed("changed:", &TFreeTransformTarget::changed);
        return true;
    }();
    (void)done;
}

class HXWFreeTransformGestureRecognizerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerOnce();
        window = makeVisibleWindow({400, 600});
        window->addSubview(host.get());
        host->addSubview(item.get());
        recognizer = HXWFreeTransformGestureRecognizer::make(target.get(), obSel("changed:"));
        // The recognizer holds this delegate weakly; the fixture's own reference keeps it alive
        // for the test.
        recognizer->setFreeTransformDelegate(delegate.get());
        recognizer->setUnmovingParentView(host.get());
        item->addGestureRecognizer(recognizer.get());
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    // Two fingers down on a level line through (200, 200), span apart.
    void down(GFFloat span) {
        // The fingers land one after the other, so tracking can start only with the second one.
        left = driver->touchDown({200 - span / 2, 200});
        right = driver->touchDown({200 + span / 2, 200});
    }
    void spread(GFFloat span, GFFloat dx = 0) {
        // The left finger moves first, so the recognizer can pass through an intermediate span.
        // From 100 to 200 with dx = 20 the left finger goes to 120 while the right is still at
        // 250, a span of 130, before the right reaches 320.
        driver->touchMove(left, {200 - span / 2 + dx, 200});
        driver->touchMove(right, {200 + span / 2 + dx, 200});
    }
    void up() {
        driver->touchUp(left);
        driver->touchUp(right);
    }

    Ref<UXWindow> window;
    Ref<UXView> host = UXView::make({{0, 0}, {400, 600}});
    Ref<UXView> item = UXView::make({{100, 100}, {200, 200}});
    Ref<TFreeTransformDelegate> delegate = adopt(new TFreeTransformDelegate());
    Ref<TFreeTransformTarget> target = adopt(new TFreeTransformTarget());
    Ref<HXWFreeTransformGestureRecognizer> recognizer;
    Ref<UXTouchDriver> driver;
    size_t left = 0, right = 0;
};

TEST_F(HXWFreeTransformGestureRecognizerTest, TwoFingersBeginChangeAndEndWithTheComposedTransform) {
    down(100);
    // The second finger alone is enough to begin, with no move, because delay is false.
    ASSERT_EQ(target->steps.size(), 1u);
    EXPECT_EQ(target->steps[0].state, UXGestureRecognizerStateBegan);
    EXPECT_TRUE(recognizer->isReady());
    spread(200, 20);
    EXPECT_EQ(recognizer->state(), UXGestureRecognizerStateChanged);
    EXPECT_DOUBLE_EQ(recognizer->scale(), 2);
    EXPECT_EQ(recognizer->centerPoint(), (GFPoint{220, 200}));
    // Scale about the initial midpoint (the item's centre here), then the pan.
    const GFAffineTransform t = recognizer->transform();
    EXPECT_DOUBLE_EQ(t.a, 2);
    // tx is the pan alone because the midpoint and the centre of the host's bounds share x = 200,
    // which makes the x of mInitialDelta 0. In y the delta is 200 - 300 = -100, so ty would also
    // contain a share from the scale.
    EXPECT_DOUBLE_EQ(t.tx, 20);
    EXPECT_GE(recognizer->movements(), 1u);
    up();
    EXPECT_TRUE(target->saw(UXGestureRecognizerStateEnded));
    EXPECT_DOUBLE_EQ(recognizer->scale(), 1) << "reset after the gesture";
    EXPECT_TRUE(GFAffineTransformIsIdentity(recognizer->transform()));
    EXPECT_FALSE(recognizer->isReady());
    EXPECT_EQ(recognizer->freeTransformDelegateObject(), delegate.get()) << "an owned recognizer keeps its delegate";
}

TEST_F(HXWFreeTransformGestureRecognizerTest, FingerCasesThatNeverBegin) {
    struct Case {
        // The right finger starts at (250, 200), a span of 100. The first row keeps it 100 away
        // from (150, 200), so the scale stays 1 and tryToBegin is not reached. The others give 80
        // / 100 = 0.8 and 120 / 100 = 1.2 at their first move and fail there, without an action
        // call.
        const char* name;
        bool pinchDown, pinchUp;
        std::vector<GFPoint> rightFinger;  // where the right finger goes; the left stays at (150, 200)
    };
    const Case cases[] = {
        {"delayed, turned without a change of scale", true, true, {{150, 300}, {50, 200}}},
        {"pinch-in not allowed", false, true, {{230, 200}, {200, 200}}},
        {"pinch-out not allowed", true, false, {{270, 200}, {300, 200}}},
    };
    // Without the delay each row would begin at scale 1 as soon as both fingers were down, before
    // a forbidden direction could matter.
    delegate->delay = true;
    for (const Case& c : cases) {
        target->steps.clear();
        delegate->pinchDown = c.pinchDown;
        delegate->pinchUp = c.pinchUp;
        down(100);
        EXPECT_TRUE(target->steps.empty()) << c.name;
        for (GFPoint p : c.rightFinger) driver->touchMove(right, p);
        EXPECT_TRUE(target->steps.empty()) << c.name;
        up();
    }
    // The same delay with a change of scale begins at its first move, with the scale of that move.
    target->steps.clear();
    delegate->pinchDown = delegate->pinchUp = true;
    down(100);
    driver->touchMove(right, {260, 200});
    ASSERT_FALSE(target->steps.empty());
    EXPECT_EQ(target->steps[0].state, UXGestureRecognizerStateBegan);
    // The span goes from 100 to 260 - 150 = 110.
    EXPECT_DOUBLE_EQ(target->steps[0].scale, 1.1);
    up();
}

TEST_F(HXWFreeTransformGestureRecognizerTest, ThreeFingersOrAMidpointOverAnotherViewFail) {
    driver->tapWithFingers({{150, 200}, {200, 200}, {250, 200}});
    EXPECT_TRUE(target->steps.empty());
    // A view above the item's middle catches the point between the fingers.
    Ref<UXView> cover = UXView::make({{180, 180}, {40, 40}});
    host->addSubview(cover.get());
    // The fingers land at x = 120 and 280, on the item and clear of the cover, which spans 180 to
    // 220. Only the midpoint (200, 200) is over the cover, so the hit test is what rejects the
    // gesture.
    down(160);
    EXPECT_TRUE(target->steps.empty());
    up();
    cover->removeFromSuperview();
    down(160);
    EXPECT_FALSE(target->steps.empty()) << "without the cover it begins";
    up();
}

TEST_F(HXWFreeTransformGestureRecognizerTest, RubberbandedScaleAndPan) {
    delegate->rubberband = true;
    struct Case { GFFloat span; double scale; };
    // The second pass starts from a span of 100 again, which also relies on the reset after the
    // first. The fingers move 40 to the right, so the damped pan is 20.
    for (const Case& c : {Case{200, 1.1733}, Case{50, 0.8267}}) {
        down(100);
        spread(c.span, 40);
        EXPECT_NEAR(recognizer->scale(), c.scale, 1e-4) << c.span;
        EXPECT_EQ(recognizer->scale(), double(1.0f + 0.25f * std::log(float(c.span / 100)))) << "single precision";
        EXPECT_DOUBLE_EQ(recognizer->transform().tx, 20) << "the pan moves half as far";
        up();
    }
}

TEST_F(HXWFreeTransformGestureRecognizerTest, SmoothedAngleInHundredths) {
    struct Case { double rawDegrees; bool rubberband; double from, angle; };
    const double quarter = M_PI / 4;
    const Case cases[] = {
        {28.64788975654116, false, 0, 0.25},  // a raw 0.5 rad from 0: half way
        {90, true, quarter, 0.79},            // damped to 45 degrees, already there
        {90, true, 0, 0.39},                  // damped to 45 degrees, half way from 0
        {270, true, -quarter, -0.79},         // wraps to -90, damped to -45
        {270, true, 0, -0.39},
    };
    for (const Case& c : cases) {
        delegate->rubberband = c.rubberband;
        const double raw = c.rawDegrees * M_PI / 180;
        // With both second points at the origin and the first initial point on the x axis, the
        // initial direction is 0 and the turn is the raw angle itself. The radius of 100 has no
        // effect.
        recognizer->setInitialLocation1({100, 0});
        recognizer->setInitialLocation2({0, 0});
        recognizer->setLocation1({100 * std::cos(raw), 100 * std::sin(raw)});
        recognizer->setLocation2({0, 0});
        // Sets where the smoothing starts; otherwise each row would continue from the result of
        // the one before. From 0 towards 45 degrees, 0.785 rad, half way is 0.393, stored as 0.39.
        recognizer->setAngle(c.from);
        recognizer->updateAngle();
        EXPECT_DOUBLE_EQ(recognizer->angle(), c.angle) << c.rawDegrees << " from " << c.from;
        EXPECT_DOUBLE_EQ(std::round(recognizer->angle() * 100), recognizer->angle() * 100);
    }
}

TEST_F(HXWFreeTransformGestureRecognizerTest, FingersOnOnePointLeaveTheScaleAlone) {
    recognizer->setInitialLocation1({50, 50});
    recognizer->setInitialLocation2({50, 50});
    // Both fingers land on (200, 200), so the initial span is 0. The first move gives 50 / 0,
    // which is infinite, and updateScale keeps 1.
    down(0.0);
    spread(100);
    EXPECT_TRUE(std::isfinite(recognizer->scale()));
    EXPECT_TRUE(std::isfinite(recognizer->transform().a));
    EXPECT_DOUBLE_EQ(recognizer->scale(), 1);
    up();
}

TEST_F(HXWFreeTransformGestureRecognizerTest, ADispatchedRecognizerForgetsItsDelegateWhenItFails) {
    Ref<RVDGestureDispatcher> dispatcher = RVDGestureDispatcher::makeWithInteractiveCanvasController(nullptr);
    Ref<HXWFreeTransformGestureRecognizer> dispatched =
        HXWFreeTransformGestureRecognizer::makeWithGestureDispatcher_gestureKind(dispatcher.get(), "RVDFreeTransform");
    item->removeGestureRecognizer(recognizer.get());
    item->addGestureRecognizer(dispatched.get());
    EXPECT_EQ(dispatched->gestureKind(), "RVDFreeTransform");
    struct Case { const char* name; bool pinchDown; };
    for (const Case& c : {Case{"failed", false}, Case{"ended", true}}) {
        // Assigned again for each case, since the end of the previous gesture has cleared it.
        dispatched->setFreeTransformDelegate(delegate.get());
        // The delay lets the first case fail on a move: at scale 1 the pinch-down check would
        // pass, but once the span shrinks below 100 it does not. The second case begins on the
        // same movement and loses its delegate at the reset.
        delegate->delay = true;
        delegate->pinchDown = c.pinchDown;
        down(100);
        spread(50);
        up();
        EXPECT_EQ(dispatched->freeTransformDelegateObject(), nullptr) << c.name;
    }
    // Without a delegate the two fingers are not taken at all.
    down(100);
    // impl_touchesBegan sets both touches before it looks for the delegate, so null here shows
    // that the refusal dropped them again.
    EXPECT_EQ(dispatched->touch1(), nullptr);
    up();
}

TEST_F(HXWFreeTransformGestureRecognizerTest, CancelEndsARunningGestureAsCancelled) {
    down(100);
    spread(150);
    recognizer->cancel();
    EXPECT_TRUE(target->saw(UXGestureRecognizerStateCancelled));
    // No platform delegate was set on this recognizer, so cancelling leaves its free-transform
    // delegate in place.
    EXPECT_EQ(recognizer->freeTransformDelegateObject(), delegate.get());
    up();
    // A tracked finger the system cancels cancels the gesture too.
    target->steps.clear();
    down(100);
    spread(150);
    // Only one of the two tracked fingers is cancelled, and that is enough to cancel the gesture;
    // the right one is then lifted by itself.
    driver->touchCancel(left);
    EXPECT_TRUE(target->saw(UXGestureRecognizerStateCancelled));
    driver->touchUp(right);
}

}  // namespace
