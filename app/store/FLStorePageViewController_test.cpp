// The store's page controllers of the app's own kinds: what the factory the
// store controller installs makes, an upsell web page's presentation, a failed
// load kept silent while the store is off screen, and the selected tab's web
// page paused while the library shows. Pages come from the loopback store.
#include "FLStorePageViewController.h"

#include "FLNetworkLockoutViewController.h"
#include "FLPlaceholderViewController.h"
#include "FLStoreController.h"
#include "FLStorePagesTesting.h"
#include "FLStructuredPageGroupedTableDataSource.h"
#include "FLViewControllerFactory.h"
#include "FLWebViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storeui/VUCellConfiguration.h"
#include "platform/frameworks/storeui/VUNavigationController.h"
#include "platform/frameworks/storeui/VUReviewsListingViewController.h"
#include "platform/frameworks/storeui/VUStoreTesting.h"
#include "platform/frameworks/storeui/VUStructuredPage.h"
#include "platform/frameworks/storeui/VUStructuredPageViewController.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTabBar.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXView.h"
#include "platform/web/view/UXWebView.h"

#include "platform/ui/UXApplication.h"
#include "platform/ui/UXApplicationDelegate.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXPopoverController.h"

#include <gtest/gtest.h>

using fltest::StorePagesTest;

namespace {
// The app shell's delegate and main controller stand-ins: the main controller hears the modal pages
// handed to it.
class TMainController : public UXViewController {
public:
    // Each entry holds a reference, so a modal handed over stays alive for the test to look into,
    // along with the transition it came with.
    std::vector<std::pair<Ref<UXViewController>, int64_t>> modals;
    void presentModal(UXViewController* controller, int64_t transition) { modals.emplace_back(controller, transition); }

protected:
    TMainController() = default;
    friend class UXViewController;
};

// It has to be both kinds: the application takes a UXApplicationDelegate, and the page's lookup
// casts that delegate to OBObject before asking it for a selector.
class TShellDelegate : public OBObject, public UXApplicationDelegate {
public:
    static Ref<TShellDelegate> make() { return adopt(new TShellDelegate()); }
    // Made together with the delegate, so a test can read the modals through the shell without
    // setting anything up.
    Ref<TMainController> main = UXViewController::makeController<TMainController>();
    UXViewController* mainViewController() const { return main.get(); }
};

// The page finds both doubles by selector and not by C++ type, so the names exposed here must be
// exactly those it asks for: mainViewController on the delegate and
// presentModalViewController:withTransition: on the controller.
void registerShellDoubles() {
    // A static's initialiser runs once in a process, so calling this again does not define the
    // classes a second time.
    static bool once = [] {
        OBRegistry::shared()
            .def<TMainController, UXViewController>("TPagesMainController")
            .exposed("presentModalViewController:withTransition:", &TMainController::presentModal);
        OBRegistry::shared().def<TShellDelegate, OBObject>("TPagesShellDelegate").adopts("UXApplicationDelegate").exposed("mainViewController", &TShellDelegate::mainViewController);
        return true;
    }();
    (void)once;
}
}  // namespace

