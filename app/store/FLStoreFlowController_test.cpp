// Store URLs by host and path patterns: the built-in ones, the bag's (kept for
// the next start), a pattern that does not compile skipped, a URL over 8 KiB
// refused; and the web form of the store's own link schemes. Showing the store
// against the loopback store's script: steps run inside the caller's user
// transaction and after the launch coordinator's conditions, the search tab
// once the script store has loaded and the main screen shows, URLs taken or
// handed on, a partial screen answered with the full-screen alert after launch,
// and a restricted store shown nowhere.
#include "FLStoreFlowController.h"

#include "FLVKTabBarQuery.h"
#include "OBURL+FoliansAdditions.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storeui/VUNavigationController.h"
#include "platform/frameworks/storeui/scriptkit/VKUIApplicationController.h"
#include "platform/frameworks/storeui/scriptkit/VKUIClientContext.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include "platform/frameworks/storeui/scriptkit/VKUIURL.h"
#include "platform/ui/UXAlertController.h"

#include "FLVKClientContext.h"
#include "FLVKUIApplicationController.h"
#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/shell/launch/FLCriticalAlertCoordinator.h"
#include "platform/frameworks/vxcommoncore/BCTransaction.h"
#include "platform/frameworks/vxcommoncore/BCTransactionQueue.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXApplicationDelegate.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct URLCase {
    const char* url;
    bool store;
};

void expectCases(const FLStoreFlowController* flow, std::initializer_list<URLCase> cases) {
    for (const URLCase& c : cases) {
        Ref<OBURL> url = OBURL::URLWithString(c.url);
        ASSERT_TRUE(url) << c.url;
        EXPECT_EQ(flow->_isBookStoreURL(url.get()), c.store) << c.url;
    }
}

TEST(FLStoreFlowController, TheBuiltInPatternsKnowTheStoresHostsAndBookPaths) {
    OBTemporaryDeviceRoot root;
    auto flow = FLStoreFlowController::initWithApplicationController_tabBarQuery(nullptr, nullptr);
    expectCases(flow.get(), {
                                {"https://bazaro.orivane.com/us/book/title/id123", true},
                                {"https://BUY.Bazaro.Orivane.com/book-series/x", true},
                                {"https://content.bazaro.orivane.com/book/", true},
                                {"https://new.melodex.com/book?id=1", true},
                                {"https://elsewhere.example/us/book/title/id123", false},
                                {"https://evilbazaro.orivane.com/us/book/x", false},
                                {"https://bazaro.orivane.com.evil.example/us/book/x", false},
                                {"https://bazaro.orivane.com/genre/x?mt=13", true},
                                {"https://bazaro.orivane.com/genre/x?id=1&mt=11&x=2", true},
                                {"https://bazaro.orivane.com/genre/x?mt=12", false},
                                {"https://bazaro.orivane.com/WebObjects/Bazaro.woa/wa/viewBook?id=1", true},
                                {"https://bazaro.orivane.com/usa/book/x", false},
                            });
    const std::string huge = "https://bazaro.orivane.com/us/book/" + std::string(FLStoreMaximumPatternURLLength, 'a');
    EXPECT_FALSE(flow->_isBookStoreURL(OBURL::URLWithString(huge).get())) << "a URL over the cap matches nothing";
    EXPECT_FALSE(flow->_isBookStoreURL(nullptr));
}

