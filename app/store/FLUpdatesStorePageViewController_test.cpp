// The updates page: which sections are the updates section, the request it
// builds from the bag's switches and the library, and its badge following the
// store controller's count.
#include "FLUpdatesStorePageViewController.h"

#include "FLConstructUpdatesRequestOperation.h"
#include "FLStoreController.h"
#include "FLStoreTesting.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/storefw/VIGzip.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/storeui/VUDialogManager.h"
#include "platform/frameworks/storeui/VUSection.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/ui/UXApplication.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXTabBarItem.h"
#include "platform/ui/UXRotationContentSettings.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "platform/frameworks/storeui/VUClientApplicationController.h"
#include "platform/frameworks/storeui/VUNotifications.h"

#include <gtest/gtest.h>

#include <atomic>

using fltest::StoreBook;
using fltest::StoreLibrary;

namespace {

// Puts a bag into the shared cache for context type 0. It stays there after the test, so tests
// that call this end by invalidating the cache.
void useBag(OBDictionary values) {
    VIURLBagCache::sharedCache()->setURLBag_forContext(VIURLBag::makeWithDictionary(std::move(values)).get(),
                                                       VSURLBagContext::contextWithBagType(0).get());
}

// The type alone and the key alone are each enough; the markup page's key and a null section are
// not.
TEST(FLUpdatesStorePageViewController, TheUpdatesSectionIsType3OrTheUpdatesBagKey) {
    auto typed = VUSection::make("updates", 3), keyed = VUSection::make("u"), other = VUSection::make("featured");
    keyed->setURLBagKey("available-book-updates");
    other->setURLBagKey("available-book-updates-html");
    EXPECT_TRUE(FLUpdatesStorePageViewController::isUpdatesSection(typed.get()));
    EXPECT_TRUE(FLUpdatesStorePageViewController::isUpdatesSection(keyed.get()));
    EXPECT_FALSE(FLUpdatesStorePageViewController::isUpdatesSection(other.get()));
    EXPECT_FALSE(FLUpdatesStorePageViewController::isUpdatesSection(nullptr));
}

// Runs the builder alone for four bags, without a page or a server, and checks the request it
// makes against each bag's switches.
TEST(FLUpdatesStorePageViewController, TheRequestFollowsTheBagsSwitches) {
    OBTemporaryDeviceRoot root;
    std::vector<StoreBook> books;
    // Identifiers run from 501 to 600 and versions from 1 to 100; none is 0, which StoreBook would
    // take for no version.
    for (int i = 1; i <= 100; ++i) books.emplace_back(std::to_string(500 + i), i);
    StoreLibrary library(root, books);
    Ref<VIOperationQueue> queue = VIOperationQueue::make("builders");
    struct Case {
        const char* what;
        OBDictionary bag;
        bool succeeds;
        // An empty key goes with a build that fails; body and gzip say what the request carries.
        const char* key;
        bool body, gzip;
    };
    const OBValue updates("https://s.example/updates"), html("https://s.example/updates.html");
    // When the bag has both addresses the markup page wins. The first two cases differ just in the
    // switch that drops the post, the third turns compression off, and the fourth has no updates
    // address, so the build must fail.
    const Case cases[] = {
        {"markup page without the post", {{"available-book-updates", updates}, {"available-book-updates-html", html},
                                          {"available-book-updates-html-disable-plist-post", OBValue(true)}},
         true, "available-book-updates-html", false, false},
        {"markup page with the post", {{"available-book-updates", updates}, {"available-book-updates-html", html}},
         true, "available-book-updates-html", true, true},
        {"plain body", {{"available-book-updates", updates}, {"available-book-updates-compress-request", OBValue(false)}},
         true, "available-book-updates", true, false},
        {"no updates address", {{"viewBook", updates}}, false, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useBag(c.bag);
        auto builder = FLConstructUpdatesRequestOperation::initWithRequestProperties_libraryAssetProvider(nullptr, library.provider.get());
        queue->addOperation(builder.get());
        ASSERT_TRUE(OBTestPump::runUntil([&] { return builder->isFinished(); }));
        EXPECT_EQ(builder->success(), c.succeeds);
        Ref<VSURLRequestProperties> built = builder->updatesRequestProperties();
        ASSERT_EQ(bool(built), c.succeeds);
        if (!built) continue;
        EXPECT_EQ(built->URLBagKey(), c.key);
        EXPECT_EQ(built->HTTPBody().isData(), c.body);
        // Only a request with a body names its method; the other leaves it empty.
        EXPECT_EQ(built->HTTPMethod(), c.body ? "POST" : "");
        EXPECT_EQ(built->valueForHTTPHeaderField("Content-Encoding"), c.gzip ? "gzip" : "");
        if (!c.body) continue;
        OBData data = built->HTTPBody().data();
        // Unpacked only where the case expects gzip, so the plain case proves that its bytes are a
        // property list as they are.
        if (c.gzip) data = *VICopyGunzippedDataForData(data, 1 << 20);
        EXPECT_EQ(OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, nullptr, nullptr)["local-books"].array().size(), 100u);
    }
    VIURLBagCache::sharedCache()->invalidateAllURLBags();
}

// The shared store controller over a one-book library, and an updates page for the updates section.
struct StoreWithUpdatesPage {
    // Declared in the order of use: the library needs the root and the controller the library's
    // provider, and destruction runs the other way round.
    OBTemporaryDeviceRoot root;
    StoreLibrary library{root, {{"101", 1}}};
    Ref<FLStoreController> controller = FLStoreController::initWithClientIdentifier_library_downloadQueueManager_downloadController(
        "dEdora", library.provider.get(), nullptr, nullptr);
    Ref<FLUpdatesStorePageViewController> page;
    StoreWithUpdatesPage() {
        // The controller is shared before the page is made, because the page reads its badge from
        // the shared one at once.
        VUClientApplicationController::setSharedController(controller.get());
        page = FLUpdatesStorePageViewController::initWithSection_libraryAssetProvider(VUSection::make("updates", 3).get(),
                                                                                     library.provider.get());
    }
    // The fixture lets go of its page while the shared controller is still there, then empties the
    // shared slot so that the next test starts without one.
    ~StoreWithUpdatesPage() {
        page = nullptr;
        VUClientApplicationController::setSharedController(nullptr);
    }
};

// Follows the badge from none to 2 and back to none, then checks that a fetch ends up with a
// request the page built itself.
TEST(FLUpdatesStorePageViewController, TheBadgeFollowsTheCountAndALoadBuildsItsRequestFirst) {
    StoreWithUpdatesPage store;
    Ref<FLStoreController> controller = store.controller;
    Ref<FLUpdatesStorePageViewController> page = store.page;
    EXPECT_EQ(page->tabBarItem()->badgeValue(), "");
    EXPECT_TRUE(page->shouldExcludeFromNavigationHistory());
    controller->setStoreIDsWithAvailableUpdates(FLStoreIDSet{"101", "102"});
    // The notice is handled in a later turn of the main queue, so the badge is waited for, not
    // read at once.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return page->tabBarItem()->badgeValue() == "2"; }));
    controller->setStoreIDsWithAvailableUpdates(FLStoreIDSet{});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return page->tabBarItem()->badgeValue().empty(); }));

    useBag({{"available-book-updates", OBValue("http://127.0.0.1:9/updates")}});
    page->enqueueFetchOperation();
    // The page starts with no request, so a POST here can only come from the builder. Whether the
    // address answers does not matter.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return page->URLRequestProperties() && page->URLRequestProperties()->HTTPMethod() == "POST"; }));
    EXPECT_EQ(page->URLRequestProperties()->URLBagKey(), "available-book-updates");
    // The result is not checked: the wait only lets the load come to an end before shared state is
    // taken down.
    OBTestPump::runUntil([&] { return !page->isLoading(); });
    // Both references have to go for the page to be destroyed while the rest is still in place.
    page = nullptr;
    store.page = nullptr;
    VUClientApplicationController::setSharedController(nullptr);
    VUDialogManager::setSharedInstance(nullptr);
    VIURLBagCache::sharedCache()->invalidateAllURLBags();
}

