/*
 * Runs the mini bar's reveal animator through opening, closing and gesture-driven transitions, on
 * a clock that moves when the test moves it. The fixture puts a shelf, a tab bar and a bar
 * container under one host. A test starts a transition, steps to a moment before its end to read
 * frames, then steps past the end to see what was put back. Mid-flight checks have to come before
 * completion, because the clip view is gone afterwards. The fake flow supplies the three views and
 * records some of the calls it gets.
 */
#include "app/shell/presenting/FLMinibarRevealAnimator.h"

#include "app/shell/presenting/FLMinifiedBarAnimating.h"
#include "app/shell/presenting/FLPresentingTesting.h"

#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPercentDrivenInteractiveTransition.h"
#include "platform/ui/UXTransitionContext.h"

namespace {

// The mini bar's side as the animator sees it: a bar container over a tab bar, with the bar inside.
class TBarFlow : public OBObject, public FLMinifiedBarAnimating {
public:
    // The frames stack without a gap on a 1024-point screen: the container covers 911 to 975, and
    // the tab bar 975 to 1024.
    Ref<UXView> container = UXView::make({{0, 911}, {768, 64}});
    Ref<UXView> minibar = UXView::make({{0, 0}, {768, 64}});
    Ref<UXView> tabBar = UXView::make({{0, 975}, {768, 49}});
    // Finalize-hide and animate-show calls are recorded here, in order. The tests compare the
    // whole list, so an extra recorded call fails as surely as an absent one.
    std::vector<std::string> heard;
    static Ref<TBarFlow> make() {
        // A function-local static registers the class a single time per process, although the
        // fixture makes a new flow for each test.
        static const bool once = [] {
            OBRegistry::shared().def<TBarFlow, OBObject>("TBarFlow").adopts("FLMinifiedBarAnimating");
            return true;
        }();
        (void)once;
        Ref<TBarFlow> flow = adopt(new TBarFlow());
        // The bar starts inside its container. The opening test checks that it is back under this
        // same parent after the animator has borrowed it.
        flow->container->addSubview(flow->minibar.get());
        return flow;
    }
    UXView* minifiedBarAnimatorContainerView() override { return container.get(); }
    UXView* minifiedBarAnimatorMinibarView() override { return minibar.get(); }
    UXView* minifiedBarAnimatorTabBarView() override { return tabBar.get(); }
    void minifiedBarAnimatePrepareTransitionToViewController(UXViewController*) override {}
    void minifiedBarAnimatorAnimateHideIfNeededFromViewController(UXViewController*) override {}
    void minifiedBarAnimatorFinalizeHideIfNeededToViewController(UXViewController*) override { heard.push_back("finalizeHide"); }
    void minifiedBarAnimatorPrepareShowIfNeededToViewController(UXViewController*) override {}
    void minifiedBarAnimatorAnimateShowIfNeededToViewController_force(UXViewController*, bool force) override {
        heard.push_back(force ? "show forced" : "show");
    }
};

// A main screen hosting the bar's flow, a shelf and the audiobook's full screen as its children, in a
// headless window on the manual clock.
class FLMinibarRevealAnimatorTest : public UXToolkitTest {
protected:
    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
    Ref<presentingtest::TFlowHost> host = presentingtest::TFlowHost::make();
    Ref<TBarFlow> flow = TBarFlow::make();
    Ref<UXViewController> shelf = UXViewController::make();
    Ref<UXViewController> book = UXViewController::make();
    Ref<UXTransitionContext> context;
    Ref<FLMinibarRevealAnimator> animator;
    bool completed = false;
    double start = 0;

