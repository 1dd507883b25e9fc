#include "RVDInteractiveCanvasController.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDTilingHostingLayer.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasTesting.h"
#include "platform/frameworks/rvreading/canvas/RVDFreeTransformGestureRecognizer.h"
#include "platform/frameworks/rvreading/canvas/RVDShapeRep.h"
#include "platform/frameworks/rvreading/canvas/RVDTapGestureRecognizer.h"
#include "platform/frameworks/rvreading/layout/RVDShapeLayout.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBValidationRows.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <cmath>
#include <thread>

namespace {

std::vector<std::pair<std::string, int64_t>>& received() {
    static std::vector<std::pair<std::string, int64_t>> list;
    return list;
}

// A shape whose rep takes taps and presses, recording each state it gets.
class TTargetShapeInfo : public RVDShapeInfo {
public:
    TTargetShapeInfo(RVPObjectContext* c, Ref<RVDInfoGeometry> g, Ref<RVDShapeStyle> s, Ref<RVDPathSource> p)
        : RVDShapeInfo(c, std::move(g), std::move(s), std::move(p)) {}
    OBClass* impl_repClass() { return obClassNamed("TTargetRep"); }
};

class TTargetRep : public RVDShapeRep, public RVDGestureTarget {
public:
    bool canHandleGesture(RVDGesture* g) override {
        if (g->gestureKind() == RVWPImmediatePress) return takesImmediatePresses;
        return g->gestureKind() != RVDShortTap || takesShortTaps;
    }
    bool handleGesture(RVDGesture* g) override {
        received().push_back({g->gestureKind(), g->gestureState()});
        recognizer = g->gestureRecognizer();
        return true;
    }
    static inline UXGestureRecognizer* recognizer = nullptr;
    void willBeginHandlingGesture(RVDGesture* g) override { received().push_back({"will " + g->gestureKind(), g->gestureState()}); }
    // The canvas's word of the view moving and of the screen's scale.
    void viewScrollWillChange() { received().push_back({"scroll will change", 0}); }
    void viewScrollingEnded() { received().push_back({"scrolling ended", 0}); }
    void screenScaleDidChange() { received().push_back({"screen scale", 0}); }
    static inline bool takesShortTaps = true, takesImmediatePresses = false;
};

// A shape whose layout holds its validation until the gate opens, noting the thread it ran on.
class TGatedShapeInfo : public RVDShapeInfo {
public:
    TGatedShapeInfo(RVPObjectContext* c, Ref<RVDInfoGeometry> g, Ref<RVDShapeStyle> s, Ref<RVDPathSource> p)
        : RVDShapeInfo(c, std::move(g), std::move(s), std::move(p)) {}
    OBClass* impl_layoutClass() { return obClassNamed("TGatedLayout"); }
};

class TGatedLayout : public RVDShapeLayout {
public:
    void impl_validate() {
        thread = std::this_thread::get_id();
        entered = true;
        for (int i = 0; !gate && i < 5000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(gate) << "the gate was never opened";
        setGeometry(computeLayoutGeometry());
    }
    static inline std::atomic<bool> gate{true}, entered{false};
    static inline std::thread::id thread;
};

// Opens the gate from another thread a little later, while the main thread waits.
struct TGateOpener {
    TGateOpener() : thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        TGatedLayout::gate = true;
    }) {}
    ~TGateOpener() { thread.join(); }
    std::thread thread;
};

class TDelegate : public OBObject {
public:
    void canvasDidLayout(RVDCanvas*) { ++layouts; }
    void didLayoutOnThread(OBObject*) { ++threadedLayouts; }
    void didScroll(OBObject*) { ++scrolls; }
    void didStopScrolling(OBObject*) { ++stops; }
    int layouts = 0, threadedLayouts = 0, scrolls = 0, stops = 0;
};

// Hears the zoom notices in order, picks the settling scale and counts the clamps asked of it.
class TZoomDelegate : public OBObject {
public:
    void willZoom(OBObject*) { heard.push_back("will zoom"); }
    void isZooming(OBObject*, double scale) {
        if (heard.empty() || heard.back() != "zooming") heard.push_back("zooming");
        scales.push_back(scale);
    }
    void didZoom(OBObject*) { heard.push_back("did zoom"); }
    void willAnimate(OBObject*, double scale, double duration, GFPoint unscaledOffset) {
        heard.push_back("will animate");
        animateTo = scale;
        animateFor = duration;
        animateOffset = unscaledOffset;
    }
    void didAnimate(OBObject*) { heard.push_back("did animate"); }
    double adjust(OBObject*, double scale) { return settle > 0 ? settle : scale; }
    GFPoint clamp(OBObject*, GFPoint offset, double) {
        ++clamps;
        return offset;
    }
    // Zooming in stops at 1.5 on its way up; every other step goes to the proposed end.
    double detent(double proposed, bool greater) {
        detentsAsked.push_back({proposed, greater});
        return greater && proposed > 1.5 && viewScaleNow && viewScaleNow() < 1.5 - 0.01 ? 1.5 : proposed;
    }
    std::vector<std::pair<double, bool>> detentsAsked;
    std::function<double()> viewScaleNow;
    std::vector<std::string> heard;
    std::vector<double> scales;
    double settle = 0, animateTo = 0, animateFor = 0;
    GFPoint animateOffset{};
    int clamps = 0;
};

// A subclass with its own selection rule: it drops the flag bit 1 and goes on with the engine's step.
class TSelectionController : public RVAInteractiveCanvasController {
public:
    static Ref<TSelectionController> make() {
        Ref<TSelectionController> c = adopt(new TSelectionController());
        c->setUp();
        return c;
    }
    void impl_setSelection(OBObject* selection, OBObject* model, uint64_t flags) {
        ++overrides;
        impl_setSelection_onModel_withFlags(selection, model, flags & ~uint64_t(1));
    }
    int overrides = 0;
};

// Hears each selection change, with the flags the controller holds by then.
class TSelectionDelegate : public OBObject {
public:
    void selectionDidChange() { heard.push_back(icc ? icc->selectionFlags() : 0); }
    RVDInteractiveCanvasController* icc = nullptr;
    std::vector<uint64_t> heard;
};

// An editor that takes typing, and a view that may take the keyboard.
class TTypingEditor : public OBObject {
public:
    void insertText(const std::string&) {}
};
class TTypingView : public UXView {
public:
    bool impl_canBecome() { return true; }
};

