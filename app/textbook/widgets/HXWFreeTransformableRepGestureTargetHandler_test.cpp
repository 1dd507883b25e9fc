/*
 * Drives whole pinches through the gesture target on a test canvas and checks what the rep and the
 * host hear. Simulated touches reach the target through the rep, the target works the host's
 * controller, and both sides write what they are told into logs. The fixture wires these together
 * before each test and notes the layer's parent and transform, so a test can check afterwards that
 * the rep was put back. Table tests run their cases on one fixture and clear the logs in between,
 * so a case also fails if the one before it left the controller bound.
 */
#include "HXWFreeTransformableRepGestureTargetHandler.h"

#include "HXAnimationController.h"
#include "HXWFreeTransformController.h"
#include "HXWFreeTransformGestureRecognizer.h"
#include "app/textbook/widgets/reps/HXWCanvasTesting.h"
#include "platform/frameworks/rvreading/canvas/RVDShapeRep.h"
#include "platform/ui/UXApplication+InteractionEvents.h"
#include "platform/ui/UXColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace hxwtest;

namespace {

using H = HXWFreeTransformableRepGestureTargetHandler;

// A widget's rep as far as the pinch asks it: it says whether it is expanded and may open, lifts its own layer and
// springs back with its own animation controller.
class TRep : public RVDShapeRep, public RVDGestureTarget {
public:
    // The rep owns its gesture target, while the target refers back weakly, so the two do not keep
    // each other alive.
    Ref<H> target;
    // Stays empty until something asks for it, so a test can tell from it whether a spring-back
    // was started.
    Ref<HXAnimationController> animation;
    // Entries are kept in the order the messages arrive, because the tests compare order as well
    // as content.
    std::vector<std::string> log;
    // The defaults describe a widget on the page that may open. Tests change the flags between
    // pinches, and the target reads them afresh each time.
    bool expanded = false, meets = true, interactionOverride = false;

    // The three gesture methods pass straight through to the target. Without one the rep takes no
    // gesture.
    bool canHandleGesture(RVDGesture* g) override { return target && target->canHandleGesture(g); }
    bool handleGesture(RVDGesture* g) override { return target && target->handleGesture(g); }
    void willBeginHandlingGesture(RVDGesture* g) override {
        if (target) target->willBeginHandlingGesture(g);
    }
    void willBegin() { log.push_back("will-begin"); }
    void didEnd() { log.push_back("did-end"); }
    // Records the outcome as its own entry after did-end, which lets a test check that the two
    // messages come in that order.
    void didEndPassed(bool passed) { log.push_back(passed ? "passed" : "not-passed"); }
    bool inProgress() const { return target && target->ftc() && target->ftc()->isFreeTransformInProgress(); }
    UXLayer* ownLayer() { return layer(); }
    bool isExpanded() const { return expanded; }
    bool meetsRequirement() const { return meets; }
    bool no(OBObject*) const { return false; }
    bool noValue() const { return false; }
    bool overrides() const { return interactionOverride; }
    OBObject* none() const { return nullptr; }
    UXLayer* noLayer() const { return nullptr; }
    GFRect nullRect() const { return GFRectNull; }
    GFAffineTransform identity() const { return GFAffineTransformIdentity; }
    // Creates the animation controller on the first request and returns the same one after that,
    // so a test can inspect the instance that played the spring-back.
    OBObject* animationController() {
        if (!animation) animation = HXAnimationController::make();
        return animation.get();
    }
    static void obRegister(OBRegistry& r) {
        using C = TRep;
        // Styled rep, shadow wish, layer move and the question about the hit rep are not bound
        // here, so these pinches also run through the target's handling of unanswered optional
        // messages.
        r.def<C, RVDShapeRep>("THXWFreeTransformRep")
            .factory([] { return Ref<OBObject>(adopt(new C())); })
            .adopts("RVDGestureTarget")
            .adopts("HXWFreeTransformableRep")
            .exposed("canHandleGesture:", &C::canHandleGesture)
            .exposed("handleGesture:", &C::handleGesture)
            .exposed("willBeginHandlingGesture:", &C::willBeginHandlingGesture)
            .exposed("freeTransformWillBegin", &C::willBegin)
            .exposed("freeTransformDidEnd", &C::didEnd)
            .exposed("freeTransformDidEndPassedThreshold:", &C::didEndPassed)
            .exposed("isFreeTransformInProgress", &C::inProgress)
            .exposed("transformLayer", &C::ownLayer)
            .exposed("isExpanded", &C::isExpanded)
            .exposed("meetsStageDimensionRequirementForExpanded", &C::meetsRequirement)
            .exposed("shadowPath", &C::none)
            .exposed("freeTransformUseTracedShadowPath", &C::noValue)
            .exposed("rectForCompletion", &C::nullRect)
            .exposed("freeTransformShouldMoveAboveStatusBar", &C::noValue)  // stays in its own window
            .exposed("freeTransformInteractionEnabledOverride", &C::overrides)
            .exposed("animationController", &C::animationController)
            // The spring-back's source and destination: its own layer back onto itself.
            .exposed("animationLayer", &C::ownLayer)
            .exposed("targetLayer", &C::ownLayer)
            .exposed("shadowAnimationLayer", &C::noLayer)
            .exposed("freeTransform", &C::identity)
            .exposed("shouldAnimateTargetLayer:", &C::no)
            .exposed("shouldFadeOutAnimationLayer:", &C::no)
            .exposed("shouldFadeInTargetLayer:", &C::no);
    }
};

// The widget host's free-transform rep handler: it owns the controller and records what it is told; a committed
// pinch "presents" at once.
class THost : public OBObject, public HXWFreeTransformableRepHandler {
public:
    // The controller belongs to the host and outlives a single pinch, as the shared controller
    // does in use. What one pinch leaves on it would be met by the next.
    Ref<HXWFreeTransformController> controller = HXWFreeTransformController::make();
    Weak<UXLayer> canvasLayer;
    std::vector<std::string> log;
    GFRect completion{{0, 0}, {400, 300}};

