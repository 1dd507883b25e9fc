/*
 * Runs a book's slide-open and slide-close transitions on a manual clock and checks the view tree
 * midway and after completion. The fixture nests a shelf in a navigation controller, in tabs, in a
 * host that also holds the mini bar. A test starts a transition, moves the clock to a time counted
 * from its start, and compares superviews, frames, alphas and styles with what it expects. Opens
 * are told that the book's content has loaded before completion is expected, while closes run
 * without that call. Views borrowed during the flight must be back in their old places at the end.
 */
#include "app/shell/presenting/FLBookOpenAnimator.h"

#include "app/library/booksviews/FLLibraryBookCoverViewController.h"
#include "app/mediacore/imaging/UXViewController+VXAdditions.h"
#include "app/shell/presenting/FLBookSlideOpenAnimator.h"
#include "app/shell/presenting/FLMinifiedFlowController.h"
#include "app/shell/presenting/FLPresentingTesting.h"
#include "app/shell/presenting/UXApplication+FLBackgroundStyle.h"
#include "app/shell/flow/UXView+FLAdditions.h"

#include "platform/system/PSDevice.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXNavigationControllerPalette.h"
#include "platform/ui/UXScreen.h"

#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTabBar.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXTransitionContext.h"

namespace {

// A shelf that names the views taking part in the transition and keeps one of them live.
class TTransitionShelf : public UXViewController {
public:
    // The two frames stack without overlap: the header covers y 0 to 100 and the grid y 100 to
    // 1000.
    Ref<UXView> header = UXView::make({{0, 0}, {768, 100}});
    Ref<UXView> grid = UXView::make({{0, 100}, {768, 900}});
    static Ref<TTransitionShelf> make() {
        // The function-local static runs the registration on the first call only, so making
        // several shelves does not define the class twice.
        static const bool once = [] {
            OBRegistry::shared()
                .def<TTransitionShelf, UXViewController>("TTransitionShelf")
                .adopts("FLBookshelfOpenTransitioning")
                .exposed("transitionContentViews", &TTransitionShelf::transitionContentViews)
                .exposed("transitionViewIsSnapshottable:", &TTransitionShelf::transitionViewIsSnapshottable);
            return true;
        }();
        (void)once;
        return UXViewController::makeController<TTransitionShelf>();
    }
    std::vector<Ref<UXView>> transitionContentViews() { return {header, grid}; }
    // Compares identity, not content: the header answers false and stays live, and other views may
    // be replaced by a snapshot.
    bool transitionViewIsSnapshottable(UXView* view) { return view != header.get(); }
};

// A shelf in a navigation stack in the tabs, under a host of the mini bar's flow; the open carries the
// book's large cover (a real book view of the library) on the manual clock.
class FLBookOpenAnimatorTest : public UXToolkitTest {
protected:
    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
    Ref<presentingtest::TFlowHost> host = presentingtest::TFlowHost::make();
    Ref<UXTabBarController> tabs = UXTabBarController::make();
    // Must stay declared before the navigation controller, whose initializer reads it; members are
    // initialized in declaration order.
    Ref<UXViewController> shelf = UXViewController::make();
    Ref<UXNavigationController> nav = UXNavigationController::makeWithRootViewController(shelf.get());
    Ref<FLMinifiedFlowController> flow = FLMinifiedFlowController::initWithLibraryAssetProvider(nullptr);
    Ref<FLAssetPresentingViewController> container;
    Ref<UXTransitionContext> context;
    Ref<FLBookSlideOpenAnimator> animator;
    // Handed to the running transition, which sets it at the end. A test that starts a second
    // transition without open() has to reset it first.
    bool completed = false;
    // Clock time at which the current transition began; runTo() counts from here, so it is taken
    // again for each new transition.
    double start = 0;