// Counts the actions of a control.
class TActionCounter : public OBObject {
public:
    void fired(OBObject*) { ++count; }
    int count = 0;
    static void obRegister(OBRegistry& r) { r.def<TActionCounter, OBObject>("TRVDActionCounter").exposed("fired:", &TActionCounter::fired); }
};

void registerTestClasses() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TZoomDelegate, OBObject>("TZoomDelegate")
            .exposed("interactiveCanvasControllerWillZoom:", &TZoomDelegate::willZoom)
            .exposed("interactiveCanvasControllerIsZooming:viewScale:", &TZoomDelegate::isZooming)
            .exposed("interactiveCanvasControllerDidZoom:", &TZoomDelegate::didZoom)
            .exposed("interactiveCanvasController:willAnimateToViewScale:withDuration:unscaledContentOffset:", &TZoomDelegate::willAnimate)
            .exposed("interactiveCanvasControllerDidAnimateViewScale:", &TZoomDelegate::didAnimate)
            .exposed("interactiveCanvasController:adjustViewScale:", &TZoomDelegate::adjust)
            .exposed("interactiveCanvasController:clampContentOffset:forViewScale:", &TZoomDelegate::clamp)
            .exposed("nextCanvasViewScaleDetentForProposedViewScale:greater:", &TZoomDelegate::detent);
        r.def<TSelectionDelegate, OBObject>("TSelectionDelegate").exposed("selectionDidChange", &TSelectionDelegate::selectionDidChange);
        TActionCounter::obRegister(r);
        r.def<TTypingEditor, OBObject>("TTypingEditor").exposed("insertText:", &TTypingEditor::insertText);
        r.def<TTypingView, UXView>("TTypingView").dispatched("canBecomeFirstResponder", &TTypingView::impl_canBecome);
        r.def<TSelectionController, RVAInteractiveCanvasController>("TSelectionController")
            .dispatched("setSelection:onModel:withFlags:", &TSelectionController::impl_setSelection);
        r.def<TTargetShapeInfo, RVDShapeInfo>("TTargetShapeInfo").dispatched("repClass", &TTargetShapeInfo::impl_repClass);
        r.def<TTargetRep, RVDShapeRep>("TTargetRep")
            .factory([] { return Ref<OBObject>(make<TTargetRep>()); })
            .adopts("RVDGestureTarget")
            .exposed("viewScrollWillChange", &TTargetRep::viewScrollWillChange)
            .exposed("viewScrollingEnded", &TTargetRep::viewScrollingEnded)
            .exposed("screenScaleDidChange", &TTargetRep::screenScaleDidChange);
        r.def<TGatedShapeInfo, RVDShapeInfo>("TGatedShapeInfo").dispatched("layoutClass", &TGatedShapeInfo::impl_layoutClass);
        r.def<TGatedLayout, RVDShapeLayout>("TGatedLayout")
            .factory([] { return Ref<OBObject>(adopt(new TGatedLayout())); })
            .dispatched("validate", &TGatedLayout::impl_validate);
        r.def<TDelegate, OBObject>("TDelegate")
            .exposed("canvasDidLayout:", &TDelegate::canvasDidLayout)
            .exposed("interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread:", &TDelegate::didLayoutOnThread)
            .exposed("interactiveCanvasControllerDidScroll:", &TDelegate::didScroll)
            .exposed("interactiveCanvasControllerDidStopScrolling:", &TDelegate::didStopScrolling);
        return true;
    }();
    (void)once;
}

// A canvas controller with a two-finger recognizer of its own for the free-transform kind.
class TOwnPinchController : public RVDInteractiveCanvasController {
public:
    static Ref<TOwnPinchController> make() {
        Ref<TOwnPinchController> c = adopt(new TOwnPinchController());
        c->setUp();
        return c;
    }
    Ref<OBObject> ownPinch(RVDGestureDispatcher* dispatcher) {
        made = RVDFreeTransformGestureRecognizer::makeWithGestureDispatcher_gestureKind(dispatcher, std::string(RVDFreeTransform));
        return made;
    }
    Ref<UXGestureRecognizer> made;
    static void obRegister(OBRegistry& r) {
        r.def<TOwnPinchController, RVDInteractiveCanvasController>("TOwnPinchController")
            .dispatched("freeTransformGestureRecognizerForGestureDispatcher:", &TOwnPinchController::ownPinch);
    }

private:
    TOwnPinchController() = default;
};

class RVDInteractiveCanvasControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerTestClasses();
        received().clear();
        TTargetRep::takesShortTaps = true;
        TTargetRep::takesImmediatePresses = false;
        context = RVPObjectContext::make();
        window = makeVisibleWindow({300, 400});
        icc = RVAInteractiveCanvasController::make();
        icc->scrollView()->setFrame({{0, 0}, {300, 400}});
        window->addSubview(icc->scrollView());
        Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "S", nullptr, false);
        target = adopt(new TTargetShapeInfo(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({50, 50}, {100, 100}), style,
                                            RVDPathSource::pathSourceForShapeType_naturalSize(0, {100, 100})));
        page = RVDGroupInfo::makeWithContext_geometry(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {600, 1200}));
        page->addChildInfo(target);
        icc->setInfosToDisplay({page});
        OBTestPump::drain();
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    void TearDown() override {
        icc->teardown();
        UXToolkitTest::TearDown();
    }
    bool got(const std::string& kind, int64_t state) {
        return std::find(received().begin(), received().end(), std::make_pair(kind, state)) != received().end();
    }
    Ref<RVPObjectContext> context;
    Ref<UXWindow> window;
    Ref<RVAInteractiveCanvasController> icc;
    Ref<TTargetShapeInfo> target;
    Ref<RVDGroupInfo> page;
    Ref<UXTouchDriver> driver;
};

}  // namespace