    UXLayer* hostCanvasLayer() override { return canvasLayer.lock().get(); }
    HXWFreeTransformController* freeTransformController() override { return controller.get(); }
    Ref<UXColor> curtainColorForFreeTransform() override { return UXColor::blackColor(); }
    GFRect rectForCompletionAnimationWithRep(OBObject*) override { return completion; }
    // The target passes the same rep twice. Should the two ever differ, another word is logged and
    // the tests counting "begin" fail.
    void freeTransformDidBeginWithRep_expandableRep(OBObject* rep, OBObject* expandable) override {
        log.push_back(rep == expandable ? "begin" : "begin:two reps");
    }
    // Calls the completion block before returning, so a committed pinch is finished and cleaned up
    // without waiting for a presentation.
    void freeTransformDidEndWithRep_expandableRep_completionBlock(OBObject*, OBObject*, std::function<void()> done) override {
        log.push_back("present");
        done();
    }
    void freeTransformDidCancelWithRep_expandableRep(OBObject*, OBObject*) override { log.push_back("cancel"); }
    // Reached just because obRegister below also exposes the selector; the target checks optional
    // messages in the runtime before using the C++ call.
    void freeTransformPostAnimationDidCancelWithRep_expandableRep(OBObject*, OBObject*) override {
        log.push_back("post-cancel");
    }
    // Counts exact matches, so "cancel" does not include "post-cancel".
    size_t count(const std::string& entry) const { return std::count(log.begin(), log.end(), entry); }
    // The required messages arrive through the C++ interface and need no binding. The
    // post-animation message is optional, so it has to be exposed by name as well.
    static void obRegister(OBRegistry& r) {
        r.def<THost, OBObject>("THXWFreeTransformHost")
            .adopts("HXWFreeTransformableRepHandler")
            .exposed("freeTransformPostAnimationDidCancelWithRep:expandableRep:",
                     &THost::freeTransformPostAnimationDidCancelWithRep_expandableRep);
    }
};

// The same host for a library above this one: it adopts the protocol in the runtime only.
class TRuntimeHost : public OBObject {
public:
    // This class does not inherit the handler interface, so the target's cast fails and all its
    // questions come by selector. It has a controller of its own, separate from the fixture's
    // host.
    Ref<HXWFreeTransformController> controller = HXWFreeTransformController::make();
    Weak<UXLayer> canvasLayer;
    std::vector<std::string> log;
    UXLayer* hostCanvasLayer() const { return canvasLayer.lock().get(); }
    HXWFreeTransformController* freeTransformController() const { return controller.get(); }
    Ref<UXColor> curtainColor() const { return UXColor::blackColor(); }
    GFRect completionRect(OBObject*) const { return {{0, 0}, {400, 300}}; }
    void didBegin(OBObject*, OBObject*) { log.push_back("begin"); }
    void didEnd(OBObject*, OBObject*, std::function<void()> done) {
        log.push_back("present");
        done();
    }
    void didCancel(OBObject*, OBObject*) { log.push_back("cancel"); }
    // All seven required selectors are bound, as there is no C++ route to fall back on. Both
    // optional ones are left out, so a cancelled pinch logs "cancel" with no "post-cancel" after
    // it.
    static void obRegister(OBRegistry& r) {
        using C = TRuntimeHost;
        r.def<C, OBObject>("THXWFreeTransformRuntimeHost")
            .adopts("HXWFreeTransformableRepHandler")
            .exposed("hostCanvasLayer", &C::hostCanvasLayer)
            .exposed("freeTransformController", &C::freeTransformController)
            .exposed("curtainColorForFreeTransform", &C::curtainColor)
            .exposed("rectForCompletionAnimationWithRep:", &C::completionRect)
            .exposed("freeTransformDidBeginWithRep:expandableRep:", &C::didBegin)
            .exposed("freeTransformDidEndWithRep:expandableRep:completionBlock:", &C::didEnd)
            .exposed("freeTransformDidCancelWithRep:expandableRep:", &C::didCancel);
    }
};

// The textbook's canvas controller as far as a pinch asks it: its size classes, and the textbook's recognizer
// for the free-transform kind.
class TTextbookController : public RVDInteractiveCanvasController {
public:
    static Ref<TTextbookController> make() {
        Ref<TTextbookController> icc = adopt(new TTextbookController());
        icc->setUp();
        return icc;
    }
    // Regular in both dimensions by default, so pinches are taken unless a test sets a flag.
    bool compactWidth = false, compactHeight = false;
    bool isCompactWidth() const { return compactWidth; }
    bool isCompactHeight() const { return compactHeight; }
    // Supplies the recognizer class that the target casts to. With any other class the target
    // would report a missing recognizer and refuse the pinch.
    Ref<OBObject> recognizerFor(RVDGestureDispatcher* dispatcher) {
        return HXWFreeTransformGestureRecognizer::makeWithGestureDispatcher_gestureKind(dispatcher, std::string(RVDFreeTransform));
    }
    static void obRegister(OBRegistry& r) {
        using C = TTextbookController;
        // The target asks for both size classes by name, so they must be exposed here; unanswered,
        // they would count as regular and the compact cases could not fail a pinch.
        r.def<C, RVDInteractiveCanvasController>("THXWTextbookController")
            .exposed("isCompactWidth", &C::isCompactWidth)
            .exposed("isCompactHeight", &C::isCompactHeight)
            .dispatched("freeTransformGestureRecognizerForGestureDispatcher:", &C::recognizerFor);
    }

private:
    TTextbookController() = default;
};

// The frame runs from 100 to 200 both ways, so with 14 points of slop the rep takes fingers from
// 86 to 214. The centre below is its middle, and the two have to be changed together.
constexpr GFRect kRepFrame{{100, 100}, {100, 100}};
constexpr GFPoint kCentre{150, 150};

// A widget on the textbook's canvas.
class HXWFreeTransformableRepGestureTargetHandlerTest : public CanvasTest {
protected:
    void SetUp() override {
        // The static initialiser runs once per process, so later tests do not register the same
        // classes again.
        static const bool once = [] {
            TRep::obRegister(OBRegistry::shared());
            THost::obRegister(OBRegistry::shared());
            TTextbookController::obRegister(OBRegistry::shared());
            TRuntimeHost::obRegister(OBRegistry::shared());
            return true;
        }();
        (void)once;
        // Runs after the registration, because the canvas is about to build a rep from its
        // registered class name.
        CanvasTest::SetUp();
        rep = show<TRep>({shape(kRepFrame, "THXWFreeTransformRep")});
        host->canvasLayer = Weak<UXLayer>(icc->canvas()->canvasLayer());
        // The target is made once rep and host both exist. It holds them weakly; the fixture's Ref
        // keeps the host alive.
        rep->target = H::makeWithFreeTransformableRep_handler(rep, host.get());
        // Parent and transform are noted before any finger touches the rep; they are what
        // expectPutBack compares with after a pinch.
        layerParent = rep->layer()->superlayer();
        layerTransform = rep->layer()->affineTransform();
        commit();
    }
    void TearDown() override {
        // The controller is taken down before the canvas, while the layers and views it may still
        // refer to exist.
        host->controller->teardown();
        CanvasTest::TearDown();
    }
    Ref<RVDInteractiveCanvasController> makeController() override { return TTextbookController::make(); }
    // The static cast holds because makeController supplies this class for the whole fixture.
    TTextbookController* controller() const { return static_cast<TTextbookController*>(icc.get()); }
    HXWFreeTransformGestureRecognizer* recognizer() const {
        return dynamic_cast<HXWFreeTransformGestureRecognizer*>(icc->gestureDispatcher()->gestureRecognizerWithKind(RVDFreeTransform));
    }
    // Two fingers across the centre, spread from one span to another, held there.
    void down(GFFloat span) {
        // A span of 60 puts the fingers at x 120 and 180, both level with the centre, so nothing
        // moves vertically in these tests.
        left = touch->touchDown({kCentre.x - span / 2, kCentre.y});
        right = touch->touchDown({kCentre.x + span / 2, kCentre.y});
    }
    // Moves both fingers in equal steps and leaves them down. From 60 to 160 in four steps the
    // spans are 85, 110, 135 and 160; the starting span is not sent again.
    void spread(GFFloat from, GFFloat to, int steps = 4) {
        for (int i = 1; i <= steps; ++i) {
            const GFFloat span = from + (to - from) * GFFloat(i) / GFFloat(steps);
            // Lets a little time pass before each step, so the moves arrive as separate events.
            touch->wait(0.02);
            touch->touchMove(left, {kCentre.x - span / 2, kCentre.y});
            touch->touchMove(right, {kCentre.x + span / 2, kCentre.y});
        }
    }
    void up() {
        touch->touchUp(left);
        touch->touchUp(right);
    }
    // A whole pinch, then time for any spring-back.
    void pinch(GFFloat from, GFFloat to) {
        down(from);
        spread(from, to);
        up();
        // One second is enough for the spring-back to end and run its completion, so the state can
        // be checked right after the call.
        OBTestPump::runFor(1.0);
    }
    // Checks each thing a pinch borrows: the controller's delegate, layer and recognizer, the rep
    // layer's parent and transform, and user interaction. It holds after a refused pinch as well,
    // since nothing should then have been taken.
    void expectPutBack(const std::string& what) {
        EXPECT_FALSE(host->controller->isFreeTransformInProgress()) << what;
        EXPECT_FALSE(HXWFreeTransformController::isFreeTransformInProgressAnywhere()) << what;
        EXPECT_FALSE(host->controller->delegateObject()) << what << ": the controller is free for the next rep";
        EXPECT_FALSE(host->controller->targetLayer()) << what;
        EXPECT_FALSE(host->controller->transformGR()) << what;
        EXPECT_TRUE(GFAffineTransformEqualToTransform(rep->layer()->affineTransform(), layerTransform)) << what;
        EXPECT_EQ(rep->layer()->superlayer(), layerParent) << what << ": out of the wrapper";
        // Interaction must be open again both for the application and for the window, or the next
        // case's touches would not get through.
        EXPECT_FALSE(isIgnoringInteractionEvents()) << what;
        EXPECT_TRUE(window->isUserInteractionEnabled()) << what;
    }
    // Clears the logs and nothing else: flags set on the rep or the canvas controller, and an
    // animation controller already created, carry over to the next case.
    void reset() {
        host->log.clear();
        rep->log.clear();
    }