TEST(FLStoreFlowController, StoredAndBagPatternsReplaceTheBuiltInOnesAndABadOneIsSkipped) {
    OBTemporaryDeviceRoot root;
    struct Case {
        const char* what;
        OBValue stored;
        std::initializer_list<URLCase> urls;
    };
    const Case cases[] = {
        {"no host patterns: any host", OBValue(OBDictionary{{"pathPatterns", OBValue(OBArray{OBValue("^/book/")})}}),
         {{"https://anywhere.example/book/1", true}, {"https://anywhere.example/music/1", false}}},
        {"an empty host list fails every URL", OBValue(OBDictionary{{"hostPatterns", OBValue(OBArray{})}}),
         {{"https://bazaro.orivane.com/book/1", false}}},
        {"neither list: everything passes", OBValue(OBDictionary{}), {{"https://anywhere.example/", true}}},
        {"a pattern that does not compile is skipped, not a match",
         OBValue(OBDictionary{{"hostPatterns", OBValue(OBArray{OBValue("(unclosed"), OBValue("^shop[.]example$")})},
                              {"pathPatterns", OBValue(OBArray{OBValue("a{2,1}"), OBValue("^/b$")})}}),
         {{"https://shop.example/b", true}, {"https://other.example/b", false}, {"https://shop.example/c", false}}},
        {"back-references are no pattern here", OBValue(OBDictionary{{"hostPatterns", OBValue(OBArray{OBValue("^(a)\\1$")})}}),
         {{"https://aa/", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OBUserDefaults::standardUserDefaults()->setObject(c.stored, FLStorePatternsKey);
        auto flow = FLStoreFlowController::initWithApplicationController_tabBarQuery(nullptr, nullptr);
        expectCases(flow.get(), c.urls);
    }
}

TEST(FLStoreFlowController, TheBagsPatternsReplaceBothListsAndAreKeptForTheNextStart) {
    OBTemporaryDeviceRoot root;
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture",
                         OBDictionary{{"p2-launch-ebookstore-host-patterns", OBValue(OBArray{OBValue("^127[.]0[.]0[.]1$")})},
                                      {"p2-launch-ebookstore-path-patterns", OBValue("not a list")}});
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    Ref<VKUIApplicationController> app = VKUIApplicationController::initWithClientContextClass(obClassOf<VKUIClientContext>());
    ASSERT_TRUE(app);
    auto flow = FLStoreFlowController::initWithApplicationController_tabBarQuery(app.get(), nullptr);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !flow->pathPatterns(); })) << "the bag's answers replace both lists";
    ASSERT_TRUE(flow->hostPatterns());
    EXPECT_EQ(*flow->hostPatterns(), std::vector<std::string>{"^127[.]0[.]0[.]1$"});
    expectCases(flow.get(), {{"http://127.0.0.1/anything", true}, {"https://bazaro.orivane.com/us/book/x", false}});
    const OBValue kept = OBUserDefaults::standardUserDefaults()->objectForKey(FLStorePatternsKey);
    EXPECT_EQ(kept["hostPatterns"].array().size(), 1u);
    EXPECT_TRUE(kept["pathPatterns"].isNull()) << "a missing list leaves its key out";
    auto next = FLStoreFlowController::initWithApplicationController_tabBarQuery(nullptr, nullptr);
    expectCases(next.get(), {{"http://127.0.0.1/anything", true}});
}

TEST(FLStoreFlowController, TheWebFormOfAStoreLink) {
    struct Case {
        const char* url;
        const char* web;
    };
    for (const Case& c : {Case{"mdxs-bookss://bazaro.orivane.com/book/id1?mt=11", "https://bazaro.orivane.com/book/id1"},
                          Case{"mdxs-books://bazaro.orivane.com/book/id1#top", "http://bazaro.orivane.com/book/id1"},
                          Case{"HTTP://bazaro.orivane.com/x?y=1", "HTTP://bazaro.orivane.com/x?y=1"},
                          Case{"ftp://bazaro.orivane.com/x", nullptr}, Case{"mdxs-books:nohost", nullptr}}) {
        Ref<OBURL> web = httpURL(OBURL::URLWithString(c.url).get());
        EXPECT_EQ(web ? web->absoluteString() : std::string("(none)"), c.web ? c.web : "(none)") << c.url;
    }
}

TEST(FLStoreFlowController, StoreNavigationControllersAllowAudioPreviews) {
    auto navigation = VUNavigationController::initWithSection_rootViewController(nullptr, nullptr);
    ASSERT_TRUE(navigation);
    const OBSel allow = obSel("audioPreviewPresenterAllowAudioPreview");
    ASSERT_TRUE(obRespondsToSelector(navigation.get(), allow));
    EXPECT_TRUE(obSendBoxed(navigation.get(), allow).boolValue());
}

class TPresenter : public OBObject {
public:
    bool showingStore = true;
    std::vector<Ref<UXAlertController>> alerts;
    bool isShowingStore() const { return showingStore; }
    void showAlert(UXAlertController* alert, bool) { alerts.emplace_back(alert); }
};