// Asks the installed factory for each kind of controller and checks the class that comes back,
// first with empty pages and null sections, then with small structured pages built from property
// lists.
TEST_F(StorePagesTest, TheFactoryMakesTheAppsControllers) {
    auto* factory = dynamic_cast<FLViewControllerFactory*>(controller->viewControllerFactory().get());
    ASSERT_TRUE(factory) << "the store controller installs the app's factory";
    EXPECT_TRUE(dynamic_cast<FLWebViewController*>(factory->newViewControllerForPage_ofType(OBValue(), VUPageTypeWeb).get()));
    EXPECT_TRUE(dynamic_cast<FLStorePageViewController*>(factory->newStorePageViewControllerWithSection(nullptr).get()));
    EXPECT_TRUE(dynamic_cast<FLNetworkLockoutViewController*>(factory->newNetworkLockoutViewControllerWithSection(nullptr).get()));
    // The root page of a tab is made by another path, the store controller's answer to the tab
    // bar, and must be of the app's class too.
    EXPECT_TRUE(dynamic_cast<FLStorePageViewController*>(
        controller->tabBarController_rootViewControllerForSection(nullptr, VUSection::make("featured").get()).get()));

    // Taken before a page colour is set, so it shows the untinted state: the app's class, but no
    // gradient.
    Ref<VUViewController> plain = factory->newPlaceholderViewController();
    EXPECT_TRUE(dynamic_cast<FLPlaceholderViewController*>(plain.get()));
    EXPECT_FALSE(plain->backgroundGradient());
    Ref<UXColor> sepia = UXColor::colorWithRed_green_blue_alpha(0.98, 0.93, 0.82, 1);
    factory->setPageColor(sepia.get());
    // The colour applies to placeholders made after it is set, so a new one is needed. The
    // comparisons are of pointers: the view and the gradient's first stop must hold the very
    // colour object given.
    Ref<VUViewController> tinted = factory->newPlaceholderViewController();
    EXPECT_EQ(tinted->view()->backgroundColor().get(), sepia.get()) << "the reader's page colour";
    ASSERT_TRUE(tinted->backgroundGradient());
    EXPECT_EQ(tinted->backgroundGradient()->colors().front().get(), sepia.get());

    // One section with two items: type 3000 at index 0 and type 1 at index 1. The two types should
    // end up with different cell configurations below.
    const OBValue list(OBDictionary{
        {"pageType", OBValue(int64_t(0))},
        {"sections", OBArray{OBValue(OBDictionary{{"items", OBArray{OBValue(OBDictionary{{"itemType", OBValue(int64_t(3000))}, {"title", OBValue("Tall")}}),
                                                                   OBValue(OBDictionary{{"itemType", OBValue(int64_t(1))}, {"title", OBValue("Plain")}})}}})}}});
    Ref<VUStructuredPage> page = VUStructuredPage::pageWithPropertyList(list);
    ASSERT_TRUE(page);
    Ref<VUViewController> structured = factory->newViewControllerForPage_ofType(OBValue(Ref<OBObject>(page)), VUPageTypeStructured);
    auto* table = dynamic_cast<VUStructuredPageViewController*>(structured.get());
    ASSERT_TRUE(table);
    // The view is asked for before the data source, so the table has been set up by the time its
    // source is looked at.
    table->view();
    auto* source = dynamic_cast<FLStructuredPageGroupedTableDataSource*>(table->dataSource());
    ASSERT_TRUE(source) << "the app shapes the structured page's rows";
    // Item type 3000 gets the tall link class, checked here by its registered name, while type 1
    // at index 1 falls to the base configuration.
    EXPECT_EQ(source->cellConfigurationClassForItem(page->itemAt(0, 0)), obClassNamed("VUTallLinkCellConfiguration"));
    EXPECT_EQ(source->cellConfigurationClassForItem(page->itemAt(0, 1)), obClassOf<VUCellConfiguration>());
    // Checks a configuration actually made for the row as well as the class named for it: the tall
    // class has to bring its own row height.
    EXPECT_EQ(source->cellConfigurationForIndex_item(0, page->itemAt(0, 0))->rowHeight(), VUTallLinkCellConfiguration::kRowHeight);

    // The same content with pageType 2 in place of 0. The type asked of the factory is still
    // structured, so it is the page's own kind that leads to the reviews listing.
    OBDictionary reviews = list.dictionary();
    reviews.set("pageType", OBValue(int64_t(2)));
    Ref<VUStructuredPage> reviewPage = VUStructuredPage::pageWithPropertyList(OBValue(reviews));
    ASSERT_TRUE(reviewPage);
    EXPECT_TRUE(dynamic_cast<VUReviewsListingViewController*>(
        factory->newViewControllerForPage_ofType(OBValue(Ref<OBObject>(reviewPage)), VUPageTypeStructured).get()));
}

