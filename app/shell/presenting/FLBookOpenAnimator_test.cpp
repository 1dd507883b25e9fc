#include "app/shell/presenting/FLBookOpenAnimator.h"

#include "app/library/booksviews/FLLibraryBookCoverViewController.h"
#include "app/mediacore/imaging/UXViewController+VXAdditions.h"
#include "app/shell/presenting/FLBookSlideOpenAnimator.h"
#include "app/shell/presenting/FLMinifiedFlowController.h"
#include "app/shell/presenting/FLPresentingTesting.h"

#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTabBar.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXTransitionContext.h"

namespace {

// A shelf in a navigation stack in the tabs, under a host of the mini bar's flow; the open carries the
// book's large cover (a real book view of the library) on the manual clock.
class FLBookOpenAnimatorTest : public UXToolkitTest {
protected:
    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
    Ref<presentingtest::TFlowHost> host = presentingtest::TFlowHost::make();
    Ref<UXTabBarController> tabs = UXTabBarController::make();
    Ref<UXViewController> shelf = UXViewController::make();
    Ref<UXNavigationController> nav = UXNavigationController::makeWithRootViewController(shelf.get());
    Ref<FLMinifiedFlowController> flow = FLMinifiedFlowController::initWithLibraryAssetProvider(nullptr);
    Ref<FLAssetPresentingViewController> container;
    Ref<UXTransitionContext> context;
    Ref<FLBookSlideOpenAnimator> animator;
    bool completed = false;
    double start = 0;

    void SetUp() override {
        UXToolkitTest::SetUp();
        host->flows = OBArray{OBValue(Ref<OBObject>(host)), OBValue(Ref<OBObject>(flow))};
        tabs->setViewControllers({nav});
        host->addChildViewController(tabs.get());
        host->view()->addSubview(tabs->view());
        tabs->view()->setFrame(host->view()->bounds());
        tabs->didMoveToParentViewController(host.get());
        host->view()->addSubview(flow->minibarContainerView());
        window->setRootViewController(host.get());
        window->layoutIfNeeded();
        OBTestPump::runFor(0.05);
    }
    void TearDown() override {
        if (context) context->setCompletion(nullptr);  // a transition still running must not reach this fixture
        window->setRootViewController(nullptr);
        UXToolkitTest::TearDown();
    }
    void open() {
        container = FLAssetPresentingViewController::makeWithAssetID_placeholder(
            "B1", FLLibraryBookCoverViewController::initWithCoverImage(FLNavigationPresenter::plainCover()).get());
        animator = presentingtest::slideAnimator(true);
        start = OBClock::shared().now();
        context = presentingtest::runTransition(shelf.get(), container.get(), shelf->view()->superview(), animator.get(), completed);
    }
    void runTo(double t) { OBTestPump::runFor(start + t - OBClock::shared().now()); }
    void openFromShelfShowingTabs(bool shelfShowsTabs);
};

}  // namespace

// One open from a shelf that shows the tab bar or not (the book never shows it).
void FLBookOpenAnimatorTest::openFromShelfShowingTabs(bool shelfShowsTabs) {
    vx_setTabBarVisible(shelf.get(), shelfShowsTabs);
    UXView* tabsView = tabs->view();
    const GFRect before = tabs->tabBar()->frame();
    open();
    runTo(0.3);
    EXPECT_EQ(animator->tabBarVisibleForFrom(), shelfShowsTabs);
    EXPECT_FALSE(animator->tabBarVisibleForTo()) << "an open book shows no tab bar";
    EXPECT_EQ(tabs->tabBar()->superview(), shelf->view()) << "the bar moves with the shelf";
    EXPECT_EQ(tabs->tabBar()->isHidden(), !shelfShowsTabs) << "hidden only when neither side shows it";
    animator->bookContentDidLoad();
    runTo(3);
    ASSERT_TRUE(completed);
    EXPECT_EQ(tabs->tabBar()->superview(), tabsView);
    EXPECT_EQ(tabs->tabBar()->frame().size, before.size);
}

TEST_F(FLBookOpenAnimatorTest, TheTabBarTravelsWithAShelfThatShowsIt) { openFromShelfShowingTabs(true); }
TEST_F(FLBookOpenAnimatorTest, TheTabBarIsHiddenWhenNeitherSideShowsIt) { openFromShelfShowingTabs(false); }

TEST_F(FLBookOpenAnimatorTest, TheMiniBarRisesAboveTheTransitionFadesWithTheShelfAndGoesBack) {
    UXView* minibar = flow->minibarContainerView();
    open();
    runTo(0.3);
    EXPECT_EQ(animator->minifiedBarAnimator(), static_cast<FLMinifiedBarAnimating*>(flow.get()));
    EXPECT_EQ(minibar->superview(), animator->containerView());
    EXPECT_EQ(minibar->layer()->zPosition(), 1);
    EXPECT_EQ(minibar->alpha(), 0) << "it fades out with the shelf";
    EXPECT_FALSE(flow->minibarVisible()) << "the screen the open goes to shows a book";
    animator->bookContentDidLoad();
    runTo(3);
    ASSERT_TRUE(completed);
    EXPECT_EQ(minibar->superview(), host->view());
    EXPECT_EQ(minibar->layer()->zPosition(), 0);
    EXPECT_EQ(minibar->alpha(), 1);
}

TEST_F(FLBookOpenAnimatorTest, ClosingHidesTheMiniBarAsThePageShrinksAndBringsItBackAsTheCoverLands) {
    UXView* minibar = flow->minibarContainerView();
    open();
    animator->bookContentDidLoad();
    runTo(3);
    ASSERT_TRUE(completed);
    completed = false;
    const GFRect barFrame = nav->navigationBar()->frame();
    // The book closes back onto the shelf.
    animator = presentingtest::slideAnimator(false);
    start = OBClock::shared().now();
    context = presentingtest::runTransition(container.get(), shelf.get(), container->view()->superview(), animator.get(), completed);
    runTo(0.1);
    EXPECT_TRUE(flow->minibarVisible()) << "the shelf the close goes to shows no book";
    UXView* navBar = nav->navigationBar();
    EXPECT_EQ(navBar->frame().origin.y, -barFrame.size.height) << "the shelf's navigation bar waits above the screen";
    EXPECT_EQ(minibar->superview(), animator->containerView());
    EXPECT_EQ(minibar->alpha(), 0) << "hidden while the page shrinks";
    double back = 0;  // when the bar came back (on the manual clock)
    for (double t = 0.15; t < 4 && !completed; t += 0.05) {
        runTo(t);
        if (!back && !completed && minibar->alpha() == 1) back = t;
    }
    ASSERT_TRUE(completed);
    EXPECT_GT(back, 0.1) << "back before the transition ends";
    EXPECT_EQ(navBar->frame(), barFrame) << "and comes down with the cover";
    EXPECT_EQ(minibar->superview(), host->view());
}
