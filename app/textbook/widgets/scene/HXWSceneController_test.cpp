/*
 * Takes scene controllers from load to teardown against small scene files written into a book
 * folder. The fixture supplies the book, a delegate that counts its calls and the infos; each
 * controller is then loaded, given its view and told that the view is placed, and the tests look
 * at the view, the camera control and the poster. Time and the main queue are moved by hand:
 * settle advances the shared clock and drains the queue, waitForBackground lets the low-priority
 * dispatcher finish and then drains. An expectation set between two such steps therefore sees the
 * state before the hand-over or before the end of the fade.
 */
#include "app/textbook/widgets/scene/HXWSceneController.h"

#include "app/textbook/widgets/scene/HXWOrbixCameraControlEventHandler.h"
#include "app/textbook/widgets/scene/HXWSceneInfo.h"
#include "app/textbook/widgets/scene/HXWSceneTesting.h"
#include "app/textbook/widgets/scene/HXWSceneView.h"
#include "app/textbook/widgets/scene/SNNode+HXAdditions.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVKLowPriorityThreadDispatcher.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/scene/SNCamera.h"
#include "platform/scene/SNCameraControlEventHandler.h"
#include "platform/scene/SNNode.h"
#include "platform/scene/SNScene.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXPinchGestureRecognizer.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

using namespace hxwscenetest;

