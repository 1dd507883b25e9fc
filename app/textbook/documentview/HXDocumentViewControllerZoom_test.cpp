#include "HXDocumentViewController.h"
#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace hxdocumentviewtest;

namespace {

// On a phone the pages are wider than the screen, so the reader may pinch in on them.
class HXDocumentViewControllerZoomTest : public DocumentViewTest {
protected:
    void openOnPhone() {
        open({false, true, false, {{4}}, {1024, 1400}});
        vc->p_updateScrollViewAndZoomSettingsForSize(window->bounds().size);
    }
    PSDeviceModelScope phone{PSDeviceModel::phone()};
};

}  // namespace

TEST_F(HXDocumentViewControllerZoomTest, APinchTurnsPagingOffUntilTheCanvasZoomsBackOut) {
    openOnPhone();
    ASSERT_TRUE(vc->allowsPinchZoom());
    RVAInteractiveCanvasController* icc = vc->interactiveCanvasController();
    RVDScrollView* scroll = vc->canvasScrollView();
    EXPECT_TRUE(icc->allowsPinchZoom()) << "the canvas is given the range";
    EXPECT_DOUBLE_EQ(icc->minimumPinchViewScale(), vc->zoomedOutViewScale());
    EXPECT_DOUBLE_EQ(icc->maximumPinchViewScale(), vc->zoomedInViewScale());
    EXPECT_TRUE(scroll->isPagingEnabled());

    // Pinching in: the canvas tells the controller as the fingers lift and after it settles; zoomed in, the
    // pages no longer snap.
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    const GFRect frame = scroll->convertRect_toView(scroll->bounds(), window.get());
    driver->pinch({GFRectGetMidX(frame), GFRectGetMidY(frame)}, 40, 160, 0.3, 10);
    driver->wait(1);
    EXPECT_GT(vc->currentViewScale(), vc->zoomedOutViewScale() + 0.01);
    EXPECT_LE(vc->currentViewScale(), vc->zoomedInViewScale() + 1e-9);
    EXPECT_FALSE(scroll->isPagingEnabled());

    // Zooming out with an animation: its completion and paging wait for the canvas to say it has settled.
    int ran = 0;
    vc->zoomOutIfNecessaryAnimated_completion(true, [&] { ++ran; });
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(vc->hasCanvasDidZoomCompletion());
    driver->wait(1);
    EXPECT_EQ(ran, 1);
    EXPECT_NEAR(vc->currentViewScale(), vc->zoomedOutViewScale(), 1e-9);
    EXPECT_TRUE(scroll->isPagingEnabled());
}

TEST_F(HXDocumentViewControllerZoomTest, TheCanvasZoomStepStopsOnTheControllersDetents) {
    openOnPhone();
    RVAInteractiveCanvasController* icc = vc->interactiveCanvasController();
    ASSERT_TRUE(icc->allowsPinchZoom());
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    const double out = vc->zoomedOutViewScale(), in = vc->zoomedInViewScale();
    const double lo = std::min(vc->fitWidthViewScale(), vc->fitHeightViewScale());
    const double hi = std::max(vc->fitWidthViewScale(), vc->fitHeightViewScale());
    auto step = [&] {
        const GFRect visible = icc->visibleUnscaledRect();
        const bool zoomed = icc->zoomToNextDetentAtUnscaledPoint({GFRectGetMidX(visible), GFRectGetMidY(visible)});
        driver->wait(1);  // the animation runs out
        return zoomed;
    };
    // Up from zoomed out, one of the controller's detents (fit width, fit height, zoomed in) at a time.
    std::vector<double> up;
    while (up.size() < 6 && vc->currentViewScale() < in - 0.01) {
        const double expected = vc->nextCanvasViewScaleDetentForProposedViewScale_greater(in, true);
        ASSERT_TRUE(step());
        EXPECT_NEAR(vc->currentViewScale(), expected, 1e-9);
        up.push_back(vc->currentViewScale());
    }
    ASSERT_FALSE(up.empty());
    EXPECT_GE(up.size(), 2u) << "fit height lies between zoomed out and zoomed in on this phone";
    EXPECT_NEAR(up.back(), in, 1e-9);
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
    for (double s : up) {
        EXPECT_TRUE(std::fabs(s - lo) < 1e-9 || std::fabs(s - hi) < 1e-9 || std::fabs(s - in) < 1e-9)
            << s << " is none of " << lo << " " << hi << " " << in;
    }
    if (lo > out + 0.01 && lo < in - 0.01) {
        EXPECT_NEAR(up.front(), lo, 1e-9) << "the first stop is the nearer fit";
    }
    EXPECT_FALSE(vc->canvasScrollView()->isPagingEnabled()) << "zoomed in, the pages no longer snap";

    // At the top the step turns round, down to the controller's next detent below.
    const double expected = vc->nextCanvasViewScaleDetentForProposedViewScale_greater(out, false);
    ASSERT_TRUE(step());
    EXPECT_NEAR(vc->currentViewScale(), expected, 1e-9);
    EXPECT_LT(vc->currentViewScale(), in - 0.01);
}
