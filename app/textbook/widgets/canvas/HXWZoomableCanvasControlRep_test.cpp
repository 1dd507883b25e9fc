/*
 * Follows one zoomable control through its whole life on a test canvas: shown in bare layers,
 * moved into a scroll view, zoomed, and removed. The fixture registers a placed variant of the
 * control layout and makes a new one for each test. The steps build on each other, so their order
 * is part of the test.
 */
#include "HXWZoomableCanvasControlRep.h"

#include "HXWCanvasControlTesting.h"
#include "HXWZoomableCanvasControlLayout.h"
#include "HXWZoomableCanvasController.h"
#include "HXWZoomableInteractiveCanvasController.h"
#include "app/textbook/widgets/reps/HXWClippingLayerHost.h"

#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"

#include <gtest/gtest.h>

namespace {

using Placed = hxwtest::TPlaced<HXWZoomableCanvasControlLayout>;

class HXWZoomableCanvasControlRepTest : public hxwtest::CanvasControlTest {
protected:
    void SetUp() override {
        // SetUp runs for every test, but the static makes the registration happen once per
        // process; the comma expression only gives it a value to store.
        static const bool once = (Placed::registerAs("THXWPlacedZoomableControl"), true);
        (void)once;
        hxwtest::CanvasControlTest::SetUp();
        control = Placed::make();
    }
    Ref<Placed> control;
};

}  // namespace

// Layers first; asked for its views, the same zoomable canvas controller moves into the scroll view, whose
// zooming view is the canvas view; the rep's removal leaves the widget no longer its delegate.
TEST_F(HXWZoomableCanvasControlRepTest, LayersUntilViewsAreAskedForThenTheSameCanvasInAScrollView) {
    useBareLayers();
    HXWZoomableCanvasControlRep* rep = show<HXWZoomableCanvasControlRep>(control.get());
    ASSERT_TRUE(rep);
    HXWZoomableCanvasController* zoomable = rep->zoomableCanvasController();
    ASSERT_TRUE(zoomable);
    // The owner has become the delegate by the time the rep is shown, without the test setting it.
    EXPECT_EQ(zoomable->delegate(), owner.get());
    ASSERT_TRUE(zoomable->clippingLayerHost());
    EXPECT_FALSE(zoomable->scrollView());
    auto* inner = dynamic_cast<HXWZoomableInteractiveCanvasController*>(zoomable->interactiveCanvasController());
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->canvas()->unscaledSize(), (GFSize{400, 200}));
    std::vector<Ref<UXLayer>> layers;
    rep->addAlternateLayersForChildViewsToArray(&layers);
    EXPECT_EQ(layers.size(), 1u);

    std::vector<Ref<UXView>> views;
    rep->addChildViewsToArray(&views);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].get(), zoomable->scrollView());
    // The same canvas controller as in layer mode: the switch must not rebuild it.
    EXPECT_EQ(zoomable->interactiveCanvasController(), inner);
    EXPECT_FALSE(zoomable->clippingLayerHost());
    EXPECT_EQ(inner->viewForZoomingInScrollView(zoomable->scrollView()), inner->canvasView());
    // As a scroll view asks its delegate: the canvas view zooms.
    Ref<UXScrollView> asking = UXScrollView::make({{0, 0}, {100, 100}});
    asking->setDelegate(inner);
    asking->setMaximumZoomScale(4);
    // Not animated, so the transform can be read on the next line.
    asking->setZoomScale_animated(2, false);
    EXPECT_EQ(inner->canvasView()->transform().a, 2);
    EXPECT_EQ(rep->viewControllerForView(zoomable->scrollView()), static_cast<UXViewController*>(zoomable->layerHost()));
    // The scroll view zoomed above is a separate one, so the end of the zoom is reported by hand.
    inner->scrollViewDidEndZooming_withView_atScale(zoomable->scrollView(), inner->canvasView(), 2);
    layers.clear();
    rep->addAlternateLayersForChildViewsToArray(&layers);
    // The clipping layer was the alternate for layer mode only, so the list that held one layer
    // before is now empty.
    EXPECT_TRUE(layers.empty());

    rep->willRemoveChildView(zoomable->scrollView());
    EXPECT_FALSE(zoomable->scrollView());
    // Holds the controller past the rep's removal, so that its cleared delegate can still be
    // checked after hide().
    Ref<HXWZoomableCanvasController> kept(zoomable);
    hide();
    EXPECT_EQ(kept->delegate(), nullptr);
    EXPECT_EQ(owner->reports, (std::vector<std::string>{"added", "removed"}));
}
