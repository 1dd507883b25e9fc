/*
 * Drives the free transform controller with simulated two-finger touches in a window and checks
 * the layer tree, the delegate's messages and the process-wide state at each phase. The fixture
 * puts one target layer in a host view, connects a recording delegate and offers helpers in
 * gesture order: down lifts the item, spread changes the pinch, up starts the ending, and running
 * the pump for 0.6 seconds lets the closing animation finish. The delegates differ in the optional
 * messages they register, which selects the controller's path. Two tests call the scale and tilt
 * functions directly, and one feeds a recognizer by hand. The count of running gestures is shared
 * by the process, so a lifted item has to be brought to its end before the next gesture.
 */
#include "HXWFreeTransformController.h"

#include "HXWFreeTransformGestureRecognizer.h"
#include "UXLayer+HXWFreeTransformControllerAdditions.h"
#include "UXWindow+HXAdditions.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXApplication+InteractionEvents.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using C = HXWFreeTransformController;

// Writes the begin, curtain and end messages into one log, so a test can check their order as well
// as their number. It is also the base of the other delegates, which change one optional answer
// each.
class TControllerDelegate : public OBObject, public HXWFreeTransformControllerDelegate {
public:
    std::vector<std::string> log;
    // Weak, and handed out as a plain pointer: the fixture's host reference is what keeps the view
    // alive while the controller uses it.
    Weak<UXView> unmoving;
    // The null rectangle means there is nowhere to fly to, so a test that wants the item to pass
    // the threshold has to set this before the fingers lift.
    GFRect completion = GFRectNull;
    bool curtain = true;

    bool freeTransformControllerWantsCurtainFadeOut(C*) override { return curtain; }
    Ref<UXColor> curtainColorForFreeTransformController(C*) override { return UXColor::blackColor(); }
    GFSize curtainSizeForFreeTransformController(C*) override { return {}; }
    void freeTransformControllerDidBegin(C*) override { log.push_back("begin"); }
    GFRect freeTransformControllerRectForCompletionAnimation(C*) override { return completion; }
    void freeTransformControllerDidEnd_passedThreshold(C*, bool passed) override {
        log.push_back(passed ? "end:passed" : "end:back");
    }
    UXView* unmovingParentViewForFreeTransformController(C*) override { return unmoving.lock().get(); }
    // Hands the defaults back unchanged, so the shadow test sees the controller's own opacity,
    // offset and radius.
    HXWFreeTransformShadowProperties shadowPropertiesForFreeTransformController_defaults(
        C*, HXWFreeTransformShadowProperties defaults) override {
        return defaults;
    }
    void freeTransformControllerWillFadeOutCurtain(C*) override { log.push_back("curtain"); }
};

// Keeps the view on its own window's level (the effects window is another test's).
class TInPlaceDelegate : public TControllerDelegate {
public:
    bool freeTransformControllerShouldMoveFreeTransformViewAboveStatusBar(C*) override { return false; }
};

// Runs its own completion: keeps the block.
class TOwnCompletionDelegate : public TInPlaceDelegate {
public:
    // Empty until the controller hands over its block. The gesture then stays open, with the
    // wrapper in place, until a test calls it.
    std::function<void()> done;
    void freeTransformControllerDidFinishFreeTransforming_passedThreshold_completionBlock(C*, bool,
                                                                                         std::function<void()> block) override {
        done = std::move(block);
    }
};

// Asks for the shadow of what the target draws.
class TTracedDelegate : public TInPlaceDelegate {
public:
    bool freeTransformControllerShouldUsedTracedShadowPath(C*) override { return true; }
};

// Optional messages are sent only when registered, so overriding the curtain method is not enough:
// without this entry "curtain" would never reach the log.
template <class T, class B>
void defineDelegate(OBRegistry& r, const char* name) {
    r.def<T, B>(name)
        .adopts("HXWFreeTransformControllerDelegate")
        .exposed("freeTransformControllerWillFadeOutCurtain:", &T::freeTransformControllerWillFadeOutCurtain);
}