// Works on controllers alone, with no load: the web pages are marked by hand, and their script
// properties are read before and after.
TEST_F(StorePagesTest, AnUpsellWebPageTakesItsStorePagesBackgroundAndDoesNotScroll) {
    Ref<UXColor> cream = UXColor::colorWithRed_green_blue_alpha(1, 0.95, 0.85, 1);
    Ref<FLStorePageViewController> page = FLStorePageViewController::initWithSection(nullptr);
    page->view()->setBackgroundColor(cream);
    // A plain controller stands between the store page and the web page, so the background can be
    // found only by looking further up than the direct parent.
    Ref<UXViewController> container = UXViewController::make();
    page->addChildViewController(container.get());
    Ref<FLWebViewController> web = FLWebViewController::make();
    container->addChildViewController(web.get());
    // Has no parent at all, to show what an upsell web page does when there is no store page to
    // take a colour from.
    Ref<FLWebViewController> alone = FLWebViewController::make();

    // Read before the mark is set, so the change seen below comes from the mark and not from the
    // web page's place under the store page.
    EXPECT_FALSE(web->copyScriptProperties()->isScrollingDisabled()) << "not an upsell page";
    for (FLWebViewController* upsell : {web.get(), alone.get()}) upsell->setUpsellPage(true);
    Ref<VUScriptProperties> nested = web->copyScriptProperties();
    EXPECT_TRUE(nested->isScrollingDisabled());
    EXPECT_EQ(nested->backgroundColor(), cream.get());
    Ref<VUScriptProperties> own = alone->copyScriptProperties();
    EXPECT_TRUE(own->isScrollingDisabled());
    // The expected colour is read from a fresh base controller, so the check holds whatever that
    // default is.
    EXPECT_EQ(own->backgroundColor(), VUWebViewController::make()->copyScriptProperties()->backgroundColor())
        << "no store page above it: the base's colour";
}

// Follows one page from placeholder to loaded web page, with an unmarked page of the same section
// as the contrast, then pauses and resumes the web page through the store controller.
TEST_F(StorePagesTest, ALoadedUpsellPageMarksItsWebPageAndTheSelectedOnePauses) {
    controller->setSections({productSection("1001")});
    UXTabBarController* tabs = controller->tabBarController();
    // The page is reached through the first tab's navigation controller, because pausing acts on
    // the selected tab's page; a page made on its own would not be found there.
    auto* navigation = dynamic_cast<VUNavigationController*>(tabs->viewControllers().at(0).get());
    ASSERT_TRUE(navigation);
    Ref<FLStorePageViewController> page(dynamic_cast<FLStorePageViewController*>(navigation->topViewController()));
    ASSERT_TRUE(page);
    Ref<FLStorePageViewController> plain = FLStorePageViewController::initWithSection(productSection("1001").get());
    // The placeholder is looked at straight after the reload, before the test lets any load run
    // on.
    plain->reloadData();
    auto* plainPlaceholder = dynamic_cast<FLPlaceholderViewController*>(plain->activeChildViewController());
    ASSERT_TRUE(plainPlaceholder);
    EXPECT_FALSE(plainPlaceholder->copyScriptProperties()->isScrollingDisabled());

    // The flag and the background are both set before the reload, since the placeholder takes them
    // when it is made.
    page->setUpsellPage(true);
    Ref<UXColor> pageColor = UXColor::colorWithRed_green_blue_alpha(0.96, 0.93, 0.85, 1);
    page->view()->setBackgroundColor(pageColor);
    page->reloadData();
    auto* placeholder = dynamic_cast<FLPlaceholderViewController*>(page->activeChildViewController());
    ASSERT_TRUE(placeholder) << "a placeholder while the upsell page loads";
    EXPECT_TRUE(placeholder->copyScriptProperties()->isScrollingDisabled());
    // The colour is checked in two places: in the script properties, which the page's override
    // sets, and on the placeholder's own view.
    EXPECT_EQ(placeholder->copyScriptProperties()->backgroundColor(), pageColor.get());
    EXPECT_EQ(placeholder->view()->backgroundColor(), pageColor) << "it takes the page's background";
    // The placeholder gives way to the web page here, so the active child has to be fetched again
    // afterwards.
    load(page.get());
    auto* web = dynamic_cast<FLWebViewController*>(page->activeChildViewController());
    ASSERT_TRUE(web);
    // The test never marks this web page itself: the flag was carried over from the store page
    // during the load.
    EXPECT_TRUE(web->isUpsellPage());

    controller->_setCurrentWebPagePaused(true);
    EXPECT_TRUE(web->isPaused());
    // Resuming is reached through the step that follows a return to the library's actions, not by
    // calling the pause setter with false.
    controller->postTransitionToLibraryActions();
    EXPECT_FALSE(web->isPaused()) << "back from the library";
}

