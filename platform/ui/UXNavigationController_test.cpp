/*
 * Drives a navigation controller in a visible 320 by 480 window and compares the callbacks it
 * causes with exact sequences. The logging controllers and the delegate write to one shared log,
 * so its order shows how parent, appearance and delegate messages interleave. Tests advance
 * animations by running OBTestPump for a stated time, which lets them look at the state before,
 * during and after a transition.
 */
#include "platform/ui/UXNavigationController.h"

#include "platform/core/OBException.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXPercentDrivenInteractiveTransition.h"
#include "platform/ui/UXTestingControllers.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTransitionCoordinator.h"
#include "platform/ui/UXView.h"

#include <cmath>

namespace {

using Log = std::vector<std::string>;

// A delegate whose animator fades the new view in and, on a pop, may hand an interaction controller.
class TNavDelegate : public OBObject, public UXNavigationControllerDelegate, public UXViewControllerAnimatedTransitioning {
public:
    TNavDelegate() = default;
    // Not owned. A test must set it before handing the delegate over, as the callbacks write
    // through it without a check.
    Log* log = nullptr;
    // Left null, the transition simply plays; set, it is driven by the calls the test makes on it.
    Ref<UXPercentDrivenInteractiveTransition> interaction;
    bool animates = true;
    // Not owned, so it is good only while its transition lives. A value other than null shows that
    // the animator was started.
    UXViewControllerContextTransitioning* lastContext = nullptr;

    void navigationController_willShowViewController_animated(UXNavigationController*, UXViewController* vc, bool) override {
        log->push_back("delegate willShow " + vc->title());
    }
    void navigationController_didShowViewController_animated(UXNavigationController*, UXViewController* vc, bool) override {
        log->push_back("delegate didShow " + vc->title());
    }
    Ref<OBObject> navigationController_animationControllerForOperation_fromViewController_toViewController(
        UXNavigationController*, UXNavigationControllerOperation, UXViewController*, UXViewController*) override {
        // The delegate is its own animator, so both roles write to the same log.
        return animates ? Ref<OBObject>(this) : nullptr;
    }
    Ref<OBObject> navigationController_interactionControllerForAnimationController(UXNavigationController*, OBObject*) override {
        return interaction;
    }
    // The same 0.5 s as the fade started in animateTransition, and the value a test expects the
    // coordinator to report.
    double transitionDuration(UXViewControllerContextTransitioning*) override { return 0.5; }
    // A custom animator does the whole job itself: it adds the incoming view to the container,
    // gives it its final frame and reports the end. Without the call to completeTransition the
    // navigation controller would go on refusing pushes and pops.
    void animateTransition(UXViewControllerContextTransitioning* context) override {
        lastContext = context;
        log->push_back("animator animateTransition");
        UXView* to = context->viewForKey(UXTransitionContextToViewKey);
        context->containerView()->addSubview(to);
        to->setFrame(context->finalFrameForViewController(context->viewControllerForKey(UXTransitionContextToViewControllerKey)));
        to->setAlpha(0);
        // The flag passed to completeTransition is false after a cancel, and that sends a pop's
        // completion down the branch that restores the stack.
        UXView::animateWithDuration_delay_options_animations_completion(
            0.5, 0, 0, [to] { to->setAlpha(1); },
            [context](bool) { context->completeTransition(!context->transitionWasCancelled()); });
    }
    void animationEnded(bool completed) override { log->push_back(std::string("animator ended ") + (completed ? "YES" : "NO")); }
};

// Several tests call this, one of them in a loop; the function-local static makes the registration
// happen once. The delegate messages are sent only when the delegate answers them, so they are
// exposed by name.
void registerDelegate() {
    static bool once = [] {
        OBRegistry::shared()
            .def<TNavDelegate, OBObject>("TNavDelegate")
            .adopts("UXNavigationControllerDelegate")
            .adopts("UXViewControllerAnimatedTransitioning")
            .exposed("navigationController:willShowViewController:animated:",
                     &TNavDelegate::navigationController_willShowViewController_animated)
            .exposed("navigationController:didShowViewController:animated:",
                     &TNavDelegate::navigationController_didShowViewController_animated)
            .exposed("navigationController:animationControllerForOperation:fromViewController:toViewController:",
                     &TNavDelegate::navigationController_animationControllerForOperation_fromViewController_toViewController)
            .exposed("navigationController:interactionControllerForAnimationController:",
                     &TNavDelegate::navigationController_interactionControllerForAnimationController)
            .exposed("animationEnded:", &TNavDelegate::animationEnded);
        return true;
    }();
    (void)once;
}

class UXNavigationControllerTest : public UXToolkitTest {
protected:
    // Ends with a already on screen and the log emptied, so each test's log starts with its own
    // first action and not with the root's first appearance.
    void SetUp() override {
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        window = makeVisibleWindow({320, 480});
        a = UXLoggingController::make("a", &log);
        b = UXLoggingController::make("b", &log);
        c = UXLoggingController::make("c", &log);
        nav = UXNavigationController::makeWithRootViewController(a.get());
        window->setRootViewController(nav.get());
        // The layout pass comes before the log is cleared, so what it causes is not counted
        // against a test.
        window->layoutIfNeeded();
        log.clear();
    }
    // Lets every animation run out.
    void settle() {
        // One second outlasts the animations used here: 0.25 s for a bar, 0.35 s for the default
        // slide and 0.5 s for the delegate's fade.
        OBTestPump::runFor(1);
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> t;
        for (auto& vc : nav->viewControllers()) t.push_back(vc->title());
        return t;
    }
    // Declared before the controllers, which hold its address, so it is destroyed after them and
    // is still there if they log while being torn down.
    Log log;
    Ref<UXWindow> window;
    Ref<UXLoggingController> a, b, c;
    Ref<UXNavigationController> nav;
};

TEST_F(UXNavigationControllerTest, TheRootAppearsWithTheController) {
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->navigationController(), nav.get());
    // Two steps up: the child's view sits in the container, and the container in the controller's
    // own view.
    EXPECT_EQ(a->view()->superview()->superview(), nav->view());
    EXPECT_EQ(nav->navigationBar()->topItem(), a->navigationItem());
    EXPECT_EQ(nav->navigationBar()->frame().size.height, 44);
}