// The initializer of a function-local static runs once per process, so every test can call this
// without defining the classes again. Each subclass names its parent and exposes just the message
// it overrides; a new delegate with another optional message needs its own entry here.
void registerOnce() {
    static bool done = [] {
        OBRegistry& r = OBRegistry::shared();
        defineDelegate<TControllerDelegate, OBObject>(r, "THXWControllerDelegate");
        r.def<TInPlaceDelegate, TControllerDelegate>("THXWInPlaceDelegate")
            .exposed("freeTransformControllerShouldMoveFreeTransformViewAboveStatusBar:",
                     &TInPlaceDelegate::freeTransformControllerShouldMoveFreeTransformViewAboveStatusBar);
        r.def<TTracedDelegate, TInPlaceDelegate>("THXWTracedDelegate")
            .exposed("freeTransformControllerShouldUsedTracedShadowPath:", &TTracedDelegate::freeTransformControllerShouldUsedTracedShadowPath);
        r.def<TOwnCompletionDelegate, TInPlaceDelegate>("THXWOwnCompletionDelegate")
            .exposed("freeTransformControllerDidFinishFreeTransforming:passedThreshold:completionBlock:",
                     &TOwnCompletionDelegate::freeTransformControllerDidFinishFreeTransforming_passedThreshold_completionBlock);
        return true;
    }();
    (void)done;
}

// Registers before constructing, so that the class is known by the time the controller asks which
// messages the delegate answers.
template <class T>
Ref<T> makeDelegate() {
    registerOnce();
    return adopt(new T());
}

// The target is 200 × 200 points, centred on (200, 200), and is the host layer's sole sublayer;
// expectRestored depends on both facts.
class HXWFreeTransformControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        window = makeVisibleWindow({400, 600});
        window->addSubview(host.get());
        target->setFrame({{100, 100}, {200, 200}});
        target->setBackgroundColor(UXColor::redColor()->gfColor());
        host->layer()->addSublayer(target.get());
        use(makeDelegate<TInPlaceDelegate>());
        controller->setTargetLayer(target.get());
        controller->setScaleThreshold(1.5);
        controller->recreateGestureRecognizerOnView(host.get());
        driver = UXTouchDriver::driverForWindow(window.get());
        commit();
    }
    // The fixture's reference keeps the delegate alive, because the controller holds it weakly. A
    // new delegate starts with an empty log and no completion rectangle, so settings made on the
    // previous one are lost.
    void use(Ref<TControllerDelegate> d) {
        delegate = d;
        delegate->unmoving = Weak<UXView>(host.get());
        controller->setDelegate(delegate.get());
    }
    // The fingers lie level, either side of the target's centre. With the default span of 100
    // points, a later span divided by 100 is the raw scale: 300 gives 3 and 95 gives 0.95.
    void down(GFFloat span = 100) {
        left = driver->touchDown({200 - span / 2, 200});
        right = driver->touchDown({200 + span / 2, 200});
    }
    // The fingers move one after the other, so there is a state in between: going from 100 to 300
    // passes through a span of 200 with the centre at x = 150.
    void spread(GFFloat span) {
        driver->touchMove(left, {200 - span / 2, 200});
        driver->touchMove(right, {200 + span / 2, 200});
    }
    void up() {
        driver->touchUp(left);
        driver->touchUp(right);
    }
    // Checks the layer tree and also the global switches a gesture touches: the running count,
    // ignored interaction events and the window's interaction. The frame is the one from SetUp, so
    // a test that resizes the target can't use this as it stands, and neither can one that has
    // dropped the controller.
    void expectRestored(const char* what) {
        EXPECT_EQ(target->superlayer(), host->layer()) << what;
        EXPECT_EQ(target->frame(), (GFRect{{100, 100}, {200, 200}})) << what;
        EXPECT_TRUE(GFAffineTransformIsIdentity(target->affineTransform())) << what;
        EXPECT_FALSE(target->isHidden()) << what;
        EXPECT_EQ(host->layer()->sublayers().size(), 1u) << what << ": no wrapper, curtain or shadow left";
        EXPECT_FALSE(controller->wrapperLayer()) << what;
        EXPECT_FALSE(controller->isFreeTransformInProgress()) << what;
        EXPECT_FALSE(HXWFreeTransformController::isFreeTransformInProgressAnywhere()) << what;
        EXPECT_FALSE(isIgnoringInteractionEvents()) << what;
        EXPECT_TRUE(window->isUserInteractionEnabled()) << what;
    }
    size_t count(const std::string& entry) const { return std::count(delegate->log.begin(), delegate->log.end(), entry); }

    // Members are destroyed in reverse order, so the fixture lets go of the controller before the
    // delegate, target, host and window that it works on.
    Ref<UXWindow> window;
    Ref<UXView> host = UXView::make({{0, 0}, {400, 600}});
    Ref<UXLayer> target = UXLayer::make();
    Ref<TControllerDelegate> delegate;
    Ref<C> controller = C::make();
    Ref<UXTouchDriver> driver;
    size_t left = 0, right = 0;
};