// Loads the same structured page under three pairings of device and flag, then a web page, and
// compares the orientations each controller reports.
TEST_F(StorePagesTest, APagesOrientationsHoldAndAnUpsellPageOnAPhoneAlsoTurnsToPortrait) {
    PSDeviceModel saved = PSDevice::currentDevice()->model();
    // What an upsell page on a phone should report: its three names, portrait, landscape left and
    // landscape right, come to portrait together with the landscape mask.
    const uint64_t portraitAndLandscape = UXInterfaceOrientationMaskPortrait | UXInterfaceOrientationMaskLandscape;
    // The first row gives the page's own answer, landscape. The second changes just the flag and
    // gains portrait. The third keeps the flag but changes the device, and the answer is landscape
    // again.
    const struct {
        PSDeviceModel model;
        bool upsell;
        uint64_t expected;
    } cases[] = {
        {PSDeviceModel::phone(), false, UXInterfaceOrientationMaskLandscape},
        {PSDeviceModel::phone(), true, portraitAndLandscape},
        {PSDeviceModel::tablet(), true, UXInterfaceOrientationMaskLandscape},
    };
    for (const auto& c : cases) {
        // The model is set before the page is made and loaded, since the phone or tablet choice is
        // taken when the page's protocol changes.
        PSDevice::currentDevice()->setModel(c.model);
        Ref<VUSection> section = VUSection::make("featured");
        section->setURLString(store.URLString("/app/page/structured"));
        Ref<FLStorePageViewController> page = FLStorePageViewController::initWithSection(section.get());
        // Set ahead of the load: the flag is read as the protocol changes, and setting it
        // afterwards would not widen the list by itself.
        page->setUpsellPage(c.upsell);
        load(page.get());
        ASSERT_TRUE(dynamic_cast<VUStructuredPageViewController*>(page->activeChildViewController())) << c.model.idiom;
        EXPECT_EQ(page->supportedInterfaceOrientations(), c.expected) << c.model.idiom << " upsell " << c.upsell;
    }
    // The device is shared by the whole process, so the model saved at the start goes back before
    // anything else is checked.
    PSDevice::currentDevice()->setModel(saved);
    Ref<FLStorePageViewController> web = FLStorePageViewController::initWithSection(productSection("1001").get());
    load(web.get());
    EXPECT_EQ(web->storePageProtocol()->interfaceOrientationMask(), 0u) << "a web page names no orientations";
    // A mask of 0 means the page has no say, so the result must equal that of a plain controller
    // and not be read as no orientation allowed.
    EXPECT_EQ(web->supportedInterfaceOrientations(), UXViewController::make()->supportedInterfaceOrientations());
}