TEST(FLStoreFlowController, AlertsAndIncomingURLsGoThroughThePresenter) {
    static bool once = [] {
        OBRegistry::shared()
            .def<TPresenter, OBObject>("FLStoreTestFlowPresenter")
            .exposed("presenterIsShowingStore", &TPresenter::isShowingStore)
            .exposed("presenterShowAlertController:animated:", &TPresenter::showAlert);
        return true;
    }();
    (void)once;
    OBTemporaryDeviceRoot root;
    auto flow = FLStoreFlowController::initWithApplicationController_tabBarQuery(nullptr, nullptr);
    auto presenter = make<TPresenter>();
    EXPECT_FALSE(flow->isShowingStore()) << "no presenter";
    flow->setDelegate(presenter.get());
    EXPECT_TRUE(flow->isShowingStore());

    flow->displayInternetReachabilityErrorAlert(false);
    flow->displayStoreConnectionErrorAlert(true);
    flow->storeShowBookWithStoreID_transaction("1001", nullptr);  // no app online here: the no-internet alert
    flow->storeShowBookWithStoreID_transaction("", nullptr);
    ASSERT_EQ(presenter->alerts.size(), 3u);
    EXPECT_EQ(presenter->alerts[0]->message(), "Connect to the internet to see your books in Skyvault.") << "a cloud document";
    EXPECT_EQ(presenter->alerts[1]->message(), "Connect to the internet to use the Store.");
    EXPECT_EQ(presenter->alerts[1]->title(), "Cannot Connect to the Store");
    ASSERT_EQ(presenter->alerts[2]->actions().size(), 1u);
    bool offMain = false;
    std::thread([&] {
        flow->displayStoreConnectionErrorAlert(true);
        offMain = true;
    }).join();
    EXPECT_TRUE(offMain);
    EXPECT_EQ(presenter->alerts.size(), 3u) << "off the main thread nothing shows";

    Ref<VKUIURL> incoming = FLStoreFlowController::_storeURLWithURL_sourceApplication_annotation(
        OBURL::URLWithString("mdxs-books://bazaro.orivane.com/book/id1").get(), "com.example.mail",
        OBValue(OBDictionary{{std::string(UXApplicationOpenURLOptionsReferrerURLKey), OBValue("https://ref.example/page")}}));
    ASSERT_TRUE(incoming);
    EXPECT_EQ(incoming->referrerApplicationName(), "com.example.mail");
    EXPECT_EQ(incoming->referrerURLString(), "https://ref.example/page");
}

}  // namespace

namespace {

// The app's presenter, which the app shell will be: it records what it is asked.
class TShowPresenter : public OBObject {
public:
    std::vector<std::string> calls;
    bool partial = false;
    bool canShowProduct = false;
    bool isUsingPartialScreen() { return partial; }
    bool canShowStoreProduct() { return canShowProduct; }
    void popToRoot(bool animated, std::function<void()> done) { record(std::string("pop:") + (animated ? "1" : "0"), done); }
    void dismissModal(bool animated, std::function<void()> done) { record(std::string("dismiss:") + (animated ? "1" : "0"), done); }
    void finishModalTransitions(std::function<void()> done) { record("finish", done); }
    void dismissAllAssetPresenters() { calls.push_back("dismissAll"); }
    void selectTab(const std::string& identifier) { calls.push_back("tab:" + identifier); }
    void showAlert(UXAlertController* alert, bool) { calls.push_back("alert:" + alert->title()); }

private:
    void record(std::string call, const std::function<void()>& done) {
        calls.push_back(std::move(call));
        if (done) done();
    }
};

// The app delegate, which the app shell will be: the real launch and critical-alert coordinators.
class TAppDelegate : public OBObject, public UXApplicationDelegate {
public:
    Ref<FLAppLaunchCoordinator> launch = FLAppLaunchCoordinator::make();
    Ref<FLCriticalAlertCoordinator> critical = FLCriticalAlertCoordinator::make();
    bool online = true;
    Ref<OBObject> appLaunchCoordinator() { return launch; }
    Ref<OBObject> criticalAlertCoordinator() { return critical; }
    bool isConnectedToInternet() { return online; }
    static std::vector<std::string>& presented() {
        static std::vector<std::string> titles;
        return titles;
    }
    static void presentAlert(UXAlertController* alert, bool) { presented().push_back(alert->title()); }
};

void registerTestClasses() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TShowPresenter, OBObject>("TStoreShowPresenter")
            .exposed("presenterIsUsingPartialScreen", &TShowPresenter::isUsingPartialScreen)
            .exposed("presenterCanShowStoreProductOnCurrentContent", &TShowPresenter::canShowStoreProduct)
            .exposed("presenterPopToRootAnimated:completion:", &TShowPresenter::popToRoot)
            .exposed("presenterDismissModalControllerAnimated:completion:", &TShowPresenter::dismissModal)
            .exposed("presenterFinishModalTransitionsWithCompletion:", &TShowPresenter::finishModalTransitions)
            .exposed("presenterDismissAllAssetPresenters", &TShowPresenter::dismissAllAssetPresenters)
            .exposed("presenterSelectTabWithIdentifier:", &TShowPresenter::selectTab)
            .exposed("presenterShowAlertController:animated:", &TShowPresenter::showAlert);
        r.def<TAppDelegate, OBObject>("TStoreShowAppDelegate")
            .adopts("UXApplicationDelegate")
            .exposed("appLaunchCoordinator", &TAppDelegate::appLaunchCoordinator)
            .exposed("criticalAlertCoordinator", &TAppDelegate::criticalAlertCoordinator)
            .exposed("isConnectedToInternet", &TAppDelegate::isConnectedToInternet)
            .classMethod("presentAlertController:animated:", &TAppDelegate::presentAlert);
        return true;
    }();
    (void)once;
}

class StoreShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestClasses();
        ASSERT_TRUE(store.isRunning()) << store.firstLine();
        TAppDelegate::presented().clear();
        if (!UXApplication::sharedApplication()) application->launchWithOptions({});
        UXApplication::sharedApplication()->setDelegate(delegate.get());
        auto* context = dynamic_cast<FLVKClientContext*>(app->clientContext());
        ASSERT_TRUE(context);
        flow = FLStoreFlowController::initWithApplicationController_tabBarQuery(app.get(), context->tabBarQuery());
        flow->setDelegate(presenter.get());
    }
    void TearDown() override {
        PSManagedSettings::setEffectiveBoolValue(PSFeatureBookStoreAllowed, PSManagedBoolNoData);
        OBTestPump::drain();
        UXApplication::sharedApplication()->setDelegate(nullptr);
    }
    void launchThrough(uint64_t condition) {
        for (uint64_t c = 0; c <= condition; ++c) delegate->launch->signalConditionSatisfied(c);
        OBTestPump::drain();
    }
    bool called(const std::string& call) const {
        return std::find(presenter->calls.begin(), presenter->calls.end(), call) != presenter->calls.end();
    }
    std::string page(const std::string& path) const { return store.base() + path; }

    OBTemporaryDeviceRoot root;
    VSTestStoreBag store{std::string(VYN_BINARY_DIR) + "/bin/store-fixture",
                         OBDictionary{{"vyn-script-application", OBValue("/app/store.js")},
                                      {"trustedDomains", OBValue(OBArray{OBValue("127.0.0.1")})},
                                      {"vyn-page-featured", OBValue("/app/page/featured")},
                                      {"vyn-page-search", OBValue("/app/page/search")}}};
    Ref<UXApplication> application = UXApplication::make();
    Ref<TAppDelegate> delegate = make<TAppDelegate>();
    Ref<TShowPresenter> presenter = make<TShowPresenter>();
    Ref<FLVKUIApplicationController> app = FLVKUIApplicationController::initWithClientContextClass(obClassOf<FLVKClientContext>());
    Ref<BCTransactionQueue> transactions = BCTransactionQueue::newWithOptions_queue(0, nullptr);
    Ref<FLStoreFlowController> flow;
};

}  // namespace

TEST_F(StoreShowTest, TheSearchTabWaitsForTheScriptStoreAndTheMainScreen) {
    Ref<BCTransaction> transaction = transactions->newTransactionWithName_info("showURL", OBValue());
    flow->showStoreSearchWithTransaction(transaction.get());
    EXPECT_EQ(presenter->calls, (std::vector<std::string>{"dismiss:0", "pop:0"}));
    EXPECT_TRUE(app->loaded()) << "the script store loads";
    ASSERT_TRUE(OBTestPump::runUntil([&] { return app->isLoaded(); }, 30));
    delegate->launch->signalConditionSatisfied(0);
    delegate->launch->signalConditionSatisfied(1);
    EXPECT_TRUE(delegate->launch->appLaunchCoordinatorIsConditionSatisfied(1)) << "the launching hold ended with the load";
    OBTestPump::drain();
    EXPECT_FALSE(called("dismissAll")) << "the main screen is not up yet";
    delegate->launch->signalConditionSatisfied(2);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return called("dismissAll"); }));
    EXPECT_EQ(presenter->calls.back(), "tab:search") << "the built-in tabs have a search tab";
}