    void SetUp() override {
        UXToolkitTest::SetUp();
        // The host lists itself as well as the mini bar's flow, so both are found among its flows.
        host->flows = OBArray{OBValue(Ref<OBObject>(host)), OBValue(Ref<OBObject>(flow))};
        tabs->setViewControllers({nav});
        host->addChildViewController(tabs.get());
        host->view()->addSubview(tabs->view());
        tabs->view()->setFrame(host->view()->bounds());
        tabs->didMoveToParentViewController(host.get());
        // Added after the tabs' view, so the bar lies in front of it. This is also the home that
        // the tests expect the bar to return to.
        host->view()->addSubview(flow->minibarContainerView());
        window->setRootViewController(host.get());
        window->layoutIfNeeded();
        // Gives work queued by the layout a moment on the clock, so tests read settled frames.
        OBTestPump::runFor(0.05);
    }
    void TearDown() override {
        if (context) context->setCompletion(nullptr);  // a transition still running must not reach this fixture
        // The window lets go of the controllers before the base class takes down the toolkit.
        window->setRootViewController(nullptr);
        UXToolkitTest::TearDown();
    }
    // A container of the book behind its large cover (a real book view of the library).
    static Ref<FLAssetPresentingViewController> coverContainer() {
        return FLAssetPresentingViewController::makeWithAssetID_placeholder(
            "B1", FLLibraryBookCoverViewController::initWithCoverImage(FLNavigationPresenter::plainCover()).get());
    }
    // The book's large cover opens from the shelf, in the given application (else the shared one).
    void open(UXApplication* app = nullptr, const std::function<void()>& configure = nullptr) {
        // An earlier transition may still be pending. Without its completion it can't set the flag
        // that the next line clears for the new one.
        if (context) context->setCompletion(nullptr);
        completed = false;
        container = coverContainer();
        animator = presentingtest::slideAnimator(true);
        animator->setApplication(app);
        // Runs once the new animator exists and before the transition starts, so the settings hold
        // from the first frame.
        if (configure) configure();
        start = OBClock::shared().now();
        // The stage is the superview of the shelf's view, so that view must be in the tree before
        // this call. Tests that open more than once put it back between rounds.
        context = presentingtest::runTransition(shelf.get(), container.get(), shelf->view()->superview(), animator.get(), completed);
    }
    // Takes a time since the start, not a step. With start at 10 and the clock at 10.1, runTo(0.3)
    // pumps 0.2 seconds. Times must therefore rise within one transition.
    void runTo(double t) { OBTestPump::runFor(start + t - OBClock::shared().now()); }
    void openFromShelfShowingTabs(bool shelfShowsTabs);
};

}  // namespace

// One open from a shelf that shows the tab bar or not (the book never shows it).
void FLBookOpenAnimatorTest::openFromShelfShowingTabs(bool shelfShowsTabs) {
    // Set before the open, since the animator is expected to report the shelf's choice as that of
    // the side it leaves.
    vx_setTabBarVisible(shelf.get(), shelfShowsTabs);
    UXView* tabsView = tabs->view();
    const GFRect before = tabs->tabBar()->frame();
    open();
    // Early enough that the content has not been reported yet, so the bar is looked at while the
    // shelf is still on its way out.
    runTo(0.3);
    EXPECT_EQ(animator->tabBarVisibleForFrom(), shelfShowsTabs);
    EXPECT_FALSE(animator->tabBarVisibleForTo()) << "an open book shows no tab bar";
    EXPECT_EQ(tabs->tabBar()->superview(), shelf->view()) << "the bar moves with the shelf";
    EXPECT_EQ(tabs->tabBar()->isHidden(), !shelfShowsTabs) << "hidden only when neither side shows it";
    animator->bookContentDidLoad();
    runTo(3);
    ASSERT_TRUE(completed);
    EXPECT_EQ(tabs->tabBar()->superview(), tabsView);
    // Only the size is compared; the origin of the bar after its trip is left open.
    EXPECT_EQ(tabs->tabBar()->frame().size, before.size);
}

TEST_F(FLBookOpenAnimatorTest, TheTabBarTravelsWithAShelfThatShowsIt) { openFromShelfShowingTabs(true); }
TEST_F(FLBookOpenAnimatorTest, TheTabBarIsHiddenWhenNeitherSideShowsIt) { openFromShelfShowingTabs(false); }