    Ref<THost> host = adopt(new THost());
    // The pointer is for convenience and owns nothing; it is set in SetUp from the rep shown on
    // the canvas.
    TRep* rep = nullptr;
    UXLayer* layerParent = nullptr;
    GFAffineTransform layerTransform = GFAffineTransformIdentity;
    size_t left = 0, right = 0;
};

TEST_F(HXWFreeTransformableRepGestureTargetHandlerTest, ACompactCanvasTakesNoPinchUnlessTheRepOverridesIt) {
    struct Case {
        const char* name;
        bool compactWidth, compactHeight, override, taken;
    } cases[] = {{"regular", false, false, false, true},
                 {"compact width", true, false, false, false},
                 {"compact height", false, true, false, false},
                 {"compact both", true, true, false, false},
                 {"compact width, overridden", true, false, true, true}};
    for (const Case& c : cases) {
        reset();
        controller()->compactWidth = c.compactWidth;
        controller()->compactHeight = c.compactHeight;
        rep->interactionOverride = c.override;
        EXPECT_EQ(rep->target->interactionEnabled(), c.taken) << c.name;
        // The span grows from 60 to 160, a factor of about 2.67 and well past 1.25, so a pinch
        // that is taken has to end in a presentation.
        pinch(60, 160);
        EXPECT_EQ(host->count("begin"), c.taken ? 1u : 0u) << c.name;
        EXPECT_EQ(host->count("present"), c.taken ? 1u : 0u) << c.name << ": past 1.25 it opens";
        expectPutBack(c.name);
    }
}

TEST_F(HXWFreeTransformableRepGestureTargetHandlerTest, OpeningClosingAndBouncingFollowTheRep) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        bool expanded, meets;
        GFFloat from, to;
        bool taken;
        // Stays 0 in the refused cases, where the threshold is not compared.
        double threshold;
        const char* outcome;  // what the host hears on release
    } cases[] = {
        {"a widget that may open, pinched out past 1.25", false, true, 60, 160, true, 1.25, "present"},
        {"a widget that may open, pinched out a little", false, true, 60, 70, true, 1.25, "cancel"},
        {"a widget on the page, pinched in", false, true, 160, 60, false, 0, ""},
        {"a widget that may not open, pinched out", false, false, 60, 160, true, inf, "cancel"},
        {"a widget that may not open, pinched in", false, false, 160, 60, false, 0, ""},
        {"an expanded widget, pinched in past 0.75", true, true, 120, 40, true, 0.75, "present"},
        {"an expanded widget, pinched in a little", true, true, 120, 110, true, 0.75, "cancel"},
        {"an expanded widget, pinched out", true, true, 60, 160, false, 0, ""},
    };
    for (const Case& c : cases) {
        reset();
        rep->expanded = c.expanded;
        rep->meets = c.meets;
        double threshold = 0;
        bool rubberbanded = false;
        double scale = 0;
        down(c.from);
        spread(c.from, c.to);
        // These values are read while the fingers are still down, because the release ends the
        // transform and unbinds the controller. For a refused pinch they keep their zero values.
        if (host->controller->isFreeTransformInProgress()) {
            threshold = host->controller->scaleThreshold();
            rubberbanded = host->controller->bounceUpOnly();
            scale = recognizer()->scale();
        }
        up();
        OBTestPump::runFor(1.0);
        EXPECT_EQ(host->count("begin"), c.taken ? 1u : 0u) << c.name;
        // For a released pinch the finger spans decide the outcome: 70 / 60 is about 1.17 and
        // cancels below 1.25, 40 / 120 is about 0.33 and commits below 0.75, and 110 / 120 is
        // about 0.92 and cancels.
        if (c.taken) {
            EXPECT_EQ(threshold, c.threshold) << c.name;
            EXPECT_EQ(host->count(c.outcome), 1u) << c.name;
            // The rep hears the same three messages whether the pinch commits or not; just the
            // last one differs.
            const std::vector<std::string> told{"will-begin", "did-end",
                                                std::string(c.outcome) == "present" ? "passed" : "not-passed"};
            EXPECT_EQ(rep->log, told) << c.name;
        }
        // The expanded cases in the table all have meets set, so testing meets alone is enough to
        // pick out the widget that may not open.
        EXPECT_EQ(rubberbanded, c.taken && !c.meets) << c.name;
        if (rubberbanded) {
            // From 60 to 160 the expected scale is 1 + 0.25 * ln(2.667), about 1.245, where the
            // fingers alone would give 2.67.
            EXPECT_NEAR(scale, 1 + 0.25 * std::log(double(c.to) / c.from), 1e-5) << c.name << ": the scale grows logarithmically";
        }
        expectPutBack(c.name);
    }
}

