/*
 * Checks the coordinator in three settings: an animated navigation push, blocks run by hand, and a
 * window rotation passed down to a child controller. The push and rotation tests record events in
 * the fixture's log and compare their order, letting the transition's time pass with OBTestPump.
 * The test run by hand needs no waiting and counts its blocks instead.
 */
#include "platform/ui/UXTransitionCoordinator.h"

#include "platform/system/PSDevice.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTestingControllers.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"

#include <numbers>

namespace {

class UXTransitionCoordinatorTest : public UXToolkitTest {
protected:
    // Sets the model before each test, so one chosen by an earlier test does not carry over.
    void SetUp() override { PSDevice::currentDevice()->setModel(PSDeviceModel::phone()); }
    std::vector<std::string> log;
};

TEST_F(UXTransitionCoordinatorTest, AlongsideAnimationsRunInsideThePushAndCompletionsAfter) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXLoggingController> a = UXLoggingController::make("a", &log), b = UXLoggingController::make("b", &log);
    Ref<UXNavigationController> nav = UXNavigationController::makeWithRootViewController(a.get());
    window->setRootViewController(nav.get());
    window->layoutIfNeeded();
    Ref<UXView> badge = UXView::make({{0, 0}, {10, 10}});
    window->addSubview(badge.get());
    commit();
    // Drops the messages from showing the root controller, so the list compared at the end starts
    // with the push.
    log.clear();
    nav->pushViewController_animated(b.get(), true);
    UXTransitionCoordinator* coordinator = b->transitionCoordinator();
    ASSERT_NE(coordinator, nullptr);
    // Both sides of the push must share one coordinator, or blocks registered through the outgoing
    // controller would go elsewhere.
    EXPECT_EQ(a->transitionCoordinator(), coordinator);
    EXPECT_TRUE(coordinator->isAnimated());
    EXPECT_EQ(coordinator->presentationStyle(), UXModalPresentationNone);
    EXPECT_EQ(coordinator->viewControllerForKey(UXTransitionContextToViewControllerKey), b.get());
    // Registered in viewWillAppear's place: the animations have not run yet.
    EXPECT_TRUE(coordinator->animateAlongsideTransition_completion(
        [&](UXViewControllerTransitionCoordinatorContext*) { badge->setAlpha(0); },
        [&](UXViewControllerTransitionCoordinatorContext* c) {
            log.push_back(std::string("completion cancelled ") + (c->isCancelled() ? "YES" : "NO"));
        }));
    // Lets the push get under way, which runs the alongside block; the expectations below hold
    // while the animation is still in flight.
    OBTestPump::drain();
    EXPECT_EQ(coordinator->containerView(), b->view()->superview());
    // The block only sets alpha. An opacity animation on the layer shows that it ran inside an
    // animation block.
    EXPECT_TRUE(badge->layer()->animationForKey("opacity") != nullptr);
    // The animations have run by now, so this one is refused. With a null completion nothing is
    // queued either.
    EXPECT_FALSE(coordinator->animateAlongsideTransition_completion(
        [](UXViewControllerTransitionCoordinatorContext*) {}, nullptr));
    OBTestPump::runFor(UXTransitionContext::defaultDuration);
    // The completion comes after the will messages and before the did messages, and reads the
    // transition as not cancelled.
    EXPECT_EQ(log, (std::vector<std::string>{"b willMove", "a viewWillDisappear", "b viewWillAppear", "completion cancelled NO", "a viewDidDisappear", "b viewDidAppear", "b didMove"}));
}