TEST_F(FLBookOpenAnimatorTest, TheMiniBarRisesAboveTheTransitionFadesWithTheShelfAndGoesBack) {
    UXView* minibar = flow->minibarContainerView();
    open();
    runTo(0.3);
    // The cast turns the flow into a pointer to the interface, so both sides of the comparison
    // have the same type and point to the same subobject.
    EXPECT_EQ(animator->minifiedBarAnimator(), static_cast<FLMinifiedBarAnimating*>(flow.get()));
    EXPECT_EQ(minibar->superview(), animator->containerView());
    // Siblings rest at 0, so 1 draws the bar in front of them whatever their order in the
    // container.
    EXPECT_EQ(minibar->layer()->zPosition(), 1);
    EXPECT_EQ(minibar->alpha(), 0) << "it fades out with the shelf";
    EXPECT_FALSE(flow->minibarVisible()) << "the screen the open goes to shows a book";
    animator->bookContentDidLoad();
    runTo(3);
    ASSERT_TRUE(completed);
    // What the flight changed is checked item by item: the parent, the z position and the alpha.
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
    // The close does not go through open(), so the flag left true by the first transition is
    // cleared here. Otherwise the loop below would end at once.
    completed = false;
    // Read after the open has ended, as the resting frame that the close has to restore.
    const GFRect barFrame = nav->navigationBar()->frame();
    // The book closes back onto the shelf.
    animator = presentingtest::slideAnimator(false);
    start = OBClock::shared().now();
    // The roles are swapped: the book's container leaves and the shelf arrives. The stage now
    // comes from the container's view, which the finished open has left in the tree.
    context = presentingtest::runTransition(container.get(), shelf.get(), container->view()->superview(), animator.get(), completed);
    runTo(0.1);
    EXPECT_TRUE(flow->minibarVisible()) << "the shelf the close goes to shows no book";
    UXView* navBar = nav->navigationBar();
    // A bar 44 points high would sit at y -44, its lower edge just touching the top of the screen.
    EXPECT_EQ(navBar->frame().origin.y, -barFrame.size.height) << "the shelf's navigation bar waits above the screen";
    EXPECT_EQ(minibar->superview(), animator->containerView());
    EXPECT_EQ(minibar->alpha(), 0) << "hidden while the page shrinks";
    // Zero doubles as "not seen yet", which works because the loop starts at 0.15.
    double back = 0;  // when the bar came back (on the manual clock)
    // Looks at the bar every 50 milliseconds instead of at one fixed moment, so the test does not
    // depend on the exact time of its return. The limit of 4 seconds ends the loop if the close
    // never completes.
    for (double t = 0.15; t < 4 && !completed; t += 0.05) {
        runTo(t);
        // The second look at the flag matters: the step just run may have ended the transition,
        // and an alpha of 1 after the end would not prove an early return. Only the first sighting
        // is kept.
        if (!back && !completed && minibar->alpha() == 1) back = t;
    }
    ASSERT_TRUE(completed);
    // If the bar was never seen in time, the value is still 0 and the check fails.
    EXPECT_GT(back, 0.1) << "back before the transition ends";
    EXPECT_EQ(navBar->frame(), barFrame) << "and comes down with the cover";
    EXPECT_EQ(minibar->superview(), host->view());
}

// The strip under the shelf's navigation bar, away while a book is open, comes down with the bar as the book
// closes onto the shelf and is placed under the bar again.
TEST_F(FLBookOpenAnimatorTest, ThePaletteUnderTheShelfsBarComesBackWithItAsABookCloses) {
    Ref<UXNavigationControllerPalette> palette = nav->paletteForEdge_size(UXNavigationControllerPaletteEdgeBottom, {nav->view()->bounds().size.width, 40});
    nav->attachPalette_isPinned(palette.get(), false);
    // The layout puts the palette in place, so the frame read below as its home is the
    // controller's own placement.
    nav->view()->layoutIfNeeded();
    const GFRect bar = nav->navigationBar()->frame();
    const GFRect home = palette->frame();
    // The rest of the test relies on the palette starting directly under the bar, so a different
    // start stops it here.
    ASSERT_EQ(home.origin.y, bar.origin.y + bar.size.height);
    open();
    animator->bookContentDidLoad();
    runTo(3);
    ASSERT_TRUE(completed);
    palette->setHidden(true);  // as an open into the shelf's stack leaves it

    completed = false;
    animator = presentingtest::slideAnimator(false);
    start = OBClock::shared().now();
    context = presentingtest::runTransition(container.get(), shelf.get(), container->view()->superview(), animator.get(), completed);
    runTo(0.1);
    EXPECT_FALSE(palette->isHidden());
    EXPECT_EQ(palette->frame().origin.y, -40) << "it waits above the screen";
    // The two keep their order while away. With a bar 44 points high, the bar spans y -84 to -40
    // and the palette y -40 to 0, so both are just out of sight and can come down as one piece.
    EXPECT_EQ(nav->navigationBar()->frame().origin.y, -(bar.size.height + 40)) << "above the bar, which waits higher";
    runTo(4);
    ASSERT_TRUE(completed);
    EXPECT_FALSE(palette->isHidden());
    EXPECT_EQ(palette->frame(), home) << "back under the bar";
    EXPECT_EQ(nav->navigationBar()->frame(), bar);
    EXPECT_FALSE(palette->isAnimating()) << "and placed by its controller again";
}

