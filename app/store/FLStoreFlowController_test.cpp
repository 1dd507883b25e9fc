// Store URLs by host and path patterns: the built-in ones, the bag's (kept for
// the next start), a pattern that does not compile skipped, a URL over 8 KiB
// refused; and the web form of the store's own link schemes.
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
    EXPECT_EQ(presenter->alerts[0]->message(), "NO_INTERNET_PRODUCT_SUB_SKYVAULT") << "a cloud document";
    EXPECT_EQ(presenter->alerts[1]->message(), "NO_INTERNET_PRODUCT_SUB");
    EXPECT_EQ(presenter->alerts[1]->title(), "STORE_CONNECTION_ERROR_PRODUCT");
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
