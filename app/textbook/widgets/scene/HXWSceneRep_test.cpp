#include "app/textbook/widgets/scene/HXWSceneRep.h"

#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetRep.h"
#include "app/textbook/widgets/reps/RVDRep+HXWPressableAdditions.h"
#include "app/textbook/widgets/scene/HXWSceneLayout.h"
#include "app/textbook/widgets/scene/HXWSceneRepTesting.h"
#include "app/textbook/widgets/scene/SNNode+HXAdditions.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/gl/GLContext.h"
#include "platform/scene/SNCameraControlEventHandler.h"
#include "platform/scene/SNNode.h"
#include "platform/scene/SNRenderer.h"
#include "platform/testing/OBValidationRows.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace hxwscenetest;

namespace {

class HXWSceneRepTest : public SceneCanvasTest {
protected:
    // A widget shown live: loaded, placed, faded in.
    HXWSceneRep* showLive(const Ref<HXWSceneInfo>& info) {
        HXWSceneRep* rep = show(info);
        finishLoading();
        settle(0.2);
        return rep;
    }
    static double groupAngle(HXWSceneRep* rep) {
        SNNode* group = rep->sceneController()->sceneView()->p_cameraGroup();
        return group ? group->presentationNode()->rotation().w : -1;
    }
    void postVantageChange(std::string_view reason) {
        OBDictionary info;
        info.set(std::string(HXVantageChangeReasonKey), std::string(reason));
        OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(HXVantageDidChangeNotification, nullptr, info);
    }
};

}  // namespace

// The canvas hit-tests in its own points: a point on the stage, even near its far corner, finds the poster; one
// just off the stage finds nothing, so a widget above or beside the scene still gets its taps.
TEST_F(HXWSceneRepTest, HitTestingInCanvasPointsFindsThePosterOnlyOnTheStage) {
    Ref<HXWSceneInfo> info = sceneInfo(writeBoxWithCamera(folder, "box"));
    ASSERT_TRUE(show(info));
    RVDRep* poster = icc->repForInfo(info->placeholderImage());
    ASSERT_TRUE(poster);
    const struct {
        GFPoint at;
        bool hit;
    } cases[] = {{{210, 160}, true}, {{30, 30}, true}, {{100, 5}, false}, {{5, 100}, false}, {{240, 100}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        EXPECT_EQ(RVDGestureHitReps(icc->canvas()->topLevelReps(), c.at, nullptr, nullptr), c.hit ? poster : nullptr);
    }
}

// On a page the scene loads in the background; the view comes with the rebuild after the load and fades in over
// 0.15 s from the poster, placed over the stage.
TEST_F(HXWSceneRepTest, TheSceneLoadsInTheBackgroundAndFadesInAfterTheNextRebuild) {
    Ref<HXWSceneInfo> info = sceneInfo(writeBoxWithCamera(folder, "box"));
    RVKLowPriorityThreadDispatcher::sharedDispatcher()->suspend();
    HXWSceneRep* rep = show(info);
    ASSERT_TRUE(rep && rep->sceneController());
    HXWSceneController* controller = rep->sceneController();
    EXPECT_TRUE(controller->isLoading());
    EXPECT_FALSE(controller->sceneView());
    ASSERT_TRUE(posterLayer(info.get()));
    EXPECT_FALSE(posterLayer(info.get())->isHidden());

    RVKLowPriorityThreadDispatcher::sharedDispatcher()->resume();
    finishLoading();
    HXWSceneView* view = controller->sceneView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->superview(), static_cast<UXView*>(icc->canvasView()));
    EXPECT_EQ(view->frame(), icc->convertUnscaledToBoundsRect(kStage));
    EXPECT_TRUE(view->layer()->animationForKey("opacity"));
    EXPECT_FALSE(posterLayer(info.get())->isHidden());
    settle(0.2);
    EXPECT_TRUE(posterLayer(info.get())->isHidden());
    EXPECT_EQ(view->layer()->opacity(), 1);
    EXPECT_TRUE(controller->isPlaying());
}

TEST_F(HXWSceneRepTest, InFlowModeTheSceneLoadsAtOnce) {
    icc->host->flowMode = true;
    HXWSceneRep* rep = show(sceneInfo(writeBoxWithCamera(folder, "box")));
    ASSERT_TRUE(rep && rep->sceneController());
    EXPECT_TRUE(rep->sceneController()->isLoaded());
}