// A root whose view is already loaded, its bars hidden before the controller's own view loads: the child is placed
// once there is a container to place it in.
TEST_F(UXNavigationControllerTest, BarsHiddenBeforeTheViewLoadsPlaceTheLoadedRootWhenItDoes) {
    Ref<UXViewController> root = UXViewController::make();
    // Loading the root's view early makes the bar setters find a loaded child while the controller
    // still has no container.
    root->loadViewIfNeeded();
    Ref<UXNavigationController> fresh = UXNavigationController::makeWithRootViewController(root.get());
    fresh->setNavigationBarHidden(true);
    fresh->setToolbarHidden(false);
    // Hiding and showing the bars must not load the view as a side effect, or the case under test
    // would be gone.
    ASSERT_FALSE(fresh->isViewLoaded());
    // A size unlike the window's, so a width of 300 can only come from placing and resizing the
    // child in this view.
    fresh->view()->setFrame({{0, 0}, {300, 400}});
    fresh->view()->layoutIfNeeded();
    EXPECT_EQ(root->view()->frame().size.width, 300);
    EXPECT_EQ(root->additionalSafeAreaInsets(), (GFEdgeInsets{0, 0, 44, 0})) << "clear of the toolbar only";
}

// The second pass pushes b again, which is possible only because the pop in the first pass left it
// without a parent; otherwise the push would raise.
TEST_F(UXNavigationControllerTest, PushAndPopSendTheCallbacksInOrderAnimatedOrNot) {
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "not animated");
        log.clear();
        nav->pushViewController_animated(b.get(), animated);
        // The stack has changed by the time the push returns, even though an animation may still
        // be running.
        EXPECT_EQ(nav->topViewController(), b.get());
        if (animated) {
            // Half-way, only the announcing calls have been sent. The viewDid calls and didMove
            // wait for the end.
            EXPECT_EQ(log, (Log{"b willMove", "a viewWillDisappear", "b viewWillAppear"}));
            EXPECT_NE(b->transitionCoordinator(), nullptr);
            OBTestPump::runFor(UXTransitionContext::defaultDuration);
        }
        // Both passes must reach this same sequence; without animation the whole of it is sent
        // before the push returns, as no time has been run.
        EXPECT_EQ(log, (Log{"b willMove", "a viewWillDisappear", "b viewWillAppear", "a viewDidDisappear", "b viewDidAppear",
                            "b didMove"}));
        EXPECT_EQ(b->transitionCoordinator(), nullptr);
        // The covered view leaves the container once the push is over.
        EXPECT_EQ(a->view()->superview(), nullptr);
        EXPECT_EQ(nav->navigationBar()->backButtonTitle(), "a");
        log.clear();
        EXPECT_EQ(nav->popViewControllerAnimated(animated), b);
        EXPECT_EQ(nav->topViewController(), a.get());
        settle();
        EXPECT_EQ(log, (Log{"b willMove(nil)", "b viewWillDisappear", "a viewWillAppear", "b viewDidDisappear",
                            "a viewDidAppear", "b didMove(nil)"}));
        EXPECT_EQ(b->parentViewController(), nullptr);
    }
}

