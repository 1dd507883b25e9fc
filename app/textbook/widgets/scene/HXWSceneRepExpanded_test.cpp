// The scene widget in the widget base's real expanded view: the page's live scene (controller, view, camera)
// moves to the expanded rep without a reload or a cross-fade, and comes back when the view closes; on the way the
// scene travels in the crop window, and its view ends in the canvas that then holds the controller.

#include "app/textbook/widgets/scene/HXWSceneRep.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWImageCropAnimationController.h"
#include "app/textbook/widgets/drawables/HXWExpandedHostTesting.h"
#include "app/textbook/widgets/drawables/HXWVynExpandedViewController.h"
#include "app/textbook/widgets/scene/HXWSceneController.h"
#include "app/textbook/widgets/scene/HXWSceneInfo.h"
#include "app/textbook/widgets/scene/HXWSceneLayout.h"
#include "app/textbook/widgets/scene/HXWSceneTesting.h"
#include "app/textbook/widgets/scene/HXWSceneView.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVKLowPriorityThreadDispatcher.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/scene/SNNode.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace hxwtest;

namespace {

class HXWSceneRepExpandedTest : public ExpandedHostCanvasTest {
protected:
    void TearDown() override {
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        OBTestPump::drain();
        ExpandedHostCanvasTest::TearDown();
    }
    HXWSceneRep* showLive(GFSize stage = {200, 150}, Ref<RVUColor> stageColor = nullptr) {
        const std::string folder = root.path() + "/book";
        std::filesystem::create_directories(folder);
        info = HXWSceneInfo::makeWithContext_geometry_sourceURL_stageColor(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({20, 20}, stage, 0),
            OBURL::fileURLWithPath(hxwscenetest::writeBoxWithCamera(folder, "box")).get(), stageColor.get());
        info->setIdleAnimationBehavior(1);
        info->setPlaceholderImage(
            RVDImageInfo::makeWithContext_geometry_imageData(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, stage, 0), nullptr));
        icc->canvas()->setUnscaledSize({400, 300});
        icc->setInfosToDisplay({info});
        icc->layoutIfNeeded();
        OBTestPump::drain();
        RVKLowPriorityThreadDispatcher::sharedDispatcher()->waitUntilIdle();
        settle();
        auto* rep = dynamic_cast<HXWSceneRep*>(icc->repForInfo(info.get()));
        host->pageRep = rep;
        return rep;
    }
    HXWSceneRep* present(HXWSceneRep* page) {
        expanded = HXWVynExpandedViewController::makeWithDocumentRoot_expandableRep_delegate(nullptr, page, host.get());
        expanded->presentExpandedAnimatedWithCompletionBlock([] {});
        settle();
        if (expanded->expandedRepControllerState32() != 2) return nullptr;
        return dynamic_cast<HXWSceneRep*>(expanded->expandedRep());
    }
    // Two fingers closing on the expanded view from 200 to 20 points apart in ten steps, as far as step `to`.
    void pinchIn(int from, int to) {
        if (fingers.empty()) fingers = {touch->touchDown({100, 150}), touch->touchDown({300, 150})};
        for (int step = from + 1; step <= to; ++step) {
            const GFFloat d = 100 + (10 - 100) * step / 10.0f;
            touch->wait(0.02);
            touch->touchMove(fingers[0], {200 - d, 150});
            touch->touchMove(fingers[1], {200 + d, 150});
        }
    }
    void lift() {
        for (size_t f : fingers) touch->touchUp(f);
        fingers.clear();
    }
    void settle() {
        OBTestPump::runFor(1.0);
        OBTestPump::drain();
    }
    Ref<HXWSceneInfo> info;
    std::vector<size_t> fingers;
};

GFRect scaled(GFRect unit, GFSize s) { return {{unit.origin.x * s.width, unit.origin.y * s.height}, {unit.size.width * s.width, unit.size.height * s.height}}; }

void expectRectNear(GFRect r, GFRect e, double tolerance = 1e-4) {
    EXPECT_NEAR(r.origin.x, e.origin.x, tolerance);
    EXPECT_NEAR(r.origin.y, e.origin.y, tolerance);
    EXPECT_NEAR(r.size.width, e.size.width, tolerance);
    EXPECT_NEAR(r.size.height, e.size.height, tolerance);
}

}  // namespace

