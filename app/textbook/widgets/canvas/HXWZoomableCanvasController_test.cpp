#include "HXWZoomableCanvasController.h"

#include "app/textbook/widgets/reps/HXWClippingLayerHost.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The widget: a picture-sized canvas with one group on it; it counts the viewports it is asked for.
class TZoomOwner : public OBObject {
public:
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    GFSize size{400, 400};
    int asked = 0;
    GFSize canvasSize(OBObject*) { return size; }
    // One group as large as the whole canvas, whatever the viewport, so the count alone tells
    // whether the controller fetched again.
    std::vector<Ref<OBObject>> infos(OBObject*, GFRect) {
        ++asked;
        return {RVDGroupInfo::makeWithContext_geometry(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, size))};
    }
};

// Set-up runs before every test, but the class is registered once per process: the static's
// initialiser runs on the first call only.
void registerOnce() {
    static const bool once = [] {
        OBRegistry::shared()
            .def<TZoomOwner, OBObject>("THXWZoomOwner")
            .exposed("sizeOfCanvasForZoomableCanvasController:", &TZoomOwner::canvasSize)
            .exposed("zoomableCanvasController:infosToDisplayForViewport:", &TZoomOwner::infos);
        return true;
    }();
    (void)once;
}

class HXWZoomableCanvasControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerOnce();
        window = makeVisibleWindow({300, 300});
        zoom = HXWZoomableCanvasController::makeWithDocumentRoot(nullptr);
        zoom->setDelegate(owner.get());
    }
    // The controller is taken down, view first, before the toolkit fixture's own teardown runs.
    void TearDown() override {
        zoom->teardownView();
        zoom->teardownController();
        UXToolkitTest::TearDown();
    }
    // Goes to view mode and puts the scroll view in the window at its origin, so window points and
    // viewport points are the same numbers; the drain runs the work queued by showing it.
    void showViews() {
        ASSERT_TRUE(zoom->createViewIfNeededWithUnscaledFrame_viewScale({{0, 0}, {200, 200}}, 1));
        window->addSubview(zoom->scrollView());
        OBTestPump::drain();
    }
    Ref<UXWindow> window;
    // The controller does not hold its delegate, so the fixture's reference keeps it alive for the
    // whole test.
    Ref<TZoomOwner> owner = adopt(new TZoomOwner());
    Ref<HXWZoomableCanvasController> zoom;
};

}  // namespace

// Content smaller than the viewport at the scale is centred on that axis; larger, the proposed offset stands.
TEST_F(HXWZoomableCanvasControllerTest, SmallContentIsCentredLargeContentKeepsItsOffset) {
    showViews();
    // In the 200-point viewport, 100 points of content at scale 1 give (100 - 200) / 2 = -50. The
    // third case centres y alone, as its width of 400 overflows. In the last, 100 × 4 = 400
    // overflows both ways, so the offset stands although the canvas itself is small.
    struct Case {
        GFSize content;
        double scale;
        GFPoint offset, expected;
    } cases[] = {
        {{100, 100}, 1, {30, 40}, {-50, -50}},
        {{400, 400}, 1, {30, 40}, {30, 40}},
        {{400, 100}, 1, {30, 40}, {30, -50}},
        {{100, 100}, 4, {30, 40}, {30, 40}},
    };
    for (const Case& c : cases) {
        owner->size = c.content;
        // Setting the same delegate again makes the controller read the new size.
        zoom->setDelegate(owner.get());
        const GFPoint o = zoom->interactiveCanvasController_clampContentOffset_forViewScale(nullptr, c.offset, c.scale);
        EXPECT_EQ(o.x, c.expected.x);
        EXPECT_EQ(o.y, c.expected.y);
    }
}