namespace {

// The rep as far as the controller asks it.
class TSceneDelegate : public OBObject, public HXWSceneControllerDelegate {
public:
    // The controller gets this as a raw pointer, so the reference here keeps the book alive as
    // long as the delegate. The fixture fills it right after construction.
    Ref<OBObject> root;
    Ref<UXLayer> poster = UXLayer::make();
    // Answers a test may flip, but before the controller asks: allowCrossfade before
    // didAddSceneView, allowIdle before the controller is shown.
    bool allowIdle = true, allowCrossfade = true;
    // loads counts loads that are over, not loads that brought a scene: a missing file also counts
    // as 1.
    int loads = 0, taps = 0;
    OBObject* documentRootForSceneController(OBObject*) override { return root.get(); }
    Ref<RVUColor> backgroundColorForSceneController(OBObject*) override { return RVUColor::whiteColor(); }
    UXLayer* placeholderLayerForSceneController(OBObject*) override { return poster.get(); }
    double screenScaleForSceneController(OBObject*) override { return 2; }
    void handleSingleTapInSceneForSceneController(OBObject*) override { ++taps; }
    void sceneDidLoadForSceneController(OBObject*) override { ++loads; }
    bool sceneControllerShouldAllowPinchZoom(OBObject*) override { return false; }
    bool sceneControllerShouldAllowCrossfade(OBObject*) override { return allowCrossfade; }
    bool sceneControllerShouldAllowIdleAnimation(OBObject*) override { return allowIdle; }
    // SetUp calls this for each test, but the registry is shared by the whole process, so a
    // function-local static lets the registration run a single time.
    static void registerOnce() {
        static const bool once = [] {
            using C = TSceneDelegate;
            // The controller takes its delegate as a plain OBObject, so the protocol and its
            // selectors are declared here by name; the strings must match the protocol's spelling
            // exactly.
            OBRegistry::shared()
                .def<C, OBObject>("THXWSceneDelegate")
                .adopts(HXWSceneControllerDelegateProtocol)
                .exposed("documentRootForSceneController:", &C::documentRootForSceneController)
                .exposed("backgroundColorForSceneController:", &C::backgroundColorForSceneController)
                .exposed("placeholderLayerForSceneController:", &C::placeholderLayerForSceneController)
                .exposed("screenScaleForSceneController:", &C::screenScaleForSceneController)
                .exposed("handleSingleTapInSceneForSceneController:", &C::handleSingleTapInSceneForSceneController)
                .exposed("sceneDidLoadForSceneController:", &C::sceneDidLoadForSceneController)
                .exposed("sceneControllerShouldAllowPinchZoom:", &C::sceneControllerShouldAllowPinchZoom)
                .exposed("sceneControllerShouldAllowCrossfade:", &C::sceneControllerShouldAllowCrossfade)
                .exposed("sceneControllerShouldAllowIdleAnimation:", &C::sceneControllerShouldAllowIdleAnimation);
            return true;
        }();
        (void)once;
    }
};

// The context, the book and the delegate belong to the fixture, so they outlive the controllers,
// which are locals of the test bodies.
class HXWSceneControllerTest : public UXToolkitTest {
protected:
    // The class is registered before the first delegate is made, and the folder exists before the
    // book is made over it.
    void SetUp() override {
        TSceneDelegate::registerOnce();
        folder = root.path() + "/book";
        std::filesystem::create_directories(folder);
        context = RVPObjectContext::make();
        book = makeBook(context.get(), folder);
        delegate = adopt(new TSceneDelegate());
        delegate->root = book;
    }
    // A test that ends between suspend and resume must not hold up the wait below or leave the
    // dispatcher suspended for the next test. Suspensions may be nested, hence the loop. The drain
    // comes last so that hand-overs queued by late loads run while the fixture's objects still
    // exist.
    void TearDown() override {
        RVKLowPriorityThreadDispatcher* background = RVKLowPriorityThreadDispatcher::sharedDispatcher();
        while (background->isSuspended()) background->resume();
        background->waitUntilIdle();
        OBTestPump::drain();
        UXToolkitTest::TearDown();
    }
    // The path goes through the info's own check, so a path without a regular file gives an info
    // whose sourceURL is null. The defaults ask for the camera's turn (1) and no rotation
    // constraint (0).
    Ref<HXWSceneInfo> info(const std::string& path, int32_t idle = 1, int32_t constraint = 0) {
        Ref<HXWSceneInfo> i = HXWSceneInfo::makeWithContext_geometry_sourceURL_stageColor(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {200, 100}, 0), OBURL::fileURLWithPath(path).get(), nullptr);
        i->setIdleAnimationBehavior(idle);
        i->setRotationConstraints(constraint);
        return i;
    }
    // The controller holds its delegate weakly; the fixture's reference is what keeps it there to
    // be asked.
    Ref<HXWSceneController> controllerFor(HXWSceneInfo* i) {
        return HXWSceneController::makeWithSceneInfo_frame_delegate(i, {{0, 0}, {200, 100}}, delegate.get());
    }
    // Loaded at once, the view built and placed, the cross-fade over.
    Ref<HXWSceneController> shown(HXWSceneInfo* i) {
        // The order is the one the controller needs: a view is built only once a scene is loaded,
        // and it fades in only once it is placed. The 0.2 s outlast the 0.15 s fade, after which
        // the tap recognizer exists and the idle animation may run.
        Ref<HXWSceneController> c = controllerFor(i);
        c->loadScene();
        c->setupSceneView();
        c->didAddSceneView();
        settle(0.2);
        return c;
    }
    // The wait comes first, because the load queues its hand-over on the main queue as it ends;
    // drained the other way round, that block would stay behind.
    static void waitForBackground() {
        RVKLowPriorityThreadDispatcher::sharedDispatcher()->waitUntilIdle();
        OBTestPump::drain();
    }
    // The clock moves before the drain, so that what falls due in the meantime, such as the end of
    // a fade, is run by this call and not by a later one.
    static void settle(double seconds) {
        OBClock::shared().advance(seconds);
        OBTestPump::drain();
    }

    std::string folder;
    Ref<RVPObjectContext> context;
    Ref<HXDocumentRoot> book;
    Ref<TSceneDelegate> delegate;
};

}  // namespace

TEST_F(HXWSceneControllerTest, TheBackgroundLoadHandsItsSceneBackOnTheMainQueue) {
    Ref<HXWSceneController> c = controllerFor(info(writeBoxWithCamera(folder, "box")).get());
    c->loadSceneDeferred();
    // Holds even if the read is already over on the dispatcher, since these flags change with the
    // hand-over on the main queue.
    EXPECT_TRUE(c->isLoading());
    EXPECT_FALSE(c->isLoaded());
    RVKLowPriorityThreadDispatcher::sharedDispatcher()->waitUntilIdle();
    EXPECT_EQ(delegate->loads, 0);  // not before the main queue turns
    OBTestPump::drain();
    EXPECT_FALSE(c->isLoading());
    EXPECT_TRUE(c->isLoaded());
    EXPECT_TRUE(c->scene());
    EXPECT_EQ(delegate->loads, 1);
    c->loadSceneDeferred();  // loaded once and for all
    waitForBackground();
    EXPECT_EQ(delegate->loads, 1);
}