// Inside the range the scale is applied as it is; beyond it just 0.333 of the excess counts. With
// 100 growing to 200 the upper bound is 2, so 3 becomes 2.333. Without a completion size the bound
// is 1, so 2 becomes 1.333. A zero starting size gives no ratio to divide by, and the scale comes
// back unchanged.
TEST_F(HXWFreeTransformControllerTest, ScaleIsDampedOutsideTheRangeToTheCompletionRectangle) {
    struct Case { double scale; GFSize from, to; double applied; };
    const Case cases[] = {
        {3, {100, 100}, {200, 200}, 2 + (3 - 2) * 0.333},        // past the completion size
        {0.4, {100, 100}, {200, 200}, 0.4 * 0.333 + 0.667},      // below 1 while expanding
        {1.5, {100, 100}, {200, 200}, 1.5},                      // inside the range
        {0.5, {200, 200}, {100, 100}, 0.5},                      // shrinking, at the lower bound
        {2, {100, 100}, {0, 0}, 1 + (2 - 1) * 0.333},            // no completion rectangle
        {2, {0, 0}, {100, 100}, 2},                              // no starting size: left alone
    };
    for (const Case& c : cases)
        EXPECT_NEAR(C::clampedScale(c.scale, {{0, 0}, c.from}, {{0, 0}, c.to}), c.applied, 1e-12) << c.scale;
    // The same damping below 1, giving about 0.8002, but compared to within a few units in the
    // last place, far tighter than the 1e-12 of the loop. The factor is written as the double just
    // under 0.333.
    EXPECT_DOUBLE_EQ(C::clampedScale(0.4, {{0, 0}, {100, 100}}, {{0, 0}, {200, 200}}), 0.4 * 0.33299999999999996 + 0.667);
}

TEST_F(HXWFreeTransformControllerTest, APinchPastTheThresholdFliesToTheCompletionRectangle) {
    delegate->completion = {{0, 0}, {400, 400}};
    down();
    // Lifted: in a named wrapper above a curtain, with a shadow, every window held still.
    UXLayer* wrapper = controller->wrapperLayer();
    // Stops the test here when nothing was lifted, since the lines below read through this
    // pointer.
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->name(), "HXWFreeTransformWrapperLayer");
    EXPECT_EQ(target->superlayer(), wrapper);
    EXPECT_EQ(wrapper->superlayer(), host->layer());
    ASSERT_TRUE(controller->curtainLayer());
    EXPECT_EQ(controller->curtainLayer()->name(), "HXWFreeTransformCurtainLayer");
    ASSERT_TRUE(controller->shadowLayer());
    EXPECT_EQ(controller->shadowLayer()->name(), "HXWFreeTransformShadowLayer");
    EXPECT_EQ(wrapper->zPosition(), 10000);
    EXPECT_TRUE(HXWFreeTransformController::isFreeTransformInProgressAnywhere());
    EXPECT_FALSE(window->isUserInteractionEnabled());
    EXPECT_EQ(controller->originalTargetLayerFrame(), (GFRect{{100, 100}, {200, 200}}));

    // Raw scale 3 against a completion rectangle of 400 / 200 = 2 times the target's size. It is
    // also well past the threshold of 1.5.
    spread(300);
    EXPECT_NEAR(wrapper->affineTransform().a, 2 + (3 - 2) * 0.333, 1e-9) << "damped past the completion's 2x";
    up();
    EXPECT_TRUE(controller->passedThreshold());
    EXPECT_EQ(controller->completionTargetRect(), (GFRect{{0, 0}, {400, 400}}));
    // Lifting the fingers only starts the flight: the decision and the target rectangle are fixed
    // by now, while the end message has to wait until the animation is over.
    EXPECT_TRUE(wrapper->animationForKey("HXWFreeTransformControllerSnapToSizeAnimation"));
    EXPECT_TRUE(isIgnoringInteractionEvents());
    EXPECT_EQ(count("end:passed"), 0u);
    OBTestPump::runFor(0.6);
    EXPECT_EQ(delegate->log.front(), "begin");
    EXPECT_EQ(count("end:passed"), 1u);
    expectRestored("after the flight");
}

