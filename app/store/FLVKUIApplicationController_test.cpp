// The book app's script store against the loopback store's script: a URL asked
// of an unloaded store loads it with that URL and the same URL within five
// seconds is dropped; while a URL opens a tab change is ignored until the
// stack changes; the client context names the app and refreshes its tabs.
#include "FLVKUIApplicationController.h"

#include "FLVKClientContext.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storeui/scriptkit/VKUINavigationDocumentController.h"
#include "platform/frameworks/storeui/scriptkit/VKUITabBarItem.h"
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
}

}  // namespace