// Takes one library change inside the window and one outside it, with the clock moved by hand so
// that no real seconds need to pass.
TEST(FLUpdatesStorePageViewController, ALibraryChangeReloadsOnlyInTheForegroundWindow) {
    OBTemporaryDeviceRoot root;
    StoreLibrary library(root, {{"101", 1}});
    useBag({{"available-book-updates", OBValue("http://127.0.0.1:9/updates")}});
    auto section = VUSection::make("updates", 3);
    auto page = FLUpdatesStorePageViewController::initWithSection_libraryAssetProvider(section.get(), library.provider.get());
    OBClock::shared().useManualTime();
    auto post = [](std::string_view name) {
        OBNotificationCenter::defaultCenter()->postNotificationName_object(name, nullptr);
        // The page's handlers run as main queue blocks, so each notice is pumped through before
        // its effect is checked.
        OBTestPump::runUntilIdle();
    };

    post(UXApplicationWillEnterForegroundNotification);
    EXPECT_TRUE(page->isForegroundWindowOpen());
    OBClock::shared().advance(3);
    post(FLLibraryDidChangeNotification);
    EXPECT_FALSE(page->isForegroundWindowOpen()) << "the reload closes the window";
    EXPECT_FALSE(page->invalidateOnNextBackground());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return page->URLRequestProperties() && page->URLRequestProperties()->HTTPMethod() == "POST"; }))
        << "the page built its request again";
    OBTestPump::runUntil([&] { return !page->isLoading(); });

    // The request is cleared so that a new one would show that the page had reloaded.
    page->setURLRequestProperties(nullptr);
    post(UXApplicationWillEnterForegroundNotification);
    // 6 seconds pass the limit of 5. The timer clears its handle through the main queue, so the
    // pump has to run before the window reads as closed.
    OBClock::shared().advance(6);
    OBTestPump::runUntilIdle();
    EXPECT_FALSE(page->isForegroundWindowOpen());
    post(FLLibraryDidChangeNotification);
    EXPECT_TRUE(page->invalidateOnNextBackground());
    EXPECT_FALSE(page->URLRequestProperties()) << "no reload outside the window";
    post(UXApplicationDidEnterBackgroundNotification);
    EXPECT_TRUE(page->isInvalidated()) << "dropped at the move to the background";
    EXPECT_FALSE(page->invalidateOnNextBackground());
    // The clock is shared, so real time has to be back before other tests use it.
    OBClock::shared().useRealTime();
    page = nullptr;
    VIURLBagCache::sharedCache()->invalidateAllURLBags();
}

}  // namespace

