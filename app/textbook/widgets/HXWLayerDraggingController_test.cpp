/*
 * Drives the dragging controller with hand-made gestures and a recording delegate, without real
 * touches. The delegate supplies both coordinate steps, so the expected frames follow by
 * arithmetic from the gesture's location. One test goes through a drag from lift to repeated
 * teardown, the other through creation with a missing layer or delegate.
 */
#include "app/textbook/widgets/HXWLayerDraggingController.h"

#include "app/textbook/widgets/HXWLayerDraggingDelegate.h"

#include "platform/core/OBAssertion.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A delegate whose natural points are the gesture's bounds location, shifted by an offset into the host.
class TDraggingDelegate : public HXWLayerDraggingDelegate {
public:
    // The three callbacks log into one list, so a test can check their order as well as their
    // positions. The logged points are natural ones, before the shift into the host.
    void layerDraggingDidBegin_withPosition(OBObject*, GFPoint p) override { seen.push_back({'b', p}); }
    void layerDraggingDidMove_withPosition(OBObject*, GFPoint p) override { seen.push_back({'m', p}); }
    void layerDraggingDidEnd_withPosition(OBObject*, GFPoint p) override { seen.push_back({'e', p}); }
    GFPoint layerDragging_naturalPositionWithGesture(OBObject*, OBObject* g) override {
        return static_cast<RVDGesture*>(g)->boundsLocation();
    }
    // The fraction of 0.4 makes the controller's rounding visible: an x of 50 becomes 60.4 and
    // must end up as 60.
    GFPoint layerDragging_convertNaturalPointToBounds(OBObject*, GFPoint p) override { return {p.x + 10.4, p.y + 20}; }
    struct Event {
        char kind;
        GFPoint at;
    };
    std::vector<Event> seen;
};

class HXWLayerDraggingControllerTest : public UXToolkitTest {
protected:
    // Builds a gesture of the accepted kind unless told otherwise; other kinds are passed in to
    // see them refused.
    Ref<RVDGesture> press(GFPoint at, int64_t state, const char* kind = "RVWPImmediatePress") {
        Ref<RVDGesture> g = RVDGesture::makeWithKind(kind);
        g->setBoundsLocation(at);
        g->setGestureState(state);
        return g;
    }
};

// The controller is created with the touch at (50, 60), a quarter of the way across a 100 x 40
// layer, so the lift and the first placement can be checked before any gesture is handled.
TEST_F(HXWLayerDraggingControllerTest, LiftsTheLayerUnderTheFingerAndTearsDown) {
    Ref<UXWindow> window = makeVisibleWindow({400, 300});
    Ref<UXLayer> parent = UXLayer::make();
    Ref<UXLayer> layer = UXLayer::make();
    layer->setBounds({{0, 0}, {100, 40}});
    parent->addSublayer(layer.get());
    TDraggingDelegate delegate;
    Ref<HXWLayerDraggingController> c = HXWLayerDraggingController::makeWithLayer_hostView_gesture_anchorPoint_delegate(
        layer.get(), window.get(), press({50, 60}, RVDGestureStateBegan).get(), {0.25, 0.5}, &delegate);
    EXPECT_EQ(layer->superlayer(), c->wrapperLayer()) << "out of its own tree";
    EXPECT_EQ(c->wrapperView()->superview(), window.get());
    EXPECT_EQ(c->wrapperView()->layer()->zPosition(), 5);
    EXPECT_EQ(c->wrapperView()->frame(), (GFRect{{10, 60}, {100, 40}})) << "centred on the rounded host point (60, 80)";
    EXPECT_EQ(layer->position(), (GFPoint{75, 20})) << "the touched quarter of the layer under the finger";

    EXPECT_TRUE(c->handleGesture(press({50, 60}, RVDGestureStateBegan).get()));
    EXPECT_TRUE(c->handleGesture(press({70, 90}, RVDGestureStateChanged).get()));
    // (70, 90) maps to (80.4, 110), which rounds to (80, 110); less half the size, 50 and 20, that
    // leaves (30, 90).
    EXPECT_EQ(c->wrapperView()->frame().origin, (GFPoint{30, 90}));
    EXPECT_TRUE(c->handleGesture(press({70, 90}, RVDGestureStateCancelled).get()));
    ASSERT_EQ(delegate.seen.size(), 3u);
    EXPECT_EQ(delegate.seen[0].kind, 'b');
    EXPECT_EQ(delegate.seen[1].kind, 'm');
    EXPECT_EQ(delegate.seen[2].kind, 'e') << "a cancel ends the drag too";
    // The position is the natural point as the gesture gave it, with neither the host shift nor
    // the rounding.
    EXPECT_EQ(delegate.seen[2].at, (GFPoint{70, 90}));

    EXPECT_FALSE(c->canHandleGesture(press({0, 0}, 1, "RVWPTapAndTouch").get())) << "only an immediate press";
    EXPECT_FALSE(c->handleGesture(press({0, 0}, 1, "RVWPImmediateSingleTap").get()));
    c->teardown();
    EXPECT_EQ(c->wrapperView()->superview(), nullptr);
    c->teardown();  // again: nothing
}

// Both cases must give a usable object as well as a report: one with no wrapper at all, the other
// with a wrapper that has nobody to ask for positions.
TEST_F(HXWLayerDraggingControllerTest, AMissingLayerOrDelegateIsReported) {
    Ref<UXWindow> window = makeVisibleWindow({400, 300});
    TDraggingDelegate delegate;
    // Collects the assertion reports so that they can be searched by text. It has to exist before
    // the controllers are made, since the reports come during their creation.
    OBAssertionCapture reports;
    Ref<HXWLayerDraggingController> noLayer = HXWLayerDraggingController::makeWithLayer_hostView_gesture_anchorPoint_delegate(
        nullptr, window.get(), press({0, 0}, 1).get(), {0.5, 0.5}, &delegate);
    EXPECT_TRUE(reports.contains("invalid nil value for 'layer'"));
    EXPECT_EQ(noLayer->wrapperView(), nullptr) << "nothing floats";
    Ref<UXLayer> layer = UXLayer::make();
    Ref<HXWLayerDraggingController> noDelegate = HXWLayerDraggingController::makeWithLayer_hostView_gesture_anchorPoint_delegate(
        layer.get(), window.get(), press({0, 0}, 1).get(), {0.5, 0.5}, nullptr);
    EXPECT_TRUE(reports.contains("invalid nil value for 'delegate'"));
    EXPECT_TRUE(noDelegate->handleGesture(press({5, 5}, RVDGestureStateChanged).get())) << "moves without a delegate ask no one";
    // Drops the last reference without calling teardown, so the empty host below shows that the
    // destructor does the removal. The controller made without a layer never added a view.
    noDelegate = nullptr;
    EXPECT_EQ(window->subviews().size(), 0u) << "a released controller takes its view away";
}

}  // namespace