    void SetUp() override {
        UXToolkitTest::SetUp();
        host->flows = OBArray{OBValue(Ref<OBObject>(flow))};
        for (UXViewController* child : {shelf.get(), book.get()}) host->addChildViewController(child);
        // Subviews are added from back to front: the shelf, then the tab bar, then the bar's
        // container.
        host->view()->addSubview(shelf->view());
        shelf->view()->setFrame(host->view()->bounds());
        host->view()->addSubview(flow->tabBar.get());
        host->view()->addSubview(flow->container.get());
        window->setRootViewController(host.get());
        window->layoutIfNeeded();
    }
    void TearDown() override {
        // The completion writes to this fixture's flag, so it is dropped before the fixture goes
        // away.
        if (context) context->setCompletion(nullptr);
        window->setRootViewController(nullptr);
        UXToolkitTest::TearDown();
    }
    void run(bool opening, UXViewController* from, UXViewController* to) {
        completed = false;
        animator = FLMinibarRevealAnimator::initWithOpening(opening);
        // The start time is read before the transition begins, so runTo counts from the same
        // moment as the animation.
        start = OBClock::shared().now();
        context = presentingtest::runTransition(from, to, host->view(), animator.get(), completed);
    }
    // The argument is a time since the start, not a further delay: after runTo(0.25), runTo(0.45)
    // advances the clock by 0.2 s.
    void runTo(double t) { OBTestPump::runFor(start + t - OBClock::shared().now()); }
    static GFRect shownFrame(UXView* view) {
        // While an animation runs, the presentation layer has the frame on screen and the view's
        // own frame already has the end value. Without a presentation layer the two are taken as
        // the same.
        Ref<UXLayer> p = view->layer()->presentationLayer();
        return p ? p->frame() : view->frame();
    }
};

}  // namespace

TEST_F(FLMinibarRevealAnimatorTest, APlainTransitionLastsHalfASecond) {
    run(true, shelf.get(), book.get());
    EXPECT_DOUBLE_EQ(animator->transitionDuration(context.get()), 0.5);
    EXPECT_FALSE(animator->interactive());
}

// A gesture drives it: 0.7 s, held where the gesture holds it (no end while the finger is down), ending
// when the gesture lets go.
TEST_F(FLMinibarRevealAnimatorTest, AGestureDrivenTransitionLastsSevenTenthsAndFollowsTheGesture) {
    Ref<UXPercentDrivenInteractiveTransition> gesture = UXPercentDrivenInteractiveTransition::make();
    animator = FLMinibarRevealAnimator::initWithOpening(true);
    // The context is built by hand because run() has no way to pass an interaction controller,
    // which has to be in place before the context runs.
    context = UXTransitionContext::make(shelf.get(), book.get(), host->view(), true);
    context->setAnimator(animator.get());
    context->setInteractionController(gesture.get());
    context->setCompletion([this](bool done) { completed = done; });
    context->run();
    OBTestPump::drain();
    EXPECT_TRUE(animator->interactive());
    EXPECT_DOUBLE_EQ(animator->transitionDuration(context.get()), 0.7);
    EXPECT_DOUBLE_EQ(gesture->duration(), 0.7) << "the gesture's fraction is of 0.7 s";
    ASSERT_NE(animator->clipView(), nullptr);
    gesture->updateInteractiveTransition(0.5);
    // Two seconds is well past the full 0.7 s, so a transition that followed the clock instead of
    // the gesture would have completed by now.
    OBTestPump::runFor(2);
    EXPECT_FALSE(completed) << "held while driven, well past 0.7 s";
    const double y = shownFrame(animator->clipView()).origin.y;
    // The clip view travels from y 911 to y -64, and a linear halfway point would be 423.5. The
    // bounds of 811 and -54 are wide so that the test doesn't depend on the timing curve.
    EXPECT_LT(y, 911 - 100) << "risen from the bar's area";
    EXPECT_GT(y, -64 + 10) << "not yet over the screen";
    gesture->finishInteractiveTransition();
    OBTestPump::runFor(1);
    EXPECT_TRUE(completed);
    EXPECT_EQ(book->view()->superview(), host->view());
    EXPECT_EQ(animator->clipView(), nullptr);
}