// The first part drives pages directly through appearance and reselect for five settings. The
// second part taps the store's real tab bar.
TEST_F(StorePagesTest, APageFetchesWhenItFirstAppearsButBeforeQuillrunAStandardRootWaitsForAnOutsideLink) {
    PSDeviceModel saved = PSDevice::currentDevice()->model();
    // Of these rows just the second waits. The first differs from it by the release, and the
    // third, fourth and fifth each change one other condition: an outside link, a place above the
    // root, and the section's type. Each change alone is enough to let the page fetch.
    const struct {
        const char* release;
        bool root, standard, external, fetches;
    } cases[] = {
        {"15.2", true, true, false, true},
        {"8.4", true, true, false, false},
        {"8.4", true, true, true, true},
        {"8.4", false, true, false, true},   // pushed above the root
        {"8.4", true, false, false, true},   // a section of another type
    };
    for (const auto& c : cases) {
        PSDeviceModel model = saved;
        // The release is changed on a copy of the saved model, so the rest of the device stays as
        // it was and can be restored whole.
        model.systemVersion = c.release;
        PSDevice::currentDevice()->setModel(model);
        // Type 1 is what the page's root test looks for; 3 serves as some other type.
        Ref<VUSection> section = VUSection::make("featured", c.standard ? 1 : 3);
        section->setURLString(store.URLString("/app/page/structured"));
        Ref<FLStorePageViewController> page = FLStorePageViewController::initWithSection(section.get());
        // Set before the page first appears, because that is when the decision to fetch is made.
        page->setExternalRequest(c.external);
        // For a page above the root, a plain controller takes the root place and the page is
        // pushed after it, so the front of the stack is not the page.
        Ref<UXNavigationController> navigation = UXNavigationController::makeWithRootViewController(
            c.root ? static_cast<UXViewController*>(page.get()) : UXViewController::make().get());
        if (!c.root) navigation->pushViewController_animated(page.get(), false);
        // The first appearance is what sets off the automatic fetch; nothing here asks for a load
        // outright.
        page->viewWillAppear(false);
        EXPECT_EQ(page->hasFetched(), c.fetches) << c.release << " root " << c.root << " standard " << c.standard << " external " << c.external;
        page->viewWillAppear(false);
        // The load has to be over before the tap, or the loading state checked below could be left
        // from the first fetch. For the page that waits, nothing is loading and this returns at
        // once.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return !page->isLoading(); }, 30)) << "the load ends before the page goes";
        // A tap on the shown tab: the same rule, and above the root the tab goes back to it.
        page->tabBarControllerDidReselectTabBarItem(nullptr);
        // At the root, a tap that gets through starts a reload, so the loading state must equal
        // the fetch column: true for 15.2, false for 8.4 with no outside link.
        if (c.root) {
            EXPECT_EQ(page->isLoading(), c.fetches) << c.release << " standard " << c.standard << " external " << c.external;
        } else {
            // Above the root the page is not waiting, so the tap reaches the superclass, which
            // takes the stack back down and leaves another controller on top.
            EXPECT_NE(navigation->topViewController(), page.get());
        }
        // Lets a reload begun by the tap end before the next row changes the device and lets this
        // page go.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return !page->isLoading(); }, 30));
    }
    PSDevice::currentDevice()->setModel(saved);

    // Through the store's own tab bar: a tap on the shown tab reaches its page, a tap on another does not.
    controller->setSections({productSection("1001"), productSection("1002")});
    UXTabBarController* tabs = controller->tabBarController();
    ASSERT_EQ(tabs->viewControllers().size(), 2u);
    // Looks the page up through its tab each time, so a check always sees the controller then on
    // top.
    auto pageOf = [&](size_t i) {
        return dynamic_cast<FLStorePageViewController*>(dynamic_cast<UXNavigationController*>(tabs->viewControllers()[i].get())->topViewController());
    };
    // The first page is loaded to its end beforehand, so a later loading state can come only from
    // a tap.
    load(pageOf(0));
    // Lets pending work finish, then passes the choice on as the tab bar would. The index check
    // makes sure the tap took effect before the page is looked at.
    auto tap = [&](size_t i) {
        OBTestPump::runUntilIdle();
        tabs->tabBar_didSelectItem(tabs->tabBar(), tabs->tabBar()->items()[i].get());
        EXPECT_EQ(tabs->selectedIndex(), int64_t(i));
    };
    tap(1);
    EXPECT_FALSE(pageOf(0)->isLoading());
    tap(0);
    EXPECT_FALSE(pageOf(0)->isLoading()) << "a change of tab is no reselect";
    // Same call as before, but tab 0 is already selected, so this time it is a reselect and the
    // page reloads.
    tap(0);
    EXPECT_TRUE(pageOf(0)->isLoading()) << "the shown tab tapped again loads its root page again";
    EXPECT_TRUE(OBTestPump::runUntil([&] { return !pageOf(0)->isLoading(); }, 30));
}