// The pinch reaches 1.9, which is above a threshold of 1, so a plain comparison would let it pass.
// Both values must instead act as "no threshold", and the completion rectangle falls back to the
// original frame even though the delegate offers another.
TEST_F(HXWFreeTransformControllerTest, AThresholdOfOneOrInfinityNeverPasses) {
    delegate->completion = {{0, 0}, {400, 400}};
    for (double threshold : {1.0, std::numeric_limits<double>::infinity()}) {
        delegate->log.clear();
        controller->setScaleThreshold(threshold);
        down();
        spread(190);
        up();
        EXPECT_FALSE(controller->passedThreshold()) << threshold;
        EXPECT_EQ(controller->completionTargetRect(), (GFRect{{100, 100}, {200, 200}})) << "springs back";
        OBTestPump::runFor(0.6);
        EXPECT_EQ(count("end:back"), 1u) << threshold;
        expectRestored("spring-back");
    }
}

TEST_F(HXWFreeTransformControllerTest, TheCurtainFadesOncePastNinetySixPercent) {
    struct Case { GFFloat span; size_t fades; };
    // 96/100 is 0.96 in double, above 0.96 in single precision: not yet.
    for (const Case& c : {Case{96, 0}, Case{95, 1}, Case{50, 1}}) {
        delegate->log.clear();
        delegate->completion = {{0, 0}, {400, 400}};
        down();
        // At a span of 95 the raw scale is 0.95, but damping towards the 2x rectangle would make
        // it about 0.983. The expected fade therefore holds only if the raw scale is what gets
        // compared.
        spread(c.span);
        // Repeats the span, or for 50 moves on to 51, so that the fade gets a second chance to
        // start; the log must still show it once.
        spread(c.span - 1 > 60 ? c.span : c.span + 1);
        // Has to be read before the fingers lift, because ending a gesture can fade the curtain as
        // well.
        EXPECT_EQ(count("curtain"), c.fades) << c.span;
        EXPECT_EQ(bool(controller->curtainLayer() &&
                       controller->curtainLayer()->animationForKey("HXWFreeTransformControllerCurtainFadeOutKey")),
                  c.fades == 1)
            << c.span;
        up();
        OBTestPump::runFor(0.6);
        expectRestored("curtain");
    }
}

// With t as speed / 25, capped at 1, the angle is 40 degrees in radians times 2t − t². A speed of
// 12.5 gives t = 0.5 and 0.75 of the full tilt; (3, 4) has speed 5, so t = 0.2 and the factor is
// 0.36. A speed of 100 is capped and tilts no further than 25 does.
TEST_F(HXWFreeTransformControllerTest, MomentumTiltSaturatesAtTwentyFivePoints) {
    struct Case { GFPoint v; double angle; };
    const double forty = 0.6981317007977318;
    const Case cases[] = {{{25, 0}, forty}, {{0, 100}, forty}, {{12.5, 0}, forty * 0.75}, {{3, 4}, forty * (0.4 - 0.04)}};
    for (const Case& c : cases) {
        EXPECT_NEAR(momentumTiltAngleForSpeed(std::hypot(c.v.x, c.v.y)), c.angle, 1e-12) << c.v.x << "," << c.v.y;
        Ref<UXLayer> l = UXLayer::make();
        addMomentumTiltWithVelocity(l.get(), c.v);
        EXPECT_TRUE(l->animationForKey("kHXWFreeTransformControllerMomentumTiltAnimationKey"));
        EXPECT_NE(l->transform().m34, 0) << "under a perspective";
        removeMomentumTiltAnimation(l.get());
        EXPECT_FALSE(l->animationForKey("kHXWFreeTransformControllerMomentumTiltAnimationKey"));
    }
    // With no speed there is no direction to lean in, so no animation may be added.
    Ref<UXLayer> still = UXLayer::make();
    addMomentumTiltWithVelocity(still.get(), GFPointZero);
    EXPECT_FALSE(still->animationForKey("kHXWFreeTransformControllerMomentumTiltAnimationKey"));
}