// Opening: the window rises from the bar's area to cover the screen with the bar above the top edge, the
// tab bar leaves below the bottom, and the black strip lies under the content throughout.
TEST_F(FLMinibarRevealAnimatorTest, OpeningRisesOutOfTheBar) {
    run(true, shelf.get(), book.get());
    OBTestPump::drain();
    ASSERT_NE(animator->clipView(), nullptr);
    EXPECT_NEAR(shownFrame(animator->clipView()).origin.y, 911, 1) << "starts as the bar's area";
    // Positions inside the clip view leave the first 64 points to the bar. The content starts
    // below it, and the strip follows the 1024 points of content at 1088.
    EXPECT_EQ(animator->contentView()->frame().origin.y, 64);
    const GFRect strip = animator->blackBottomView()->frame();
    EXPECT_EQ(strip.origin.y, 64 + 1024);
    EXPECT_EQ(strip.size.height, 20);
    EXPECT_EQ(strip.size.width, 768);
    EXPECT_EQ(animator->minibarView()->superview(), animator->clipView());
    struct Row { double t; bool done; };
    // Both moments lie before the 0.5 s end, so the transition must still be running and the clip
    // view is still there to inspect.
    for (const Row& row : {Row{0.25, false}, Row{0.45, false}}) {
        runTo(row.t);
        EXPECT_EQ(completed, row.done) << row.t;
    }
    // This reads the view's own frame, which has its final value before the animation ends. At y
    // -64 the content's offset of 64 lands on screen y 0, and the height is 1024 + 64 + 20 = 1108.
    EXPECT_EQ(animator->clipView()->frame(), (GFRect{{0, -64}, {768, 1024 + 64 + 20}}));
    EXPECT_EQ(flow->tabBar->frame().origin.y, 1024) << "the tab bar ends below the bottom edge";
    runTo(0.6);
    EXPECT_TRUE(completed);
    EXPECT_EQ(flow->heard, (std::vector<std::string>{"finalizeHide"}));
    EXPECT_EQ(book->view()->superview(), host->view());
    EXPECT_EQ(book->view()->frame(), host->view()->bounds());
    EXPECT_EQ(flow->minibar->superview(), flow->container.get()) << "the bar is back in its container";
    EXPECT_EQ(animator->clipView(), nullptr);
}

// Closing: the screen looks unchanged at first, shrinks into the bar's area, and the tab bar comes back to
// where it was.
TEST_F(FLMinibarRevealAnimatorTest, ClosingShrinksIntoTheBarAndBringsTheTabBarBack) {
    // Closing needs the book on screen as the view to leave. The shelf is already in the host from
    // SetUp.
    host->view()->addSubview(book->view());
    book->view()->setFrame(host->view()->bounds());
    run(false, book.get(), shelf.get());
    OBTestPump::drain();
    ASSERT_NE(animator->clipView(), nullptr);
    EXPECT_EQ(flow->heard, (std::vector<std::string>{"show forced"}));
    // With the clip view at -64, the bar at its top is just above the screen and the content at 64
    // fills the screen exactly, so the first frame shows no jump.
    EXPECT_NEAR(shownFrame(animator->clipView()).origin.y, -64, 1) << "the screen as it was";
    EXPECT_EQ(animator->minibarView()->frame().origin.y, 0);
    EXPECT_EQ(animator->contentView()->frame().origin.y, 64);
    EXPECT_EQ(animator->blackBottomView()->frame().origin.y, 64 + 1024);
    runTo(0.45);
    // The end frame is compared with the container's own, {0, 911, 768, 64}, so the shrinking
    // window lands where the real bar sits.
    EXPECT_EQ(animator->clipView()->frame(), flow->container->frame());
    EXPECT_EQ(flow->tabBar->frame(), (GFRect{{0, 975}, {768, 49}}));
    runTo(0.6);
    EXPECT_TRUE(completed);
    EXPECT_EQ(book->view()->superview(), nullptr) << "the full screen left";
    EXPECT_EQ(shelf->view()->superview(), host->view());
}