// First the width taken over in loadView, then the segmented control at the root, above it and
// with its buttons filled one by one.
TEST(FLUpdatesStorePageViewController, AViewMadeWithoutAWidthTakesItsSurroundingsAndTheSegmentedControlShowsAtTheRoot) {
    OBTemporaryDeviceRoot root;
    StoreLibrary books(root, {});
    auto section = VUSection::make("updates", 3);
    Ref<UXViewController> parent = UXViewController::make();
    // Asking for the view loads it, and the page only asks a parent whose view is loaded.
    parent->view()->setFrame({{0, 0}, {375, 600}});
    auto page = FLUpdatesStorePageViewController::initWithSection_libraryAssetProvider(section.get(), books.provider.get());
    parent->addChildViewController(page.get());
    // The view is made here, after the page has its parent, so 375 is there to be found.
    EXPECT_EQ(page->view()->frame().size.width, 375) << "the parent's width";

    auto first = FLUpdatesStorePageViewController::initWithSection_libraryAssetProvider(section.get(), books.provider.get());
    auto second = FLUpdatesStorePageViewController::initWithSection_libraryAssetProvider(section.get(), books.provider.get());
    // Tablets show the control in each case, hence isPad() as the expected value wherever another
    // device would say no.
    EXPECT_EQ(first->_shouldDisplaySegmentedControlInNavigationBar(), isPad()) << "no navigation controller";
    Ref<UXNavigationController> navigation = UXNavigationController::makeWithRootViewController(first.get());
    navigation->pushViewController_animated(second.get(), false);
    // The stack is now first, then second: first is the root and has no buttons yet.
    EXPECT_TRUE(first->_shouldDisplaySegmentedControlInNavigationBar());
    EXPECT_EQ(second->_shouldDisplaySegmentedControlInNavigationBar(), isPad()) << "not the root";
    UXNavigationItem* item = first->storeNavigationItem();
    item->setLeftBarButtonItem_animated(UXBarButtonItem::makeWithTitle_style_target_action("Edit", UXBarButtonItemStylePlain, nullptr, obSel("edit")), false);
    EXPECT_TRUE(first->_shouldDisplaySegmentedControlInNavigationBar()) << "one button leaves room";
    item->setRightBarButtonItem_animated(UXBarButtonItem::makeWithTitle_style_target_action("Done", UXBarButtonItemStylePlain, nullptr, obSel("done")), false);
    EXPECT_EQ(first->_shouldDisplaySegmentedControlInNavigationBar(), isPad()) << "both buttons leave none";
}

