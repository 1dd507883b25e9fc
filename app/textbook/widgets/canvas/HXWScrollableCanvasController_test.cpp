#include "HXWScrollableCanvasController.h"

#include "HXWScrollableCanvasViewController.h"
#include "app/textbook/widgets/reps/HXWClippingLayerHost.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/canvas/RVDTilingHostingLayer.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The owner of a scrollable canvas: its size and insets, and a border layer.
class TOwner : public OBObject {
public:
    // Narrower and taller than most frames used below, so by default the canvas is centred across
    // and scrolls down.
    GFSize size{200, 600};
    GFEdgeInsets insets{};
    bool defer = false;
    // Null unless a test sets it, so most tests run with an owner that has no border layer.
    Ref<UXLayer> stroke;
    int taps = 0;
    GFSize canvasSize(OBObject*) { return size; }
    GFEdgeInsets contentInsets(OBObject*) { return insets; }
    bool deferViews(OBObject*) { return defer; }
    UXLayer* strokeLayer(OBObject*) { return stroke.get(); }
    // The owner is its own host, which is why a background tap reported to the host ends up in
    // this object's count.
    OBObject* host() { return this; }
    void backgroundTap(OBObject*) { ++taps; }
};

// An owner that allows pinch zoom for some frame sizes, within its limits; it notes the sizes asked about.
class TPinchOwner : public TOwner {
public:
    // The permission is a number rather than a bool, so tests can answer NaN or -1 as well as 0
    // and 1.
    double allows = 1, minimum = 0.5, maximum = 2;
    std::vector<GFSize> asked;
    double allowsPinch(OBObject*, GFSize size) {
        // Noted before answering, so a refusal is recorded too and a test can check which size was
        // asked about.
        asked.push_back(size);
        return allows;
    }
    double minScale(OBObject*, GFSize) { return minimum; }
    double maxScale(OBObject*, GFSize) { return maximum; }
};

// An owner whose canvas sits in the middle of its scroll view.
class TCentredOwner : public TOwner {
public:
    bool centred(OBObject*) { return true; }
};

// The setup of each test calls this, but the static initialiser runs its lambda once per process,
// so the classes are defined a single time. The two derived owners add only their own selectors;
// the plain owner exposes neither the centring nor the pinch questions, which lets the tests
// compare an owner that answers with one that doesn't.
void registerOnce() {
    static const bool once = [] {
        OBRegistry::shared()
            .def<TCentredOwner, TOwner>("THXWScrollableCentredOwner")
            .exposed("centeredInScrollViewForScrollableCanvasController:", &TCentredOwner::centred);
        OBRegistry::shared()
            .def<TPinchOwner, TOwner>("THXWScrollablePinchOwner")
            .exposed("scrollableCanvasController:allowsPinchZoomForFrameSize:", &TPinchOwner::allowsPinch)
            .exposed("scrollableCanvasController:minViewScaleForFrameSize:", &TPinchOwner::minScale)
            .exposed("scrollableCanvasController:maxViewScaleForFrameSize:", &TPinchOwner::maxScale);
        OBRegistry::shared()
            .def<TOwner, OBObject>("THXWScrollableOwner")
            .exposed("sizeOfCanvasForScrollableCanvasController:", &TOwner::canvasSize)
            .exposed("contentInsetsForScrollableCanvasController:", &TOwner::contentInsets)
            .exposed("deferViewCreationForScrollableCanvasController:", &TOwner::deferViews)
            .exposed("strokeLayerForScrollableCanvasController:", &TOwner::strokeLayer)
            .exposed("scrollableCanvasHost", &TOwner::host)
            .exposed("scrollableCanvasViewControllerDidReceiveBackgroundTap:", &TOwner::backgroundTap);
        return true;
    }();
    (void)once;
}