TEST_F(HXWFreeTransformableRepGestureTargetHandlerTest, AnExpandedZoomableCanvasClosesOnlyWhenZoomedAllTheWayOut) {
    rep->expanded = true;
    icc->setAllowsPinchZoom(true);
    struct Case {
        double viewScale;
        bool allowed;
    } cases[] = {{1.0, true}, {1.0099, true}, {1.0101, false}, {1.5, false}};
    // The cases sit on both sides of the 0.01 tolerance around a minimum scale of 1: 1.0099 is
    // just inside and 1.0101 just outside.
    for (const Case& c : cases) {
        icc->setViewScale(GFFloat(c.viewScale));
        EXPECT_EQ(rep->target->freeTransformControllerShouldAllowPinchDown(host->controller.get()), c.allowed) << c.viewScale;
        // An expanded rep refuses to grow at any zoom, so this expectation does not depend on the
        // case.
        EXPECT_FALSE(rep->target->freeTransformControllerShouldAllowPinchUp(host->controller.get())) << c.viewScale;
    }
    // The view scale is still 1.5 from the last case, which was refused with zooming on. The yes
    // below therefore comes from switching zooming off.
    icc->setAllowsPinchZoom(false);
    EXPECT_TRUE(rep->target->freeTransformControllerShouldAllowPinchDown(host->controller.get())) << "no zoom: always";
}