// The page's failure must leave no dialog behind. As an absence is hard to wait for, a base page
// failing on the same section serves as the marker: its dialog shows that errors do get presented
// here.
TEST_F(StorePagesTest, AFailedLoadShowsNoErrorWhileTheStoreIsOffScreen) {
    Ref<FLStorePageViewController> page = FLStorePageViewController::initWithSection(productSection("404404").get());
    load(page.get());
    // After the failure there must be no web page as the active child, which confirms that the
    // load did not succeed.
    EXPECT_FALSE(dynamic_cast<FLWebViewController*>(page->activeChildViewController()));

    // The store UI's own page shows the error; by then the app's page, which failed first, would have too.
    Ref<VUStorePageViewController> base = VUStorePageViewController::initWithSection(productSection("404404").get());
    // Loaded second, so the app's page has had at least as long to show a dialog of its own.
    load(base.get());
    ASSERT_TRUE(OBTestPump::runUntil([] { return !VUDialogManager::sharedInstance()->presentedDialogs().empty(); }));
    // Lets remaining work run before the count, so that a late second dialog would be caught. A
    // count of 1 is the base page's.
    OBTestPump::drain();
    EXPECT_EQ(VUDialogManager::sharedInstance()->presentedDialogs().size(), 1u) << "only the store UI's page showed one";
}

// Opens the menu twice: first to choose a place that loads within the page, then to leave it open
// while another page is pushed.
TEST_F(StorePagesTest, ThePagesMenuFollowsAWebPlaceAndGoesDownWhenThePageGoesOffScreen) {
    Ref<FLStorePageViewController> page = FLStorePageViewController::initWithSection(sectionAt("/app/page/menu").get());
    // The page is shown in a navigation controller, which the popover needs a place in and which
    // later does the push.
    Ref<VUNavigationController> navigation = show(page.get());
    ASSERT_EQ(page->navigationMenuItems().size(), 3u);
    ASSERT_TRUE(page->showNavigationMenu());
    // These two names must have no row in the open menu, while the three items counted above
    // remain.
    EXPECT_FALSE(VUNavigationMenuRow(page.get(), "Notes")) << "a script address is no place";
    EXPECT_FALSE(VUNavigationMenuRow(page.get(), "Passwords")) << "nor a file";
    UXButton* charts = VUNavigationMenuRow(page.get(), "Top Charts");
    ASSERT_TRUE(charts);
    // The row's button is pressed through its control event, so the whole path from button to load
    // is used.
    charts->sendActionsForControlEvents(UXControlEventTouchUpInside);
    // The address is part of the condition, so the load of some other page cannot end the wait
    // early.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        auto* web = dynamic_cast<FLWebViewController*>(page->activeChildViewController());
        return web && loaded(page.get()) && page->URLRequestProperties()->URL() == store.URLString("/app/page/charts");
    }, 30)) << "the place loads in the page";

    // Back on the menu page, shown; another page pushed over it takes the popover down.
    page->setURLRequestProperties(nullptr);
    page->reloadData();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return loaded(page.get()) && !page->navigationMenuItems().empty(); }, 30));
    ASSERT_TRUE(page->showNavigationMenu());
    // Checked before the push, so that the hidden state afterwards is known to come from the push
    // and not from a menu that never opened.
    EXPECT_TRUE(page->navigationMenuPopover()->isPopoverVisible());
    // The push makes the page disappear, and its viewWillDisappear override dismisses the popover.
    // The wait allows for a dismissal that does not end at once.
    navigation->pushViewController_animated(UXViewController::make().get(), false);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return !page->navigationMenuPopover()->isPopoverVisible(); }, 30));
}

