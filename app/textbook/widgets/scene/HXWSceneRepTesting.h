/*
 * Builds a working page canvas around one scene widget so that tests can follow it from loading to
 * teardown. SetUp wires window, view controller, canvas controller and host together; a test then
 * makes an info with sceneInfo, puts it on the page with show, lets the load end with
 * finishLoading and moves time with settle. The host's flags and the controller's list of presses
 * are the state a test changes or reads on the way. Showing and loading are separate steps, so a
 * test can suspend the background dispatcher first and look at the rep while its scene is still
 * loading.
 */
#pragma once
// Test support: a page canvas for scene widgets, its controller giving the open
// book (a real HXDocumentRoot on the test's folder), a widget host and a press
// handler, and scene infos with a poster, on the manual clock.

#include "app/textbook/widgets/HXWWidgetHost.h"
#include "app/textbook/widgets/scene/HXWSceneController.h"
#include "app/textbook/widgets/scene/HXWSceneInfo.h"
#include "app/textbook/widgets/scene/HXWSceneRep.h"
#include "app/textbook/widgets/scene/HXWSceneTesting.h"
#include "app/textbook/widgets/scene/HXWSceneView.h"

#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVKLowPriorityThreadDispatcher.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <filesystem>
#include <string>
#include <vector>

namespace hxwscenetest {

class TSceneHost : public OBObject, public HXWWidgetHost {
public:
    // The overrides below read these flags at each call, so a test can flip one while a widget is
    // shown. The rep may still need telling: the press test calls p_updateInteractiveMode() after
    // changing interactionOnPage.
    bool presentedExpanded = false, flowMode = false, interactionOnPage = true;
    Ref<OBObject> root;
    OBObject* documentRoot() const { return root.get(); }
    void presentRepExpanded(OBObject*) override {}
    bool repIsPresentedExpanded(OBObject*) override { return presentedExpanded; }
    void presentPopoverForPopUpInfo_withFrame_inLayer(OBObject*, GFRect, OBObject*) override {}
    OBObject* freeTransformRepHandler() override { return nullptr; }
    bool inFlowMode() override { return flowMode; }
    GFSize widgetHostExpandedSize() override { return {800, 600}; }
    bool widgetHostingAllowInteractionOnPageForRep(OBObject*) override { return interactionOnPage; }
    bool widgetHostingAllowAutoplayForRep(OBObject*) override { return true; }
    bool widgetHostingShouldAllowNaturalHorizontalScrollForRep(OBObject*) override { return false; }
};

// The document view's canvas controller as far as a scene widget asks it; its delegate is the widget host.
class TSceneCanvasController : public RVDInteractiveCanvasController {
public:
    // The private constructor makes this the way in, so setUp() has run on any controller a test
    // gets.
    static Ref<TSceneCanvasController> make() {
        Ref<TSceneCanvasController> icc = adopt(new TSceneCanvasController());
        icc->setUp();
        return icc;
    }
    Ref<TSceneHost> host = adopt(new TSceneHost());
    // Plain pointers that keep no rep alive: count or compare them, but don't follow one after its
    // info has left the canvas.
    std::vector<OBObject*> pressed;
    // The controller names itself as handler, so a press ends in the list above.
    OBObject* pressHandlerForPressableReps() { return this; }
    void pressableRepWasPressed_atPoint(OBObject* rep, GFPoint) { pressed.push_back(rep); }
    // The static's initializer runs once per process, which lets each test's SetUp call this again
    // without registering the classes twice.
    static void registerOnce() {
        static const bool once = [] {
            HXWAdoptWidgetHost(OBRegistry::shared().def<TSceneHost, OBObject>("THXWSceneHost")).exposed("documentRoot", &TSceneHost::documentRoot);
            using C = TSceneCanvasController;
            OBRegistry::shared()
                .def<C, RVDInteractiveCanvasController>("THXWSceneCanvasController")
                .adopts("HXWPressableRepPressHandler")
                .exposed("pressHandlerForPressableReps", &C::pressHandlerForPressableReps)
                .exposed("pressableRepWasPressed:atPoint:", &C::pressableRepWasPressed_atPoint);
            return true;
        }();
        (void)once;
    }

private:
    TSceneCanvasController() = default;
};

class SceneCanvasTest : public UXToolkitTest {
protected:
    // In canvas points the stage spans x 20 to 220 and y 20 to 170, leaving a margin on each side
    // of the 400 × 300 canvas for points that must miss: {210, 160} is on it, {240, 100} is off.
    static constexpr GFRect kStage{{20, 20}, {200, 150}};