// The factor k is the longer side divided by 200, but at least 1. For 1000 × 500 it is 5: the
// layer is 200 × 100, and offset 10 and radius 15 are stored as 2 and 3, so scaling up by 5 brings
// them back to full size.
TEST_F(HXWFreeTransformControllerTest, TheShadowIsDrawnAtMostTwoHundredPointsAndScaledUp) {
    struct Case { GFSize size; GFSize shadow; double k; };
    const Case cases[] = {{{1000, 500}, {200, 100}, 5}, {{100, 100}, {100, 100}, 1}, {{150, 600}, {50, 200}, 3}};
    for (const Case& c : cases) {
        target->setFrame({{100, 100}, c.size});
        down();
        UXLayer* shadow = controller->shadowLayer();
        ASSERT_TRUE(shadow) << c.size.width;
        EXPECT_EQ(shadow->bounds().size, c.shadow) << c.size.width;
        EXPECT_DOUBLE_EQ(controller->shadowScale(), c.k) << c.size.width;
        EXPECT_DOUBLE_EQ(shadow->shadowOffset().height, 10 / c.k);
        EXPECT_DOUBLE_EQ(shadow->shadowRadius(), 15 / c.k);
        EXPECT_DOUBLE_EQ(controller->originalShadowTransform().a, c.k);
        EXPECT_FLOAT_EQ(shadow->shadowOpacity(), 0.667f);
        EXPECT_EQ(target->shadowOpacity(), 0) << "the small layer stands in";
        up();
        OBTestPump::runFor(0.6);
    }
    // A target with its own shadow keeps it after the gesture.
    target->setFrame({{100, 100}, {200, 200}});
    // The shadow layer takes over the target's own opacity instead of the default 0.667, while the
    // target's is held at zero until the end.
    target->setShadowOpacity(0.3f);
    down();
    EXPECT_FLOAT_EQ(controller->shadowLayer()->shadowOpacity(), 0.3f);
    up();
    OBTestPump::runFor(0.6);
    EXPECT_FLOAT_EQ(target->shadowOpacity(), 0.3f);
}

// A target drawing only its left half: with a delegate asking for it the shadow follows the drawing, else it is the
// target's whole rectangle.
TEST_F(HXWFreeTransformControllerTest, ADelegateAskingForATracedShadowGetsTheOutlineOfTheDrawing) {
    target->setBackgroundColor(nullptr);
    Ref<UXLayer> half = UXLayer::make();
    half->setFrame({{0, 0}, {100, 200}});
    half->setBackgroundColor(UXColor::redColor()->gfColor());
    target->addSublayer(half.get());
    const struct {
        bool traced;
        GFFloat width;
    } cases[] = {{false, 200}, {true, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.traced);
        // Nothing switches the delegate back, so the untraced case has to come first.
        if (c.traced) use(makeDelegate<TTracedDelegate>());
        down();
        UXLayer* shadow = controller->shadowLayer();
        ASSERT_TRUE(shadow && shadow->shadowPath());
        const GFRect box = shadow->shadowPath()->pathBoundingBox();
        EXPECT_NEAR(box.size.width, c.width, 4);
        EXPECT_NEAR(box.size.height, 200, 4);
        up();
        OBTestPump::runFor(0.6);
    }
}