TEST_F(HXWFreeTransformableRepGestureTargetHandlerTest, FingersWithinFourteenPointsOfTheRepStartIt) {
    struct Case {
        GFFloat outside;
        bool taken;
    } cases[] = {{0, true}, {10, true}, {13.5, true}, {15, false}, {30, false}};
    for (const Case& c : cases) {
        reset();
        // Places each finger the given distance beyond the rep's side edges. At 13.5 the span is
        // 127 and the fingers land at 86.5 and 213.5, inside 86 to 214; at 15 they land at 85 and
        // 215, outside.
        const GFFloat span = kRepFrame.size.width + 2 * c.outside;
        pinch(span, span * 2);
        EXPECT_EQ(host->count("begin"), c.taken ? 1u : 0u) << c.outside << " points outside";
        expectPutBack("slop");
    }
}

TEST_F(HXWFreeTransformableRepGestureTargetHandlerTest, ACancelledPinchPutsTheRepBackAtOnceWithoutASpringBack) {
    down(60);
    // The fingers reach a factor of about 1.67, past the opening threshold, so the cancel that
    // follows has to win over a scale that would have committed.
    spread(60, 100);
    ASSERT_TRUE(host->controller->isFreeTransformInProgress());
    recognizer()->cancel();
    // Checked without running the loop first: a cancelled pinch has to be finished, including its
    // post-animation message, before cancel() returns.
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin", "cancel", "post-cancel"}));
    EXPECT_FALSE(rep->animation) << "no spring-back animation";
    expectPutBack("cancelled");
    // The fingers are still down after the cancel, so their release arrives late. The controller
    // no longer has this target as its delegate, and such an update must not run it again.
    up();
    OBTestPump::runFor(1.0);
    EXPECT_EQ(host->count("begin"), 1u) << "lifting the fingers after the end starts nothing";
}