// The view is made at opacity 0; the poster fades to one half while the view fades in over 0.15 s.
TEST_F(HXWSceneControllerTest, TheViewTakesTheSceneAndCrossFadesFromThePoster) {
    Ref<HXWSceneController> c = controllerFor(info(writeBoxWithCamera(folder, "box")).get());
    c->loadScene();
    c->setupSceneView();
    HXWSceneView* view = c->sceneView();
    ASSERT_TRUE(view && view->scene());
    EXPECT_FALSE(c->scene());  // the view holds it now
    EXPECT_EQ(view->layer()->opacity(), 0);
    // The scale is the delegate's screenScaleForSceneController answer.
    EXPECT_EQ(view->layer()->contentsScale(), 2);
    EXPECT_TRUE(dynamic_cast<HXWOrbixCameraControlEventHandler*>(view->eventHandler()));
    c->didAddSceneView();
    // Both layers animate under the same key, and the animations are fetched before time moves,
    // while they are still attached.
    Ref<UXAnimation> in = view->layer()->animationForKey("opacity"), out = delegate->poster->animationForKey("opacity");
    ASSERT_TRUE(in && out);
    EXPECT_DOUBLE_EQ(in->duration(), HXWSceneController::kCrossfadeDuration);
    EXPECT_FALSE(c->singleTapGR());  // gestures come once the fade is over
    // The first step ends at 0.1 s, inside the 0.15 s fade, and the second at 0.2 s, past it. So
    // the poster must still be there after the one and gone after the other.
    settle(0.1);
    EXPECT_FALSE(delegate->poster->isHidden());
    settle(0.1);
    EXPECT_TRUE(delegate->poster->isHidden());
    // The fade takes the poster only to one half; the 0 is set when the fade is finished.
    EXPECT_EQ(delegate->poster->opacity(), 0);
    EXPECT_EQ(view->layer()->opacity(), 1);
    EXPECT_TRUE(c->singleTapGR());
    EXPECT_TRUE(c->isPlaying());
}

TEST_F(HXWSceneControllerTest, WithoutACrossFadeThePosterGoesAtOnce) {
    delegate->allowCrossfade = false;
    Ref<HXWSceneController> c = controllerFor(info(writeBoxWithCamera(folder, "box")).get());
    c->loadScene();
    c->setupSceneView();
    c->didAddSceneView();
    // No time has passed since the view was placed, so these values cannot come from the end of an
    // animation.
    EXPECT_TRUE(delegate->poster->isHidden());
    EXPECT_EQ(c->sceneView()->layer()->opacity(), 1);
}

TEST_F(HXWSceneControllerTest, ASceneWithoutACameraGetsOneAndTurnsIt) {
    Ref<HXWSceneController> c = shown(info(writeBoxWithoutCamera(folder, "bare")).get());
    HXWSceneView* view = c->sceneView();
    ASSERT_TRUE(view && view->pointOfView());
    EXPECT_TRUE(view->pointOfView()->camera());
    // The camera group is the node that carries the turn; the camera itself has no rotation
    // animation checked here.
    ASSERT_TRUE(view->p_cameraGroup());
    EXPECT_TRUE(hx_hasContinuousRotationAnimation(view->p_cameraGroup()));
    EXPECT_FALSE(c->hasEmbeddedAnimation());
}

TEST_F(HXWSceneControllerTest, TheFilesOwnAnimationsPlayInsteadOfTheTurn) {
    Ref<HXWSceneController> c = shown(info(writeAnimated(folder, "animated")).get());
    EXPECT_TRUE(c->hasEmbeddedAnimation());
    EXPECT_TRUE(c->isPlaying());
    EXPECT_TRUE(c->sceneView()->isPlaying());
    // The turn needs a camera group, so its absence shows that the file's animations run alone.
    EXPECT_FALSE(c->sceneView()->p_cameraGroup());
}