TEST_F(RVDInteractiveCanvasControllerTest, TapsDoubleTapsAndPressesReachTheTargetUnderThemInTheirStates) {
    ASSERT_NE(icc->repForInfo(target.get()), nullptr);
    driver->tap({100, 100});
    driver->wait(0.5);  // past the wait for a second tap
    OBTestPump::drain();
    EXPECT_TRUE(got("will RVDShortTap", RVDGestureStateEnded));
    EXPECT_TRUE(got(std::string(RVDShortTap), RVDGestureStateEnded));

    received().clear();
    driver->wait(1);
    driver->tap({100, 100}, 2);
    OBTestPump::drain();
    EXPECT_TRUE(got(std::string(RVWPImmediateDoubleTap), RVDGestureStateEnded));

    received().clear();
    driver->wait(1);
    driver->longPress({100, 100}, 1.0);
    OBTestPump::drain();
    EXPECT_TRUE(got(std::string(RVWPLongPress), RVDGestureStateBegan));
    EXPECT_TRUE(got(std::string(RVWPLongPress), RVDGestureStateEnded));

    // A press cut off goes to the same target as cancelled.
    received().clear();
    driver->wait(1);
    size_t finger = driver->touchDown({100, 100});
    driver->wait(1.0);
    driver->touchCancel(finger);
    OBTestPump::drain();
    EXPECT_TRUE(got(std::string(RVWPLongPress), RVDGestureStateBegan));
    EXPECT_TRUE(got(std::string(RVWPLongPress), RVDGestureStateCancelled));

    // A rep that declines a kind leaves it to the controller; off every rep the controller takes taps.
    received().clear();
    TTargetRep::takesShortTaps = false;
    driver->wait(1);
    driver->tap({100, 100});
    driver->wait(1);
    driver->tap({250, 350});
    driver->wait(1);
    OBTestPump::drain();
    EXPECT_FALSE(got(std::string(RVDShortTap), RVDGestureStateEnded));
}

// A control a rep shows over the canvas gets its own taps: the canvas's taps and presses leave them alone, even
// over a rep that takes immediate presses. A disabled control is no control: the rep under it is tapped.
TEST_F(RVDInteractiveCanvasControllerTest, AControlOverTheCanvasGetsItsOwnTaps) {
    TTargetRep::takesImmediatePresses = true;
    Ref<TActionCounter> counter = adopt(new TActionCounter());
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
    const GFPoint centre = icc->canvasView()->convertPoint_fromView({100, 100}, window.get());
    button->setFrame({{centre.x - 20, centre.y - 20}, {40, 40}});
    button->addTarget_action_forControlEvents(counter.get(), obSel("fired:"), UXControlEventTouchUpInside);
    icc->canvasView()->addSubview(button.get());
    UXView* hit = window->hitTest_withEvent({100, 100}, nullptr);
    ASSERT_EQ(hit, button.get()) << (hit ? hit->obClass()->name() : "nothing");

    driver->tap({100, 100});
    driver->wait(0.5);
    OBTestPump::drain();
    EXPECT_EQ(counter->count, 1);
    EXPECT_TRUE(received().empty()) << received().front().first;

    button->setEnabled(false);
    driver->wait(1);
    driver->tap({100, 100});
    driver->wait(0.5);
    OBTestPump::drain();
    EXPECT_EQ(counter->count, 1);
    EXPECT_TRUE(got(std::string(RVWPImmediatePress), RVDGestureStateBegan));
    button->removeFromSuperview();
}

// A kind whose recognizer was taken out reaches its target only through the one standing in for it.
TEST_F(RVDInteractiveCanvasControllerTest, ARecognizerStandingInForARemovedKindIsTheOnlyOneDispatched) {
    RVDGestureDispatcher* gd = icc->gestureDispatcher();
    Ref<UXGestureRecognizer> engines(gd->gestureRecognizerWithKind(RVDShortTap));
    gd->removeGestureRecognizersWithKind(RVDShortTap);
    EXPECT_EQ(gd->gestureRecognizerWithKind(RVDShortTap), nullptr);
    EXPECT_EQ(engines->view(), nullptr);
    driver->tap({100, 100});
    driver->wait(0.5);
    OBTestPump::drain();
    EXPECT_FALSE(got(std::string(RVDShortTap), RVDGestureStateEnded));

    Ref<RVDTapGestureRecognizer> own = RVDTapGestureRecognizer::makeWithGestureDispatcher_gestureKind(gd, std::string(RVDShortTap));
    gd->addGestureRecognizer_forKind_toView(own.get(), std::string(RVDShortTap), icc->canvasView());
    EXPECT_EQ(gd->gestureRecognizerWithKind(RVDShortTap), own.get());
    EXPECT_EQ(gd->gestureKindOfRecognizer(own.get()), RVDShortTap);
    EXPECT_EQ(gd->gestureKindOfRecognizer(engines.get()), "") << "taken out: no longer the dispatcher's";
    driver->wait(1);
    driver->tap({100, 100});
    driver->wait(0.5);
    OBTestPump::drain();
    EXPECT_TRUE(got(std::string(RVDShortTap), RVDGestureStateEnded));
}