TEST_F(HXWFreeTransformableRepGestureTargetHandlerTest, AReleasedPinchBelowTheThresholdSpringsBackWithTheRepsAnimation) {
    // The span goes from 60 to 70, a factor of about 1.17, so the release falls short of 1.25 and
    // takes the spring-back path.
    down(60);
    spread(60, 70);
    up();
    // Looked at straight after the release, while the spring-back is still under way. The rep
    // creates the animation controller on demand, so its existence shows that the target asked for
    // it.
    ASSERT_TRUE(rep->animation) << "the rep's animation controller plays the spring-back";
    EXPECT_EQ(rep->animation->source(), rep);
    EXPECT_EQ(rep->animation->destination(), rep);
    EXPECT_EQ(rep->animation->hostLayer(), icc->canvas()->canvasLayer());
    EXPECT_TRUE(rep->animation->overshoot()) << "a rep on the page overshoots";
    // The host has heard "cancel" by now, but the second message must wait for the animation's
    // completion.
    EXPECT_EQ(host->count("post-cancel"), 0u) << "not before the animation ends";
    OBTestPump::runFor(1.0);
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin", "cancel", "post-cancel"}));
    expectPutBack("sprung back");
}

TEST_F(HXWFreeTransformableRepGestureTargetHandlerTest, AScaleThatIsNotANumberEndsThePinchAsASpringBack) {
    // The two values fail differently in a plain comparison: NaN compares false with any
    // threshold, while infinity is greater than 1.25 and would count as passed. Both have to end
    // as a cancel.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        reset();
        down(60);
        spread(60, 100);
        ASSERT_TRUE(host->controller->isFreeTransformInProgress()) << bad;
        // Past the threshold, but what the release reads is not a number.
        recognizer()->setScale(bad);
        // The second round starts from the same fixture, so it also shows that the NaN left
        // nothing in the recognizer or controller to stop a new pinch.
        up();
        OBTestPump::runFor(1.0);
        EXPECT_EQ(host->count("present"), 0u) << bad;
        EXPECT_EQ(host->count("cancel"), 1u) << bad;
        EXPECT_EQ(host->count("post-cancel"), 1u) << bad;
        expectPutBack("not finite");
    }
}