TEST_F(HXWSceneControllerTest, RotationConstraintsSetTheCameraControl) {
    // Constraint 1 works through the gimbal lock and 2 through the sticky axis, while 0 leaves
    // both off. Each row checks both settings, so one constraint cannot quietly bring the other's
    // setting with it.
    struct Case {
        int32_t constraint;
        int64_t stickyAxis;
        bool gimbalLock;
    } cases[] = {{0, 0, false}, {1, 0, true}, {2, 2, false}};
    for (const Case& k : cases) {
        Ref<HXWSceneController> c = shown(info(writeBoxWithCamera(folder, "box"), 1, k.constraint).get());
        SNCameraControlEventHandler* control = c->sceneView()->eventHandler();
        ASSERT_TRUE(control);
        EXPECT_EQ(control->stickyAxis(), k.stickyAxis) << k.constraint;
        EXPECT_EQ(control->gimbalLockMode(), k.gimbalLock) << k.constraint;
        EXPECT_TRUE(control->inertiaEnabled());
        EXPECT_DOUBLE_EQ(control->friction(), HXWSceneController::kCameraFriction);
    }
    // Values outside the known ones are reported with their number, and the controller carries on.
    // The capture must exist before shown runs, since the reports come while the view is set up.
    OBAssertionCapture capture;
    shown(info(writeBoxWithCamera(folder, "box"), 7, 5).get());
    EXPECT_TRUE(capture.contains("Unrecognized rotation constraint: 5"));
    EXPECT_TRUE(capture.contains("Unrecognized idle animation behavior: 7"));
}

// One finger turns the camera; pinches and long presses belong to the page.
TEST_F(HXWSceneControllerTest, OnlyOneFingerPansTheCamera) {
    Ref<HXWSceneController> c = shown(info(writeBoxWithCamera(folder, "box")).get());
    SNCameraControlEventHandler* control = c->sceneView()->eventHandler();
    // Pinching is off because the delegate answers false to sceneControllerShouldAllowPinchZoom.
    EXPECT_FALSE(control->pinchGestureRecognizer()->isEnabled());
    EXPECT_FALSE(control->longPressGestureRecognizer()->isEnabled());
    EXPECT_EQ(control->panGestureRecognizer()->maximumNumberOfTouches(), 1u);
    EXPECT_TRUE(control->panGestureRecognizer()->isEnabled());
}

// Fill when the view is relatively wider than its new frame, for a camera whose vertical field governs; the
// reverse for a horizontal one.
TEST_F(HXWSceneControllerTest, FillOrFitFollowsTheAspectsAndTheGoverningField) {
    Ref<HXWSceneController> c = shown(info(writeBoxWithCamera(folder, "box")).get());
    SNCamera* camera = c->sceneView()->pointOfView()->camera().get();
    // 200×100 has the ratio 2 and 100×100 the ratio 1. With a yFov of 45 the wider size fills the
    // narrower frame; with a yFov of 0 the same pair is fitted. Equal ratios at 45 count as fill,
    // and a size of height 0, which has no ratio, is answered with false.
    struct Case {
        GFSize size, within;
        double yFov;
        bool fill;
    } cases[] = {
        {{200, 100}, {100, 100}, 45, true},  {{100, 100}, {200, 100}, 45, false}, {{100, 100}, {100, 100}, 45, true},
        {{200, 100}, {100, 100}, 0, false},  {{100, 100}, {200, 100}, 0, true},   {{100, 0}, {100, 100}, 45, false},
    };
    for (const Case& k : cases) {
        camera->setYFov(k.yFov);
        // Nothing sets xFov back, so the last row runs with a yFov of 45 after an xFov of 50 was
        // set, and the vertical field must still govern.
        if (k.yFov == 0) camera->setXFov(50);
        EXPECT_EQ(c->shouldFillSize_withinSize(k.size, k.within), k.fill)
            << k.size.width << "×" << k.size.height << " in " << k.within.width << "×" << k.within.height << " yFov " << k.yFov;
        EXPECT_EQ(c->yFovFixed(), k.yFov != 0);
    }
    // The size compared is the one the view has before the change. From 200×100 to 100×100 the
    // ratio falls from 2 to 1, which fills; the later step from 100×100 to 300×100 raises it from
    // 1 to 3, which fits.
    camera->setYFov(45);
    c->setFrame({{0, 0}, {100, 100}});
    EXPECT_EQ(c->sceneView()->layer()->contentsGravity(), "resizeAspectFill");
    c->setDisableFrameUpdate(true);
    c->setFrame({{0, 0}, {300, 100}});
    EXPECT_EQ(c->frame().size.width, 100);  // held while a rotation is under way
    // disableFrameUpdate is still set here; the override passes it for this call without clearing
    // it.
    c->setFrame_overrideDisabled({{0, 0}, {300, 100}}, true);
    EXPECT_EQ(c->frame().size.width, 300);
    EXPECT_EQ(c->sceneView()->frame().size.width, 300);
    EXPECT_EQ(c->sceneView()->layer()->contentsGravity(), "resizeAspect");
}

