#include "HXWOverlayableZoomableCanvasController.h"

#include "HXWOverlayableZoomableBackgroundView.h"

#include "app/textbook/widgets/reps/HXWClippingLayerHost.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The widget: a picture of a size on the content canvas, one overlay group, and the insets it is asked for.
class TStageOwner : public OBObject {
public:
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    GFSize size{400, 300};
    GFEdgeInsets insets{};
    int rebuilt = 0, containerAsked = 0;
    Ref<RVDInfo> picture = RVDGroupInfo::makeWithContext_geometry(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, size));
    Ref<RVDInfo> overlay = RVDGroupInfo::makeWithContext_geometry(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {1, 1}));
    GFSize contentSize(OBObject*) {
        ++rebuilt;
        return size;
    }
    std::vector<Ref<OBObject>> contentInfos(OBObject*, GFRect) { return {picture}; }
    std::vector<Ref<OBObject>> containerInfos(OBObject*) {
        ++containerAsked;
        return {overlay};
    }
    GFEdgeInsets contentInsets(OBObject*, double, GFRect) { return insets; }
    double contentsScale(OBObject*) { return 2; }
};

void registerOnce() {
    static const bool once = [] {
        OBRegistry::shared()
            .def<TStageOwner, OBObject>("THXWStageOwner")
            .exposed("sizeOfContentCanvasForOverlayableZoomableCanvasController:", &TStageOwner::contentSize)
            .exposed("overlayableZoomableCanvasController:infosToDisplayForContentViewport:", &TStageOwner::contentInfos)
            .exposed("infosToDisplayForContainerInOverlayableZoomableCanvasController:", &TStageOwner::containerInfos)
            .exposed("overlayableZoomableCanvasController:contentInsetsForViewScale:viewportBounds:", &TStageOwner::contentInsets)
            .exposed("overlayableZoomableCanvasControllerContentsScale:", &TStageOwner::contentsScale);
        return true;
    }();
    (void)once;
}

class HXWOverlayableZoomableCanvasControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerOnce();
        window = makeVisibleWindow({600, 600});
        stage = HXWOverlayableZoomableCanvasController::makeWithFrame_documentRoot_delegate(frame, nullptr, owner.get());
    }
    void TearDown() override {
        stage->setDelegate(nullptr);
        stage->teardownController();
        stage->teardownView();
        UXToolkitTest::TearDown();
    }
    void showViews() {
        ASSERT_TRUE(stage->createViewIfNeededWithFrame(frame));
        window->addSubview(stage->view());
        OBTestPump::drain();
    }
    GFRect frame{{20, 30}, {400, 300}};
    Ref<UXWindow> window;
    Ref<TStageOwner> owner = adopt(new TStageOwner());
    Ref<HXWOverlayableZoomableCanvasController> stage;
};

void expectPoint(GFPoint actual, GFPoint expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
}

}  // namespace

// The offset stays inside the content grown by the delegate's insets, whatever the mode.
TEST_F(HXWOverlayableZoomableCanvasControllerTest, OffsetsAreClampedToTheContentAndItsInsets) {
    ASSERT_TRUE(stage->createLayerHostIfNeededWithFrame(frame));
    struct Case {
        double scale;
        GFEdgeInsets insets;
        GFPoint offset, expected;
    } cases[] = {
        {1, {}, {30, 40}, {0, 0}},                    // as large as the viewport: pinned
        {1, {0, 20, 0, 0}, {-50, 0}, {-20, 0}},       // a left inset lets x go to -20
        {1, {0, 20, 0, 0}, {10, 0}, {0, 0}},          // … and no further right than 0
        {2, {}, {500, 400}, {400, 300}},              // twice the size: up to the far edge
        {2, {10, 0, 30, 0}, {-100, 400}, {0, 330}},   // top and bottom insets
        {NAN, {}, {NAN, INFINITY}, {0, 0}},           // nothing unusable gets through
    };
    for (const Case& c : cases) {
        owner->insets = c.insets;
        expectPoint(stage->clampedContentOffset(c.offset, c.scale), c.expected, "clamped");
    }
    owner->insets = {0, 20, 0, 0};
    stage->setViewScale_contentOffset_animationDuration_completion(1, {-50, 0}, 0, nullptr);
    expectPoint(stage->contentOffset(), {-20, 0}, "layer mode's offset");
    showViews();
    stage->setContentInset({0, 20, 0, 0});
    stage->setViewScale_contentOffset_animationDuration_completion(2, {-50, 120}, 0, nullptr);
    expectPoint(stage->contentOffset(), {-20, 120}, "view mode's offset");
    EXPECT_DOUBLE_EQ(stage->scrollContentICC()->viewScale(), 2);
}