// While the page scrolls no view is built; the end of the scroll rebuilds the reps and the view comes.
TEST_F(HXWSceneRepTest, NoViewIsBuiltWhileThePageScrolls) {
    RVKLowPriorityThreadDispatcher::sharedDispatcher()->suspend();
    HXWSceneRep* rep = show(sceneInfo(writeBoxWithCamera(folder, "box")));
    rep->viewScrollWillChange();
    RVKLowPriorityThreadDispatcher::sharedDispatcher()->resume();
    finishLoading();
    EXPECT_FALSE(rep->sceneController()->sceneView());
    rep->viewScrollingEnded();
    OBTestPump::drain();
    EXPECT_TRUE(rep->sceneController()->sceneView());
}

// A quarter turn with ease-in over 7.5 s, then 24° a second; scrolling stops it for good.
TEST_F(HXWSceneRepTest, TheIdleTurnRunsOnThePageAndScrollingStopsIt) {
    HXWSceneRep* rep = showLive(sceneInfo(writeBoxWithCamera(folder, "box")));
    const double start = std::numbers::pi / 2 + hx_continuousRotationHeadStart;
    settle(7.3);
    EXPECT_NEAR(groupAngle(rep), start, 1e-3);
    settle(1);
    EXPECT_NEAR(groupAngle(rep), start + 24 * std::numbers::pi / 180, 1e-3);
    rep->viewScrollWillChange();
    const double stopped = groupAngle(rep);
    rep->viewScrollingEnded();
    OBTestPump::drain();
    settle(2);
    EXPECT_NEAR(groupAngle(rep), stopped, 1e-5);
    EXPECT_FALSE(rep->sceneController()->isPlaying());
}

TEST_F(HXWSceneRepTest, AScenesOwnAnimationsPlayInsteadOfTheTurn) {
    HXWSceneRep* rep = showLive(sceneInfo(writeAnimated(folder, "animated")));
    EXPECT_TRUE(rep->sceneController()->hasEmbeddedAnimation());
    EXPECT_TRUE(rep->sceneController()->sceneView()->isPlaying());
    EXPECT_FALSE(rep->sceneController()->sceneView()->p_cameraGroup());
}

// The reader's one-finger pan takes the camera where the turn left it; two-finger pans and pinches do nothing.
TEST_F(HXWSceneRepTest, APanStopsTheTurnInPlaceAndTwoFingersDoNothing) {
    HXWSceneRep* rep = showLive(sceneInfo(writeBoxWithCamera(folder, "box")));
    HXWSceneView* view = rep->sceneController()->sceneView();
    settle(3);
    const Ref<SNNode> turning = view->pointOfView();
    const GFPoint centre = inWindow({GFRectGetMidX(kStage), GFRectGetMidY(kStage)});
    touch->pinch(centre, 40, 120);
    OBTestPump::drain();
    EXPECT_EQ(view->pointOfView(), turning) << "a pinch takes nothing";
    const size_t a = touch->touchDown({centre.x - 20, centre.y}), b = touch->touchDown({centre.x + 20, centre.y});
    for (int i = 1; i <= 6; ++i) {
        touch->touchMove(a, {centre.x - 20 + 10 * GFFloat(i), centre.y});
        touch->touchMove(b, {centre.x + 20 + 10 * GFFloat(i), centre.y});
        touch->wait(0.02);
    }
    touch->touchUp(a);
    touch->touchUp(b);
    OBTestPump::drain();
    EXPECT_EQ(view->pointOfView(), turning) << "two fingers take nothing";
    EXPECT_TRUE(hx_hasContinuousRotationAnimation(view->p_cameraGroup()));

    SNNode* group = view->p_cameraGroup();
    const SNMatrix4 shown = group->presentationNode()->transform();
    const size_t finger = touch->touchDown(centre);
    touch->touchMove(finger, {centre.x + 15, centre.y});
    OBTestPump::drain();
    EXPECT_NE(view->pointOfView(), turning) << "the camera control took the camera";
    EXPECT_FALSE(hx_hasContinuousRotationAnimation(group));
    const SNMatrix4 kept = group->transform();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(kept.m[i], shown.m[i], 1e-4) << i;
    touch->touchUp(finger);
    OBTestPump::drain();
}