TEST_F(HXWSceneRepExpandedTest, ExpandingAndBackKeepsTheLiveSceneAndItsCamera) {
    HXWSceneRep* page = showLive();
    ASSERT_TRUE(page && page->sceneController() && page->sceneController()->sceneView());
    Ref<HXWSceneController> controller(page->sceneController());
    Ref<HXWSceneView> view(controller->sceneView());
    Ref<SNNode> camera = view->pointOfView();
    ASSERT_TRUE(camera);

    HXWSceneRep* shown = present(page);
    ASSERT_TRUE(shown);
    EXPECT_NE(shown, page);
    EXPECT_TRUE(shown->isExpanded());
    EXPECT_EQ(shown->sceneController(), controller.get()) << "the same controller, not a new load";
    EXPECT_EQ(controller->delegate(), static_cast<OBObject*>(shown));
    EXPECT_TRUE(shown->sceneTransferHappened());
    EXPECT_FALSE(shown->sceneControllerShouldAllowCrossfade(controller.get()));
    EXPECT_FALSE(page->sceneController());
    EXPECT_TRUE(page->loanedSceneController());
    EXPECT_EQ(controller->sceneView(), view.get());
    EXPECT_EQ(view->pointOfView(), camera);
    EXPECT_TRUE(controller->isLoaded());
    EXPECT_EQ(shown->expandedContentDrawableToPresent(), static_cast<OBObject*>(info.get()));
    EXPECT_EQ(shown->autoRotationMode(), 3);

    expanded->dismissExpandedAnimatedWithCompletionBlock([] {});
    settle();
    EXPECT_EQ(page->sceneController(), controller.get());
    EXPECT_EQ(controller->delegate(), static_cast<OBObject*>(page));
    EXPECT_FALSE(page->loanedSceneController());
    EXPECT_EQ(controller->sceneView(), view.get());
    EXPECT_EQ(view->pointOfView(), camera);
}