TEST_F(RVDInteractiveCanvasControllerTest, EveryKindReachesTheTargetInItsStatesAndFailuresComeAsState5) {
    using Seen = std::vector<std::pair<std::string, int64_t>>;
    auto seen = [](std::string_view kind) {
        Seen out;
        for (const auto& r : received())
            if (r.first == kind) out.push_back(r);
        return out;
    };
    auto one = [](std::string_view kind, std::vector<int64_t> states) {
        Seen out;
        for (int64_t s : states) out.push_back({std::string(kind), s});
        return out;
    };
    struct Case {
        const char* what;
        std::function<void(UXTouchDriver*)> act;
        std::vector<std::pair<std::string_view, std::vector<int64_t>>> expected;
    };
    const GFPoint at{100, 100};
    const std::vector<Case> cases = {
        {"tap", [&](UXTouchDriver* d) { d->tap(at); },
         {{RVWPImmediateSingleTap, {3}}, {RVDShortTap, {3}}, {RVDDelayedShortTap, {3}}, {RVWPImmediateDoubleTap, {}}}},
        {"double tap", [&](UXTouchDriver* d) { d->tap(at, 2); },
         {{RVWPImmediateDoubleTap, {3}}, {RVDShortTap, {5}}, {RVDDelayedShortTap, {5}}, {RVWPImmediateSingleTap, {3, 3}}}},
        {"tap and touch", [&](UXTouchDriver* d) {
             d->tap(at);
             d->wait(UXTouchDriver::tapGap);
             size_t f = d->touchDown(at);
             d->wait(0.3);
             d->touchUp(f);
         },
         {{RVWPTapAndTouch, {1, 3}}, {RVDDelayedShortTap, {5}}, {RVWPImmediateDoubleTap, {}}}},
        {"long press", [&](UXTouchDriver* d) { d->longPress(at, 1.0); },
         {{RVWPLongPress, {1, 3}}, {RVDShortTap, {}}, {RVWPHardPress, {}}}},
        {"hard press", [&](UXTouchDriver* d) {
             size_t f = d->pressFirmly(at);
             d->touchPress(f, UXTouch::maximumPossibleForceValue);
             d->touchUp(f);
         },
         {{RVWPHardPress, {1, 2, 3}}, {RVWPLongPress, {}}}},
        {"pinch", [&](UXTouchDriver* d) { d->pinch(at, 40, 80, 0.3, 3); },
         {{RVDFreeTransform, {1, 2, 2, 3}}}},
    };
    for (const Case& c : cases) {
        received().clear();
        driver->wait(1);
        c.act(driver.get());
        driver->wait(1);
        OBTestPump::drain();
        for (const auto& [kind, states] : c.expected) EXPECT_EQ(seen(kind), one(kind, states)) << c.what << ": " << kind;
    }

    // A target that takes immediate presses gets one from the finger's going down; the taps then wait in vain.
    TTargetRep::takesImmediatePresses = true;
    received().clear();
    driver->wait(1);
    driver->tap(at);
    driver->wait(1);
    EXPECT_EQ(seen(RVWPImmediatePress), one(RVWPImmediatePress, {1, 3}));
    EXPECT_EQ(seen(RVDShortTap), Seen{});

    // Kinds can be turned off and on again by name.
    TTargetRep::takesImmediatePresses = false;
    icc->gestureDispatcher()->disableNormalGestures();
    icc->gestureDispatcher()->enableGestureKinds({std::string(RVWPImmediateSingleTap)});
    received().clear();
    driver->wait(1);
    driver->tap(at);
    driver->wait(1);
    EXPECT_EQ(seen(RVWPImmediateSingleTap), one(RVWPImmediateSingleTap, {3}));
    EXPECT_EQ(seen(RVDShortTap), Seen{});
    ASSERT_NE(icc->gestureDispatcher()->gestureRecognizerWithKind(RVWPHardPress), nullptr);
    EXPECT_FALSE(icc->gestureDispatcher()->gestureRecognizerWithKind(RVWPHardPress)->isEnabled());
}

// A free transform's target sets its recognizer up before the fingers are tracked: it hears of the gesture when
// the recognizer asks to begin, before any state, and reads the recognizer from the gesture.
TEST_F(RVDInteractiveCanvasControllerTest, AFreeTransformsTargetHearsOfItBeforeItsFirstStateAndReadsItsRecognizer) {
    TTargetRep::recognizer = nullptr;
    driver->pinch({100, 100}, 40, 80, 0.3, 3);
    driver->wait(1);
    const auto will = std::find(received().begin(), received().end(), std::make_pair(std::string("will RVDFreeTransform"), int64_t(0)));
    const auto began = std::find(received().begin(), received().end(), std::make_pair(std::string(RVDFreeTransform), int64_t(1)));
    ASSERT_NE(will, received().end());
    ASSERT_NE(began, received().end());
    EXPECT_LT(will, began);
    EXPECT_EQ(std::count_if(received().begin(), received().end(), [](const auto& r) { return r.first == "will RVDFreeTransform"; }), 1);
    EXPECT_EQ(TTargetRep::recognizer, icc->gestureDispatcher()->gestureRecognizerWithKind(RVDFreeTransform));
    // A canvas controller may give its own kind of recognizer for the free transform.
    static const bool once = (TOwnPinchController::obRegister(OBRegistry::shared()), true);
    (void)once;
    Ref<TOwnPinchController> own = TOwnPinchController::make();
    ASSERT_TRUE(own->made);
    EXPECT_EQ(own->gestureDispatcher()->gestureRecognizerWithKind(RVDFreeTransform), own->made.get());
    own->teardown();
}

TEST_F(RVDInteractiveCanvasControllerTest, ATwoPartTapFinishesAfterItsDelayUnlessAGestureBegins) {
    std::vector<std::string> parts;
    auto action = [&] {
        return RVWPTwoPartAction::actionWithStartAction_cancelAction_finishAction(
            [&] { parts.push_back("start"); }, [&] { parts.push_back("cancel"); }, [&] { parts.push_back("finish"); });
    };
    icc->startDelayedTapAction(action().get());
    EXPECT_EQ(parts, std::vector<std::string>{"start"});
    driver->wait(RVDInteractiveCanvasController::kDelayedTapInterval + 0.05);
    EXPECT_EQ(parts, (std::vector<std::string>{"start", "finish"}));

    parts.clear();
    icc->startDelayedTapAction(action().get());
    driver->tap({100, 100}, 2);  // a double tap, recognized before the delay ends
    driver->wait(1);
    EXPECT_EQ(parts, (std::vector<std::string>{"start", "cancel"}));
}

TEST_F(RVDInteractiveCanvasControllerTest, ZoomToFitWidthAndOffsetsKeepTheVisibleRectsConsistent) {
    auto delegate = make<TDelegate>();
    icc->setDelegate(delegate.get());
    EXPECT_DOUBLE_EQ(icc->fitWidthViewScale(), 0.5);
    icc->setViewScale(icc->fitWidthViewScale());
    int ran = 0;
    icc->performBlockAfterNextLayout([&] { ++ran; });
    OBTestPump::drain();
    EXPECT_EQ(ran, 1);
    EXPECT_GE(delegate->layouts, 1);
    struct Case { GFPoint offset; GFPoint expected; };
    for (const Case& c : {Case{{0, 0}, {0, 0}}, Case{{0, 100}, {0, 100}}, Case{{-20, 5000}, {0, 200}}, Case{{NAN, 1}, {0, 200}}}) {
        icc->setContentOffset(c.offset);
        EXPECT_DOUBLE_EQ(icc->contentOffset().x, c.expected.x);
        EXPECT_DOUBLE_EQ(icc->contentOffset().y, c.expected.y);
        const GFRect bounds = icc->visibleBoundsRect(), unscaled = icc->visibleUnscaledRect();
        EXPECT_DOUBLE_EQ(unscaled.origin.y, bounds.origin.y / 0.5);
        EXPECT_DOUBLE_EQ(unscaled.size.width, 600);  // the whole width shows
        EXPECT_DOUBLE_EQ(unscaled.size.height, bounds.size.height / 0.5);
    }
    // A tap at a bounds point lands on the unscaled point under it.
    icc->setContentOffset({0, 0});
    received().clear();
    driver->tap({50, 50});  // unscaled (100, 100): the target
    driver->wait(0.5);
    OBTestPump::drain();
    EXPECT_TRUE(got(std::string(RVDShortTap), RVDGestureStateEnded));
}