TEST_F(FLBookOpenAnimatorTest, TheCoverAndTheBookFlyAboveTheTabsAndTheBackgroundShowsThroughMeanwhile) {
    // An application of its own keeps the background style set by this test out of the shared one.
    Ref<UXApplication> app = UXApplication::make();
    open(app.get());
    runTo(0.1);
    UXView* above = tabs->view()->superview();
    // The checks below compare with this view, so it is first made certain that it is the host's
    // and not one inside the tabs.
    ASSERT_EQ(above, host->view());
    EXPECT_EQ(animator->tabBarController(), tabs.get());
    EXPECT_EQ(animator->effectiveContainerView(), above);
    EXPECT_EQ(animator->coverContainerView()->superview(), above);
    EXPECT_EQ(animator->bookContainerView()->superview(), above);
    EXPECT_EQ(animator->bookshelfTintView()->superview(), animator->containerView()) << "the tint stays over the shelf";
    // The cover is 100 by 150 at (100, 200) in the shelf's coordinates. The animator has to report
    // it in those of the view it flies in, or the flight would start from the wrong spot.
    EXPECT_EQ(animator->closedCoverFrame(), shelf->view()->convertRect_toView({{100, 200}, {100, 150}}, above));
    EXPECT_EQ(flApplicationBackgroundStyle(app.get()), FLApplicationBackgroundStyleTransition);
    // The book the transition goes to decides the status bar, asked through the runtime as the presenter asks.
    ASSERT_TRUE(obConformsToProtocol(animator.get(), "FLContentOpenStatusBarStyling"));
    EXPECT_EQ(obSendBoxed(animator.get(), obSel("viewControllerForStatusBarStyle")).object().get(), container.get());
    EXPECT_EQ(obSendBoxed(animator.get(), obSel("viewControllerForStatusBarHidden")).object().get(), container.get());
    // The cover casts its shadow from a view that grows with it.
    UXView* shadow = animator->coverShadowView();
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->superview(), animator->coverContainerView());
    // The suffix matters: 0.15 has no exact binary form, so the double would not equal the same
    // number held as a float.
    EXPECT_EQ(shadow->layer()->shadowOpacity(), 0.15f);
    EXPECT_EQ(shadow->layer()->shadowRadius(), 30);
    EXPECT_EQ(shadow->layer()->shadowOffset(), (GFSize{0, 5}));
    // Comparing vectors checks the order of the keys too, not just which ones are there.
    EXPECT_EQ(fl_animatablePropertyKeys(shadow), (std::vector<std::string>{"shadowPath", "shadowRadius", "shadowOffset"}));
    animator->bookContentDidLoad();
    runTo(3);
    ASSERT_TRUE(completed);
    EXPECT_EQ(flApplicationBackgroundStyle(app.get()), FLApplicationBackgroundStyleTransition)
        << "the book's large cover wants the wallpaper's light effect";
    // The shadow view belongs to the flight and is gone once it ends.
    EXPECT_FALSE(animator->coverShadowView());

    // Closed onto a plain shelf, the background is plain again; the shelf's navigation bar takes the tabs' width.
    completed = false;
    UXNavigationBar* bar = nav->navigationBar();
    // The bar is narrowed to 500 on purpose. If it has the tabs' width after the close, the close
    // must have set it.
    GFRect narrow = bar->frame();
    narrow.size.width = 500;
    bar->setFrame(narrow);
    animator = presentingtest::slideAnimator(false);
    // The new animator needs the same application, because the style checked at the end is read
    // from it.
    animator->setApplication(app.get());
    start = OBClock::shared().now();
    context = presentingtest::runTransition(container.get(), shelf.get(), container->view()->superview(), animator.get(), completed);
    runTo(4);
    ASSERT_TRUE(completed);
    EXPECT_EQ(flApplicationBackgroundStyle(app.get()), FLApplicationBackgroundStylePlain);
    EXPECT_EQ(bar->frame().size.width, tabs->view()->bounds().size.width);
    EXPECT_EQ(nav->view()->bounds().size, tabs->view()->bounds().size);
}

