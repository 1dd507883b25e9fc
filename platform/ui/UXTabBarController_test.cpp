/*
 * Drives a tab bar controller with taps and direct calls in a visible window, then compares its
 * state and one ordered log of what was heard. The delegate and the logging controllers append to
 * the same vector, so the place of a delegate message among the appearance calls is checked along
 * with its presence. The fixture starts from a phone with three tabs and an empty log; the tests
 * of the More list swap in six controllers first. The log is cleared right before a step under
 * test, because many checks compare the whole vector.
 */
#include "platform/ui/UXTabBarController.h"

#include "platform/ui/UXNavigationController.h"

#include "platform/core/OBIndexPath.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTableViewController.h"
#include "platform/ui/UXTabBar.h"
#include "platform/ui/UXTabBarItem.h"
#include "platform/ui/UXTransitionCoordinator.h"
#include "platform/ui/UXTestingControllers.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXView.h"

namespace {

// Writes each message it hears as a word and the controller's title. The log pointer must be set
// before the first message, since the methods use it without a null check.
class TTabDelegate : public OBObject, public UXTabBarControllerDelegate {
public:
    TTabDelegate() = default;
    std::vector<std::string>* log = nullptr;
    std::string refuse;
    bool tabBarController_shouldSelectViewController(UXTabBarController*, UXViewController* vc) override {
        // Logged before the answer is given, so a refused choice still leaves its "should" line,
        // and that line alone.
        log->push_back("should " + vc->title());
        return vc->title() != refuse;
    }
    void tabBarController_didSelectViewController(UXTabBarController*, UXViewController* vc) override {
        log->push_back("did " + vc->title());
    }
    void tabBarController_willDisplayViewController(UXTabBarController*, UXViewController* vc) override {
        log->push_back("display " + vc->title());
    }
    void tabBarController_willTransitionToSize_withTransitionCoordinator(UXTabBarController*, GFSize size, OBObject*) override {
        // The sizes are cut to whole numbers to keep the text exact: {480, 320} gives "size
        // 480x320".
        log->push_back("size " + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
    }
};

class UXTabBarControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The device model decides the bar's capacity, so it is set before any controller is
        // arranged: 5 items here.
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        // SetUp runs for every test but the class is registered once per process, through the
        // initialiser of a function-local static.
        static bool once = [] {
            // Messages reach the delegate only for selectors it answers, so each one the tests
            // expect is exposed here. The animator's selector is not, which is why changes of tab
            // run at once and their log can be read straight after the call.
            OBRegistry::shared()
                .def<TTabDelegate, OBObject>("TTabDelegate")
                .adopts("UXTabBarControllerDelegate")
                .exposed("tabBarController:shouldSelectViewController:", &TTabDelegate::tabBarController_shouldSelectViewController)
                .exposed("tabBarController:didSelectViewController:", &TTabDelegate::tabBarController_didSelectViewController)
                .exposed("tabBarController:willDisplayViewController:", &TTabDelegate::tabBarController_willDisplayViewController)
                .exposed("tabBarController:willTransitionToSize:withTransitionCoordinator:",
                         &TTabDelegate::tabBarController_willTransitionToSize_withTransitionCoordinator);
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({320, 480});
        a = UXLoggingController::make("a", &log);
        b = UXLoggingController::make("b", &log);
        c = UXLoggingController::make("c", &log);
        tabs = UXTabBarController::make();
        tabs->setViewControllers({a, b, c});
        window->setRootViewController(tabs.get());
        // The first display happens before the delegate is attached, so no "display a" is logged,
        // and the clear below drops whatever the controllers logged on the way.
        window->layoutIfNeeded();
        delegate = adopt(new TTabDelegate());
        delegate->log = &log;
        tabs->setDelegate(delegate.get());
        log.clear();
    }
    // The centre of the tab at the index, in the window.
    GFPoint tabCentre(int index, int count = 3) {
        // The width is shared equally among count tabs, so count must match the items on the bar.
        // In a 320-point window index 1 of 3 gives 320 / 3 * 1.5 = 160, and index 4 of 5 gives 64
        // * 4.5 = 288.
        GFRect f = tabs->tabBar()->frame();
        return {f.size.width / GFFloat(count) * (index + 0.5f), f.origin.y + f.size.height / 2};
    }
    // Six controllers (a to f): e and f go to the More list; f is a navigation controller holding a page.
    void useSix() {
        // Six exceed the phone's capacity of 5, so the bar takes 5 - 1 = 4 controllers and the
        // More item. The selected controller, a, is in the new list and stays selected.
        d = UXLoggingController::make("d", &log);
        e = UXLoggingController::make("e", &log);
        page = UXLoggingController::make("page", &log);
        f = UXNavigationController::makeWithRootViewController(page.get());
        // The delegate logs titles, so the navigation controller needs its own to be told apart
        // from the page inside it.
        f->setTitle("f");
        tabs->setViewControllers({a, b, c, d, e, f});
        window->layoutIfNeeded();
        log.clear();
    }
    // Null until useSix() runs; a test that touches these or f has to call it first.
    Ref<UXLoggingController> d, e, page;
    Ref<UXNavigationController> f;
    std::vector<std::string> log;
    Ref<UXWindow> window;
    Ref<UXLoggingController> a, b, c;
    Ref<UXTabBarController> tabs;
    Ref<TTabDelegate> delegate;
};

TEST_F(UXTabBarControllerTest, EveryControllerIsAChildAndTheFirstShows) {
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(c->parentViewController(), tabs.get());
    EXPECT_EQ(b->tabBarController(), tabs.get());
    EXPECT_TRUE(a->isVisible());
    // Being a child does not load a view: b's waits until b is first shown.
    EXPECT_FALSE(b->isViewLoaded());
    EXPECT_EQ(tabs->tabBar()->items().size(), 3u);
    EXPECT_EQ(tabs->tabBar()->selectedItem(), a->tabBarItem());
    // Measured from the bar's top plus the 49 points of its items, not from the frame's lower
    // edge, which may reach further down over the safe-area inset.
    EXPECT_EQ(tabs->tabBar()->frame().origin.y + UXTabBar::height, 480 - tabs->view()->safeAreaInsets().bottom);
}

// Under a home indicator the bar's background reaches the screen's bottom edge; its items keep the bar's height.
TEST_F(UXTabBarControllerTest, OnAPhoneWithAHomeIndicatorTheBarReachesTheBottomEdge) {
    Ref<UXWindow> full = makeVisibleWindow({375, 812});
    Ref<UXTabBarController> phoneTabs = UXTabBarController::make();
    phoneTabs->setViewControllers({UXLoggingController::make("x", &log), UXLoggingController::make("y", &log)});
    full->setRootViewController(phoneTabs.get());
    full->layoutIfNeeded();
    ASSERT_EQ(phoneTabs->view()->safeAreaInsets().bottom, 34);
    const GFRect bar = phoneTabs->tabBar()->frame();
    // The top is at 812 - 34 - 49 = 729 and the frame ends at 812, so the frame is 83 points high
    // while the buttons below must still be 49.
    EXPECT_EQ(bar.origin.y, 812 - 34 - UXTabBar::height);
    EXPECT_EQ(GFRectGetMaxY(bar), 812);
    for (const Ref<UXView>& button : phoneTabs->tabBar()->subviews()) {
        // The bar has subviews that need not be buttons, and only the buttons are held to the item
        // height.
        if (!dynamic_cast<UXTabBarButton*>(button.get())) continue;
        EXPECT_EQ(button->frame().origin.y, 0);
        EXPECT_EQ(button->frame().size.height, UXTabBar::height);
    }
    Ref<UXTouchDriver> touches = UXTouchDriver::driverForWindow(full.get());
    // Three quarters of the width is the middle of the second of two tabs, 281.25. The height is
    // taken from the 49-point items, 729 + 24.5 = 753.5, not from the middle of the taller frame.
    touches->tap({375 * 3 / 4.0, bar.origin.y + UXTabBar::height / 2});
    EXPECT_EQ(phoneTabs->selectedIndex(), 1);
    full->setHidden(true);
}

TEST_F(UXTabBarControllerTest, ATapSelectsUnlessTheDelegateRefuses) {
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window.get());
    finger->tap(tabCentre(1));
    OBTestPump::drain();
    EXPECT_EQ(tabs->selectedViewController(), b.get());
    // The order is the contract: the question first, the display message before either
    // controller's appearance calls, and "did" only after both have finished.
    EXPECT_EQ(log, (std::vector<std::string>{"should b", "display b", "a viewWillDisappear", "b viewWillAppear",
                                             "a viewDidDisappear", "b viewDidAppear", "did b"}));
    log.clear();
    delegate->refuse = "c";
    finger->tap(tabCentre(2));
    OBTestPump::drain();
    EXPECT_EQ(log, (std::vector<std::string>{"should c"}));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    // The touched item must not stay highlighted after a refusal, so the bar's own selection is
    // checked as well as the controller's.
    EXPECT_EQ(tabs->tabBar()->selectedItem(), b->tabBarItem());
    log.clear();
    tabs->setSelectedIndex(2);  // in code: the delegate hears nothing
    // Only the "should" and "did" messages are left out for a selection in code; the display
    // message goes with every change of selection.
    EXPECT_EQ(log, (std::vector<std::string>{"display c", "b viewWillDisappear", "c viewWillAppear", "b viewDidDisappear",
                                             "c viewDidAppear"}));
    // With three controllers 9 is out of range, and it is ignored rather than clamped or turned
    // into no selection.
    tabs->setSelectedIndex(9);
    EXPECT_EQ(tabs->selectedIndex(), 2);
}

}  // namespace