// The page's badge on the More item of a real tab bar with more tabs than fit, its tab among the extras or on the bar.
TEST(FLUpdatesStorePageViewController, InTheMoreListTheMoreItemCarriesItsBadge) {
    StoreWithUpdatesPage store;
    FLStoreController* controller = store.controller.get();
    FLUpdatesStorePageViewController* page = store.page.get();
    Ref<UXNavigationController> updatesTab = UXNavigationController::makeWithRootViewController(page);
    std::vector<Ref<UXViewController>> others;
    // Five plain tabs and the updates tab make six, so the last one falls into the More list.
    for (int i = 0; i < 5; ++i) others.push_back(UXViewController::make());
    Ref<UXTabBarController> tabs = UXTabBarController::make();
    // The relay turns changes of this bar into the notices the page observes, and it is removed at
    // the end because the center is shared.
    Ref<OBObject> relay = VUClientApplicationController::relayTabBarConfigurationChanges(tabs.get());
    UXTabBarItem* moreItem = tabs->moreNavigationController()->tabBarItem();
    controller->setStoreIDsWithAvailableUpdates(FLStoreIDSet{"101", "102"});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return page->tabBarItem()->badgeValue() == "2"; }));

    // With the updates tab last it is among the extras.
    std::vector<Ref<UXViewController>> listed = others;
    listed.push_back(updatesTab);
    tabs->setViewControllers(listed);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return moreItem->badgeValue() == "2"; })) << "the page sits in the More list";
    EXPECT_TRUE(obSendBoxed(page, obSel("isInMoreList")).boolValue());
    controller->setStoreIDsWithAvailableUpdates(FLStoreIDSet{"101"});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return moreItem->badgeValue() == "1"; })) << "and follows the count there";
    controller->setStoreIDsWithAvailableUpdates(FLStoreIDSet{});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return moreItem->badgeValue().empty(); }));

    // The badge goes back to 2 first, so that its disappearance after the tabs change proves
    // something.
    controller->setStoreIDsWithAvailableUpdates(FLStoreIDSet{"101", "102"});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return moreItem->badgeValue() == "2"; }));
    // With the updates tab in front it sits on the bar, and the extras are plain pages.
    std::vector<Ref<UXViewController>> shown{updatesTab};
    shown.insert(shown.end(), others.begin(), others.end());
    tabs->setViewControllers(shown);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return moreItem->badgeValue().empty(); })) << "on the bar, the More item has none";
    EXPECT_FALSE(UXTabBarController::isInMoreList(page));
    // Only the copy is cleared; the page's own item keeps its count.
    EXPECT_EQ(page->tabBarItem()->badgeValue(), "2");

    OBNotificationCenter::defaultCenter()->removeObserver(relay.get());
}