// The middle controller b is never on screen, so it gets parent calls but no appearance calls,
// both when the stack grows to three and when it is popped to the root.
TEST_F(UXNavigationControllerTest, PopToRootAndSetStackTellOnlyWhoMoves) {
    nav->setViewControllers_animated({a, b, c}, false);
    EXPECT_EQ(titles(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(log, (Log{"b willMove", "c willMove", "a viewWillDisappear", "c viewWillAppear", "a viewDidDisappear",
                        "c viewDidAppear", "b didMove", "c didMove"}));
    log.clear();
    std::vector<Ref<UXViewController>> gone = nav->popToRootViewControllerAnimated(true);
    // The popped controllers come back in stack order, b before c, and their parent calls follow
    // that order too.
    ASSERT_EQ(gone.size(), 2u);
    settle();
    EXPECT_EQ(log, (Log{"b willMove(nil)", "c willMove(nil)", "c viewWillDisappear", "a viewWillAppear",
                        "c viewDidDisappear", "a viewDidAppear", "b didMove(nil)", "c didMove(nil)"}));
    log.clear();
    nav->setViewControllers_animated({c}, false);
    // c lost its parent in the pop above, so it counts as added again. a is told it is leaving
    // before c is told it is arriving, and their didMove calls keep that order.
    EXPECT_EQ(log, (Log{"a willMove(nil)", "c willMove", "a viewWillDisappear", "c viewWillAppear", "a viewDidDisappear",
                        "c viewDidAppear", "a didMove(nil)", "c didMove"}));
    EXPECT_EQ(nav->navigationBar()->items().size(), 1u);
}

TEST_F(UXNavigationControllerTest, PushingOneControllerTwiceRaises) {
    nav->pushViewController_animated(b.get(), false);
    // The raise comes before anything is changed, so the stack still has two controllers
    // afterwards.
    EXPECT_THROW(nav->pushViewController_animated(b.get(), false), OBException);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(UXNavigationControllerTest, TheDelegatesAnimatorRunsWithItsContext) {
    registerDelegate();
    Ref<TNavDelegate> delegate = adopt(new TNavDelegate());
    delegate->log = &log;
    nav->setDelegate(delegate.get());
    nav->pushViewController_animated(b.get(), true);
    // Lets pending work run, so the animator has started before lastContext is read.
    OBTestPump::drain();
    ASSERT_NE(delegate->lastContext, nullptr);
    EXPECT_EQ(delegate->lastContext->viewControllerForKey(UXTransitionContextFromViewControllerKey), a.get());
    EXPECT_EQ(b->transitionCoordinator()->transitionDuration(), 0.5);
    // At 0.4 of the 0.5 s the push must not have ended; the remaining 0.1 s brings it to its end.
    OBTestPump::runFor(0.4);
    EXPECT_FALSE(b->isVisible() && log.back() == "b viewDidAppear");
    OBTestPump::runFor(0.1);
    // The tail shows the order of the completion: appearance ends, b gets its parent call, the
    // delegate hears didShow, and the animator is told last.
    EXPECT_EQ(log, (Log{"b willMove", "delegate willShow b", "a viewWillDisappear", "b viewWillAppear",
                        "animator animateTransition", "a viewDidDisappear", "b viewDidAppear", "b didMove",
                        "delegate didShow b", "animator ended YES"}));
}

TEST_F(UXNavigationControllerTest, AnInteractivePopCancelledHalfWayRestoresTheStackAndCallbacks) {
    // Pushed before the delegate is set, so that the animator and the interaction controller come
    // into play with the pop alone.
    nav->pushViewController_animated(b.get(), false);
    registerDelegate();
    Ref<TNavDelegate> delegate = adopt(new TNavDelegate());
    delegate->log = &log;
    delegate->interaction = UXPercentDrivenInteractiveTransition::make();
    nav->setDelegate(delegate.get());
    log.clear();
    nav->popViewControllerAnimated(true);
    // Asked of a, the controller coming back, while the pop is still waiting to be driven.
    UXTransitionCoordinator* coordinator = a->transitionCoordinator();
    ASSERT_NE(coordinator, nullptr);
    EXPECT_TRUE(coordinator->isInteractive());
    bool toldCancelled = false;
    coordinator->notifyWhenInteractionChangesUsingBlock(
        [&](UXViewControllerTransitionCoordinatorContext* c) { toldCancelled = c->isCancelled(); });
    OBTestPump::drain();
    delegate->interaction->updateInteractiveTransition(0.5);
    // A value that is not a number is ignored and the progress stays at 0.5; the 7 below is held
    // to 1. The last update returns to the middle, so the cancel really happens half-way.
    delegate->interaction->updateInteractiveTransition(std::nan(""));
    EXPECT_EQ(coordinator->percentComplete(), 0.5);
    delegate->interaction->updateInteractiveTransition(7);
    EXPECT_EQ(coordinator->percentComplete(), 1);
    delegate->interaction->updateInteractiveTransition(0.5);
    OBTestPump::runFor(5);  // held: nothing ends while the finger drives it
    OBTestPump::drain();
    EXPECT_FALSE(a->isVisible() && log.back() == "a viewDidAppear");
    delegate->interaction->cancelInteractiveTransition();
    settle();
    EXPECT_TRUE(toldCancelled);
    // The pop had already cut the stack to {a}, so finding both shows that the completion put b
    // back.
    EXPECT_EQ(titles(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(nav->navigationBar()->topItem(), b->navigationItem());
    EXPECT_EQ(b->parentViewController(), nav.get());
    EXPECT_EQ(b->view()->superview() != nullptr, true);
    EXPECT_EQ(a->view()->superview(), nullptr);
    // After the cancel, a gets a full disappearing pair and b a full appearing pair, undoing the
    // calls sent at the start. b hears didMove without being added again, and the delegate gets no
    // didShow.
    EXPECT_EQ(log, (Log{"b willMove(nil)", "delegate willShow a", "b viewWillDisappear", "a viewWillAppear",
                        "animator animateTransition", "a viewWillDisappear", "a viewDidDisappear", "b viewWillAppear",
                        "b viewDidAppear", "b didMove", "animator ended NO"}));
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isVisible());
}

// A finger can let go before the interactive pop has started (it starts on the next turn): the end it
// gave is kept, so the pop ends as it starts instead of waiting at speed 0.
TEST_F(UXNavigationControllerTest, AnInteractivePopEndedBeforeItStartedEndsAsItStarts) {
    // Pairs the early ending with the stack it must leave: finishing removes b, cancelling keeps
    // it.
    struct Case {
        bool finish;
        std::vector<std::string> stack;
    };
    for (const Case& c : {Case{true, {"a"}}, Case{false, {"a", "b"}}}) {
        nav->setDelegate(nullptr);
        // Each case starts from {a, b} whatever the one before left behind. The delegate is taken
        // off first, so this reset goes unseen by it.
        nav->setViewControllers_animated({a, b}, false);
        settle();
        registerDelegate();
        Ref<TNavDelegate> delegate = adopt(new TNavDelegate());
        delegate->log = &log;
        delegate->interaction = UXPercentDrivenInteractiveTransition::make();
        nav->setDelegate(delegate.get());
        nav->popViewControllerAnimated(true);
        ASSERT_TRUE(a->transitionCoordinator());
        // The pop has been asked for but is not yet being driven, which is the gap in which the
        // early ending is given.
        EXPECT_FALSE(delegate->interaction->isDriving());
        c.finish ? delegate->interaction->finishInteractiveTransition() : delegate->interaction->cancelInteractiveTransition();
        settle();
        EXPECT_FALSE(delegate->interaction->isDriving());
        EXPECT_EQ(titles(), c.stack) << c.finish;
        EXPECT_FALSE(a->transitionCoordinator()) << "the pop is over";
        // The delegate is local to this pass, so it is detached before it goes away.
        nav->setDelegate(nullptr);
    }
}

TEST_F(UXNavigationControllerTest, TheBackButtonPops) {
    nav->pushViewController_animated(b.get(), false);
    window->layoutIfNeeded();
    // The tap goes through the bar to navigationBar_shouldPopItem, which pops with animation, so
    // the stack is checked after settling.
    nav->navigationBar()->backButton()->sendActionsForControlEvents(UXControlEventTouchUpInside);
    settle();
    EXPECT_EQ(nav->topViewController(), a.get());
}

TEST_F(UXNavigationControllerTest, BarsHideAndShowWithAnimation) {
    UXNavigationBar* bar = nav->navigationBar();
    GFRect shown = bar->frame();
    nav->setNavigationBarHidden_animated(true, true);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    // During the slide the bar is still visible, though its frame already reads as the end value,
    // -44. The child's inset does not wait for the slide and is 0 at once.
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->frame().origin.y, -44);
    EXPECT_EQ(a->additionalSafeAreaInsets().top, 0);
    OBTestPump::runFor(UXNavigationController::barAnimationDuration);
    // Hidden only when the 0.25 s are over, by the last step of the slide.
    EXPECT_TRUE(bar->isHidden());
    nav->setNavigationBarHidden_animated(false, true);
    EXPECT_FALSE(bar->isHidden());
    settle();
    EXPECT_EQ(bar->frame().origin.y, shown.origin.y);
    EXPECT_EQ(a->additionalSafeAreaInsets().top, 44);
    EXPECT_TRUE(nav->isToolbarHidden());
    nav->setToolbarHidden_animated(false, false);
    EXPECT_FALSE(nav->toolbar()->isHidden());
    // The toolbar's lower edge, 44 points below its origin, rests on the bottom safe area and not
    // on the window's edge.
    EXPECT_EQ(nav->toolbar()->frame().origin.y + 44, 480 - nav->view()->safeAreaInsets().bottom);
}

TEST_F(UXNavigationControllerTest, APromptTakesThirtyPointsAboveTheTitleAndTheChildKeepsClearOfIt) {
    UXNavigationBar* bar = nav->navigationBar();
    const GFFloat barTop = bar->frame().origin.y;
    a->navigationItem()->setPrompt("Choose a book");
    window->layoutIfNeeded();
    // A prompt adds 30 points to the usual 44. The bar grows downwards, so its top stays where it
    // was.
    EXPECT_EQ(bar->frame(), (GFRect{{0, barTop}, {320, 74}}));
    ASSERT_FALSE(bar->promptLabel()->isHidden());
    EXPECT_EQ(bar->promptLabel()->text(), "Choose a book");
    // The label is inset by 8 points on each side: 320 - 16 = 304.
    EXPECT_EQ(bar->promptLabel()->frame(), (GFRect{{8, 0}, {304, 30}}));
    const GFRect title = bar->titleLabel()->frame();
    EXPECT_GE(title.origin.y, 30);
    EXPECT_DOUBLE_EQ(title.origin.y + title.size.height / 2, 30 + 22);  // centred in the 44 points below
    EXPECT_EQ(a->additionalSafeAreaInsets().top, 74);
    // The child's safe area adds up what lies above the bar and the bar's whole height, as its
    // view starts at the top of the window.
    EXPECT_EQ(a->view()->safeAreaInsets().top, barTop + 74);

    // A pushed controller without a prompt gives the room back; popping to the prompt takes it again.
    nav->pushViewController_animated(b.get(), false);
    window->layoutIfNeeded();
    EXPECT_EQ(bar->frame().size.height, 44);
    EXPECT_TRUE(bar->promptLabel()->isHidden());
    EXPECT_EQ(b->additionalSafeAreaInsets().top, 44);
    // The root's prompt was not touched by the push, so the bar is tall again once a is back on
    // top and a layout pass has run.
    nav->popViewControllerAnimated(false);
    window->layoutIfNeeded();
    EXPECT_EQ(bar->frame().size.height, 74);
    a->navigationItem()->setPrompt("");
    window->layoutIfNeeded();
    EXPECT_EQ(bar->frame().size.height, 44);
    EXPECT_EQ(a->additionalSafeAreaInsets().top, 44);
}

// A child that does not extend under the top bar starts below it and is not told of it; under the toolbar likewise.
// Pushed or popped, animated or not, each child ends where its own edges put it.
TEST_F(UXNavigationControllerTest, AChildKeptFromTheBarsEdgesStopsAtTheBars) {
    // Measured rather than written as a number, since it includes the safe area above the bar.
    const GFFloat barBottom = GFRectGetMaxY(nav->navigationBar()->frame());
    // All edges but the top: b should start below the navigation bar while still running under a
    // toolbar.
    b->setEdgesForExtendedLayout(UXRectEdgeLeft | UXRectEdgeBottom | UXRectEdgeRight);
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        nav->pushViewController_animated(b.get(), animated);
        settle();
        window->layoutIfNeeded();
        EXPECT_EQ(b->view()->frame(), (GFRect{{0, barBottom}, {320, 480 - barBottom}}));
        // The frame already stops at the bar, so an inset as well would leave a gap of the bar's
        // height.
        EXPECT_EQ(b->additionalSafeAreaInsets().top, 0);
        EXPECT_EQ(b->view()->safeAreaInsets().top, 0) << "nothing above it";
        nav->popViewControllerAnimated(animated);
        settle();
        window->layoutIfNeeded();
        EXPECT_EQ(a->view()->frame(), (GFRect{{0, 0}, {320, 480}})) << "the root still runs under the bar";
        EXPECT_EQ(a->additionalSafeAreaInsets().top, 44);
    }
    nav->pushViewController_animated(b.get(), false);
    nav->setToolbarHidden_animated(false, false);
    window->layoutIfNeeded();
    // The bottom edge is still among b's edges, so the shown toolbar does not shorten its frame
    // and instead gives it an inset of 44.
    EXPECT_EQ(GFRectGetMaxY(b->view()->frame()), 480)
        << "it extends under the toolbar";
    EXPECT_EQ(b->additionalSafeAreaInsets().bottom, 44);
    // Changing the edges of a child already on screen takes effect at the next layout pass, where
    // the room for the toolbar moves from the inset to the frame.
    b->setEdgesForExtendedLayout(UXRectEdgeNone);
    window->layoutIfNeeded();
    EXPECT_EQ(GFRectGetMaxY(b->view()->frame()), nav->toolbar()->frame().origin.y) << "now it stops at the toolbar";
    EXPECT_EQ(b->additionalSafeAreaInsets().bottom, 0);
}

}  // namespace