TEST_F(RVDInteractiveCanvasControllerTest, ThreadedLayoutNestsItsDisablingAndModesAreAnnounced) {
    EXPECT_FALSE(icc->allowLayoutAndRenderOnThread());
    icc->setAllowLayoutAndRenderOnThread(true);
    EXPECT_TRUE(icc->allowLayoutAndRenderOnThread());
    icc->disableThreadedLayoutAndRender();
    icc->disableThreadedLayoutAndRender();
    icc->enableThreadedLayoutAndRender();
    EXPECT_FALSE(icc->allowLayoutAndRenderOnThread());
    icc->enableThreadedLayoutAndRender();
    EXPECT_TRUE(icc->allowLayoutAndRenderOnThread());
    OBAssertionCapture capture;
    icc->enableThreadedLayoutAndRender();
    EXPECT_TRUE(capture.contains("unbalanced enable of threaded layout"));
    EXPECT_FALSE(icc->currentlyWaitingOnThreadedLayoutAndRender());
    icc->setDocumentMode_animated(2, false);
    EXPECT_EQ(icc->documentMode(), 2);
    // The controller's delegate is asked when no rep conforms.
    EXPECT_EQ(icc->ancestorRepOfRep_orDelegateConformingToProtocol(icc->repForInfo(target.get()), "RVDGestureTarget"),
              icc->repForInfo(target.get()));
}

TEST_F(RVDInteractiveCanvasControllerTest, ThreadedLayoutRunsOnAWorkerWhileTheMainThreadGoesOn) {
    auto delegate = make<TDelegate>();
    icc->setDelegate(delegate.get());
    icc->setAllowLayoutAndRenderOnThread(true);
    Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "S", nullptr, false);
    Ref<TGatedShapeInfo> gated = adopt(new TGatedShapeInfo(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({200, 300}, {50, 50}),
                                                           style, RVDPathSource::pathSourceForShapeType_naturalSize(0, {50, 50})));
    auto startPass = [&](auto change) {
        TGatedLayout::gate = false;
        TGatedLayout::entered = false;
        change();
        ASSERT_TRUE(OBTestPump::runUntil([] { return TGatedLayout::entered.load(); }));
    };
    startPass([&] { icc->setInfosToDisplay({page, gated}); });
    EXPECT_TRUE(icc->currentlyWaitingOnThreadedLayoutAndRender());
    EXPECT_NE(TGatedLayout::thread, std::this_thread::get_id());
    // The main thread goes on meanwhile: its queue runs, the view scrolls, the old reps stay.
    bool ran = false;
    obDispatchAsync(obDispatchGetMainQueue(), [&] { ran = true; });
    EXPECT_TRUE(OBTestPump::runUntil([&] { return ran; }));
    icc->setContentOffset({0, 100});
    EXPECT_DOUBLE_EQ(icc->contentOffset().y, 100);
    EXPECT_EQ(icc->canvas()->topLevelReps().size(), 1u);  // the page's alone, as before
    EXPECT_TRUE(icc->currentlyWaitingOnThreadedLayoutAndRender());
    TGatedLayout::gate = true;
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !icc->currentlyWaitingOnThreadedLayoutAndRender(); }));
    EXPECT_NE(icc->repForInfo(gated.get()), nullptr);
    EXPECT_EQ(icc->canvas()->topLevelReps().size(), 2u);
    EXPECT_EQ(delegate->threadedLayouts, 1);

    // Disabling waits for a running pass and ends it; nested, layouts then run at once on the main thread.
    RVDLayout* layout = icc->layoutForInfo(gated.get());
    startPass([&] { layout->invalidate(); });
    {
        TGateOpener opener;
        icc->disableThreadedLayoutAndRender();
    }
    EXPECT_FALSE(icc->currentlyWaitingOnThreadedLayoutAndRender());
    EXPECT_EQ(delegate->threadedLayouts, 2);
    icc->disableThreadedLayoutAndRender();
    icc->enableThreadedLayoutAndRender();
    layout->invalidate();
    OBTestPump::drain();
    EXPECT_EQ(TGatedLayout::thread, std::this_thread::get_id());
    EXPECT_EQ(delegate->threadedLayouts, 2);
    icc->enableThreadedLayoutAndRender();

    // An explicit layout waits for the pass too, and a zoom after it finds the reps current.
    startPass([&] { layout->invalidate(); });
    {
        TGateOpener opener;
        icc->layoutIfNeeded();
    }
    EXPECT_FALSE(icc->currentlyWaitingOnThreadedLayoutAndRender());
    EXPECT_EQ(delegate->threadedLayouts, 3);
    OBTestPump::drain();
    EXPECT_EQ(delegate->threadedLayouts, 3);  // the pass's own end, come later, does nothing more
    icc->setInfosToDisplay({page});
    OBTestPump::drain();
    EXPECT_EQ(icc->repForInfo(gated.get()), nullptr);
}