TEST_F(FLBookOpenAnimatorTest, ADoubleHeightStatusBarOnAPhoneStartsTheBookLower) {
    // The current device is shared by the process, so its model is kept here and put back after
    // the loop.
    const PSDeviceModel before = PSDevice::currentDevice()->model();
    Ref<UXApplication> app = UXApplication::make();
    struct Case {
        const char* name;
        PSDeviceModel model;
        // A factor, not points: if the normal bar is 20 high, 2 delivers a height of 40. Zero
        // delivers 0.
        GFFloat barHeights;  // in normal bar heights
        bool hidden;
        // The expected top of the book. A value above 0 also means that the animator should report
        // a double-height bar.
        double bookY;
    } cases[] = {
        {"a phone with the normal bar", PSDeviceModel::phone(), 0, false, 0},
        {"a phone during a call", PSDeviceModel::phone(), 2, false, 20},
        {"a phone during a call, the bar hidden", PSDeviceModel::phone(), 2, true, 0},
        {"a tablet during a call", PSDeviceModel::tablet(), 2, false, 0},
    };
    // Kept before the first open because the shelf's view is put back here by hand after each
    // case, and open() takes its stage from that view's superview.
    UXView* stage = shelf->view()->superview();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Model, visibility and bar height are all in place before the open, so the animator meets
        // them from its start.
        PSDevice::currentDevice()->setModel(c.model);
        app->setStatusBarHidden(c.hidden);
        app->deliverStatusBarHeightOverride(c.barHeights * UXScreen::mainScreen()->statusBarHeight());
        open(app.get());
        runTo(0.1);
        EXPECT_EQ(animator->hasDoubleHeightStatusBar(), c.bookY > 0);
        // Stops here if there is no controller, since the next line reads through it.
        ASSERT_TRUE(animator->bookViewController());
        EXPECT_EQ(animator->bookViewController()->view()->frame().origin.y, c.bookY);
        animator->bookContentDidLoad();
        runTo(3);
        // A check that does not stop the test, so the next cases still run and the device's model
        // is restored below.
        EXPECT_TRUE(completed);
        // The shelf back on the stage for the next case.
        container->view()->removeFromSuperview();
        stage->addSubview(shelf->view());
    }
    app->deliverStatusBarHeightOverride(0);
    PSDevice::currentDevice()->setModel(before);
}

TEST_F(FLBookOpenAnimatorTest, AnOverlayOverTheShelfTravelsInsideTheTabsAndComesBack) {
    Ref<UXViewController> overlay = UXViewController::make();
    shelf->addChildViewController(overlay.get());
    // Starts below the top and covers only part of the shelf, unlike the frame expected at the
    // end.
    overlay->view()->setFrame({{0, 100}, {768, 300}});
    shelf->view()->addSubview(overlay->view());
    overlay->didMoveToParentViewController(shelf.get());
    const GFRect barFrame = nav->navigationBar()->frame();
    // The lambda reads the fixture's animator when open() calls it, after the new one has been
    // made. Setting the overlay before open() would reach the previous animator, or none.
    open(nullptr, [&] { animator->setOverlayViewController(overlay.get()); });
    runTo(0.1);
    EXPECT_EQ(overlay->view()->superview(), tabs->view());
    const std::vector<Ref<UXView>> standIns = animator->bookshelfContentViews();
    ASSERT_EQ(standIns.size(), 1u);
    EXPECT_EQ(standIns[0].get(), tabs->view()) << "the tabs' view, with the overlay in it, stands for the shelf";
    EXPECT_EQ(tabs->view()->alpha(), 0) << "hidden under its snapshot";
    EXPECT_EQ(nav->navigationBar()->frame(), barFrame) << "the navigation bar stays put under an overlay";
    animator->bookContentDidLoad();
    // The moment at which the clip view appears is not fixed, so the clock moves in small steps
    // until it exists. Running straight to the end could miss it.
    for (double t = 0.15; t < 3 && !animator->contentClipView(); t += 0.05) runTo(t);
    ASSERT_TRUE(animator->contentClipView());
    EXPECT_EQ(animator->contentClipView()->superview(), host->view()) << "the page reveals above the hidden tabs";
    runTo(3);
    ASSERT_TRUE(completed);
    EXPECT_EQ(overlay->view()->superview(), shelf->view());
    // The overlay comes back filling the shelf, not with the smaller frame it was given above.
    EXPECT_EQ(overlay->view()->frame(), shelf->view()->bounds());
    EXPECT_EQ(tabs->view()->alpha(), 1);
}

