// The scene widget in the widget base's real expanded view: the page's live scene (controller, view, camera)
// moves to the expanded rep without a reload or a cross-fade, and comes back when the view closes.

#include "app/textbook/widgets/scene/HXWSceneRep.h"

#include "app/textbook/widgets/drawables/HXWExpandedHostTesting.h"
#include "app/textbook/widgets/drawables/HXWVynExpandedViewController.h"
#include "app/textbook/widgets/scene/HXWSceneController.h"
#include "app/textbook/widgets/scene/HXWSceneInfo.h"
#include "app/textbook/widgets/scene/HXWSceneLayout.h"
#include "app/textbook/widgets/scene/HXWSceneTesting.h"
#include "app/textbook/widgets/scene/HXWSceneView.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVKLowPriorityThreadDispatcher.h"
#include "platform/scene/SNNode.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"

#include <gtest/gtest.h>

#include <filesystem>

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
    HXWSceneRep* showLive() {
        const std::string folder = root.path() + "/book";
        std::filesystem::create_directories(folder);
        info = HXWSceneInfo::makeWithContext_geometry_sourceURL_stageColor(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({20, 20}, {200, 150}, 0),
            OBURL::fileURLWithPath(hxwscenetest::writeBoxWithCamera(folder, "box")).get(), nullptr);
        info->setIdleAnimationBehavior(1);
        info->setPlaceholderImage(
            RVDImageInfo::makeWithContext_geometry_imageData(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {200, 150}, 0), nullptr));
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
    void settle() {
        OBTestPump::runFor(1.0);
        OBTestPump::drain();
    }
    Ref<HXWSceneInfo> info;
};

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