// One page goes through three states: an upsell page with a main controller, a plain page, and an
// upsell page without a main controller. The shell's list and the navigation controller's
// presented page show which way each modal went.
TEST_F(StorePagesTest, AnUpsellPagesModalGoesToTheAppsMainControllerAndAnyOtherPagesToTheirOwn) {
    registerShellDoubles();
    Ref<UXApplication> application = UXApplication::make();
    // Launched just when no shared application exists yet, since the page looks for the delegate
    // through the shared one.
    if (!UXApplication::sharedApplication()) application->launchWithOptions({});
    // The local reference keeps the delegate and its main controller alive until the end of the
    // test, beyond the point where the application lets go of them.
    Ref<TShellDelegate> shell = TShellDelegate::make();
    UXApplication::sharedApplication()->setDelegate(shell.get());

    // The menu's modal place of an upsell page.
    Ref<FLStorePageViewController> upsell = FLStorePageViewController::initWithSection(sectionAt("/app/page/menu").get());
    // Set before the page is shown and the menu used, since the flag is read at the moment the
    // modal is presented.
    upsell->setUpsellPage(true);
    Ref<VUNavigationController> navigation = show(upsell.get());
    // Item 1 is the menu's modal place. Choosing it sends the modal through the page's override
    // and on to the shell.
    ASSERT_TRUE(upsell->chooseNavigationMenuItemAtIndex(1));
    ASSERT_EQ(shell->main->modals.size(), 1u);
    auto* modal = dynamic_cast<VUNavigationController*>(shell->main->modals[0].first.get());
    ASSERT_TRUE(modal);
    EXPECT_TRUE(dynamic_cast<FLStorePageViewController*>(modal->topViewController())) << "a page of the app's factory";
    // The transition travels boxed through the message and must come out with the same value.
    EXPECT_EQ(shell->main->modals[0].second, VUModalTransitionCoverVertical);
    // The modal went to the main controller instead of the page's own side, so the navigation
    // controller presents nothing.
    EXPECT_FALSE(navigation->presentedViewController());

    // Another page presents it itself.
    upsell->setUpsellPage(false);
    Ref<UXViewController> own = UXViewController::make();
    upsell->presentModalViewController_withTransition(own.get(), VUModalTransitionNone);
    // Still the one from the menu: the shell was not asked, although it is in place and would
    // answer.
    EXPECT_EQ(shell->main->modals.size(), 1u);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return navigation->presentedViewController() == own.get(); }, 30));
    own->dismissViewControllerAnimated_completion(false);
    // The dismissal has to be over before the same controller is presented again below, or the
    // next check could pass on the old presentation.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return !navigation->presentedViewController(); }, 30));

    // Without a main controller an upsell page's modal is not lost.
    UXApplication::sharedApplication()->setDelegate(nullptr);
    upsell->setUpsellPage(true);
    upsell->presentModalViewController_withTransition(own.get(), VUModalTransitionNone);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return navigation->presentedViewController() == own.get(); }, 30));
    // Takes the modal down again so that the test does not end with a page still presented.
    own->dismissViewControllerAnimated_completion(false);
    OBTestPump::runUntil([&] { return !navigation->presentedViewController(); }, 30);
}
