/*
 * Presses a simulated finger on a rep shown on a test canvas and checks what the gesture handler
 * does with it. The rep passes each gesture it is offered to the handler it holds. The handler
 * reports press changes back to the rep, which records them, and sends finished presses to the
 * press handler, which records their points. The tests compare these two records with the
 * handler's own state and the animations on the rep's layer. Since an action may wait for an
 * animation, the event loop is run for a while before most counts are read.
 */
#include "HXWPressableRepGestureTargetHandler.h"

#include "app/textbook/widgets/UXLayer+HXAdditions.h"
#include "app/textbook/widgets/reps/HXWCanvasTesting.h"
#include "app/textbook/widgets/reps/HXWPressableRep.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDShapeRep.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXScrollView.h"

#include <gtest/gtest.h>

using namespace hxwtest;

namespace {

// A widget's rep that sinks under a finger: every press-state change is recorded.
class TPressRep : public RVDShapeRep, public HXWPressableRep, public RVDGestureTarget {
public:
    // Null until showWidget has made one, and the rep declines every gesture until then.
    Ref<HXWPressableRepGestureTargetHandler> handler;
    // The whole history is kept, not just the current state, so a test can also see a change that
    // was reported twice or not at all.
    std::vector<bool> handling;
    // The rep hands these out anew at each question, so a test can change them between two presses
    // on the same rep.
    bool animates = true, recoils = true;
    bool wantsPressAnimation() override { return animates; }
    bool wantsPressAction() override { return true; }
    bool wantsRecoilAnimation() { return recoils; }
    bool shouldRecognizePressOnRep(OBObject*) override { return true; }
    UXLayer* pressableAnimationLayer() override { return layer(); }
    UXLayer* pressableAnimationShadowLayer() override { return nullptr; }
    GFRect pressableNaturalBounds() { return naturalBounds(); }
    // The last recorded change is the current state: {true, false} reads as not pressed, and so
    // does an empty history.
    bool handlingPress() override { return !handling.empty() && handling.back(); }
    void setHandlingPress(bool pressing) override { handling.push_back(pressing); }
    bool canHandleGesture(RVDGesture* g) override { return handler && handler->canHandleGesture(g); }
    bool handleGesture(RVDGesture* g) override { return handler && handler->handleGesture(g); }
    static void obRegister(OBRegistry& r) {
        using C = TPressRep;
        // The canvas makes this rep from its registered name, and a selector finds a method only
        // through this table. That matters most for wantsRecoilAnimation and
        // pressableNaturalBounds, which override nothing in C++.
        r.def<C, RVDShapeRep>("THXWPressRep")
            .factory([] { return Ref<OBObject>(adopt(new TPressRep())); })
            .adopts(HXWPressableRepProtocol)
            .adopts("RVDGestureTarget")
            .exposed("wantsPressAnimation", &C::wantsPressAnimation)
            .exposed("wantsPressAction", &C::wantsPressAction)
            .exposed("wantsRecoilAnimation", &C::wantsRecoilAnimation)
            .exposed("shouldRecognizePressOnRep:", &C::shouldRecognizePressOnRep)
            .exposed("pressableAnimationLayer", &C::pressableAnimationLayer)
            .exposed("pressableAnimationShadowLayer", &C::pressableAnimationShadowLayer)
            .exposed("pressableNaturalBounds", &C::pressableNaturalBounds)
            .exposed("handlingPress", &C::handlingPress)
            .exposed("setHandlingPress:", &C::setHandlingPress)
            .exposed("canHandleGesture:", &C::canHandleGesture)
            .exposed("handleGesture:", &C::handleGesture);
    }
};

// The press handler: what the textbook canvas controller would act on.
class TPressHandler : public OBObject, public HXWPressableRepPressHandler {
public:
    // One entry for each action run, so the size counts actions and the entries tell where they
    // were reported.
    std::vector<GFPoint> presses;
    void pressableRepWasPressed_atPoint(OBObject*, GFPoint point) override { presses.push_back(point); }
    static void obRegister(OBRegistry& r) {
        r.def<TPressHandler, OBObject>("THXWPressHandler")
            .adopts(HXWPressableRepPressHandlerProtocol)
            .exposed("pressableRepWasPressed:atPoint:", &TPressHandler::pressableRepWasPressed_atPoint);
    }
};

// The canvas's widget host, as far as the handler asks it.
class TWidgetHost : public OBObject {
public:
    // Both permissions start out granted, and a test withdraws them one at a time.
    bool allowOnPage = true, allowAutoplay = true;
    bool widgetHostingAllowInteractionOnPageForRep(OBObject*) { return allowOnPage; }
    bool widgetHostingAllowAutoplayForRep(OBObject*) { return allowAutoplay; }
    static void obRegister(OBRegistry& r) {
        // The protocol name is what makes this object count as a host: hxw_widgetHost returns the
        // controller's delegate only when it conforms to "HXWWidgetHost".
        r.def<TWidgetHost, OBObject>("THXWWidgetHost")
            .adopts("HXWWidgetHost")
            .exposed("widgetHostingAllowInteractionOnPageForRep:", &TWidgetHost::widgetHostingAllowInteractionOnPageForRep)
            .exposed("widgetHostingAllowAutoplayForRep:", &TWidgetHost::widgetHostingAllowAutoplayForRep);
    }
};

// Sets up a canvas with one pressable widget, a finger to press it and a recorder for the
// resulting actions. A test calls showWidget before it uses kInside or kOutside, because those
// depend on where the canvas ended up in the window.
class HXWPressableRepGestureTargetHandlerTest : public CanvasTest {
protected:
    // The widget covers x from 100 to 200 and y from 100 to 180. Its centre is therefore (150,
    // 140), the inside point, while (300, 250) misses it on both axes but still lies on a 400 by
    // 300 canvas.
    static constexpr GFRect kWidget{{100, 100}, {100, 80}};
    static constexpr GFPoint kInsideOnCanvas{150, 140}, kOutsideOnCanvas{300, 250};