    void SetUp() override {
        TSceneCanvasController::registerOnce();
        folder = root.path() + "/book";
        std::filesystem::create_directories(folder);
        context = RVPObjectContext::make();
        book = makeBook(context.get(), folder);
        window = makeVisibleWindow({400, 300});
        vc = RVDVynCanvasViewController::make();
        icc = TSceneCanvasController::make();
        icc->host->root = book;
        vc->setInteractiveCanvasController(icc.get());
        icc->setDelegate(icc->host.get());
        vc->view()->setFrame(window->bounds());
        window->addSubview(vc->view());
        touch = UXTouchDriver::driverForWindow(window.get());
    }
    void TearDown() override {
        RVKLowPriorityThreadDispatcher* background = RVKLowPriorityThreadDispatcher::sharedDispatcher();
        while (background->isSuspended()) background->resume();
        background->waitUntilIdle();
        // Emptying the canvas while its controllers still work lets the reps go through their
        // normal removal; the drain then runs what that queued, ahead of the teardowns.
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        OBTestPump::drain();
        vc->teardown();
        icc->teardown();
        UXToolkitTest::TearDown();
    }
    // A scene widget over the stage with a poster filling it.
    Ref<HXWSceneInfo> sceneInfo(const std::string& path, int32_t idle = 1) {
        Ref<HXWSceneInfo> info = HXWSceneInfo::makeWithContext_geometry_sourceURL_stageColor(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle(kStage.origin, kStage.size, 0), OBURL::fileURLWithPath(path).get(),
            nullptr);
        info->setIdleAnimationBehavior(idle);
        // The poster's position is relative to the widget, so {0, 0} with the stage's size covers
        // the stage exactly.
        info->setPlaceholderImage(
            RVDImageInfo::makeWithContext_geometry_imageData(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, kStage.size, 0), nullptr));
        return info;
    }
    // Replaces whatever the canvas showed. The result is null if the info's rep is not a scene
    // rep, and the canvas keeps ownership of it.
    HXWSceneRep* show(const Ref<HXWSceneInfo>& info) {
        icc->canvas()->setUnscaledSize({400, 300});
        icc->setInfosToDisplay({info});
        icc->layoutIfNeeded();
        OBTestPump::drain();
        return dynamic_cast<HXWSceneRep*>(icc->repForInfo(info.get()));
    }
    // The background load's end, the rebuild it asks for and the cross-fade.
    static void finishLoading() {
        // The wait comes first because the load's end queues work for the drain. The clock stands
        // still here, so the fade-in needs a settle afterwards.
        RVKLowPriorityThreadDispatcher::sharedDispatcher()->waitUntilIdle();
        OBTestPump::drain();
    }
    static void settle(double seconds) {
        // Time jumps in one step and the drain then delivers what fell due. An animation started
        // by that drain needs another call, as with a press and its recoil.
        OBClock::shared().advance(seconds);
        OBTestPump::drain();
    }
    UXLayer* posterLayer(const HXWSceneInfo* info) {
        RVDRep* poster = icc->repForInfo(info->placeholderImage());
        return poster ? poster->layer() : nullptr;
    }
    // Goes from unscaled canvas points through the canvas view's bounds to window points, the
    // space the touch driver works in.
    GFPoint inWindow(GFPoint unscaled) { return icc->canvasView()->convertPoint_toView(icc->convertUnscaledToBoundsPoint(unscaled), nullptr); }

    std::string folder;
    Ref<RVPObjectContext> context;
    Ref<HXDocumentRoot> book;
    Ref<UXWindow> window;
    Ref<RVDVynCanvasViewController> vc;
    Ref<TSceneCanvasController> icc;
    Ref<UXTouchDriver> touch;
};

}  // namespace hxwscenetest