// A content point goes to the container and back to itself; during an animated zoom the conversions use its end.
TEST_F(HXWOverlayableZoomableCanvasControllerTest, ConversionsRoundTripAndUseAZoomsEnd) {
    showViews();
    stage->setNaturalFrame_scale(frame, 1.5);
    stage->setViewScale_contentOffset_animationDuration_completion(2, {100, 50}, 0, nullptr);
    const GFPoint p{120, 90};
    const GFPoint c = stage->unscaledContainerPointFromUnscaledContentPoint(p);
    // 1.5 × 2 = 3 in content bounds, less the offset at the total scale, then unscaled by the container's 1.5.
    expectPoint(c, {(120 * 3 - 150) / 1.5, (90 * 3 - 75) / 1.5}, "to the container");
    expectPoint(stage->scaledContainerPointFromUnscaledContentPoint(p), {120 * 3 - 150, 90 * 3 - 75}, "scaled");
    expectPoint(stage->unscaledContentRectFromUnscaledContainerRect({c, {0, 0}}).origin, p, "back");

    bool finished = false;
    stage->setViewScale_contentOffset_animationDuration_completion(1, {0, 0}, 0.5, [&finished](bool f) { finished = f; });
    ASSERT_TRUE(stage->scrollContentICC()->isAnimatingViewScale());
    expectPoint(stage->unscaledContainerPointFromUnscaledContentPoint(p), {120, 90}, "where the zoom ends");
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    driver->wait(0.6);
    EXPECT_TRUE(finished);
    expectPoint(stage->unscaledContainerPointFromUnscaledContentPoint(p), {120, 90}, "after the zoom");
}

// Layers first (both canvases inside one clipping layer), then views: the background view, the scroll view and
// the container canvas bottom to top, the same canvas controllers kept.
TEST_F(HXWOverlayableZoomableCanvasControllerTest, LayersFirstThenViewsInOrder) {
    ASSERT_TRUE(stage->createLayerHostIfNeededWithFrame(frame));
    EXPECT_FALSE(stage->createLayerHostIfNeededWithFrame(frame));
    RVDInteractiveCanvasController* content = stage->scrollContentICC();
    RVDInteractiveCanvasController* container = stage->scrollContainerICC();
    EXPECT_EQ(content->canvas()->unscaledSize(), owner->size);
    EXPECT_EQ(content->canvas()->contentsScale(), 2);
    EXPECT_EQ(stage->alternateLayerForView(), stage->containerLayer());
    EXPECT_TRUE(stage->containerLayer()->masksToBounds());
    EXPECT_FALSE(stage->contentClippingLayerHost()->layer()->masksToBounds());
    EXPECT_EQ(container->infosToDisplay().size(), 1u);
    Ref<UXLayer> background = UXLayer::make();
    stage->setBackgroundLayer(background.get());
    ASSERT_EQ(stage->containerLayer()->sublayers().size(), 3u);
    EXPECT_EQ(stage->containerLayer()->sublayers()[0], background);

    showViews();
    EXPECT_EQ(stage->scrollContentICC(), content);
    EXPECT_EQ(stage->scrollContainerICC(), container);
    EXPECT_FALSE(stage->contentClippingLayerHost());
    EXPECT_FALSE(stage->alternateLayerForView());
    ASSERT_EQ(stage->view()->subviews().size(), 3u);
    EXPECT_EQ(stage->view()->subviews()[0].get(), static_cast<UXView*>(stage->backgroundView()));
    EXPECT_EQ(stage->view()->subviews()[1].get(), static_cast<UXView*>(stage->scrollView()));
    EXPECT_EQ(stage->view()->frame(), frame);
    EXPECT_EQ(background->superlayer(), stage->backgroundView()->layer());
    EXPECT_FALSE(stage->createViewIfNeededWithFrame(frame));
}

// A scale within a millionth of the last and the same frame changes nothing; the same overlay list is not
// handed over again; a frame set while the zoom animates is reported and done anyway.
TEST_F(HXWOverlayableZoomableCanvasControllerTest, UnchangedFramesAndListsDoNothing) {
    showViews();
    const int rebuilt = owner->rebuilt;
    stage->setNaturalFrame_scale(frame, 1 + 1e-8);
    EXPECT_EQ(owner->rebuilt, rebuilt);
    const auto before = stage->scrollContainerICC()->infosToDisplay();
    stage->updateContainerInfosToDisplay();
    EXPECT_EQ(stage->scrollContainerICC()->infosToDisplay(), before);

    stage->setViewScale_contentOffset_animationDuration_completion(2, {0, 0}, 0.5, nullptr);
    OBAssertionCapture capture;
    stage->setNaturalFrame_scale({{0, 0}, {200, 100}}, 1);
    EXPECT_TRUE(capture.contains("shouldn't set frame or scale while animating view scale"));
    EXPECT_EQ(stage->view()->frame().size, (GFSize{200, 100}));
}
