#include "HXDocumentViewController.h"
#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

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