TEST_F(RVDInteractiveCanvasControllerTest, APinchZoomsAboutTheFingersAndTellsTheDelegateAtEachStep) {
    auto delegate = make<TZoomDelegate>();
    icc->setDelegate(delegate.get());
    const GFPoint centre{150, 200};

    // Not allowed, or allowed with an empty range: the canvas keeps its scale and nothing is told.
    icc->setMinimumPinchViewScale(0.5);
    icc->setMaximumPinchViewScale(2);
    driver->pinch(centre, 40, 80, 0.3, 10);
    driver->wait(0.5);
    EXPECT_DOUBLE_EQ(icc->viewScale(), 1);
    EXPECT_TRUE(delegate->heard.empty());

    // Allowed: the scale follows the fingers within the range, the point under them stays put, and the
    // canvas settles with an animation on the scale the delegate picks.
    icc->setAllowsPinchZoom(true);
    delegate->settle = 1.5;
    auto underFingers = [&] { return icc->convertBoundsToUnscaledPoint(icc->canvasView()->convertPoint_fromView(centre, window.get())); };
    const GFPoint before = underFingers();
    driver->pinch(centre, 40, 120, 0.3, 10);  // three times the span: held at the maximum
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"will zoom", "zooming", "did zoom", "will animate"}));
    ASSERT_FALSE(delegate->scales.empty());
    EXPECT_DOUBLE_EQ(delegate->scales.back(), 2);
    EXPECT_TRUE(std::is_sorted(delegate->scales.begin(), delegate->scales.end()));
    EXPECT_DOUBLE_EQ(delegate->animateTo, 1.5);
    EXPECT_DOUBLE_EQ(delegate->animateFor, RVDInteractiveCanvasController::kZoomAnimationDuration);
    EXPECT_GE(delegate->clamps, 1);
    EXPECT_TRUE(icc->isAnimatingViewScale());
    EXPECT_FALSE(icc->dynamicallyZooming());
    driver->wait(0.5);
    EXPECT_EQ(delegate->heard.back(), "did animate");
    EXPECT_FALSE(icc->isAnimatingViewScale());
    EXPECT_DOUBLE_EQ(icc->viewScale(), 1.5);
    const GFPoint after = underFingers();
    EXPECT_NEAR(after.x, before.x, 0.5);
    EXPECT_NEAR(after.y, before.y, 0.5);
    EXPECT_NEAR(delegate->animateOffset.x, icc->contentOffset().x / 1.5, 1e-9);

    // Fingers closing past the minimum hold there; a scale the delegate leaves alone needs no settling.
    delegate->heard.clear();
    delegate->scales.clear();
    delegate->settle = 0;
    driver->pinch(centre, 120, 20, 0.3, 10);
    driver->wait(0.5);
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"will zoom", "zooming", "did zoom"}));
    EXPECT_DOUBLE_EQ(icc->viewScale(), 0.5);

    // A zoom set at once tells nothing; unusable scales and offsets are ignored.
    delegate->heard.clear();
    icc->setViewScale_contentOffset_clampOffset_animated(1, {0, 0}, true, false);
    icc->setViewScale_contentOffset_clampOffset_animated(NAN, {0, 0}, true, true);
    icc->setViewScale_contentOffset_clampOffset_animated(0, {0, 0}, false, true);
    icc->setViewScale_contentOffset_clampOffset_animated(2, {INFINITY, 0}, false, true);
    EXPECT_TRUE(delegate->heard.empty());
    EXPECT_DOUBLE_EQ(icc->viewScale(), 1);
    icc->setMinimumPinchViewScale(-1);
    icc->setMaximumPinchViewScale(NAN);
    EXPECT_DOUBLE_EQ(icc->minimumPinchViewScale(), 0.5);
    EXPECT_DOUBLE_EQ(icc->maximumPinchViewScale(), 2);
    icc->setMinimumPinchViewScale(3);  // above the maximum: held at it
    EXPECT_DOUBLE_EQ(icc->minimumPinchViewScale(), 2);
    icc->setMaximumPinchViewScale(4);  // the minimum set first stands once the maximum allows it
    EXPECT_DOUBLE_EQ(icc->minimumPinchViewScale(), 3);
}

TEST_F(RVDInteractiveCanvasControllerTest, ADoubleTapOffEveryRepZoomsToTheDelegatesNextDetent) {
    auto delegate = make<TZoomDelegate>();
    icc->setDelegate(delegate.get());
    delegate->viewScaleNow = [this] { return double(icc->viewScale()); };
    icc->setMinimumPinchViewScale(0.5);
    icc->setMaximumPinchViewScale(2);
    const GFPoint blank{250, 350};  // off the target: no rep takes the double tap
    auto doubleTap = [&](GFPoint at) {
        driver->wait(1);
        driver->tap(at, 2);
        driver->wait(0.5);  // the zoom's animation runs out
        OBTestPump::drain();
    };

    // Pinch zoom not allowed: a double tap leaves the scale alone and asks nothing.
    doubleTap(blank);
    EXPECT_DOUBLE_EQ(icc->viewScale(), 1);
    EXPECT_TRUE(delegate->detentsAsked.empty());

    // Allowed: up one detent at a time, animated, the tapped point staying under the finger; at the top the
    // next double tap goes back down.
    icc->setAllowsPinchZoom(true);
    auto underFinger = [&] { return icc->convertBoundsToUnscaledPoint(icc->canvasView()->convertPoint_fromView(blank, window.get())); };
    struct Step { double scale; double proposed; bool greater; };
    for (const Step& step : {Step{1.5, 2, true}, Step{2, 2, true}, Step{0.5, 0.5, false}, Step{1.5, 2, true}}) {
        delegate->heard.clear();
        const GFPoint before = underFinger();
        doubleTap(blank);
        ASSERT_FALSE(delegate->detentsAsked.empty());
        EXPECT_EQ(delegate->detentsAsked.back(), std::make_pair(step.proposed, step.greater)) << step.scale;
        EXPECT_EQ(delegate->heard, (std::vector<std::string>{"will animate", "did animate"})) << step.scale;
        EXPECT_DOUBLE_EQ(icc->viewScale(), step.scale);
        if (step.scale > 1) {  // a zoom out near the content's edge is kept inside it
            EXPECT_NEAR(underFinger().x, before.x, 0.5) << step.scale;
            EXPECT_NEAR(underFinger().y, before.y, 0.5) << step.scale;
        }
    }

    // A rep that takes the double tap keeps it: no zoom.
    const size_t asked = delegate->detentsAsked.size();
    icc->setViewScale_contentOffset_clampOffset_animated(1, {0, 0}, false, false);
    received().clear();
    doubleTap({100, 100});
    EXPECT_TRUE(got(std::string(RVWPImmediateDoubleTap), RVDGestureStateEnded));
    EXPECT_EQ(delegate->detentsAsked.size(), asked);
    EXPECT_DOUBLE_EQ(icc->viewScale(), 1);
}

TEST_F(RVDInteractiveCanvasControllerTest, SettingTheSelectionGoesThroughASubclassesOwnRule) {
    Ref<TSelectionController> own = TSelectionController::make();
    Ref<OBObject> model = make<OBObject>();
    // Called on the engine's own entry, as every engine caller does.
    static_cast<RVDInteractiveCanvasController*>(own.get())->setSelection_onModel_withFlags(nullptr, model.get(), 0x13);
    EXPECT_EQ(own->overrides, 1);
    EXPECT_EQ(own->selectionFlags(), 0x12u);
    // The engine's own controller keeps the flags as given.
    icc->setSelection_onModel_withFlags(nullptr, nullptr, 0x13);
    EXPECT_EQ(icc->selectionFlags(), 0x13u);
    own->teardown();
}