TEST_F(UXTabBarControllerTest, TheBarHidesWhilePushedControllersAskIt) {
    Ref<UXLoggingController> list = UXLoggingController::make("list", &log);
    Ref<UXLoggingController> reader = UXLoggingController::make("reader", &log);
    reader->setHidesBottomBarWhenPushed(true);
    Ref<UXNavigationController> nav = UXNavigationController::makeWithRootViewController(list.get());
    // The selected a is not in the new list, so the first controller, nav, becomes selected. That
    // matters here because the bar follows the stack of the selected navigation controller.
    tabs->setViewControllers({nav, b});
    window->layoutIfNeeded();
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_EQ(nav->additionalSafeAreaInsets().bottom, UXTabBar::height);
    nav->pushViewController_animated(reader.get(), false);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    // The inset goes away together with the bar; if it stayed, the reader would keep an empty
    // strip of 49 points at the bottom.
    EXPECT_EQ(nav->additionalSafeAreaInsets().bottom, 0);
    nav->popViewControllerAnimated(false);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_EQ(nav->additionalSafeAreaInsets().bottom, UXTabBar::height);
}

TEST_F(UXTabBarControllerTest, MoreThanFiveOnAPhoneShowFourAndAMoreListOfTheRest) {
    int posted = 0;
    // Filtering on tabs keeps other controllers' posts out of the count. The block holds posted by
    // reference, so the observer has to be removed before the test returns.
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        UXTabBarControllerConfigurationDidChangeNotification, tabs.get(), nullptr, [&](OBNotification*) { ++posted; });
    useSix();
    EXPECT_EQ(posted, 1);
    UXNavigationController* more = tabs->moreNavigationController();
    const auto& items = tabs->tabBar()->items();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[3], d->tabBarItem());
    EXPECT_EQ(items[4], more->tabBarItem());
    EXPECT_EQ(more->tabBarItem()->title(), "More");
    EXPECT_EQ(tabs->moreListViewControllers(), (std::vector<Ref<UXViewController>>{e, f}));
    EXPECT_EQ(tabs->viewControllers().size(), 6u) << "the extras are still the controller's";
    e->tabBarItem()->setBadgeValue("3");
    for (const auto& item : tabs->tabBar()->items()) EXPECT_NE(item->badgeValue(), "3") << "an extra's badge is not on the bar";

    // An extra has no parent until it shows, and still knows its tab bar controller and that it is listed.
    EXPECT_FALSE(e->parentViewController());
    EXPECT_EQ(e->tabBarController(), tabs.get());
    EXPECT_TRUE(UXTabBarController::isInMoreList(e.get()));
    EXPECT_TRUE(UXTabBarController::isInMoreList(page.get())) << "its navigation controller is the extra";
    EXPECT_FALSE(UXTabBarController::isInMoreList(d.get()));
    EXPECT_TRUE(obSendBoxed(page.get(), obSel("isInMoreList")).boolValue());
    EXPECT_FALSE(obSendBoxed(a.get(), obSel("isInMoreList")).boolValue());

    // Selecting an extra shows it pushed on the More list, the More item chosen on the bar.
    tabs->setSelectedIndex(4);
    EXPECT_EQ(tabs->selectedViewController(), e.get());
    EXPECT_EQ(tabs->selectedIndex(), 4);
    EXPECT_EQ(tabs->tabBar()->selectedItem(), more->tabBarItem());
    EXPECT_EQ(more->topViewController(), e.get());
    EXPECT_EQ(e->parentViewController(), more);
    EXPECT_TRUE(e->isVisible());
    EXPECT_FALSE(a->isVisible());
    tabs->setSelectedViewController(f.get());
    // The stack is the list and f: choosing f replaced e instead of going on top of it, and e lost
    // its parent again.
    EXPECT_EQ(more->viewControllers().size(), 2u) << "one extra at a time above the list";
    EXPECT_EQ(more->topViewController(), f.get());
    EXPECT_FALSE(e->parentViewController());
    // f keeps its own stack when it is pushed on the More list, so the page answers with f, the
    // nearer navigation controller.
    EXPECT_EQ(page->navigationController(), f.get());
    // Choosing the More navigation controller itself takes the shown extra off and leaves the
    // list, which has no index among the controllers.
    tabs->setSelectedViewController(more);
    EXPECT_EQ(tabs->selectedViewController(), more);
    EXPECT_EQ(tabs->selectedIndex(), UXTabBarController::noSelection) << "the list itself";
    EXPECT_EQ(more->viewControllers().size(), 1u);

    // Kept across a new set: the shown extra that now fits goes back on the bar, and the More item goes.
    tabs->setSelectedIndex(4);
    // Four controllers fit under the capacity of 5, so e moves from the More stack to the bar with
    // its selection kept. The count goes from 1 to 2 here, so none of the selections in between
    // posted.
    tabs->setViewControllers({a, b, e, f});
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(tabs->tabBar()->items().size(), 4u);
    EXPECT_EQ(tabs->selectedViewController(), e.get());
    EXPECT_EQ(e->parentViewController(), tabs.get());
    EXPECT_TRUE(e->isVisible());
    EXPECT_FALSE(UXTabBarController::isInMoreList(page.get()));
    EXPECT_TRUE(tabs->moreListViewControllers().empty());
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