// A pause by the reader's side stays until a new view; one for a rotation lifts at the next resume.
TEST_F(HXWSceneControllerTest, APauseForRotationResumesAndAUserPauseDoesNot) {
    Ref<HXWSceneController> c = shown(info(writeBoxWithCamera(folder, "box")).get());
    HXWSceneView* view = c->sceneView();
    c->pauseIdleAnimationForRotation();
    EXPECT_FALSE(c->isPlaying());
    // The pause takes the rotation animation off the camera group, while the group itself stays
    // for the resume.
    EXPECT_FALSE(hx_hasContinuousRotationAnimation(view->p_cameraGroup()));
    c->resumeIdleAnimationIfNecessary();
    EXPECT_TRUE(c->isPlaying());
    c->pauseIdleAnimation();
    // This flag is what tells the two pauses apart: once it is set, resumeIdleAnimationIfNecessary
    // leaves the animation stopped.
    EXPECT_TRUE(c->userInterruptedAnimation());
    c->resumeIdleAnimationIfNecessary();
    EXPECT_FALSE(c->isPlaying());
    // A second controller is made because the question is put while a view is being shown; the
    // first one has its answer already.
    delegate->allowIdle = false;
    Ref<HXWSceneController> still = shown(info(writeBoxWithCamera(folder, "box")).get());
    EXPECT_FALSE(still->isPlaying());
    EXPECT_FALSE(still->sceneView()->p_cameraGroup());
}

TEST_F(HXWSceneControllerTest, ATapInTheViewGoesToTheDelegate) {
    Ref<HXWSceneController> c = shown(info(writeBoxWithCamera(folder, "box")).get());
    // The handler is called directly, without a touch going through the recognizer, so this covers
    // the forwarding to the delegate alone.
    c->handleSingleTapInSceneView();
    EXPECT_EQ(delegate->taps, 1);
}

// Asked to stop, the read ends early and the controller is loaded without a scene; the poster stays.
TEST_F(HXWSceneControllerTest, ALoadAskedToStopLeavesNoScene) {
    RVKLowPriorityThreadDispatcher* background = RVKLowPriorityThreadDispatcher::sharedDispatcher();
    Ref<HXWSceneController> c = controllerFor(info(writeBoxWithCamera(folder, "box")).get());
    // With the dispatcher suspended, the stop flag is certain to be set before the read begins.
    // Otherwise a quick load could finish first and bring its scene.
    background->suspend();
    c->loadSceneDeferred();
    c->setShouldStopLoading(true);
    background->resume();
    waitForBackground();
    // Loaded means that the load is over, not that there is a scene; setupSceneView has to look at
    // the scene as well.
    EXPECT_TRUE(c->isLoaded());
    EXPECT_FALSE(c->scene());
    c->setupSceneView();
    EXPECT_FALSE(c->sceneView());
}

// The load holds neither the controller nor its delegate: freed meanwhile, nobody hears of it.
TEST_F(HXWSceneControllerTest, ALoadNeverReachesAFreedController) {
    RVKLowPriorityThreadDispatcher* background = RVKLowPriorityThreadDispatcher::sharedDispatcher();
    Ref<HXWSceneController> c = controllerFor(info(writeBoxWithCamera(folder, "box")).get());
    Weak<HXWSceneController> weak(c.get());
    // The suspension keeps the load queued while the controller is let go, so the load runs with
    // its controller already gone.
    background->suspend();
    c->loadSceneDeferred();
    c = nullptr;
    // The load is still queued at this point, so an empty weak reference proves that it holds no
    // strong one.
    EXPECT_FALSE(weak.lock());
    background->resume();
    waitForBackground();
    // The delegate itself is still alive and would count a call, so 0 means that none was made.
    EXPECT_EQ(delegate->loads, 0);
}

