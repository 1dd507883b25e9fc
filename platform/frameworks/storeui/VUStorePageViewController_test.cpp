// Store pages against the loopback store program: the section's page through
// the app's bag key loads in a web controller and reports success to the
// client controller; a fault reports failure; no network shows the lockout.
#include "platform/frameworks/storeui/VUStorePageViewController.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUNotifications.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storeui/VUClientApplicationController.h"
#include "platform/frameworks/storeui/VUDialogManager.h"
#include "platform/frameworks/storeui/VUNavigationController.h"
#include "platform/frameworks/storeui/VUNetworkLockoutViewController.h"
#include "platform/frameworks/storeui/VUSection.h"
#include "platform/frameworks/storeui/VUStoreTesting.h"
#include "platform/frameworks/storeui/VUWebViewController.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/net/OBReachability.h"
#include "platform/net/OBURLRequest.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/frameworks/storeui/VUOverlayBackgroundViewController.h"
#include "platform/frameworks/storeui/VUOverlayViewController.h"
#include "platform/frameworks/storeui/VUStructuredPageViewController.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXPopoverController.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Takes the end of each load in place of an app's client controller. The page reaches
// impl_pageDidLoad by its selector, as registered in registerTestClasses, not by a C++ override,
// so both the selector text and the signature have to stay as registered.
class TClient : public VUClientApplicationController {
public:
    static Ref<TClient> make() { return adopt(new TClient()); }
    // One entry for each report, in order. The page pointers own nothing: compare one only while a
    // Ref still holds its page, since the address of a page let go may be taken by a later one.
    std::vector<std::pair<VUStorePageViewController*, bool>> loads;
    void impl_pageDidLoad(VUStorePageViewController* page, bool success) { loads.emplace_back(page, success); }
    bool impl_shouldShow(UXTabBarController*, VUSection* section) { return section->identifier() != "hidden"; }

private:
    TClient() : VUClientApplicationController("Folians") {}
};

// SetUp calls this for each test, while the static initialiser runs once in the process, so the
// class is defined a single time.
void registerTestClasses() {
    static bool once = [] {
        OBRegistry::shared()
            .def<TClient, VUClientApplicationController>("TStoreClient")
            .dispatched("pageDidLoad:withSuccess:", &TClient::impl_pageDidLoad)
            .dispatched("tabBarController:shouldShowSection:", &TClient::impl_shouldShow);
        return true;
    }();
    (void)once;
}

// Gives the text of the element whose id is "title", or an empty string when a link on the way is
// null. That lets a test poll it while the page loads, and pass it the null of a failed
// dynamic_cast.
std::string pageTitle(VUWebViewController* web) {
    WebFrame* frame = web && web->webView() ? web->webView()->browserView()->mainFrame() : nullptr;
    DOMDocument* doc = frame ? frame->DOMDocument() : nullptr;
    DOMElement* h1 = doc ? doc->getElementById("title") : nullptr;
    return h1 ? h1->textContent() : std::string();
}

class VUStorePageTest : public ::testing::Test {
protected:
    // The client member is built before this runs; its class is registered before it is installed
    // as the shared controller, so before a page can report to it. A failed ASSERT here keeps the
    // test body from running.
    void SetUp() override {
        registerTestClasses();
        ASSERT_TRUE(store.isRunning()) << store.firstLine();
        // Gives the first step of a two-step lookup: a section's "VUStoreFeatured" becomes the bag
        // key "folians-featured", which the bag below turns into /store/product-page?id=1001. The
        // other tests put a bag key in the section directly.
        client->setURLBagKey_forIdentifier("folians-featured", "VUStoreFeatured");
        shared = std::make_unique<VUSharedStoreScope>(client.get());
    }
    // Ends the scope while the fixture still holds the client, so the shared controller is cleared
    // before the client can go. It also lets go of the reachability a test pinned.
    void TearDown() override { shared.reset(); }
    // Loads the page without a window and waits for its report. A page is handed back even when
    // the wait runs out, because a fatal ASSERT can't be used in a function that returns a value;
    // callers have to check the loads themselves.
    Ref<VUStorePageViewController> load(Ref<VUStorePageViewController> page) {
        page->view()->setFrame({{0, 0}, {320, 480}});
        // Counted before the load starts, so a report made within reloadData itself is still seen.
        // Comparing with this count, not with zero, lets one test load several pages.
        size_t before = client->loads.size();
        page->reloadData();
        EXPECT_TRUE(OBTestPump::runUntil([&] { return client->loads.size() > before; }));
        return page;
    }