class HXWScrollableCanvasControllerTest : public UXToolkitTest {
protected:
    // Registration comes first because the controller reaches the owner by selector name. The
    // owner itself already exists by now, made by its member initialiser.
    void SetUp() override {
        registerOnce();
        window = makeVisibleWindow({400, 400});
        canvas = HXWScrollableCanvasController::makeWithDocumentRoot(nullptr);
        canvas->setDelegate(owner.get());
    }
    // Views go before the controller, and the toolkit's own teardown comes last. Tests that work
    // on a separate controller never show this one, so both calls also run on a canvas that has no
    // views.
    void TearDown() override {
        canvas->teardownView();
        canvas->teardownController();
        UXToolkitTest::TearDown();
    }
    // Returns whether this call made the views. The main view joins the window only then, so a
    // deferred or repeated call leaves the window as it was.
    bool show(GFRect frame, double scale = 1) {
        const bool made = canvas->createViewIfNeededWithFrame_viewScale(frame, scale);
        if (made) window->addSubview(canvas->mainView());
        return made;
    }
    // Held here for the whole test. A test that swaps in another owner must first tear down the
    // controller that was using the old one.
    Ref<TOwner> owner = adopt(new TOwner());
    Ref<HXWScrollableCanvasController> canvas;
    Ref<UXWindow> window;
};

}  // namespace

TEST_F(HXWScrollableCanvasControllerTest, ViewsAreMadeOnceInsetByTheOwnersInsets) {
    owner->insets = {10, 20, 30, 40};
    owner->stroke = UXLayer::make();
    ASSERT_TRUE(show({{50, 60}, {300, 200}}));
    EXPECT_FALSE(show({{0, 0}, {10, 10}})) << "once";
    EXPECT_EQ(canvas->mainView()->frame(), (GFRect{{50, 60}, {300, 200}}));
    // Insets run top, left, bottom, right. The origin is (20, 10) within the main view, the width
    // 300 - 20 - 40 = 240 and the height 200 - 10 - 30 = 160.
    EXPECT_EQ(canvas->scrollView()->frame(), (GFRect{{20, 10}, {240, 160}}));
    EXPECT_EQ(canvas->scrollView()->superview(), canvas->mainView());
    EXPECT_EQ(canvas->interactiveCanvasController()->canvas()->unscaledSize(), (GFSize{200, 600}));
    EXPECT_EQ(canvas->strokeLayer(), owner->stroke.get());
    EXPECT_EQ(owner->stroke->superlayer(), canvas->mainView()->layer()) << "the border on the main view, unclipped";
    // 2 - 40 = -38: the negative inset moves the indicator out into the right margin, past the
    // scroll view's own edge.
    EXPECT_DOUBLE_EQ(canvas->scrollView()->scrollIndicatorInsets().right, 2 - 40);
    // The same arithmetic on a bare rectangle: 100 - 20 - 40 = 40 wide and 100 - 10 - 30 = 60
    // high.
    EXPECT_EQ(canvas->insetFrame({{0, 0}, {100, 100}}), (GFRect{{20, 10}, {40, 60}}));
    EXPECT_TRUE(dynamic_cast<HXWScrollableCanvasViewController*>(canvas->canvasViewController()));

    // The insets are taken off unscaled: at scale 2 the scroll view is still 300 - 60 = 240 by 300
    // - 40 = 260.
    canvas->setFrame_scale({{0, 0}, {300, 300}}, 2);
    EXPECT_EQ(canvas->scrollView()->frame(), (GFRect{{20, 10}, {240, 260}}));
    EXPECT_DOUBLE_EQ(canvas->interactiveCanvasController()->viewScale(), 2);
    canvas->setFrame_scale({{0, 0}, {300, 300}}, 0);
    EXPECT_DOUBLE_EQ(canvas->interactiveCanvasController()->viewScale(), 1) << "a scale of 0 shows the canvas at 1";
}