TEST_F(RVDInteractiveCanvasControllerTest, TheDelegateHearsEachSelectionChangeAfterTheSubclassesRule) {
    Ref<TSelectionController> own = TSelectionController::make();
    auto delegate = make<TSelectionDelegate>();
    delegate->icc = own.get();
    own->setDelegate(delegate.get());
    Ref<OBObject> model = make<OBObject>();
    static_cast<RVDInteractiveCanvasController*>(own.get())->setSelection_onModel_withFlags(nullptr, model.get(), 0x13);
    obSend<void>(own.get(), obSel("setSelection:onModel:withFlags:"), static_cast<OBObject*>(nullptr),
                 static_cast<OBObject*>(nullptr), uint64_t(0x5));
    EXPECT_EQ(delegate->heard, (std::vector<uint64_t>{0x12, 0x4})) << "once a change, by either entry, after the rule";
    own->teardown();
    // A delegate that does not answer is not asked.
    Ref<OBObject> silent = make<OBObject>();
    icc->setDelegate(silent.get());
    icc->setSelection_onModel_withFlags(nullptr, nullptr, 0);
    EXPECT_EQ(icc->selectionFlags(), 0u);
}

TEST_F(RVDInteractiveCanvasControllerTest, ResumingEditingGivesTheKeyboardBackOnlyWhileAnEditorTakesTyping) {
    Ref<TTypingView> typing = UXView::makeWithFrame<TTypingView>({{0, 0}, {10, 10}});
    window->addSubview(typing.get());
    icc->setTextInputResponder(typing.get());
    icc->resumeEditing();
    EXPECT_FALSE(typing->isFirstResponder()) << "no editor: nothing to resume";
    icc->editorController()->pushEditor(make<TTypingEditor>().get());
    ASSERT_NE(icc->textInputEditor(), nullptr);
    obSend<void>(icc.get(), obSel("resumeEditing"));
    EXPECT_TRUE(typing->isFirstResponder());
    icc->endEditing();
    typing->resignFirstResponder();
    icc->resumeEditing();
    EXPECT_FALSE(typing->isFirstResponder()) << "editing ended: the keyboard stays away";
    icc->setTextInputResponder(nullptr);
}

TEST_F(RVDInteractiveCanvasControllerTest, ScrollingPostsTheCanvasNotificationsAndTellsTheDelegate) {
    auto delegate = make<TDelegate>();
    icc->setDelegate(delegate.get());
    EXPECT_EQ(icc->scrollView()->interactiveCanvasController(), icc.get());
    std::vector<std::string> posted;
    std::vector<Ref<OBObject>> observers;
    for (std::string_view name : {RVDCanvasWillScrollNotification, RVDCanvasWillAnimateScrollNotification, RVDCanvasDidScrollNotification})
        observers.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            name, icc.get(), nullptr, [&posted, name](OBNotification*) {
                if (posted.empty() || posted.back() != name) posted.emplace_back(name);
            }));
    // A drag: will-scroll, then did-scroll as it moves; the delegate hears it scroll and stop.
    driver->pan({250, 350}, {250, 150}, 0.3, 10);
    driver->wait(5);  // the deceleration runs out
    ASSERT_GE(posted.size(), 2u);
    EXPECT_EQ(posted[0], RVDCanvasWillScrollNotification);
    EXPECT_EQ(posted[1], RVDCanvasDidScrollNotification);
    EXPECT_GT(icc->contentOffset().y, 0);
    EXPECT_GT(delegate->scrolls, 0);
    EXPECT_GE(delegate->stops, 1);

    // An animated scroll is announced first, is animating until it ends, and ends where it was sent (kept inside).
    posted.clear();
    icc->setContentOffset_animated({0, 5000}, true);
    EXPECT_EQ(posted.front(), RVDCanvasWillAnimateScrollNotification);
    EXPECT_TRUE(icc->animatingScroll());
    EXPECT_TRUE(icc->currentlyScrolling());
    driver->wait(1);
    EXPECT_FALSE(icc->animatingScroll());
    EXPECT_DOUBLE_EQ(icc->contentOffset().y, 800);  // 1200 of content, 400 shown
    for (const Ref<OBObject>& o : observers) OBNotificationCenter::defaultCenter()->removeObserver(o.get());
}

// The reps hear the view start moving once and stop once, for a drag and for an animated scroll, and hear a new
// screen scale (not the same one set again).
TEST_F(RVDInteractiveCanvasControllerTest, RepsHearTheViewStartAndStopScrollingAndANewScreenScale) {
    auto count = [](const std::string& what) {
        return std::count(received().begin(), received().end(), std::make_pair(what, int64_t(0)));
    };
    driver->pan({250, 350}, {250, 150}, 0.3, 10);
    EXPECT_TRUE(icc->canvas()->isViewScrolling());
    driver->wait(5);
    EXPECT_EQ(count("scroll will change"), 1);
    EXPECT_EQ(count("scrolling ended"), 1);
    EXPECT_FALSE(icc->canvas()->isViewScrolling());

    received().clear();
    icc->setContentOffset_animated({0, 0}, true);
    EXPECT_EQ(count("scroll will change"), 1);
    EXPECT_EQ(count("scrolling ended"), 0) << "still moving";
    driver->wait(1);
    EXPECT_EQ(count("scrolling ended"), 1);

    received().clear();
    icc->canvas()->setContentsScale(icc->canvas()->contentsScale());
    EXPECT_EQ(count("screen scale"), 0);
    icc->canvas()->setContentsScale(icc->canvas()->contentsScale() + 1);
    EXPECT_EQ(count("screen scale"), 1);
}