    // Declared first, so it is built before the store and the client and destroyed after them.
    OBTemporaryDeviceRoot root;
    VSTestStoreBag store{std::string(VYN_BINARY_DIR) + "/bin/store-fixture",
                         OBDictionary{{"folians-featured", OBValue("/store/product-page?id=1001")},
                                      {"folians-missing", OBValue("/store/product-page?id=404404")},
                                      {"folians-menu", OBValue("/app/page/menu")}}};
    Ref<TClient> client = TClient::make();
    std::unique_ptr<VUSharedStoreScope> shared;
};

}  // namespace

TEST_F(VUStorePageTest, ASectionsPageLoadsThroughTheAppsBagKeyAndReportsSuccess) {
    // Pinned so that the outcome doesn't hang on the network of the machine that runs the test.
    OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachableViaWiFi);
    auto section = VUSection::make("featured");
    section->setURLBagKey("VUStoreFeatured");
    int changes = 0;
    OBObject* changed = nullptr;
    // No object is named as a filter, so the sender can be checked afterwards. The observer is
    // removed once the tab bar has been fetched, which limits the count to setSections and that
    // fetch.
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VUTabBarConfigurationChangedNotification, nullptr, nullptr, [&](OBNotification* n) {
            ++changes;
            changed = n->object();
        });
    // Two sections go in, but impl_shouldShow answers no for the identifier "hidden", so one tab
    // comes out.
    client->setSections({section, VUSection::make("hidden")});
    UXTabBarController* tabs = client->tabBarController();
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(changed, tabs) << "the new tab bar, as its object";
    ASSERT_EQ(tabs->viewControllers().size(), 1u) << "the hook hid one section";
    auto* nav = dynamic_cast<VUNavigationController*>(tabs->viewControllers()[0].get());
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->section(), section.get());
    Ref<VUStorePageViewController> page(dynamic_cast<VUStorePageViewController*>(nav->topViewController()));
    ASSERT_TRUE(page);

    // The tab bar is in no window here, so no first appearance adds a fetch of its own and exactly
    // one report is expected.
    load(page);
    ASSERT_EQ(client->loads.size(), 1u);
    EXPECT_EQ(client->loads[0].first, page.get());
    EXPECT_TRUE(client->loads[0].second);
    auto* web = dynamic_cast<VUWebViewController*>(page->activeChildViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(pageTitle(web), "The Reflowable Fixture");
    EXPECT_TRUE(VUDialogManager::sharedInstance()->presentedDialogs().empty());
}

TEST_F(VUStorePageTest, AFaultOrAnAddressThatIsNoWebAddressReportsFailure) {
    OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachableViaWiFi);
    struct Case {
        const char* what;
        std::string bagKey, url;
    };
    const Case cases[] = {
        {"an unknown item's page (404)", "folians-missing", ""},
        {"a bag key the bag lacks", "folians-nothing", ""},
        {"a file address", "", "file:///etc/passwd"},
        {"a script address", "", "javascript:alert(1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto section = VUSection::make("s");
        section->setURLBagKey(c.bagKey);
        section->setURLString(c.url);
        auto page = load(VUStorePageViewController::initWithSection(section.get()));
        // Stops before back() is called on an empty vector, which would be undefined behaviour if
        // the first load never reported.
        ASSERT_FALSE(client->loads.empty());
        EXPECT_EQ(client->loads.back().first, page.get());
        EXPECT_FALSE(client->loads.back().second);
        EXPECT_FALSE(dynamic_cast<VUWebViewController*>(page->activeChildViewController()));
    }
    // Four cases, four reports: a load that told its failure twice would make this five, though
    // each check inside the loop could still pass.
    EXPECT_EQ(client->loads.size(), std::size(cases)) << "each load reported once";
}

TEST_F(VUStorePageTest, WithoutANetworkThePageShowsTheLockout) {
    OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBNotReachable);
    // The network observer learns of the pinned status in its own time. Loading before it reads 0
    // could start an ordinary load instead of showing the lockout.
    ASSERT_TRUE(OBTestPump::runUntil([] { return VINetworkObserver::sharedObserver()->networkType() == 0; }));
    auto section = VUSection::make("featured");
    section->setURLBagKey("VUStoreFeatured");
    // A page that shows the lockout still reports a failed load, and that report is what ends the
    // wait inside load().
    auto page = load(VUStorePageViewController::initWithSection(section.get()));
    EXPECT_FALSE(client->loads.back().second);
    auto* lockout = dynamic_cast<VUNetworkLockoutViewController*>(page->activeChildViewController());
    ASSERT_TRUE(lockout);
    EXPECT_EQ(lockout->lockoutLabel()->text(), kVUNetworkLockoutText);
}