TEST_F(HXWScrollableCanvasControllerTest, AnOwnerThatDefersViewsGetsNone) {
    owner->defer = true;
    EXPECT_FALSE(show({{0, 0}, {100, 100}}));
    EXPECT_FALSE(canvas->mainView());
    // The refusal must leave nothing behind that blocks a later attempt: the same controller makes
    // its views once the owner stops deferring.
    owner->defer = false;
    EXPECT_TRUE(show({{0, 0}, {100, 100}}));
}

// A canvas narrower or shorter than the scroll view sits centred on that axis whatever the offset proposed.
TEST_F(HXWScrollableCanvasControllerTest, ASmallCanvasStaysCentred) {
    // With no insets the scroll view is the full 300 by 400, the size the cases below are measured
    // against.
    ASSERT_TRUE(show({{0, 0}, {300, 400}}));
    struct Case {
        GFSize canvas;
        GFPoint proposed, clamped;
    } cases[] = {
        {{200, 600}, {30, 70}, {-50, 70}},
        {{400, 100}, {30, 70}, {30, -150}},
        {{100, 100}, {30, 70}, {-100, -150}},
        {{400, 600}, {30, 70}, {30, 70}},
    };
    RVDInteractiveCanvasController* icc = canvas->interactiveCanvasController();
    for (const Case& c : cases) {
        // Sets the inner canvas's size directly, so the owner's size plays no part in these cases.
        icc->canvas()->setUnscaledSize(c.canvas);
        EXPECT_EQ(canvas->interactiveCanvasController_clampContentOffset_forViewScale(icc, c.proposed, 1), c.clamped)
            << c.canvas.width << " x " << c.canvas.height;
    }
}

// An owner that asks for it has its canvas's layer centred in the scroll view: a canvas narrower than the scroll view
// gets side insets that hold it in the middle, kept as the frame changes; an owner that does not gets none.
TEST_F(HXWScrollableCanvasControllerTest, AnOwnerAskingForItHasItsCanvasCentredInTheScrollView) {
    ASSERT_TRUE(show({{0, 0}, {300, 400}}));
    RVDTilingHostingLayer* plain = canvas->interactiveCanvasController()->canvas()->tilingLayer();
    EXPECT_FALSE(plain->centeredInScrollView());
    EXPECT_EQ(canvas->scrollView()->contentInset(), GFEdgeInsetsZero);
    // The first controller is torn down while its owner is still alive; the fixture's teardown
    // then handles only the replacement.
    canvas->teardownView();
    canvas->teardownController();

    owner = adopt(new TCentredOwner());
    canvas = HXWScrollableCanvasController::makeWithDocumentRoot(nullptr);
    canvas->setDelegate(owner.get());
    ASSERT_TRUE(show({{0, 0}, {300, 400}}));
    RVDInteractiveCanvasController* icc = canvas->interactiveCanvasController();
    EXPECT_TRUE(icc->canvas()->tilingLayer()->centeredInScrollView());
    // The insets are read after a layout pass, here and again after the frame changes.
    icc->layoutIfNeeded();
    // (300 - 200) / 2 = 50 on each side; the 600 high canvas overflows 400, so top and bottom stay
    // 0.
    EXPECT_EQ(canvas->scrollView()->contentInset(), (GFEdgeInsets{0, 50, 0, 50})) << "200 wide in 300, 600 high in 400";
    canvas->setFrame_scale({{0, 0}, {400, 800}}, 1);
    icc->layoutIfNeeded();
    // Now both axes have room to spare: (400 - 200) / 2 = 100 and (800 - 600) / 2 = 100.
    EXPECT_EQ(canvas->scrollView()->contentInset(), (GFEdgeInsets{100, 100, 100, 100}));
}