// The canvas's layer, centred in its scroll view, gives a canvas smaller than the scroll view the insets that hold
// it in the middle, again as its size changes; not centred it leaves the insets alone.
TEST_F(RVDInteractiveCanvasControllerTest, ACentredCanvasLayerInsetsASmallCanvasIntoTheMiddle) {
    auto* layer = dynamic_cast<RVDTilingHostingLayer*>(icc->canvas()->canvasLayer());
    ASSERT_TRUE(layer);
    icc->setViewScale(0.25);  // 600 x 1200 shows as 150 x 300 in 300 x 400
    icc->layoutIfNeeded();
    EXPECT_EQ(icc->scrollView()->contentInset(), GFEdgeInsetsZero);
    obSend<void>(layer, obSel("setCenteredInScrollView:"), true);
    EXPECT_EQ(icc->scrollView()->contentInset(), (GFEdgeInsets{50, 75, 50, 75}));
    icc->setViewScale(1);
    icc->layoutIfNeeded();
    EXPECT_EQ(icc->scrollView()->contentInset(), GFEdgeInsetsZero) << "larger than the scroll view: no room to centre";
    layer->setCenteredInScrollView(false);
    icc->scrollView()->setContentInset({1, 2, 3, 4});
    obSend<void>(layer, obSel("adjustContentInsets"));
    EXPECT_EQ(icc->scrollView()->contentInset(), (GFEdgeInsets{1, 2, 3, 4}));
}

TEST(RVDInteractiveCanvasControllerRegistration, TheValidationRowsAnswerWithTheirEncodings) {
    using R = OBValidationRow;
    const char* point = kOBPointEncoding;
    const char* rect = kOBRectEncoding;
    const std::vector<R> rows = {
        {R::Method, "RVDInteractiveCanvasController", "annotationController", "@"},
        {R::Method, "RVDInteractiveCanvasController", "canvas", "@"},
        {R::Method, "RVDInteractiveCanvasController", "canvasEditor", "@"},
        {R::Method, "RVDInteractiveCanvasController", "canvasView", "@"},
        {R::Method, "RVDInteractiveCanvasController", "convertBoundsToUnscaledPoint:", point, {point}},
        {R::Method, "RVDInteractiveCanvasController", "convertBoundsToUnscaledRect:", rect, {rect}},
        {R::Method, "RVDInteractiveCanvasController", "convertUnscaledToBoundsPoint:", point, {point}},
        {R::Method, "RVDInteractiveCanvasController", "convertUnscaledToBoundsRect:", rect, {rect}},
        {R::Method, "RVDInteractiveCanvasController", "currentlyWaitingOnThreadedLayoutAndRender", "B"},
        {R::Method, "RVDInteractiveCanvasController", "delegate", "@"},
        {R::Method, "RVDInteractiveCanvasController", "editorController", "@"},
        {R::Method, "RVDInteractiveCanvasController", "endEditing", "v"},
        {R::Method, "RVDInteractiveCanvasController", "hitRep:", "@", {point}},
        {R::Method, "RVDInteractiveCanvasController", "infosToDisplay", "@"},
        {R::Method, "RVDInteractiveCanvasController", "layerHost", "@"},
        {R::Method, "RVDInteractiveCanvasController", "repForInfo:", "@", {"@"}},
        {R::Method, "RVDInteractiveCanvasController", "repForLayout:", "@", {"@"}},
        {R::Method, "RVDInteractiveCanvasController", "repsForInfo:", "@", {"@"}},
        {R::Method, "RVDInteractiveCanvasController", "teardown", "v"},
        {R::Method, "RVDInteractiveCanvasController", "topLevelRepsForHitTesting", "@"},
        {R::Method, "RVDInteractiveCanvasController", "textInputResponder", "@"},
        {R::KindOf, "RVAInteractiveCanvasController", "RVDInteractiveCanvasController"},
        {R::Method, "RVDInteractiveCanvasController", "scrollView:willAnimateToContentOffset:", "v", {"@", point}},
        {R::KindOf, "RVKScrollView", "UXScrollView"},
        {R::KindOf, "RVDScrollView", "RVKScrollView"},
        {R::ProtocolOptional, "RVKScrollViewDelegate", "scrollView:willAnimateToContentOffset:"},
        {R::ProtocolRequired, "RVDGestureTarget", "canHandleGesture:"},
        {R::ProtocolOptional, "RVDGestureTarget", "willBeginHandlingGesture:"},
    };
    for (const std::string& failure : obValidationFailures(rows)) ADD_FAILURE() << failure;
}

// A zoom over a given duration ends on its scale and offset and says so; one that a later zoom replaces, or a
// zoom at once, hears its end at once.
TEST_F(RVDInteractiveCanvasControllerTest, AZoomOverADurationTellsItsCompletionWhetherItFinished) {
    std::vector<bool> heard;
    auto note = [&heard](bool finished) { heard.push_back(finished); };
    icc->setViewScale_contentOffset_clampOffset_animationDuration_forceAnimation_completion(2, {40, 60}, false, 0.5, true, note);
    EXPECT_TRUE(icc->isAnimatingViewScale());
    driver->wait(0.25);
    EXPECT_TRUE(heard.empty());
    driver->wait(0.5);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_DOUBLE_EQ(icc->viewScale(), 2);
    EXPECT_NEAR(icc->contentOffset().x, 40, 1e-6);
    EXPECT_NEAR(icc->contentOffset().y, 60, 1e-6);

    icc->setViewScale_contentOffset_clampOffset_animationDuration_forceAnimation_completion(1, {0, 0}, false, 0.5, true, note);
    icc->setViewScale_contentOffset_clampOffset_animationDuration_forceAnimation_completion(1.5, {10, 0}, false, 0.5, false, note);
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(icc->isAnimatingViewScale());
    EXPECT_DOUBLE_EQ(icc->viewScale(), 1.5);
}

// A block for the next frame runs one display frame on, on the main queue, and never for a controller gone.
TEST(RVDInteractiveCanvasControllerFrames, ABlockForTheNextFrameRunsAFrameOnWhileTheControllerLives) {
    OBManualClockScope clock{1000};
    Ref<RVDInteractiveCanvasController> icc = RVDInteractiveCanvasController::make();
    int ran = 0;
    icc->performBlockNextFrame([&] { ++ran; });
    OBTestPump::drain();
    EXPECT_EQ(ran, 0);
    OBClock::shared().advance(1.0 / 60);
    OBTestPump::drain();
    EXPECT_EQ(ran, 1);
    icc->performBlockNextFrame([&] { ++ran; });
    icc->teardown();
    icc = nullptr;
    OBClock::shared().advance(1.0 / 30);
    OBTestPump::drain();
    EXPECT_EQ(ran, 1);
}
