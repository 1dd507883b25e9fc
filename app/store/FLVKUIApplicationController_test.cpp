// The book app's script store against the loopback store's script: a URL asked
// of an unloaded store loads it with that URL and the same URL within five
// seconds is dropped; while a URL opens a tab change is ignored until the
// stack changes; the client context names the app and refreshes its tabs.
#include "FLVKUIApplicationController.h"

#include "FLUpdatesStorePageViewController.h"
#include "FLVKClientContext.h"
#include "FLVKTabBarInfo.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storeui/scriptkit/VKUINavigationDocumentController.h"
#include "platform/frameworks/storeui/scriptkit/VKUIMetricsController.h"
#include "platform/frameworks/storeui/scriptkit/VKUITabBarItem.h"
#include "platform/frameworks/storeui/scriptkit/VKUITabBarController.h"
#include "platform/ui/UXTabBar.h"
#include "platform/net/OBURLResponse.h"
#include "platform/ui/UXWindow.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

OBDictionary storeBag() {
    return {{"vyn-script-application", OBValue("/app/store.js")},
            {"trustedDomains", OBValue(OBArray{OBValue("127.0.0.1")})},
            {"vyn-page-featured", OBValue("/app/page/featured")},
            {"vyn-page-charts", OBValue("/app/page/charts")},
            {"vyn-page-purchased", OBValue("/app/page/purchased")},
            {"vyn-page-search", OBValue("/app/page/search")}};
}

// The app shell's delegate of the store: it hears what the store tells it.
class TStoreDelegate : public OBObject {
public:
    int selected = 0;
    void didChangeSelected(OBObject*) { ++selected; }
};

TEST(FLVKUIApplicationController, AURLLoadsTheStoreWithItAndATabChangeWaitsForTheURL) {
    OBTemporaryDeviceRoot root;
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", storeBag());
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    Ref<FLVKUIApplicationController> app = FLVKUIApplicationController::initWithClientContextClass(obClassOf<FLVKClientContext>());
    ASSERT_TRUE(app);
    auto* context = dynamic_cast<FLVKClientContext*>(app->clientContext());
    ASSERT_TRUE(context && context->tabBarQuery());
    EXPECT_EQ(context->clientIdentifier(), "dEdora");
    EXPECT_EQ(context->metricsConfigurationIdentifier(), "dEdora");

    OBClock::shared().useManualTime();
    Ref<VKUIURL> url = VKUIURL::initWithURLString(store.base() + "/app/page/featured");
    app->showExternalURL(url.get());
    EXPECT_TRUE(app->loaded());
    EXPECT_FALSE(app->isLoadingURL()) << "a first URL loads the store with it";
    ASSERT_TRUE(app->launchURL());
    app->showExternalURL(VKUIURL::initWithURLString(store.base() + "/app/page/featured").get());
    EXPECT_FALSE(app->isLoadingURL()) << "the same URL while the store loads with it is dropped";
    ASSERT_TRUE(OBTestPump::runUntil([&] { return app->isLoaded(); })) << (app->loadError() ? app->loadError()->description() : "");
    OBClock::shared().advance(FLVKUIApplicationController::kLaunchURLLifetime);
    OBTestPump::runUntilIdle();
    EXPECT_FALSE(app->launchURL()) << "forgotten after five seconds";

    app->showExternalURL(VKUIURL::initWithURLString(store.base() + "/app/page/charts").get());
    EXPECT_TRUE(app->isLoadingURL());
    EXPECT_EQ(app->selectTabWithIdentifier("search"), nullptr) << "a tab change while a URL opens is ignored";
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !app->isLoadingURL(); })) << "the URL's page ends the wait";
    EXPECT_NE(app->selectTabWithIdentifier("search"), nullptr);
    OBClock::shared().useRealTime();

    static bool once = (OBRegistry::shared()
                            .def<TStoreDelegate, OBObject>("TStoreApplicationDelegate")
                            .exposed("applicationDidChangeSelectedViewController:", &TStoreDelegate::didChangeSelected),
                        true);
    (void)once;
    auto delegate = make<TStoreDelegate>();
    app->setDelegate(delegate.get());
    UXTabBarController* tabs = app->tabBarController();
    ASSERT_GE(tabs->tabBar()->items().size(), 2u);
    tabs->view()->setFrame({{0, 0}, {320, 480}});
    tabs->tabBar_didSelectItem(tabs->tabBar(), tabs->tabBar()->items()[1].get());
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(delegate->selected, 1) << "a tab the user picked is told to the app";
    UXViewController* shown = tabs->selectedViewController();
    if (shown->isViewLoaded()) {
        EXPECT_EQ(shown->view()->frame().size.width, 320);
    }
}

TEST(FLVKUIApplicationController, ThePurchasesTabIsTheLegacyUpdatesPageAndMetricsNameTheApp) {
    OBTemporaryDeviceRoot root;
    OBDictionary values = storeBag();
    const std::string purchased = "https://s.example/app/page/purchased";
    values.set("tabs", OBDictionary{{"standard", OBArray{OBValue(OBDictionary{{"id", OBValue("library")}}),
                                                         OBValue(OBDictionary{{"id", OBValue("featured")}, {"url", OBValue("https://s.example/f")}}),
                                                         OBValue(OBDictionary{{"id", OBValue("purchased")}, {"url", OBValue(purchased)}})}}});
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", values);
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    Ref<FLVKUIApplicationController> app = FLVKUIApplicationController::initWithClientContextClass(obClassOf<FLVKClientContext>());
    auto* context = dynamic_cast<FLVKClientContext*>(app->clientContext());
    ASSERT_TRUE(context);
    EXPECT_EQ(context->bundle(), OBBundle::mainBundle());
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        Ref<FLVKTabBarInfo> info = context->tabBarQuery()->cachedTabBarInfoWithIdentifier(kFLVKTabBarInfoIdentifierPurchased);
        return info && info->url() && info->url()->absoluteString() == purchased;
    })) << "the bag's tabs replace the built-in ones";

    auto response = [](const std::string& url) { return OBURLResponse::make(OBURL::URLWithString(url), "text/html", 0, std::nullopt); };
    Ref<FLUpdatesStorePageViewController> updates = context->newLegacyStorePageViewControllerForURLResponse(response(purchased).get());
    ASSERT_TRUE(updates) << "the purchases tab's page";
    EXPECT_TRUE(FLUpdatesStorePageViewController::isUpdatesSection(updates->section()));
    EXPECT_FALSE(context->newLegacyStorePageViewControllerForURLResponse(response("https://s.example/f").get()));
    EXPECT_FALSE(context->newLegacyStorePageViewControllerForURLResponse(nullptr));

    std::string identifier;
    context->getDefaultMetricsControllerWithCompletionBlock([&](VKUIMetricsController* metrics) {
        identifier = metrics ? metrics->applicationIdentifier() : "none";
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !identifier.empty(); }));
    EXPECT_EQ(identifier, "com.orivane.Folians");

    Ref<UXWindow> window = UXWindow::make({{0, 0}, {100, 100}});
    window->setRootViewController(app->tabBarController());
    app->showExternalURL(VKUIURL::initWithURLString(store.base() + "/app/page/featured").get());
    EXPECT_FALSE(app->loaded()) << "a partial-screen window shows no store page";
    window->setRootViewController(nullptr);
}

}  // namespace