// Display mode 1 fits the canvas's width when that shrinks it or changes the scale by 0.01 or more; 0 shows it at 1.
TEST_F(HXWScrollableCanvasControllerTest, DisplayModesFitTheWidthOrShowAtOne) {
    struct Case {
        double canvasWidth, before, after;
    } cases[] = {
        {600, 1, 0.5},
        {300, 1, 1},
        {297, 1, 300.0 / 297},
        {299, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.canvasWidth);
        owner->size = {c.canvasWidth, 600};
        canvas->setDelegate(owner.get());
        // The views are made on the first pass only; later cases reuse them with a new canvas
        // width.
        if (!canvas->mainView()) {
            ASSERT_TRUE(show({{0, 0}, {300, 400}}));
        }
        // Mode 0 brings the scale back to 1 first, so the fit from the previous case can't carry
        // over into this one.
        canvas->displayModeDidChange(0);
        EXPECT_DOUBLE_EQ(canvas->interactiveCanvasController()->viewScale(), c.before);
        canvas->displayModeDidChange(1);
        EXPECT_NEAR(canvas->interactiveCanvasController()->viewScale(), c.after, 1e-6);
        canvas->displayModeDidChange(7);
        EXPECT_NEAR(canvas->interactiveCanvasController()->viewScale(), c.after, 1e-6) << "other modes change nothing";
    }
    // The size is that of the last case, 299 wide, and isn't multiplied by any scale.
    EXPECT_EQ(canvas->unscaledContentSizeForFillScreen(), (GFSize{299, 600}));
    canvas->interactiveCanvasControllerWasTapped(canvas->interactiveCanvasController());
    EXPECT_EQ(owner->taps, 1) << "the host hears a background tap";
}

// As a control it draws in a clip at the inset frame first, the stroke beside it for the owner to show; a new scale
// with the clip's size unchanged rebuilds nothing, a new size does; the views then take the same canvas controller.
TEST_F(HXWScrollableCanvasControllerTest, LayersFirstInAClipThatRescalesOnlyWhenItsSizeChanges) {
    owner->insets = {10, 20, 10, 20};
    owner->stroke = UXLayer::make();
    Ref<HXWScrollableCanvasController> control = HXWScrollableCanvasController::makeWithDocumentRoot(nullptr);
    control->setDelegate(owner.get());
    ASSERT_TRUE(control->createLayerHostIfNeededWithFrame_viewScale({{50, 50}, {240, 120}}, 1));
    EXPECT_FALSE(control->createLayerHostIfNeededWithFrame_viewScale({{50, 50}, {240, 120}}, 1));
    ASSERT_TRUE(control->clippingLayerHost());
    // 50 + 20 = 70 and 50 + 10 = 60 for the origin; 240 - 40 = 200 by 120 - 20 = 100 for the size.
    // The reported frame is the clip's, not the one passed in.
    EXPECT_EQ(control->frame(), (GFRect{{70, 60}, {200, 100}}));
    EXPECT_FALSE(control->mainView());
    EXPECT_FALSE(control->scrollView());
    RVDInteractiveCanvasController* inner = control->interactiveCanvasController();
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->canvas()->unscaledSize(), owner->size);
    std::vector<Ref<UXLayer>> layers;
    control->addAlternateLayersToArray(&layers);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].get(), control->clippingLayerHost()->layer());
    EXPECT_EQ(layers[1], owner->stroke);
    // Sharing the clip's position keeps the border lined up with it, though the two are separate
    // layers.
    EXPECT_EQ(owner->stroke->position(), control->clippingLayerHost()->layer()->position());

    // The clip is still 200 by 100, so the scale of 2 passed here is not taken up. The next call
    // makes it 400 by 200, and the same scale then applies.
    control->setFrame_scale({{50, 50}, {240, 120}}, 2);
    EXPECT_EQ(inner->viewScale(), 1) << "the clip kept its size";
    control->setFrame_scale({{50, 50}, {440, 220}}, 2);
    EXPECT_EQ(inner->viewScale(), 2);
    EXPECT_EQ(control->frame(), (GFRect{{70, 60}, {400, 200}}));

    // Set while only the clip exists; the check near the end shows the controller remembers it for
    // views made later.
    control->setRasterize(true);
    EXPECT_TRUE(control->clippingLayerHost()->layer()->shouldRasterize());

    // Moving from layers to views keeps the inner canvas controller, drops the clip host and puts
    // the stroke in the main view's layer, so there are no alternate layers left to hand out.
    ASSERT_TRUE(control->createViewIfNeededWithFrame_viewScale({{50, 50}, {440, 220}}, 2));
    EXPECT_EQ(control->interactiveCanvasController(), inner);
    EXPECT_FALSE(control->clippingLayerHost());
    // Emptied first, since the array still holds the two layers from the earlier call.
    layers.clear();
    control->addAlternateLayersToArray(&layers);
    EXPECT_TRUE(layers.empty());
    EXPECT_EQ(owner->stroke->superlayer(), control->mainView()->layer());
    EXPECT_TRUE(control->mainView()->layer()->shouldRasterize()) << "the setting follows into the views";
    control->teardownView();
    control->teardownController();
}