TEST_F(HXWFreeTransformControllerTest, ValuesThatAreNotFiniteLeaveTheItemAndSpringBack) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double scale, angle;
        GFPoint centre;
    };
    const Case cases[] = {
        {"scale not a number", nan, 0, {200, 200}},
        {"infinite scale", inf, 0, {200, 200}},
        {"turn not a number", 1.2, nan, {200, 200}},
        {"infinite centre (velocity)", 1.2, 0, {inf, 200}},
    };
    // No touches here: the test sets the recognizer's values and calls the action itself, because
    // fingers can't produce such numbers. The first call, with good values, lifts the item; the
    // second has to end the gesture within the call, as no time passes before the checks.
    Ref<HXWFreeTransformGestureRecognizer> r = HXWFreeTransformGestureRecognizer::make(controller.get(), obSel("transformGRChanged:"));
    controller->setTransformGR(r.get());
    for (const Case& c : cases) {
        delegate->log.clear();
        r->setScale(1.1);
        r->setAngle(0);
        r->setCenterPoint({200, 200});
        controller->transformGRChanged(r.get());  // lifted
        ASSERT_TRUE(controller->isFreeTransformInProgress()) << c.name;
        r->setScale(c.scale);
        r->setAngle(c.angle);
        r->setCenterPoint(c.centre);
        controller->transformGRChanged(r.get());
        // The curtain still fades as the item is put back.
        EXPECT_EQ(delegate->log, (std::vector<std::string>{"begin", "curtain", "end:back"})) << c.name;
        EXPECT_FALSE(controller->passedThreshold()) << c.name;
        expectRestored(c.name);
    }
}

// The first call ends the gesture at once, without the pump. The second must find it already over,
// or the end message would go out twice and the shared count would be lowered twice for one
// gesture.
TEST_F(HXWFreeTransformControllerTest, AOwnCompletionCalledTwiceEndsOnceAndTheCountStaysAtZero) {
    Ref<TOwnCompletionDelegate> own = makeDelegate<TOwnCompletionDelegate>();
    use(own);
    down();
    spread(150);
    up();
    ASSERT_TRUE(own->done);
    EXPECT_TRUE(controller->wrapperLayer()) << "waits for the delegate";
    own->done();
    own->done();
    EXPECT_EQ(count("end:back"), 1u);
    EXPECT_FALSE(HXWFreeTransformController::isFreeTransformInProgressAnywhere());
    expectRestored("own completion");
}

TEST_F(HXWFreeTransformControllerTest, ATeardownDuringASpringBackEndsItAtOnce) {
    delegate->completion = {{0, 0}, {400, 400}};
    down();
    // A raw scale of 1.3 stays under the threshold of 1.5, so the item springs back despite the
    // completion rectangle.
    spread(130);
    up();
    ASSERT_TRUE(controller->wrapperLayer() &&
                controller->wrapperLayer()->animationForKey("HXWFreeTransformControllerSnapToSizeAnimation"));
    controller->teardown();
    EXPECT_EQ(count("end:back"), 1u);
    expectRestored("teardown");
    OBTestPump::runFor(0.6);
    EXPECT_EQ(count("end:back"), 1u) << "the animation's end does nothing more";
    expectRestored("after the animation's time");

    // The controller itself going away mid-flight: the same, and nothing runs on it later.
    down();
    spread(130);
    up();
    ASSERT_TRUE(isIgnoringInteractionEvents());
    delegate->log.clear();
    // The checks that follow hold only if this was the last reference, so a running animation must
    // not keep the controller alive. Unlike a teardown, this way of ending sends the delegate
    // nothing, though layers, events and count are still put right.
    controller = nullptr;
    EXPECT_TRUE(delegate->log.empty());
    EXPECT_EQ(target->superlayer(), host->layer());
    EXPECT_EQ(host->layer()->sublayers().size(), 1u);
    EXPECT_FALSE(isIgnoringInteractionEvents());
    EXPECT_FALSE(HXWFreeTransformController::isFreeTransformInProgressAnywhere());
    OBTestPump::runFor(0.6);
    EXPECT_TRUE(delegate->log.empty());
}

TEST_F(HXWFreeTransformControllerTest, ByDefaultTheItemRisesIntoTheEffectsWindowAndComesBack) {
    // This delegate doesn't register the status bar question, so the controller's default applies
    // and the wrapper leaves the test's window.
    use(makeDelegate<TControllerDelegate>());
    down();
    UXView* wrapperView = controller->wrapperView();
    ASSERT_TRUE(wrapperView);
    EXPECT_TRUE(isViewAboveStatusBar(wrapperView));
    EXPECT_NE(wrapperView->window(), window.get());
    EXPECT_EQ(controller->wrapperLayer()->zPosition(), 10000);
    up();
    OBTestPump::runFor(0.6);
    expectRestored("effects window");
}

}  // namespace