    void SetUp() override {
        // The registry is shared by all tests in the process, so the classes are registered by the
        // first SetUp only. A static local runs its initialiser once.
        static const bool once = [] {
            TPressRep::obRegister(OBRegistry::shared());
            TPressHandler::obRegister(OBRegistry::shared());
            TWidgetHost::obRegister(OBRegistry::shared());
            return true;
        }();
        (void)once;
        CanvasTest::SetUp();
        presses = adopt(new TPressHandler());
        // As on the document view: a press on the canvas is recognised while the scroll view pans.
        RVDGestureDispatcher* dispatcher = icc->gestureDispatcher();
        dispatcher->allowSimultaneousRecognitionByRecognizers(
            {dispatcher->gestureRecognizerWithKind(RVWPImmediatePress), icc->scrollView()->panGestureRecognizer()});
    }
    // Shows a fresh rep and gives it a handler of its own. The points are converted after the
    // canvas is shown, as its size and insets decide where they fall. The result is null when no
    // rep of this class came up, so callers assert on it first.
    TPressRep* showWidget(GFSize canvasSize = {400, 300}) {
        TPressRep* rep = show<TPressRep>({shape(kWidget, "THXWPressRep")}, canvasSize);
        kInside = windowPoint(kInsideOnCanvas);
        kOutside = windowPoint(kOutsideOnCanvas);
        if (rep) rep->handler = HXWPressableRepGestureTargetHandler::makeWithPressableRep_pressHandler(rep, presses.get());
        return rep;
    }
    // A finger down, held until the immediate press has begun (a scroll view holds its touches back a moment).
    size_t press(GFPoint at) {
        // The finger's number is returned so that later moves and the release refer to the same
        // touch.
        const size_t finger = touch->touchDown(at);
        touch->wait(0.25);
        return finger;
    }
    // Lets the release animation finish and its completion run.
    static void settle() { OBTestPump::runFor(0.5); }

    // Where the window shows a point of the canvas (the scroll view's insets move it).
    GFPoint windowPoint(GFPoint unscaled) const {
        // Two steps: from unscaled canvas units to the view's bounds, then from the view to the
        // window, which the null target stands for.
        return icc->canvasView()->convertPoint_toView(icc->convertUnscaledToBoundsPoint(unscaled), nullptr);
    }

    // The fixture holds a reference for the whole test, and the handler is given the bare pointer.
    Ref<TPressHandler> presses;
    // In window coordinates, as the touches need them, and zero until showWidget fills them in.
    GFPoint kInside{}, kOutside{};
};

}  // namespace