// Asks the delegate method directly, so it needs neither the store nor a client and nothing is
// loaded: the port in the second address is not contacted.
TEST(VUWebViewController, FollowsOnlyWebAddresses) {
    auto web = VUWebViewController::make();
    const std::pair<const char*, bool> cases[] = {{"https://store.example/page", true}, {"http://127.0.0.1:8/x", true},
                                                  {"javascript:alert(1)", false},     {"file:///etc/passwd", false},
                                                  {"folians://bookid/1", false}};
    for (const auto& [url, followed] : cases)
        EXPECT_EQ(web->webView_shouldStartLoadWithRequest_navigationType(nullptr, OBURLRequest::requestWithURL(OBURL::URLWithString(url)).get(), 0),
                  followed)
            << url;
}

namespace {
// The menu page in a store tab on screen, loaded.
struct MenuPage {
    // Puts the page under a navigation controller in a visible window and leaves the fetch to its
    // first appearance. Calling reloadData here as well would hide a failure to fetch
    // automatically.
    MenuPage() {
        auto section = VUSection::make("browse");
        section->setURLBagKey("folians-menu");
        page = VUStorePageViewController::initWithSection(section.get());
        navigation = VUNavigationController::initWithSection_rootViewController(section.get(), page.get());
        window = UXWindow::make({{0, 0}, {768, 1024}});
        window->setRootViewController(navigation.get());
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    // Takes the window off the screen, so it isn't left showing for the next test.
    ~MenuPage() { window->setHidden(true); }
    // Both halves are needed: isLoading is also false before a load has begun, and after a failed
    // one, while the structured child shows that a page really arrived.
    bool loaded() const { return !page->isLoading() && dynamic_cast<VUStructuredPageViewController*>(page->activeChildViewController()); }
    Ref<VUStorePageViewController> page;
    Ref<VUNavigationController> navigation;
    Ref<UXWindow> window;
};
}  // namespace

TEST_F(VUStorePageTest, ANavigationMenuOffersThePagesWebPlacesAndLoadsTheOneChosen) {
    OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachableViaWiFi);
    MenuPage shown;
    VUStorePageViewController* page = shown.page.get();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return shown.loaded(); }, 30)) << "the page fetches when it appears";
    // A reference to the page's own list, not a copy. It changes when the page loads another
    // place, so the checks after that load ask the page again.
    const std::vector<VUNavigationMenuItem>& menu = page->navigationMenuItems();
    ASSERT_EQ(menu.size(), 3u) << "the script and file places are left out";
    // The menu page is at /app/page/menu, so a relative "charts" replaces the last part and gives
    // /app/page/charts.
    const std::string base = store.base() + "/app/page/";
    const std::tuple<const char*, std::string, int64_t> expected[] = {
        {"Top Charts", base + "charts", VUNavigationMenuPresentationPage},
        {"Staff Picks", base + "structured", VUNavigationMenuPresentationModal},
        {"Featured", base + "featured", VUNavigationMenuPresentationOverlay},
    };
    for (size_t i = 0; i < menu.size(); ++i) {
        EXPECT_EQ(menu[i].title, std::get<0>(expected[i]));
        EXPECT_EQ(menu[i].URLString, std::get<1>(expected[i])) << "resolved against the page's address";
        EXPECT_EQ(menu[i].presentation, std::get<2>(expected[i]));
    }
    ASSERT_TRUE(page->navigationMenuButton());
    EXPECT_EQ(page->navigationItem()->rightBarButtonItem(), page->navigationMenuButton());
    // The three places have indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_FALSE(page->chooseNavigationMenuItemAtIndex(3));

    // The bar button shows the menu; a row chosen takes it down and loads its place in the page.
    page->navigationMenuButton()->sendAction();
    ASSERT_TRUE(page->navigationMenuPopover());
    EXPECT_TRUE(page->navigationMenuPopover()->isPopoverVisible());
    EXPECT_FALSE(VUNavigationMenuRow(page, "Notes"));
    UXButton* charts = VUNavigationMenuRow(page, "Top Charts");
    ASSERT_TRUE(charts);
    charts->sendActionsForControlEvents(UXControlEventTouchUpInside);
    // Waits for both effects, since the popover's going and the arrival of the new page needn't
    // fall together. While a placeholder is the child, the cast gives null and pageTitle an empty
    // string.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        return !page->navigationMenuPopover()->isPopoverVisible() &&
               pageTitle(dynamic_cast<VUWebViewController*>(page->activeChildViewController())) == "Top Charts";
    }, 30));
    EXPECT_TRUE(page->navigationMenuItems().empty()) << "a web page has no menu";
    EXPECT_FALSE(page->navigationItem()->rightBarButtonItem());
    EXPECT_FALSE(page->showNavigationMenu());
}