// The anchor puts the canvas point in the middle of the viewport; zoomed out means within 0.01 of the least scale.
TEST_F(HXWZoomableCanvasControllerTest, AnAnchorPutsThePointUnderIt) {
    showViews();
    RVDInteractiveCanvasController* icc = zoom->interactiveCanvasController();
    icc->setMinimumPinchViewScale(0.5);
    icc->setMaximumPinchViewScale(4);
    // At scale 2 the point (200, 200) lies at 400 in the scaled canvas, and half the viewport is
    // 100, so the scroll offset is 300. Reading the anchor back gives (300 + 100) / 2 = 200: the
    // result is in canvas points, not a scroll offset.
    zoom->setViewScale_contentOffset_anchor(2, {200, 200}, {0.5, 0.5});
    EXPECT_DOUBLE_EQ(icc->viewScale(), 2);
    const GFPoint middle = zoom->contentOffsetForAnchor({0.5, 0.5});
    EXPECT_DOUBLE_EQ(middle.x, 200);
    EXPECT_DOUBLE_EQ(middle.y, 200);

    // With a least scale of 0.5 the limit is 0.51, so 0.505 still counts as zoomed out and 0.52
    // does not.
    struct Case {
        double scale;
        bool out;
    } cases[] = {{0.5, true}, {0.505, true}, {0.52, false}, {2, false}};
    for (const Case& c : cases) {
        icc->setViewScale(c.scale);
        EXPECT_EQ(zoom->isZoomedOut(), c.out) << c.scale;
    }
}

// Drawn into layers first; a move keeps the infos, a new size fetches them again; anchors need views.
TEST_F(HXWZoomableCanvasControllerTest, LayersFirstAndAMoveFetchesNothing) {
    ASSERT_TRUE(zoom->createLayerHostIfNeededWithUnscaledFrame_viewScale({{0, 0}, {200, 200}}, 1));
    EXPECT_TRUE(zoom->clippingLayerHost());
    EXPECT_EQ(zoom->interactiveCanvasController()->canvas()->unscaledSize(), (GFSize{400, 400}));
    // Creating the host may fetch by itself, so the count is taken here and only later fetches are
    // compared with it.
    const int asked = owner->asked;
    zoom->setUnscaledFrame_viewScale({{50, 50}, {200, 200}}, 1);
    EXPECT_EQ(owner->asked, asked);
    // Only the width changes, from 200 to 100, and that costs exactly one more fetch.
    zoom->setUnscaledFrame_viewScale({{50, 50}, {100, 200}}, 1);
    EXPECT_EQ(owner->asked, asked + 1);
    {
        OBAssertionCapture capture;
        zoom->contentOffsetForAnchor({0.5, 0.5});
        EXPECT_TRUE(capture.contains("current not supported without scrollView"));
    }
    // The width is negative and the height infinite, so both read as 0 and the host ends up empty
    // rather than with a broken frame.
    zoom->setUnscaledFrame_viewScale({{NAN, 0}, {-1, INFINITY}}, NAN);
    EXPECT_EQ(zoom->clippingLayerHost()->frame().size, (GFSize{0, 0}));

    showViews();
    EXPECT_FALSE(zoom->clippingLayerHost());
    EXPECT_TRUE(zoom->interactiveCanvasController()->allowsPinchZoom());
}

// A pinch zooms within the limits, in and out.
TEST_F(HXWZoomableCanvasControllerTest, APinchZoomsWithinTheLimits) {
    showViews();
    RVDInteractiveCanvasController* icc = zoom->interactiveCanvasController();
    icc->setMinimumPinchViewScale(0.5);
    icc->setMaximumPinchViewScale(2);
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    // The fingers go from 20 to 180 apart, nine times the distance, so the upper limit of 2 has to
    // hold the scale back; the pinch below shrinks to an eighteenth and meets the lower limit.
    driver->pinch({100, 100}, 20, 180);
    driver->wait(1);
    OBTestPump::drain();
    EXPECT_GT(icc->viewScale(), 1);
    EXPECT_LE(icc->viewScale(), 2);
    driver->pinch({100, 100}, 180, 10);  // fingers inside the view
    driver->wait(1);
    OBTestPump::drain();
    EXPECT_GE(icc->viewScale(), 0.5);
    EXPECT_LT(icc->viewScale(), 1);
}