TEST_F(HXWSceneRepTest, TheGlossaryAndTheNotesPauseTheTurn) {
    struct Case {
        std::string_view reason;
        bool pauses;
    } cases[] = {{HXVantageChangeReasonScrolling, false},
                 {HXVantageChangeReasonTransitionToGlossary, true},
                 {HXVantageChangeReasonTransitionToNotesVC, true}};
    for (const Case& c : cases) {
        HXWSceneRep* rep = showLive(sceneInfo(writeBoxWithCamera(folder, "box")));
        ASSERT_TRUE(rep->sceneController()->isPlaying());
        postVantageChange(c.reason);
        EXPECT_EQ(!rep->sceneController()->isPlaying(), c.pauses) << c.reason;
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        OBTestPump::drain();
    }
}

// A rep taken off the page while its scene loads asks the load to stop, and the load's end reaches nobody; the
// last scene view's end clears the GL context.
TEST_F(HXWSceneRepTest, ARepRemovedWhileLoadingStopsTheLoad) {
    RVKLowPriorityThreadDispatcher* background = RVKLowPriorityThreadDispatcher::sharedDispatcher();
    background->suspend();
    HXWSceneRep* shown = show(sceneInfo(writeBoxWithCamera(folder, "box")));
    ASSERT_TRUE(shown && shown->sceneController());
    Weak<HXWSceneRep> rep(shown);
    Ref<HXWSceneController> controller(shown->sceneController());
    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    OBTestPump::drain();
    EXPECT_FALSE(rep.lock());
    EXPECT_TRUE(controller->shouldStopLoading());
    EXPECT_FALSE(controller->delegate());
    background->resume();
    finishLoading();
    EXPECT_TRUE(controller->isLoaded());
    EXPECT_FALSE(controller->scene()) << "the read stopped";
}

TEST_F(HXWSceneRepTest, TheLastSceneViewsEndClearsTheGLContext) {
    if (!SNRenderer::shared().isAvailable()) GTEST_SKIP() << "no EGL";
    HXWSceneRep* rep = showLive(sceneInfo(writeBoxWithCamera(folder, "box")));
    ASSERT_TRUE(rep->sceneController()->sceneView()->renderAtTime(UXCurrentMediaTime()));
    EXPECT_TRUE(rep->sceneController()->hasRendered());
    EXPECT_TRUE(GLContext::current());
    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    OBTestPump::drain();
    EXPECT_EQ(HXWSceneView::sceneViewCount(), 0);
    EXPECT_FALSE(GLContext::current());
}

// With the page's widgets not interactive, the turn waits and a tap in the scene presses the widget.
TEST_F(HXWSceneRepTest, WithoutWidgetInteractionATapPressesTheWidget) {
    icc->host->interactionOnPage = false;
    HXWSceneRep* rep = showLive(sceneInfo(writeBoxWithCamera(folder, "box")));
    EXPECT_FALSE(rep->sceneController()->isPlaying());
    rep->handleSingleTapInSceneForSceneController(rep->sceneController());
    // The press acts once its press and recoil animations have run.
    settle(1);
    settle(1);
    EXPECT_EQ(icc->pressed.size(), 1u);
    icc->host->interactionOnPage = true;
    rep->p_updateInteractiveMode();
    EXPECT_TRUE(rep->sceneController()->isPlaying());
}

// The widget base keeps media in place: a press never opens a scene expanded, and a stage of 1000 × 700 cannot be.
TEST_F(HXWSceneRepTest, ThePressActionsMeetTheRealRep) {
    HXWSceneRep* rep = show(sceneInfo(writeBoxWithCamera(folder, "box")));
    EXPECT_FALSE(hxwAllowsAction(rep, HXWPressableActionExpand));
    EXPECT_TRUE(rep->meetsStageDimensionRequirementForExpanded());
    struct Case {
        GFSize size;
        bool meets;
    } cases[] = {{{900, 700}, true}, {{1000, 600}, true}, {{1000, 700}, false}, {{960, 660}, false}};
    for (const Case& c : cases) EXPECT_EQ(HXWSceneRep::stageSizeMeetsExpandedRequirement(c.size), c.meets) << c.size.width << "×" << c.size.height;
}