// Follows one finger down, off, back on and up. Two states must be kept apart: isPressed lasts as
// long as the finger is down, while isPressableAtPoint also needs it to be over the widget.
TEST_F(HXWPressableRepGestureTargetHandlerTest, SlidingOffRelaxesSlidingBackPressesAndAReleaseInsideActsOnce) {
    TPressRep* rep = showWidget();
    ASSERT_TRUE(rep);
    icc->scrollView()->setScrollEnabled(false);  // a drag here moves the finger, not the canvas
    const size_t finger = press(kInside);
    EXPECT_TRUE(rep->handler->isPressed());
    EXPECT_TRUE(rep->handler->isPressableAtPoint());
    EXPECT_EQ(rep->handling, std::vector<bool>{true});
    // The press point is the centre of the animated layer, where its superlayer sees it.
    const GFRect frame = rep->layer()->frame();
    // A layer's frame is given in its superlayer's coordinates, so its middle can be compared with
    // the press point directly.
    EXPECT_EQ(rep->handler->pressPoint(), (GFPoint{GFRectGetMidX(frame), GFRectGetMidY(frame)}));
    // The layer dips under the finger, relaxes as it slides off and springs back on release.
    auto animating = [&](std::string_view key) { return rep->layer()->animationForKey(key) != nullptr; };
    EXPECT_TRUE(animating(kHXPressAnimationKey));

    touch->touchMove(finger, kOutside);
    EXPECT_FALSE(rep->handler->isPressableAtPoint()) << "slid off: relaxed";
    // Still pressed although relaxed, which is what lets the finger slide back and press again
    // without a new touch.
    EXPECT_TRUE(rep->handler->isPressed());
    EXPECT_TRUE(animating(kHXRelaxAnimationKey));
    // The dip has to be gone by now, or two animations would pull at the same layer.
    EXPECT_FALSE(animating(kHXPressAnimationKey));
    touch->touchMove(finger, kInside);
    EXPECT_TRUE(rep->handler->isPressableAtPoint()) << "slid back: pressed again";
    EXPECT_TRUE(animating(kHXPressAnimationKey));
    touch->touchUp(finger);
    // The press ends with the touch itself, and only the action is put off until the recoil is
    // done.
    EXPECT_FALSE(rep->handler->isPressed());
    EXPECT_TRUE(animating(kHXRecoilAnimationKey));
    EXPECT_TRUE(presses->presses.empty()) << "the action waits for the recoil to end";
    settle();
    ASSERT_EQ(presses->presses.size(), 1u);
    // The point can still be read from the handler after the release, and it is the one handed to
    // the press handler.
    EXPECT_EQ(presses->presses[0], rep->handler->pressPoint());
    EXPECT_FALSE(rep->handler->isPressableAtPoint());
    // Sliding off and back changed only the layer's look: the rep heard of one press and one end,
    // not of two of each.
    EXPECT_EQ(rep->handling, (std::vector<bool>{true, false}));
}