TEST_F(HXWFreeTransformableRepGestureTargetHandlerTest, AHandlerThatAdoptsItsProtocolInTheRuntimeOnlyIsAskedByName) {
    Ref<TRuntimeHost> runtime = adopt(new TRuntimeHost());
    runtime->canvasLayer = Weak<UXLayer>(icc->canvas()->canvasLayer());
    // Replacing the target drops the one bound to the fixture's host, so from here the rep's
    // gestures go to the runtime host alone.
    rep->target = H::makeWithFreeTransformableRep_handler(rep, runtime.get());
    // Already travels the route by name: the cast to the C++ interface fails and the controller
    // comes from the exposed selector.
    EXPECT_EQ(rep->target->ftc(), runtime->controller.get());
    pinch(60, 160);
    pinch(60, 70);
    // One committed and one cancelled pinch. The optional post-animation message is missing from
    // the log because this host does not expose it, and leaving it out must not stop the
    // controller from being released.
    EXPECT_EQ(runtime->log, (std::vector<std::string>{"begin", "present", "begin", "cancel"}));
    EXPECT_FALSE(runtime->controller->isFreeTransformInProgress());
    EXPECT_FALSE(runtime->controller->delegateObject());
    EXPECT_TRUE(host->log.empty()) << "the first host is no longer asked";
}

}  // namespace