// Text is selected and copied, never edited: no keyboard, caret, magnifier or search, and no edit action but copy.
TEST_F(HXWScrollableCanvasControllerTest, CopyIsTheOnlyEditAndNothingTypes) {
    ASSERT_TRUE(show({{0, 0}, {200, 100}}));
    // Asked by selector, so this checks what other objects hear when they send the question, not
    // just a C++ method.
    for (const char* question : {"editorAllowsKeyboard", "editorAllowsCaret", "editorAllowsMagnifier", "allowSearchBook",
                                 "editorAllowsHyperlinkInteraction"})
        EXPECT_FALSE(obSend<bool>(canvas.get(), obSel(question))) << question;
    HXWScrollableCanvasViewController* cvc = canvas->canvasViewController();
    ASSERT_TRUE(cvc);
    // Copy is left out of the list because its answer also depends on the parent class.
    for (const char* action : {"menuCut:", "menuPaste:", "menuDelete:", "menuSelectAll:"})
        EXPECT_FALSE(obSend<bool>(cvc, obSel("canPerformAction:withSender:"), obSel(action), static_cast<OBObject*>(nullptr))) << action;
    // Must come before the next line: this getter only reports the colour, while the other one
    // creates it.
    EXPECT_FALSE(cvc->magnifierBackgroundColor());
    UXColor* white = cvc->backgroundColorForMagnifier();
    EXPECT_EQ(cvc->magnifierBackgroundColor(), white) << "white, kept from its first use";
}

// Insets and sizes the owner cannot mean read as 0: the clip takes the whole frame, the canvas has no size.
TEST_F(HXWScrollableCanvasControllerTest, InsetsAndSizesThatAreNotFiniteOrAreNegativeReadAsZero) {
    // Top, left and bottom are unusable and count as 0, but the right inset of 10 is valid and
    // still applies, so the clip is 200 - 10 = 190 wide.
    owner->insets = {NAN, -5, INFINITY, 10};
    owner->size = {NAN, -600};
    Ref<HXWScrollableCanvasController> control = HXWScrollableCanvasController::makeWithDocumentRoot(nullptr);
    control->setDelegate(owner.get());
    ASSERT_TRUE(control->createLayerHostIfNeededWithFrame_viewScale({{0, 0}, {200, 100}}, 1));
    EXPECT_EQ(control->frame(), (GFRect{{0, 0}, {190, 100}}));
    EXPECT_EQ(control->interactiveCanvasController()->canvas()->unscaledSize(), (GFSize{0, 0}));
    // No views were made, only the clip, so there is no view teardown here.
    control->teardownController();
}