// A tab bar getting its first tabs tells the pages once; the updates page then shows the count it has missed.
TEST(FLUpdatesStorePageViewController, TheTabBarsFirstTabsReloadTheBadgeOnce) {
    StoreWithUpdatesPage store;
    FLUpdatesStorePageViewController* page = store.page.get();
    Ref<UXTabBarController> tabs = UXTabBarController::make();
    Ref<OBObject> relay = VUClientApplicationController::relayTabBarConfigurationChanges(tabs.get());
    // Atomic because the observer names no queue, so the block may run on the thread that posts.
    std::atomic<int> loads{0};
    Ref<OBObject> counter = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VUTabBarControllerDidLoadNotification, tabs.get(), nullptr, [&](OBNotification*) { ++loads; });
    // A value the store never had: it goes away when the page reads the count again, which is none
    // at this point.
    page->tabBarItem()->setBadgeValue("9");

    tabs->setViewControllers({});
    EXPECT_EQ(loads, 0) << "no tabs yet";
    tabs->setViewControllers({UXNavigationController::makeWithRootViewController(page)});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return page->tabBarItem()->badgeValue().empty(); })) << "the stale count is gone";
    store.controller->setStoreIDsWithAvailableUpdates(FLStoreIDSet{"101"});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return page->tabBarItem()->badgeValue() == "1"; }));
    // Tabs that replace other tabs are no first tabs, so the number of notices stays at 1.
    tabs->setViewControllers({UXNavigationController::makeWithRootViewController(page), UXViewController::make()});
    EXPECT_EQ(loads, 1);

    OBNotificationCenter::defaultCenter()->removeObserver(counter.get());
    OBNotificationCenter::defaultCenter()->removeObserver(relay.get());
}

// A page that reflows as it turns: hidden while the window turns, and its list keeps its place.
TEST(FLUpdatesStorePageViewController, ItIsHiddenWhileItTurnsAndAsksToKeepItsPlace) {
    OBTemporaryDeviceRoot root;
    StoreLibrary books(root, {});
    auto page = FLUpdatesStorePageViewController::initWithSection_libraryAssetProvider(VUSection::make("updates", 3).get(), books.provider.get());
    Ref<UXRotationContentSettings> settings = UXRotationContentSettings::make();
    UXRotationContentSettings::getRotationContentSettings(page.get(), settings.get());
    EXPECT_TRUE(settings->hidesContentDuringRotation());
    // The page's override sets only the other two, so this one has to be on without it.
    EXPECT_TRUE(settings->clipsContentToBounds());
    EXPECT_TRUE(settings->keepsScrollPosition());
    Ref<UXWindow> window = UXWindow::make();
    window->makeKeyAndVisible();
    Ref<UXNavigationController> navigation = UXNavigationController::makeWithRootViewController(page.get());
    window->setRootViewController(navigation.get());
    window->layoutIfNeeded();
    ASSERT_TRUE(window->rotateToInterfaceOrientation(UXInterfaceOrientationLandscapeLeft));
    // Checked before the pump runs, while the page is still hidden by the turn; the wait below
    // then sees it come back.
    EXPECT_TRUE(page->view()->isHidden()) << "not seen while it lays itself out again";
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !page->view()->isHidden(); }));
    window->rotateToInterfaceOrientation(UXInterfaceOrientationPortrait);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !page->view()->isHidden(); }));
    // The screen's orientation is shared with other tests, so it is put back to portrait.
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
    window->setHidden(true);
    OBTestPump::runUntil([&] { return !page->isLoading(); });
    VUDialogManager::setSharedInstance(nullptr);
}