TEST_F(HXWSceneControllerTest, WithoutAValidURLNothingLoadsAndNoViewIsBuilt) {
    // The capture comes before the info, since making an info with a bad path already reports an
    // assertion of its own.
    OBAssertionCapture capture;
    Ref<HXWSceneInfo> missing = info(folder + "/missing.gltf");
    EXPECT_FALSE(missing->sourceURL());
    Ref<HXWSceneController> c = controllerFor(missing.get());
    c->loadScene();
    EXPECT_TRUE(c->isLoaded());
    EXPECT_FALSE(c->scene());
    EXPECT_TRUE(capture.contains("Expected sourceURL to be a local file-based URL"));
    c->setupSceneView();
    EXPECT_FALSE(c->sceneView());
    // The delegate hears of a load that found nothing too, so its owner learns that the waiting is
    // over.
    EXPECT_EQ(delegate->loads, 1);
}

TEST_F(HXWSceneControllerTest, TheFramesASecondOverlayFollowsTheUserDefault) {
    OBUserDefaults::standardUserDefaults()->setBool(true, HXWSceneWidgetFPSOverlayDefault);
    Ref<HXWSceneController> on = shown(info(writeBoxWithCamera(folder, "box")).get());
    // The default is switched off while the first view is alive, yet that view keeps its overlay
    // below: the setting is read when a view is set up and not followed afterwards. This also
    // leaves the default off for later tests.
    OBUserDefaults::standardUserDefaults()->setBool(false, HXWSceneWidgetFPSOverlayDefault);
    Ref<HXWSceneController> off = shown(info(writeBoxWithCamera(folder, "box")).get());
    EXPECT_TRUE(on->sceneView()->showsStatistics());
    EXPECT_TRUE(on->sceneView()->statisticsLayer());
    EXPECT_FALSE(off->sceneView()->showsStatistics());
}

// A playing view is held by its display link until stopped: the controller's end stops it, so the view goes too.
TEST_F(HXWSceneControllerTest, AControllerLetGoWhilePlayingTakesItsViewAlong) {
    // Compared with the count at the start rather than with 0, so views alive before this test do
    // not matter.
    const int64_t before = HXWSceneView::sceneViewCount();
    Ref<HXWSceneController> c = shown(info(writeAnimated(folder, "animated")).get());
    ASSERT_TRUE(c->sceneView()->isPlaying());
    Weak<HXWSceneView> view(c->sceneView());
    c = nullptr;
    // Work still queued on the main queue may hold the view, so it is run before the view is
    // looked for.
    OBTestPump::drain();
    EXPECT_FALSE(view.lock());
    EXPECT_EQ(HXWSceneView::sceneViewCount(), before);
}

// The background read runs under the document's read access: while a writer holds the book (here with the
// scene file half written), the read waits, and it reads what the writer left.
TEST_F(HXWSceneControllerTest, TheBackgroundReadWaitsForTheBooksWriter) {
    const std::string path = writeBoxWithCamera(folder, "box");
    // Made before the writer starts, because the info checks its file on this thread when it is
    // made.
    Ref<HXWSceneInfo> boxInfo = info(path);
    std::string whole;
    {
        std::ifstream in(path);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The mutex guards both flags. The waits test the flags and not the wake-up alone, so a
    // spurious wake-up or a notification sent before the wait does no harm.
    std::mutex lock;
    std::condition_variable changed;
    bool writing = false, release = false;
    std::thread writer([&] {
        book->performWrite([&] {
            // The stream is a temporary and closes at the end of this statement, so the half file
            // is on disk before writing is announced.
            std::ofstream(path, std::ios::trunc) << whole.substr(0, whole.size() / 2);
            std::unique_lock hold(lock);
            writing = true;
            changed.notify_all();
            // Waiting here keeps the writer inside performWrite, and so keeps the write access,
            // until the test sets release. The wait gives up the mutex meanwhile, which the test
            // needs in order to set it.
            changed.wait(hold, [&] { return release; });
            std::ofstream(path, std::ios::trunc) << whole;
        });
    });
    {
        std::unique_lock hold(lock);
        changed.wait(hold, [&] { return writing; });
    }
    // The load is started only once the writer is known to be inside; started earlier, it could
    // get the read access first and the test would show nothing.
    Ref<HXWSceneController> c = controllerFor(boxInfo.get());
    c->loadSceneDeferred();
    EXPECT_FALSE(c->isLoaded());
    {
        std::lock_guard hold(lock);
        release = true;
    }
    changed.notify_all();
    // The thread is joined before the fixture waits for the load, so the whole file is back in
    // place and the write access is given up by then.
    writer.join();
    waitForBackground();
    EXPECT_TRUE(c->isLoaded());
    EXPECT_TRUE(c->scene()) << "the read came after the writer";
}