// Pinch zoom is off unless the owner allows it for the inset frame's size; then it stays within the owner's limits
// (a minimum above the maximum reads as the maximum, leaving no range to pinch in).
TEST_F(HXWScrollableCanvasControllerTest, APinchZoomsOnlyWhereTheOwnerAllowsItAndWithinItsLimits) {
    // The scales after a spread and then a squeeze: [inLow, inHigh] and [outLow, outHigh].
    struct Case { bool pinchOwner; double allows, minimum, maximum; double inLow, inHigh, outLow, outHigh; };
    const double nan = std::nan("");
    // In order: an owner that doesn't answer the pinch questions, one that answers 0, one that
    // answers NaN, one that allows 0.5 to 2, and one that answers -1, which counts as yes because
    // it isn't 0. The last has a minimum of 3 above its maximum of 2, so both limits become 2 and
    // the scale stays at 1.
    for (const Case& k : {Case{false, 0, 0, 0, 1, 1, 1, 1}, Case{true, 0, 0.5, 2, 1, 1, 1, 1}, Case{true, nan, 0.5, 2, 1, 1, 1, 1},
                          Case{true, 1, 0.5, 2, 1.01, 2, 0.5, 0.99}, Case{true, -1, 3, 2, 1, 1, 1, 1}}) {
        Ref<TPinchOwner> pincher = adopt(new TPinchOwner());
        pincher->allows = k.allows;
        pincher->minimum = k.minimum;
        pincher->maximum = k.maximum;
        // A 260 by 240 frame less these insets leaves 200 by 200, the size the owner should be
        // asked about and also the canvas's own size.
        pincher->insets = {10, 20, 30, 40};
        pincher->size = {200, 200};
        Ref<HXWScrollableCanvasController> c = HXWScrollableCanvasController::makeWithDocumentRoot(nullptr);
        c->setDelegate(k.pinchOwner ? static_cast<OBObject*>(pincher.get()) : owner.get());
        ASSERT_TRUE(c->createViewIfNeededWithFrame_viewScale({{0, 0}, {260, 240}}, 1));
        window->addSubview(c->mainView());
        OBTestPump::drain();
        if (k.pinchOwner) {
            ASSERT_FALSE(pincher->asked.empty());
            EXPECT_EQ(pincher->asked.back(), (GFSize{200, 200})) << "asked for the inset frame";
        }
        RVDInteractiveCanvasController* icc = c->interactiveCanvasController();
        Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
        // (120, 110) is the centre of the inset scroll view: 20 + 100 and 10 + 100. Spreading from
        // 20 to 180 is ninefold, well past the maximum of 2, and the later squeeze from 180 to 10
        // goes well below 0.5, so both limits are put to the test.
        driver->pinch({120, 110}, 20, 180);
        // Time passes and pending work is drained before the scale is read, so the check sees the
        // settled value.
        driver->wait(1);
        OBTestPump::drain();
        const double zoomedIn = icc->viewScale();
        driver->pinch({120, 110}, 180, 10);
        driver->wait(1);
        OBTestPump::drain();
        const double zoomedOut = icc->viewScale();
        EXPECT_GE(zoomedIn, k.inLow - 1e-6) << k.allows << " " << k.minimum;
        EXPECT_LE(zoomedIn, k.inHigh + 1e-6) << k.allows << " " << k.minimum;
        EXPECT_GE(zoomedOut, k.outLow - 1e-6) << k.allows << " " << k.minimum;
        EXPECT_LE(zoomedOut, k.outHigh + 1e-6) << k.allows << " " << k.minimum;
        // NaN needs its own test, since it compares unequal to 0 and would otherwise count as
        // allowed.
        const bool allowed = k.pinchOwner && k.allows != 0 && !std::isnan(k.allows);
        EXPECT_EQ(icc->allowsPinchZoom(), allowed);
        if (allowed) {
            EXPECT_DOUBLE_EQ(icc->maximumPinchViewScale(), k.maximum);
            EXPECT_DOUBLE_EQ(icc->minimumPinchViewScale(), std::min(k.minimum, k.maximum));
        }
        // The window is shared by all the cases, so this view has to leave it before the next case
        // adds its own at the same place.
        c->mainView()->removeFromSuperview();
        c->teardownView();
        c->teardownController();
    }
}