TEST_F(UXTransitionCoordinatorTest, ASizeChangeCoordinatorCarriesItsTransformAndRunsItsBlocks) {
    Ref<UXView> container = UXView::make({{0, 0}, {320, 480}});
    GFAffineTransform quarter = GFAffineTransformMakeRotation(std::numbers::pi_v<GFFloat> / 2);
    Ref<UXTransitionCoordinator> c = UXTransitionCoordinator::makeForSizeChange(container.get(), 0.4, quarter);
    // No orientation was given: the flag follows from the transform not being the identity.
    EXPECT_TRUE(c->isRotating());
    EXPECT_TRUE(c->isAnimated());
    EXPECT_EQ(c->transitionDuration(), 0.4);
    EXPECT_TRUE(GFAffineTransformEqualToTransform(c->targetTransform(), quarter));
    // Each stage adds its own digit: 1 for the first pass, 10 for the block registered during it,
    // 100 for the completion.
    int ran = 0;
    c->animateAlongsideTransition_completion(
        [&](UXViewControllerTransitionCoordinatorContext* ctx) {
            // The comparison below also checks that the block is handed the coordinator itself;
            // with another object the total would stop at 1.
            ++ran;
            // One registered while they run joins the second pass.
            ctx == c.get() ? (void)c->animateAlongsideTransition_completion(
                                 [&](UXViewControllerTransitionCoordinatorContext*) { ran += 10; }, nullptr)
                           : void();
        },
        [&](UXViewControllerTransitionCoordinatorContext*) { ran += 100; });
    c->runAlongsideAnimations();
    // 1 + 10, read straight after the call: the blocks run before it returns although the
    // coordinator is animated. The completion has not run, since only runCompletions runs it.
    EXPECT_EQ(ran, 11);
    c->runCompletions();
    EXPECT_EQ(ran, 111);
    Ref<UXTransitionCoordinator> still = UXTransitionCoordinator::makeForSizeChange(container.get(), 0);
    // A duration of 0 and the default identity transform give the opposite answer to both
    // questions.
    EXPECT_FALSE(still->isAnimated());
    EXPECT_FALSE(still->isRotating());
}

}  // namespace

namespace {

// Registers alongside work on the coordinator a rotation hands it.
class TRotatingController : public UXViewController {
public:
    TRotatingController() = default;
    // Must be set, like moved, before a rotation arrives, as the handler uses both without a
    // check. It points to the fixture's log and does not own it.
    std::vector<std::string>* log = nullptr;
    Ref<UXView> moved;
    // Stands in for the size-change method under its selector. The coordinator arrives as a plain
    // object, so it is cast; null or another type logs "told" and returns before the super call.
    void impl_size(GFSize size, OBObject* coordinator) {
        auto* c = dynamic_cast<UXTransitionCoordinator*>(coordinator);
        log->push_back(c && c->isRotating() ? "told rotating" : "told");
        if (!c) return;
        log->push_back(GFAffineTransformIsIdentity(c->targetTransform()) ? "identity" : "turned");
        c->animateAlongsideTransition_completion(
            [this](UXViewControllerTransitionCoordinatorContext*) {
                moved->setAlpha(0.5);
                // Records whether setting alpha left an animation on the layer, which tells a
                // block run inside the animation from one merely run.
                log->push_back(moved->layer()->animationForKey("opacity") ? "alongside animated" : "alongside");
            },
            [this](UXViewControllerTransitionCoordinatorContext*) { log->push_back("completion"); });
        // Passes the message on to the base class, after the blocks have been registered.
        obSendSuper<void>(this, obClassOf<UXViewController>(), obSel("viewWillTransitionToSize:withTransitionCoordinator:"),
                          size, coordinator);
    }
};

TEST_F(UXTransitionCoordinatorTest, ARotationsCoordinatorTurnsRunsAlongsideAndCompletesAfter) {
    // A static initializer runs once in the process, so repeating the test does not register the
    // class again.
    static bool once = [] {
        OBRegistry::shared()
            .def<TRotatingController, UXViewController>("TRotatingController")
            .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &TRotatingController::impl_size);
        return true;
    }();
    (void)once;
    Ref<UXWindow> window = UXWindow::make();
    window->makeKeyAndVisible();
    Ref<UXViewController> parent = UXViewController::make();
    Ref<TRotatingController> child = UXViewController::makeController<TRotatingController>();
    child->log = &log;
    child->moved = UXView::make({{0, 0}, {10, 10}});
    // The child is not the window's root, so the test also covers the size change being passed
    // from parent to child.
    parent->addChildViewController(child.get());
    child->didMoveToParentViewController(parent.get());
    window->setRootViewController(parent.get());
    parent->view()->addSubview(child->moved.get());
    window->layoutIfNeeded();
    commit();
    ASSERT_TRUE(window->rotateToInterfaceOrientation(UXInterfaceOrientationLandscapeLeft));
    // Checked with no time passed: the handler and the alongside block run within the rotate call,
    // while the completion is still pending.
    EXPECT_EQ(log, (std::vector<std::string>{"told rotating", "turned", "alongside animated"}));
    OBTestPump::runFor(UXTransitionCoordinator::rotationDuration);
    EXPECT_EQ(log.back(), "completion");
    window->rotateToInterfaceOrientation(UXInterfaceOrientationPortrait);
    // Longer than the 0.4 s of the turn back, so its completion, which uses the child through a
    // bare this, runs before the child is released.
    OBTestPump::runFor(1);
    // The main screen outlives the test, so its orientation is put back for the tests that follow.
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
}

}  // namespace