TEST_F(UXTabBarControllerTest, TheMoreListsRowsPushThroughTheDelegateAndEveryDisplayIsTold) {
    useSix();
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window.get());
    UXNavigationController* more = tabs->moreNavigationController();
    finger->tap(tabCentre(4, 5));
    OBTestPump::drain();
    EXPECT_EQ(tabs->selectedViewController(), more);
    auto* list = dynamic_cast<UXTableViewController*>(more->topViewController());
    ASSERT_TRUE(list);
    UXTableView* table = list->tableView();
    table->layoutIfNeeded();
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(1, 0).get())->textLabel()->text(), "f");
    // The appearance calls of the change lie between these entries, so only the two leading ones
    // and the last are pinned down.
    EXPECT_EQ(log.front(), "should More");
    EXPECT_EQ(log[1], "display More");
    EXPECT_EQ(log.back(), "did More");

    // A row: asked and told as a tap on the bar, shown before it goes on screen.
    log.clear();
    delegate->refuse = "e";
    // Calls the table's delegate directly, which stands in for a tap on the row and needs no row
    // position.
    table->tableDelegate()->tableView_didSelectRowAtIndexPath(table, OBIndexPath::indexPathForRow_inSection(0, 0).get());
    EXPECT_EQ(log, (std::vector<std::string>{"should e"}));
    EXPECT_EQ(more->topViewController(), list);
    log.clear();
    table->tableDelegate()->tableView_didSelectRowAtIndexPath(table, OBIndexPath::indexPathForRow_inSection(1, 0).get());
    // The push from a row is animated, unlike a change of tab here, so time has to pass before the
    // stack and the log can be judged.
    OBTestPump::runFor(1);  // the push slides in
    ASSERT_FALSE(more->isTransitioning());
    EXPECT_EQ(tabs->selectedViewController(), f.get());
    // Guards the indexing below; "should", "display" and "did" make three entries at least.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "should f");
    EXPECT_EQ(log[1], "display f");
    EXPECT_NE(std::find(log.begin(), log.end(), "did f"), log.end());
    EXPECT_TRUE(page->isVisible());

    // The More item again goes back to the list; another tab and back shows the extra again.
    log.clear();
    // More is already the chosen tab, so this tap changes no tab: it pops f back to the list, and
    // the list's return is told as a display.
    finger->tap(tabCentre(4, 5));
    OBTestPump::runFor(1);
    ASSERT_EQ(more->topViewController(), list);
    EXPECT_NE(std::find(log.begin(), log.end(), "display More"), log.end());
    tabs->setSelectedIndex(5);
    log.clear();
    tabs->setSelectedIndex(0);
    tabs->setSelectedIndex(5);
    // f stays on the More stack while a shows, so coming back displays f and not the list. The
    // delegate hears about f, but the appearance lines carry the page's name, because the page is
    // the logging controller inside it.
    EXPECT_EQ(log, (std::vector<std::string>{"display a", "page viewWillDisappear", "a viewWillAppear", "page viewDidDisappear",
                                             "a viewDidAppear", "display f", "a viewWillDisappear", "page viewWillAppear",
                                             "a viewDidDisappear", "page viewDidAppear"}))
        << "the extra's page shows again";
}

