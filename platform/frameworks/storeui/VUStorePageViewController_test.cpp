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
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class TClient : public VUClientApplicationController {
public:
    static Ref<TClient> make() { return adopt(new TClient()); }
    std::vector<std::pair<VUStorePageViewController*, bool>> loads;
    void impl_pageDidLoad(VUStorePageViewController* page, bool success) { loads.emplace_back(page, success); }
    bool impl_shouldShow(UXTabBarController*, VUSection* section) { return section->identifier() != "hidden"; }

private:
    TClient() : VUClientApplicationController("Folians") {}
};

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

std::string pageTitle(VUWebViewController* web) {
    WebFrame* frame = web && web->webView() ? web->webView()->browserView()->mainFrame() : nullptr;
    DOMDocument* doc = frame ? frame->DOMDocument() : nullptr;
    DOMElement* h1 = doc ? doc->getElementById("title") : nullptr;
    return h1 ? h1->textContent() : std::string();
}

class VUStorePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestClasses();
        ASSERT_TRUE(store.isRunning()) << store.firstLine();
        client->setURLBagKey_forIdentifier("folians-featured", "VUStoreFeatured");
        shared = std::make_unique<VUSharedStoreScope>(client.get());
    }
    void TearDown() override { shared.reset(); }
    Ref<VUStorePageViewController> load(Ref<VUStorePageViewController> page) {
        page->view()->setFrame({{0, 0}, {320, 480}});
        size_t before = client->loads.size();
        page->reloadData();
        EXPECT_TRUE(OBTestPump::runUntil([&] { return client->loads.size() > before; }));
        return page;
    }

    OBTemporaryDeviceRoot root;
    VSTestStoreBag store{std::string(VYN_BINARY_DIR) + "/bin/store-fixture",
                         OBDictionary{{"folians-featured", OBValue("/store/product-page?id=1001")},
                                      {"folians-missing", OBValue("/store/product-page?id=404404")}}};
    Ref<TClient> client = TClient::make();
    std::unique_ptr<VUSharedStoreScope> shared;
};

}  // namespace

TEST_F(VUStorePageTest, ASectionsPageLoadsThroughTheAppsBagKeyAndReportsSuccess) {
    OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachableViaWiFi);
    auto section = VUSection::make("featured");
    section->setURLBagKey("VUStoreFeatured");
    int changes = 0;
    OBObject* changed = nullptr;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VUTabBarConfigurationChangedNotification, nullptr, nullptr, [&](OBNotification* n) {
            ++changes;
            changed = n->object();
        });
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
        ASSERT_FALSE(client->loads.empty());
        EXPECT_EQ(client->loads.back().first, page.get());
        EXPECT_FALSE(client->loads.back().second);
        EXPECT_FALSE(dynamic_cast<VUWebViewController*>(page->activeChildViewController()));
    }
    EXPECT_EQ(client->loads.size(), std::size(cases)) << "each load reported once";
}

TEST_F(VUStorePageTest, WithoutANetworkThePageShowsTheLockout) {
    OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBNotReachable);
    ASSERT_TRUE(OBTestPump::runUntil([] { return VINetworkObserver::sharedObserver()->networkType() == 0; }));
    auto section = VUSection::make("featured");
    section->setURLBagKey("VUStoreFeatured");
    auto page = load(VUStorePageViewController::initWithSection(section.get()));
    EXPECT_FALSE(client->loads.back().second);
    auto* lockout = dynamic_cast<VUNetworkLockoutViewController*>(page->activeChildViewController());
    ASSERT_TRUE(lockout);
    EXPECT_EQ(lockout->lockoutLabel()->text(), kVUNetworkLockoutText);
}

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