// The crop window's part of the layer: a picture fitted into a layer of another shape shows its middle.
TEST(HXWSceneRepGeometry, TheContentsRectIsTheFittedPartOfTheLayer) {
    struct Case {
        GFSize size, layer;
        bool fill;
        GFRect expected;
    } cases[] = {
        {{100, 100}, {100, 100}, false, {{0, 0}, {1, 1}}},
        {{200, 100}, {100, 100}, false, {{0.25, 0}, {0.5, 1}}},
        {{100, 200}, {100, 100}, false, {{0, 0.25}, {1, 0.5}}},
        {{200, 100}, {100, 100}, true, {{0, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        const GFRect r = HXWSceneRep::contentsRectForSize_inLayerSize_shouldFill(c.size, c.layer, c.fill);
        EXPECT_NEAR(r.origin.x, c.expected.origin.x, 1e-6);
        EXPECT_NEAR(r.origin.y, c.expected.origin.y, 1e-6);
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-6);
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-6);
    }
}

// A turned expanded view: the frame widens (fixed vertical field) or heightens (else) by the scale, about its centre.
TEST(HXWSceneRepGeometry, ARotationGrowsTheFrameAboutItsCentre) {
    const GFRect f{{0, 0}, {600, 800}};
    const GFRect wide = HXWSceneRep::rotationFrame(f, {600, 800}, {800, 600}, true);
    EXPECT_NEAR(HXWSceneRep::autoRotateScale({600, 800}, {800, 600}, true), 0.75, 1e-9);
    EXPECT_NEAR(wide.size.width, 800 / 0.75, 1e-3);
    EXPECT_NEAR(wide.size.height, 800, 1e-9);
    EXPECT_NEAR(GFRectGetMidX(wide), GFRectGetMidX(f), 1e-3);
    const GFRect tall = HXWSceneRep::rotationFrame(f, {800, 600}, {600, 800}, false);
    EXPECT_NEAR(HXWSceneRep::autoRotateScale({800, 600}, {600, 800}, false), 0.75, 1e-9);
    EXPECT_NEAR(tall.size.height, 800 / 0.75, 1e-3);
    EXPECT_NEAR(GFRectGetMidY(tall), GFRectGetMidY(f), 1e-3);
    EXPECT_EQ(HXWSceneRep::rotationFrame(f, {800, 600}, {600, 800}, true), f);  // narrower: nothing to grow
}

// The importer's wrapper: a drawables widget whose stage is the scene; its stage rep is the scene rep, which loads
// and shows the scene as on its own.
TEST_F(HXWSceneRepTest, ADrawablesWidgetShowsASceneAsItsStage) {
    Ref<HXWDrawablesWidgetInfo> widget =
        HXWDrawablesWidgetInfo::makeWithContext_geometry(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({10, 10}, {260, 200}, 0));
    Ref<HXWSceneInfo> scene = sceneInfo(writeBoxWithCamera(folder, "box"));
    widget->setStageDrawable(scene);
    icc->canvas()->setUnscaledSize({400, 300});
    icc->setInfosToDisplay({Ref<RVDInfo>(widget)});
    icc->layoutIfNeeded();
    OBTestPump::drain();
    auto* wrapper = dynamic_cast<HXWDrawablesWidgetRep*>(icc->repForInfo(widget.get()));
    ASSERT_TRUE(wrapper);
    auto* rep = dynamic_cast<HXWSceneRep*>(wrapper->stageRep());
    ASSERT_TRUE(rep && rep->sceneController());
    finishLoading();
    settle(0.2);
    HXWSceneView* view = rep->sceneController()->sceneView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->superview(), static_cast<UXView*>(icc->canvasView()));
    EXPECT_EQ(view->frame(), icc->convertUnscaledToBoundsRect(rep->layout()->frameInRoot()));
    EXPECT_EQ(view->layer()->opacity(), 1);
}

// What the accessibility layer reads by name.
TEST(HXWSceneRepRegistration, TheKeysAndOperationsReadByNameAreRegistered) {
    std::vector<OBValidationRow> rows = {
        {OBValidationRow::KindOf, "HXWSceneRep", "RVDRep"},
        {OBValidationRow::KindOf, "HXWSceneView", "SNView"},
        {OBValidationRow::KindOf, "HXWOrbixCameraControlEventHandler", "SNCameraControlEventHandler"},
        {OBValidationRow::Ivar, "HXWSceneRep", "_sceneController", "@\"HXWSceneController\""},
        {OBValidationRow::OwnMethod, "HXWSceneRep", "expandedRepController"},
        {OBValidationRow::OwnMethod, "HXWSceneRep", "isExpanded"},
        {OBValidationRow::Method, "HXWSceneRep", "p_setupSceneControllerIfNecessary:", "v", {"B"}},
        {OBValidationRow::Method, "HXWSceneRep", "replaceContentsFromRep:", "v", {"@"}},
        {OBValidationRow::OwnMethod, "HXWSceneController", "sceneView"},
        {OBValidationRow::Ivar, "HXWSceneView", "mFnObserving", "B"},
    };
    EXPECT_EQ(obValidationFailures(rows), std::vector<std::string>{});
}