TEST_F(VUStorePageTest, AMenuPlaceShowsAsAModalPageOrInAnOverlay) {
    OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachableViaWiFi);
    MenuPage shown;
    VUStorePageViewController* page = shown.page.get();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return shown.loaded(); }, 30));

    // A modal page: in a store navigation controller of its own, with a button that takes it down.
    ASSERT_TRUE(page->chooseNavigationMenuItemAtIndex(1));
    // The modal page is presented by the navigation controller at the window's root, not by the
    // page that was asked, so that is where to look for it.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return shown.navigation->presentedViewController() != nullptr; }, 30)) << "from the outermost controller";
    auto* modal = dynamic_cast<VUNavigationController*>(shown.navigation->presentedViewController());
    ASSERT_TRUE(modal);
    // Held by a Ref because the page is taken down further on, while its loading is still being
    // polled here.
    Ref<VUStorePageViewController> modalPage(dynamic_cast<VUStorePageViewController*>(modal->topViewController()));
    ASSERT_TRUE(modalPage);
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        auto* list = dynamic_cast<VUStructuredPageViewController*>(modalPage->activeChildViewController());
        return !modalPage->isLoading() && list && list->title() == "Staff Picks";
    }, 30));
    UXBarButtonItem* done = modalPage->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(done);
    done->sendAction();
    // The dismissal is waited for, so that the overlay below isn't shown while the modal page is
    // still up.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return shown.navigation->presentedViewController() == nullptr; }, 30));

    // An overlay: over the page, behind it the page's overlay background, and its dismissal told once.
    ASSERT_TRUE(page->chooseNavigationMenuItemAtIndex(2));
    // The background is expected as soon as the call returns; only the overlay's contents need a
    // wait.
    VUOverlayBackgroundViewController* background = page->overlayBackgroundViewController();
    ASSERT_TRUE(background);
    ASSERT_EQ(background->viewControllers().size(), 1u);
    // Keeps the overlay alive through its own dismissal, after which the background that listed it
    // is gone and the notification's filter still refers to it.
    Ref<VUOverlayViewController> overlay(background->selectedViewController());
    ASSERT_TRUE(overlay);
    auto* overlayPage = dynamic_cast<VUStorePageViewController*>(overlay->contentViewController());
    ASSERT_TRUE(overlayPage);
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        return pageTitle(dynamic_cast<VUWebViewController*>(overlayPage->activeChildViewController())) == "Featured Books";
    }, 30));
    int dismissals = 0;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VUOverlayDidDismissNotification, overlay.get(), nullptr, [&](OBNotification*) { ++dismissals; });
    // Not animated, so the checks after it can follow at once without running the pump.
    overlay->dismissOverlay_animated(overlay.get(), false);
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    EXPECT_EQ(dismissals, 1);
    EXPECT_FALSE(page->overlayBackgroundViewController());
}

TEST_F(VUStorePageTest, AMenuIsBoundedAndTakesOnlyPlacesWithATitleAndAnAddress) {
    OBArray entries;
    // Forty places have to stay more than kMaximumNavigationMenuItems, or the size check below
    // would no longer test the bound.
    for (int i = 0; i < 40; ++i) entries.push_back(OBValue(OBDictionary{{"title", OBValue("Place " + std::to_string(i))}, {"url", OBValue("p" + std::to_string(i))}}));
    // Each insert goes to the front, so the four unusable entries end up before "Place 0". Finding
    // that place first shows they were skipped, and the full count shows they used up none of the
    // limit.
    entries.insert(entries.begin(), OBValue(OBDictionary{{"title", OBValue(std::string(300, 't'))}, {"url", OBValue("long-title")}}));
    entries.insert(entries.begin(), OBValue(OBDictionary{{"title", OBValue("No address")}}));
    entries.insert(entries.begin(), OBValue(OBDictionary{{"title", OBValue("Long address")}, {"url", OBValue(std::string(3000, 'u'))}}));
    entries.insert(entries.begin(), OBValue("not a place"));
    // The empty "sections" list is required: without one pageWithPropertyList returns null and the
    // menu couldn't be looked at.
    Ref<VUStructuredPage> page = VUStructuredPage::pageWithPropertyList(OBValue(OBDictionary{{"sections", OBArray{}}, {"navigationMenu", OBValue(entries)}}));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->navigationMenu().size(), VUStructuredPage::kMaximumNavigationMenuItems);
    EXPECT_EQ(page->navigationMenu().front().title, "Place 0");
    // A menu that is no list costs the page its menu, not the page itself.
    EXPECT_TRUE(VUStructuredPage::pageWithPropertyList(OBValue(OBDictionary{{"sections", OBArray{}}, {"navigationMenu", OBValue("menu")}}))
                    ->navigationMenu()
                    .empty());
}