// A press can end without an action in two ways: the scroll view takes the touch over, or the
// finger lifts away from the widget. In both the rep must be told that the press is over.
TEST_F(HXWPressableRepGestureTargetHandlerTest, ReleasingOutsideOrAScrollDragRunsNoAction) {
    struct Case {
        const char* name;
        bool scroll;
    } cases[] = {{"the scroll view drags the canvas", true}, {"released outside", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by both rounds, whereas each round gets a new rep and handler.
        presses->presses.clear();
        // Only a canvas taller than its view scrolls.
        TPressRep* rep = showWidget({400, c.scroll ? 2000.0 : 300.0});
        ASSERT_TRUE(rep);
        if (c.scroll) {
            // Pressed first, then dragged: the scroll view takes the drag over from the press.
            const double start = icc->scrollView()->contentOffset().y;
            const size_t finger = press(kInside);
            // Ten steps of 12 points move the finger up by 120 in all. The short waits spread this
            // over time, so it arrives as a drag and not as one jump.
            for (int step = 1; step <= 10; ++step) {
                touch->touchMove(finger, {kInside.x, kInside.y - 12 * step});
                touch->wait(0.02);
            }
            touch->touchUp(finger);
            EXPECT_GT(icc->scrollView()->contentOffset().y, start) << "the drag scrolled the canvas";
        } else {
            icc->scrollView()->setScrollEnabled(false);
            const size_t finger = press(kInside);
            touch->touchMove(finger, kOutside);
            touch->touchUp(finger);
        }
        // Gives an action held back by an animation the time to arrive, so that the empty list
        // below proves something.
        settle();
        EXPECT_TRUE(presses->presses.empty());
        EXPECT_FALSE(rep->handler->isPressed());
        // Calling back() on an empty vector is undefined, so this check stops the test first. It
        // also shows that the press had really begun.
        ASSERT_FALSE(rep->handling.empty());
        EXPECT_FALSE(rep->handling.back()) << "the rep no longer shows a press";
        // Both rounds use the same controller: the first leaves it scrolled and the second leaves
        // scrolling off.
        icc->setContentOffset({0, 0});
        icc->scrollView()->setScrollEnabled(true);
    }
}

// Covers the two ways to an action without a recoil after a real touch: a rep that wants no
// animation, and a gesture made up by the handler.
TEST_F(HXWPressableRepGestureTargetHandlerTest, ARepWithoutTheAnimationActsAtOnceAndASpoofedTapActsToo) {
    TPressRep* rep = showWidget();
    ASSERT_TRUE(rep);
    // Must be set before the finger goes down, so that the whole press runs without animation.
    rep->animates = false;
    const size_t finger = press(kInside);
    touch->touchUp(finger);
    // Read without settling on purpose, since the action has to have run by the time the touch is
    // up.
    EXPECT_EQ(presses->presses.size(), 1u) << "no animation to wait for";

    rep->animates = true;
    // No finger is involved here, but the animation is on again, so this action is counted only
    // after settling: one from before plus this one makes two.
    rep->handler->spoofGesture();
    settle();
    EXPECT_EQ(presses->presses.size(), 2u);
}

// Offers single gestures to the handler directly, without touches, to see which kinds it takes in
// each of its two modes.
TEST_F(HXWPressableRepGestureTargetHandlerTest, OnlyTheImmediatePressOrWhenAskedTheDoubleTapIsTaken) {
    TPressRep* rep = showWidget();
    ASSERT_TRUE(rep);
    Ref<HXWPressableRepGestureTargetHandler> handler = rep->handler;
    // The modes exclude each other: with the double tap asked for, the immediate press that was
    // taken in the first row is declined in the last.
    struct Case {
        std::string_view kind;
        bool onDoubleTap, handleable;
    } cases[] = {{RVWPImmediatePress, false, true}, {RVWPImmediateDoubleTap, false, false},
                 {RVDShortTap, false, false},       {RVWPImmediateDoubleTap, true, true},
                 {RVWPImmediatePress, true, false}};
    for (const Case& c : cases) {
        handler->setHandlePressOnDoubleTap(c.onDoubleTap);
        Ref<RVDGesture> g = RVDGesture::makeWithKind(std::string(c.kind));
        // The kind alone decides here, as the gesture has not been given a state yet.
        EXPECT_EQ(handler->p_gestureIsHandleable(g.get()), c.handleable) << c.kind << " " << c.onDoubleTap;
        g->setGestureState(RVDGestureStateBegan);
        EXPECT_EQ(handler->handleGesture(g.get()), c.handleable) << "a gesture not taken is declined";
        // Ends whatever the began state started, so that no press is carried over into the next
        // row.
        g->setGestureState(RVDGestureStateCancelled);
        handler->handleGesture(g.get());
    }
    // Without a host, interaction and autoplay are allowed on the page.
    EXPECT_TRUE(handler->p_isPageInteractionMode());
    EXPECT_FALSE(handler->widgetInteractionDisabledOnPage());
    EXPECT_TRUE(handler->widgetInteractionAllowAutoplay());
    EXPECT_TRUE(handler->widgetInteractionEnabled());
    // A rep that is gone is never messaged.
    Ref<HXWPressableRepGestureTargetHandler> orphan =
        HXWPressableRepGestureTargetHandler::makeWithPressableRep_pressHandler(nullptr, presses.get());
    // The press handler is there but the rep is not, and this must neither crash nor report a
    // press.
    orphan->spoofGesture();
    settle();
    EXPECT_TRUE(presses->presses.empty());
}

// With the flag set, the handler works only where the host forbids interaction on the page, so
// that a tap there still does something.
TEST_F(HXWPressableRepGestureTargetHandlerTest, AHandlerForPagesWithoutInteractionTakesTapsOnlyWhereTheHostForbidsIt) {
    TPressRep* rep = showWidget();
    ASSERT_TRUE(rep);
    Ref<TWidgetHost> host = adopt(new TWidgetHost());
    // The handler's answers about interaction now come from this host and no longer from the
    // defaults for a canvas without one.
    icc->setDelegate(host.get());
    rep->handler->setEnabledOnlyIfWidgetInteractionDisabledOnPage(true);
    // The last two rows differ only in autoplay and both take the tap, so autoplay has no say in
    // it.
    struct Case {
        bool allowOnPage, allowAutoplay, takesTap;
    } cases[] = {{true, true, false}, {false, true, true}, {false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowOnPage ? "interaction on the page" : "no interaction on the page");
        // The host changes its answer while rep and handler stay the same, so the handler has to
        // ask again for each press.
        host->allowOnPage = c.allowOnPage;
        host->allowAutoplay = c.allowAutoplay;
        EXPECT_EQ(rep->handler->widgetInteractionDisabledOnPage(), !c.allowOnPage);
        EXPECT_EQ(rep->handler->widgetInteractionEnabled(), c.allowOnPage);
        EXPECT_EQ(rep->handler->widgetInteractionAllowAutoplay(), c.allowAutoplay);
        presses->presses.clear();
        const size_t finger = press(kInside);
        touch->touchUp(finger);
        settle();
        EXPECT_EQ(presses->presses.size(), c.takesTap ? 1u : 0u) << "the widget's own controls get it otherwise";
    }
    // The host belongs to this test while the controller belongs to the fixture, so the link is
    // cut before the host goes.
    icc->setDelegate(nullptr);
}