// The part of the rep's own layer (100 × 150 on the page) a picture of each size shows: filling, all of it; fitting,
// the layer's rectangle centred on the picture scaled to fill it, as a share of that picture.
TEST_F(HXWSceneRepExpandedTest, TheContentsRectForADestinationFillsOrTakesTheIntersection) {
    HXWSceneRep* page = showLive({100, 150});
    ASSERT_TRUE(page && page->sceneController() && page->sceneController()->sceneView());
    ASSERT_EQ(page->layer()->frame().size, (GFSize{100, 150}));
    struct Case {
        const char* name;
        GFSize size;
        bool fill;
        GFRect expected;
    } cases[] = {
        {"filling, any shape", {400, 300}, true, {{0, 0}, {1, 1}}},
        {"filling, the same shape", {100, 150}, true, {{0, 0}, {1, 1}}},
        {"wider: the middle half", {400, 300}, false, {{0.25, 0}, {0.5, 1}}},
        {"the same shape: all of it", {200, 300}, false, {{0, 0}, {1, 1}}},
        {"twice as high as wide: the middle half in height", {100, 300}, false, {{0, 0.25}, {1, 0.5}}},
        {"twice as wide as high: the middle third", {300, 150}, false, {{1.0 / 3, 0}, {1.0 / 3, 1}}},
        {"empty: all of it", {0, 0}, false, {{0, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRectNear(page->p_contentsRectForDestination_shouldFill(c.size, c.fill), c.expected);
    }
}

// A tall page stage opening onto the wider expanded view: the scene's view grows to the expanded shape about its
// centre, and the crop window slides from the part the page shows to the whole of it, then goes.
TEST_F(HXWSceneRepExpandedTest, ExpandingSlidesTheCropWindowFromThePagesCropToTheWholeScene) {
    HXWSceneRep* page = showLive({100, 150});
    ASSERT_TRUE(page && page->sceneController() && page->sceneController()->sceneView());
    Ref<HXWSceneView> view(page->sceneController()->sceneView());
    Ref<UXLayer> sceneLayer(page->p_sceneContentLayer());
    ASSERT_EQ(sceneLayer.get(), view->layer());
    expanded = HXWVynExpandedViewController::makeWithDocumentRoot_expandableRep_delegate(nullptr, page, host.get());
    expanded->presentExpandedAnimatedWithCompletionBlock([] {});
    OBTestPump::runFor(0.01);
    HXWImageCropAnimationController* crop = page->imageCropAnimationController();
    ASSERT_NE(crop, nullptr) << "the scene travels in a crop window";
    EXPECT_EQ(page->sceneController()->frame(), (GFRect{{-30, 20}, {200, 150}})) << "grown to the expanded shape, centred";
    expectRectNear(crop->sourceContentsRect(), {{0.25, 0}, {0.5, 1}});
    expectRectNear(crop->targetContentsRect(), {{0, 0}, {1, 1}});
    EXPECT_EQ(crop->sourceCornerRadius(), 0);
    EXPECT_EQ(crop->targetCornerRadius(), 0);
    EXPECT_EQ(crop->cropDurationScale(), HXWSceneRep::kCropDurationScale);
    EXPECT_EQ(crop->cornerRadiusDurationScale(), HXWSceneRep::kCropDurationScale);
    EXPECT_EQ(sceneLayer->superlayer(), crop->cropLayer());
    EXPECT_EQ(page->animationLayer(), crop->wrapperLayer()) << "the animation carries the wrapper";
    ASSERT_TRUE(crop->cropLayer() && crop->cropLayer()->animationForKey("cropAnimation"));
    const GFSize size = sceneLayer->bounds().size;
    EXPECT_EQ(size, (GFSize{200, 150}));
    EXPECT_EQ(crop->cropLayer()->frame(), scaled(crop->sourceContentsRect(), size)) << "the window starts on the page's crop";
    const GFRect moving = crop->cropLayer()->presentationLayer()->frame();
    EXPECT_LT(moving.origin.x, 50) << "and on screen is already opening out";
    EXPECT_GT(moving.size.width, 100);
    OBTestPump::runFor(2.0);
    ASSERT_EQ(expanded->expandedRepControllerState32(), 2) << "presented";
    EXPECT_FALSE(page->imageCropAnimationController()) << "torn down at the end";
    auto* shown = dynamic_cast<HXWSceneRep*>(expanded->expandedRep());
    ASSERT_TRUE(shown && shown->sceneController());
    EXPECT_FALSE(shown->imageCropAnimationController());
    EXPECT_EQ(shown->sceneController()->sceneView(), view.get());
    EXPECT_TRUE(view->isDescendantOfView(expanded->view())) << "the live scene shows in the expanded view";
    EXPECT_FALSE(view->isDescendantOfView(icc->canvasView()));
}

// Closing by a pinch: while the fingers move the crop window runs from the whole scene back to the page's part and
// the shadow follows it; at the end of the free transform the wrapper goes and the view is back on the page.
TEST_F(HXWSceneRepExpandedTest, APinchCarriesTheShadowWithTheCropAndItsEndPutsTheViewBack) {
    HXWSceneRep* page = showLive({100, 150});
    ASSERT_TRUE(page && page->sceneController() && page->sceneController()->sceneView());
    Ref<HXWSceneView> view(page->sceneController()->sceneView());
    HXWSceneRep* shown = present(page);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(view->isDescendantOfView(expanded->view()));

    pinchIn(0, 5);
    ASSERT_TRUE(shown->isFreeTransformInProgress());
    HXWImageCropAnimationController* crop = shown->imageCropAnimationController();
    ASSERT_NE(crop, nullptr) << "the free transform's start sets up the crop towards the page";
    expectRectNear(crop->sourceContentsRect(), {{0, 0}, {1, 1}});
    expectRectNear(crop->targetContentsRect(), {{0.25, 0}, {0.5, 1}});
    UXLayer* shadow = shown->shadowAnimationLayer();
    ASSERT_NE(shadow, nullptr);
    OBObject* ftc = hxwAsk<OBObject*>(shown->freeTransformableHandler(), "ftc");
    ASSERT_NE(ftc, nullptr);
    // The whole shadow onto its middle half in width: half as wide, as high, about the same centre; then the
    // free transform's own scale of the shadow.
    const GFAffineTransform expected = GFAffineTransformConcat(GFAffineTransformMakeScale(0.5, 1),
                                                               hxwAsk<GFAffineTransform>(ftc, "originalShadowTransform"));
    const GFAffineTransform t = shown->shadowAnimationLayerDestinationTransform_uniformTargetScale(page, 1);
    EXPECT_NEAR(t.a, expected.a, 1e-5);
    EXPECT_NEAR(t.b, expected.b, 1e-5);
    EXPECT_NEAR(t.c, expected.c, 1e-5);
    EXPECT_NEAR(t.d, expected.d, 1e-5);
    EXPECT_NEAR(t.tx, expected.tx, 1e-4);
    EXPECT_NEAR(t.ty, expected.ty, 1e-4);
    EXPECT_FALSE(shown->shadowPath()) << "a clear stage: the shadow is traced";

    pinchIn(5, 10);
    lift();
    OBTestPump::runFor(2.0);
    EXPECT_EQ(expanded->expandedRepControllerState32(), 4) << "dismissed";
    EXPECT_FALSE(shown->imageCropAnimationController()) << "the wrapper is torn down";
    EXPECT_FALSE(page->imageCropAnimationController());
    EXPECT_EQ(page->sceneController()->sceneView(), view.get());
    EXPECT_TRUE(view->isDescendantOfView(icc->canvasView())) << "the scene view is back on the page";
    EXPECT_EQ(view->layer()->superlayer(), view->superview()->layer()) << "its layer out of the crop window";
}

// An opaque stage gives the free transform the crop window's outline as the shadow's path, alive while read.
TEST_F(HXWSceneRepExpandedTest, AnOpaqueStagesShadowIsTheCropWindowsOutline) {
    HXWSceneRep* page = showLive({100, 150}, RVUColor::colorWithWhite_alpha(1, 1));
    ASSERT_TRUE(page && page->sceneController() && page->sceneController()->sceneView());
    HXWSceneRep* shown = present(page);
    ASSERT_TRUE(shown);
    pinchIn(0, 5);
    HXWImageCropAnimationController* crop = shown->imageCropAnimationController();
    ASSERT_NE(crop, nullptr);
    auto* path = dynamic_cast<GFPath*>(shown->shadowPath());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->pathBoundingBox(), scaled(crop->sourceContentsRect(), crop->imageContentLayer()->bounds().size));
    lift();
    OBTestPump::runFor(2.0);
}