TEST_F(UXTabBarControllerTest, ASizeChangeTellsTheDelegateBeforeTheChildren) {
    Ref<UXTransitionCoordinator> coordinator = UXTransitionCoordinator::makeForSizeChange(tabs->view(), 0);
    // Called directly while the window keeps its size, so the logged size comes from the argument
    // alone.
    tabs->viewWillTransitionToSize_withTransitionCoordinator({480, 320}, coordinator.get());
    EXPECT_EQ(log, (std::vector<std::string>{"size 480x320"}));
}

TEST_F(UXTabBarControllerTest, ATabletInRegularWidthShowsEightItems) {
    PSDevice::currentDevice()->setModel(PSDeviceModel::tablet());
    Ref<UXWindow> wide = makeVisibleWindow({1024, 768});
    Ref<UXTabBarController> wideTabs = UXTabBarController::make();
    // The controller goes on screen with no tabs at all and receives them afterwards, so an empty
    // list has to be a valid state.
    wide->setRootViewController(wideTabs.get());
    wide->layoutIfNeeded();
    std::vector<Ref<UXViewController>> nine;
    for (int i = 0; i < 9; ++i) nine.push_back(UXLoggingController::make(std::to_string(i), &log));
    // Exactly at capacity there is no More list. The ninth controller then costs the bar two
    // places, not one: it shows 8 - 1 = 7 and More, leaving nine[7] and nine[8] as the extras.
    wideTabs->setViewControllers(std::vector<Ref<UXViewController>>(nine.begin(), nine.begin() + 8));
    EXPECT_EQ(wideTabs->barCapacity(), UXTabBarController::tabletBarCapacity);
    EXPECT_EQ(wideTabs->tabBar()->items().size(), 8u);
    EXPECT_TRUE(wideTabs->moreListViewControllers().empty());
    wideTabs->setViewControllers(nine);
    EXPECT_EQ(wideTabs->tabBar()->items().size(), 8u);
    EXPECT_EQ(wideTabs->moreListViewControllers(), (std::vector<Ref<UXViewController>>{nine[7], nine[8]}));
    wide->setHidden(true);
    // The current device is shared by the whole process, and only tests with this fixture set the
    // model again in SetUp.
    PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
}