// Its own immediate press, once and only with views, on the canvas view and recognised together with the pan.
TEST_F(HXWZoomableCanvasControllerTest, TheImmediatePressComesOnceWithTheViewsAndPansWithTheScrollView) {
    ASSERT_TRUE(zoom->createLayerHostIfNeededWithUnscaledFrame_viewScale({{0, 0}, {200, 200}}, 1));
    zoom->setupImmediatePressGesture();
    EXPECT_FALSE(zoom->immediatePressGesture()) << "no views, no gestures";
    showViews();
    zoom->setupImmediatePressGesture();
    // The second call must leave the first recognizer in place; the count on the canvas view below
    // would be 2 if it added another.
    zoom->setupImmediatePressGesture();
    auto* press = dynamic_cast<UXLongPressGestureRecognizer*>(zoom->immediatePressGesture());
    ASSERT_TRUE(press);
    RVDGestureDispatcher* dispatcher = zoom->interactiveCanvasController()->gestureDispatcher();
    EXPECT_EQ(dispatcher->gestureKindOfRecognizer(press), RVWPImmediatePress);
    EXPECT_EQ(press->minimumPressDuration(), 0);
    EXPECT_EQ(press->numberOfTouchesRequired(), 1);
    EXPECT_TRUE(press->isEnabled());
    const auto onView = zoom->interactiveCanvasController()->canvasView()->gestureRecognizers();
    EXPECT_EQ(std::count(onView.begin(), onView.end(), Ref<UXGestureRecognizer>(press)), 1);
    UXGestureRecognizer* pan = zoom->scrollView()->panGestureRecognizer();
    // Asked in both orders, as the dispatcher's answer takes an ordered pair and either recognizer
    // may come first.
    EXPECT_TRUE(dispatcher->gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(press, pan));
    EXPECT_TRUE(dispatcher->gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(pan, press));
}

// The scroll view really shows small content centred: after a set zoom, after a pinch and after a resize.
TEST_F(HXWZoomableCanvasControllerTest, SmallContentShowsCentredAfterZoomPinchAndResize) {
    showViews();
    RVDInteractiveCanvasController* icc = zoom->interactiveCanvasController();
    icc->setMinimumPinchViewScale(0.25);
    icc->setMaximumPinchViewScale(2);
    // Converting to a null view gives window coordinates, so this is where the canvas really
    // appears, not just the offset the controller reports.
    const auto shownAt = [&] { return icc->canvasView()->convertRect_toView(icc->canvasView()->bounds(), nullptr).origin; };
    // 400 × 0.25 = 100 points in a viewport of 200 leave a margin of 50: the offset is -50 and the
    // canvas appears at 50.
    zoom->setViewScale_contentOffset_anchor(0.25, {200, 200}, {0.5, 0.5});
    EXPECT_EQ(icc->contentOffset(), (GFPoint{-50, -50})) << "100 × 100 in the middle of 200 × 200";
    EXPECT_EQ(shownAt(), (GFPoint{50, 50}));

    zoom->setViewScale_contentOffset_anchor(1, {200, 200}, {0.5, 0.5});
    EXPECT_EQ(icc->contentOffset(), (GFPoint{100, 100})) << "larger than the view, the offset stands";
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    driver->pinch({100, 100}, 180, 10);
    driver->wait(1);
    OBTestPump::drain();
    const double s = icc->viewScale();
    // At exactly 0.5 the canvas is 200 points and fills the viewport, so only a smaller scale has
    // a margin to check. At 0.25, for example, it is (200 - 100) / 2 = 50.
    ASSERT_LT(s, 0.5) << "pinched below the view's size";
    const GFFloat margin = GFFloat((200 - 400 * s) / 2);
    EXPECT_NEAR(icc->contentOffset().x, -margin, 0.01) << "held centred while pinched";
    EXPECT_NEAR(icc->contentOffset().y, -margin, 0.01);

    zoom->setViewScale_contentOffset_anchor(0.25, {200, 200}, {0.5, 0.5});
    // The canvas stays at its zoom of 0.25 although 1 is passed here: it is still 100 × 100, so x
    // keeps its margin of 50 and y, now an exact fit, has none.
    zoom->setUnscaledFrame_viewScale({{0, 0}, {200, 100}}, 1);
    EXPECT_EQ(icc->contentOffset(), (GFPoint{-50, 0})) << "a new size centres again";
}