TEST_F(FLBookOpenAnimatorTest, TabsPushedUnderTheBookAreFoundAsTheSideTheBookOpensFrom) {
    // The presenter's stack holds the tabs (the shelf inside them) and pushes the book over them.
    window->setRootViewController(nullptr);
    Ref<UXTabBarController> rootTabs = UXTabBarController::make();
    Ref<UXViewController> rootShelf = UXViewController::make();
    rootTabs->setViewControllers({rootShelf});
    // Here the tabs are the root of the stack instead of holding one, the reverse of the fixture's
    // nesting.
    Ref<UXNavigationController> stack = UXNavigationController::makeWithRootViewController(rootTabs.get());
    window->setRootViewController(stack.get());
    window->layoutIfNeeded();
    OBTestPump::runFor(0.05);
    container = coverContainer();
    animator = presentingtest::slideAnimator(true);
    start = OBClock::shared().now();
    // Read before the transition starts, while the tabs' view is still in the tree.
    UXView* stage = rootTabs->view()->superview();
    context = presentingtest::runTransition(rootTabs.get(), container.get(), stage, animator.get(), completed);
    runTo(0.1);
    EXPECT_EQ(animator->tabBarController(), rootTabs.get());
    // With the tabs themselves leaving, the flight stays in the transition's own container. In the
    // fixture's nesting it moves up to the superview of the tabs' view.
    EXPECT_EQ(animator->effectiveContainerView(), animator->containerView());
    EXPECT_EQ(animator->coverContainerView()->superview(), animator->containerView());
    animator->bookContentDidLoad();
    runTo(3);
    EXPECT_TRUE(completed);
    // The window drops the stack while the controllers held by this test are still alive.
    window->setRootViewController(nullptr);
}

TEST_F(FLBookOpenAnimatorTest, TheShelfNamesItsViewsAndKeepsOneLiveUnlessAnOverlayHidesThemAll) {
    Ref<TTransitionShelf> named = TTransitionShelf::make();
    named->view()->addSubview(named->header.get());
    named->view()->addSubview(named->grid.get());
    // Pushed without animation and then laid out, so its view has a superview by the time open()
    // asks for one.
    nav->pushViewController_animated(named.get(), false);
    window->layoutIfNeeded();
    OBTestPump::runFor(0.05);
    // open() and the fixture's other helpers work on this member, so the pushed shelf takes its
    // place.
    shelf = named;
    // The round with the overlay comes last, so nothing has to take the overlay off the shelf
    // again.
    for (bool withOverlay : {false, true}) {
        SCOPED_TRACE(withOverlay ? "under an overlay" : "no overlay");
        Ref<UXViewController> overlay = UXViewController::make();
        if (withOverlay) {
            named->addChildViewController(overlay.get());
            named->view()->addSubview(overlay->view());
            overlay->didMoveToParentViewController(named.get());
        }
        // Counted after an overlay has been added and before the open, so the difference below
        // comes from the transition alone. With just the header and the grid, 2 would become 4.
        const size_t before = named->view()->subviews().size();
        open(nullptr, [&] { if (withOverlay) animator->setOverlayViewController(overlay.get()); });
        runTo(0.1);
        const std::vector<Ref<UXView>> views = animator->bookshelfContentViews();
        if (withOverlay) {
            // The tabs, the overlay in them, stand for everything: the view the shelf keeps live included.
            ASSERT_EQ(views.size(), 1u);
            EXPECT_EQ(views[0].get(), tabs->view());
            EXPECT_EQ(tabs->view()->alpha(), 0);
        } else {
            // One entry for each view the shelf names, whether a snapshot or the live view stands
            // for it.
            ASSERT_EQ(views.size(), 2u);
            // The tab bar and one snapshot join the shelf: the grid has one, the header animates as it is.
            EXPECT_EQ(named->view()->subviews().size(), before + 2);
            EXPECT_EQ(named->grid->alpha(), 0) << "hidden under its snapshot";
        }
        animator->bookContentDidLoad();
        runTo(3);
        ASSERT_TRUE(completed);
        // Both rounds must end with full alpha, whichever views were hidden on the way.
        EXPECT_EQ(named->header->alpha(), 1);
        EXPECT_EQ(named->grid->alpha(), 1);
        EXPECT_EQ(tabs->view()->alpha(), 1);
        // Back on the stage for the next round.
        UXView* stage = container->view()->superview();
        // The superview was read first, because removing the view clears it.
        container->view()->removeFromSuperview();
        if (stage) stage->addSubview(named->view());
    }
}