TEST_F(StoreShowTest, AStoreURLOrTheDefaultTabShowsInsideTheTransaction) {
    Ref<BCTransaction> transaction = transactions->newTransactionWithName_info("showURL", OBValue());
    flow->showStore_sourceApplication_annotation_transaction(OBURL::URLWithString(page("/app/page/featured")).get(), "com.example.mail",
                                                             OBValue(), transaction.get());
    EXPECT_TRUE(presenter->calls.empty()) << "nothing before the transaction runs its step";
    ASSERT_TRUE(OBTestPump::runUntil([&] { return app->loaded(); }));
    EXPECT_EQ(presenter->calls, (std::vector<std::string>{"pop:1", "finish"}));
    ASSERT_TRUE(app->launchURL());
    EXPECT_EQ(app->launchURL()->referrerApplicationName(), "com.example.mail");

    Ref<BCTransaction> cancelled = transactions->newTransactionWithName_info("showURL", OBValue());
    presenter->calls.clear();
    flow->showStoreWithStoreURL_transaction(nullptr, cancelled.get());
    cancelled->cancel();
    OBTestPump::drain();
    EXPECT_TRUE(presenter->calls.empty()) << "a cancelled transaction runs no step";

    PSManagedSettings::setEffectiveBoolValue(PSFeatureBookStoreAllowed, PSManagedBoolExplicitNo);
    EXPECT_FALSE(FLStoreFlowController::isStoreAllowed());
    EXPECT_FALSE(flow->canPresentEndOfBookStoreExperience());
    flow->showStoreWithStoreURL_transaction(nullptr, transactions->newTransactionWithName_info("showURL", OBValue()).get());
    flow->showWelcomeURL_transation(OBURL::URLWithString(page("/app/page/featured")).get(),
                                    transactions->newTransactionWithName_info("showURL", OBValue()).get());
    EXPECT_FALSE(flow->storeHandleURL_sourceApplication_annotation_isLaunch_transaction(
        OBURL::URLWithString("mdxs-books://bazaro.orivane.com/book/id1").get(), "", OBValue(), false, nullptr));
    OBTestPump::drain();
    EXPECT_EQ(presenter->calls, (std::vector<std::string>{"pop:1"})) << "a restricted store only returns to the root";
}

TEST_F(StoreShowTest, APartialScreenGetsTheFullScreenAlertOnceLaunched) {
    presenter->partial = true;
    EXPECT_FALSE(flow->canPresentEndOfBookStoreExperience());
    EXPECT_FALSE(flow->storeHandleURL_sourceApplication_annotation_isLaunch_transaction(
        OBURL::URLWithString(page("/app/page/featured")).get(), "", OBValue(), true,
        transactions->newTransactionWithName_info("showURL", OBValue()).get()));
    OBTestPump::drain();
    EXPECT_TRUE(TAppDelegate::presented().empty()) << "not before the app has launched";
    launchThrough(FLAppLaunchConditionLaunched);
    ASSERT_TRUE(OBTestPump::runUntil([] { return !TAppDelegate::presented().empty(); }));
    EXPECT_EQ(TAppDelegate::presented().front(), "Store Unavailable");

    EXPECT_TRUE(flow->storePresentingPreflightRequestToBuy(nullptr)) << "a purchase waits for the full screen";
    EXPECT_EQ(TAppDelegate::presented().size(), 2u);
    presenter->partial = false;
    EXPECT_FALSE(flow->storePresentingPreflightRequestToBuy(nullptr));
    EXPECT_TRUE(flow->canPresentEndOfBookStoreExperience());
}

TEST_F(StoreShowTest, AnIncomingURLWaitsForLaunchAndEndsInTheStoreOrTheNoInternetAlert) {
    delegate->online = false;
    EXPECT_TRUE(flow->storeHandleURL_sourceApplication_annotation_isLaunch_transaction(
        OBURL::URLWithString("mdxs-books://bazaro.orivane.com/book/id1").get(), "", OBValue(), false,
        transactions->newTransactionWithName_info("showURL", OBValue()).get()));
    OBTestPump::drain();
    EXPECT_TRUE(presenter->calls.empty()) << "the check waits for the launch: " << (presenter->calls.empty() ? "" : presenter->calls[0]);
    launchThrough(FLAppLaunchConditionLaunched);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !presenter->calls.empty(); }));
    EXPECT_EQ(presenter->calls.front().rfind("alert:", 0), 0u) << "offline: the no-internet alert";

    delegate->online = true;
    presenter->calls.clear();
    EXPECT_TRUE(flow->storeHandleURL_sourceApplication_annotation_isLaunch_transaction(
        OBURL::URLWithString("mdxs-books://bazaro.orivane.com/book/id1").get(), "", OBValue(), false,
        transactions->newTransactionWithName_info("showURL", OBValue()).get()));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return called("finish"); }));
    EXPECT_EQ(presenter->calls.front(), "pop:1") << "a store link shows in the store";
    EXPECT_FALSE(flow->storeHandleURL_sourceApplication_annotation_isLaunch_transaction(nullptr, "", OBValue(), false, nullptr));
}
