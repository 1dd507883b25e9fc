// The script store against the loopback store program: the bag's script
// application loads once, declares its tabs and root pages, runs queued blocks
// once in order, and pushes and pops documents; broken, endless, oversized or
// untrusted scripts leave it unloaded with an error and its blocks released.
#include "platform/frameworks/storeui/scriptkit/VKUIApplicationController.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/frameworks/storeui/VUNotifications.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXWindow.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storeui/VUStorePageViewController.h"
#include "platform/frameworks/storeui/VUWebViewController.h"
#include "platform/frameworks/storeui/scriptkit/VKStoreProductViewController.h"
#include "platform/frameworks/storeui/scriptkit/VKUIOverlayContainerViewController.h"
#include "platform/frameworks/storeui/scriptkit/VKUIViewController.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/net/OBReachability.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"
#include "platform/ui/UXTabBar.h"

#include <httplib.h>
#include <gtest/gtest.h>

namespace {

// Adds no behaviour to the toolkit's tab bar controller. It gives the tests a distinct type: a
// dynamic_cast to it succeeds if the application took its tab bar class from the override in TApp,
// and fails if it used the base class.
class TTabs : public VKUITabBarController {
public:
    static void obRegister(OBRegistry& r) {
        r.def<TTabs, VKUITabBarController>("TScriptTabs").factory([] { return Ref<OBObject>(makeController<TTabs>()); });
    }

protected:
    // The constructor is protected, so building one is left to the class's own code and to the
    // befriended UXViewController.
    TTabs() = default;
    friend class UXViewController;
};

// The application under test, with three of its runtime selectors overridden. One picks the tab
// bar class; the other two record that they were called and then pass the message on, so the
// controller still does its own work while the tests watch.
class TApp : public VKUIApplicationController {
public:
    static Ref<TApp> make() { return makeWithClientContextClass<TApp>(obClassOf<VKUIClientContext>()); }
    std::vector<size_t> stackChanges;
    int reloads = 0;
    OBClass* impl_tabClass() { return obClassOf<TTabs>(); }
    // The super send names the base class, so the lookup starts there. Sending the same selector
    // to this object in the plain way would come back here and recurse.
    void impl_reload() {
        ++reloads;
        obSendSuper<void>(this, obClassOf<VKUIApplicationController>(), OB_SEL("_reloadRootViewControllers"));
    }
    // Records how deep the stack is when the message arrives: a push onto one document records 2,
    // the pop after it 1. The sender is not recorded, so changes of a tab's stack and of the modal
    // stack land in the same list, in order of arrival.
    void impl_stackDidChange(VKUINavigationDocumentController* stack) {
        stackChanges.push_back(stack->documentCount());
        obSendSuper<void>(this, obClassOf<VKUIApplicationController>(), OB_SEL("navigationDocumentStackDidChange:"), stack);
    }
    TApp() = default;
};

// Counts what the controller reports. The tests wait on loads and failures, so a delegate has to
// be set before the load starts or a wait on these counts would not end early.
class TDelegate : public OBObject {
public:
    int loads = 0, failures = 0, prepared = 0;
    void didLoad(VKUIApplicationController*) { ++loads; }
    void didFail(VKUIApplicationController*, OBError*) { ++failures; }
    // Puts a global named AppGreeting into the script's context. The first test reads it back from
    // script, which shows that this context is the one the application keeps.
    void evaluate(VKUIApplicationController*, QKAppContext* context, QKAppContext*) {
        ++prepared;
        context->setObject_forKey(OBValue("from the app"), "AppGreeting");
    }
};

void registerTestClasses() {
    // The static's initialiser runs once in the process, so SetUp can call this before each test
    // without defining the same classes twice.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        TTabs::obRegister(r);
        // The strings tie the overrides to the controller: a selector spelled differently from the
        // one it sends would leave the override uncalled and the counts at zero.
        r.def<TApp, VKUIApplicationController>("TScriptApp")
            .dispatched("_tabBarControllerClass", &TApp::impl_tabClass)
            .dispatched("navigationDocumentStackDidChange:", &TApp::impl_stackDidChange)
            .dispatched("_reloadRootViewControllers", &TApp::impl_reload);
        r.def<TDelegate, OBObject>("TScriptAppDelegate")
            .exposed("applicationDidLoad:", &TDelegate::didLoad)
            .exposed("application:didFailToLoadWithError:", &TDelegate::didFail)
            .exposed("application:evaluateAppJavaScriptInContext:ScriptContext:", &TDelegate::evaluate);
        return true;
    }();
    (void)once;
}

// The smallest bag these tests need. The script is the one value that varies: a path such as
// "/app/store.js" is found on the loopback store, while a full address is taken as it stands. Just
// the loopback host is trusted, which is what makes store.invalid a refused host in the cases
// below.
OBDictionary bagValues(const std::string& script) {
    return {{"vyn-script-application", OBValue(script)},
            {"trustedDomains", OBValue(OBArray{OBValue("127.0.0.1")})},
            {"vyn-page-featured", OBValue("/app/page/featured")},
            {"vyn-page-charts", OBValue("/app/page/charts")},
            {"vyn-page-purchased", OBValue("/app/page/purchased")},
            {"vyn-page-search", OBValue("/app/page/search")}};
}

int portOf(const std::string& base) { return std::stoi(base.substr(base.rfind(':') + 1)); }

// How often the store was asked for a path.
int requestsFor(const VSTestStoreBag& store, const std::string& path) {
    // Reads the fixture's own record of requests. A failed query gives -1, which can't be mistaken
    // for a path that was asked for zero times.
    auto r = httplib::Client("127.0.0.1", portOf(store.base())).Get("/_fixture/requests");
    if (!r) return -1;
    OBValue all = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr);
    int n = 0;
    // The comparison is a bool, so each matching entry adds 1 and the others 0.
    for (const OBValue& request : all.array()) n += request["path"].stringValue() == path;
    return n;
}

// Walks from the page to the heading with the id "title". Each link may still be null while the
// page loads, and a null at one step makes the later ones null, so the result is an empty string
// until the heading is there. That lets a test poll it.
std::string pageTitle(VKUIViewController* page) {
    auto* web = dynamic_cast<VUWebViewController*>(page->activeChildViewController());
    WebFrame* frame = web && web->webView() ? web->webView()->browserView()->mainFrame() : nullptr;
    DOMDocument* doc = frame ? frame->DOMDocument() : nullptr;
    DOMElement* h1 = doc ? doc->getElementById("title") : nullptr;
    return h1 ? h1->textContent() : std::string();
}

class VKUIApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestClasses();
        // Fixes the reachability answer, so the result does not hang on the network of the machine
        // running the tests. The observer learns of it later, hence the wait for a network type
        // other than 0 before a test may start a load.
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachableViaWiFi);
        ASSERT_TRUE(OBTestPump::runUntil([] { return VINetworkObserver::sharedObserver()->networkType() != 0; }));
    }
    // Clears the forced status, so it does not carry over into tests that run afterwards.
    void TearDown() override { OBReachability::reachabilityForInternetConnection()->setTestingStatus(std::nullopt); }
    // Returns after either outcome, loaded or failed, so a caller that needs the script must still
    // check isLoaded(). The caller also keeps the delegate alive; it is passed here as a plain
    // pointer.
    Ref<TApp> loadedApp(TDelegate* delegate) {
        Ref<TApp> app = TApp::make();
        app->setDelegate(delegate);
        app->loadApplication();
        EXPECT_TRUE(OBTestPump::runUntil([&] { return delegate->loads + delegate->failures > 0; }));
        return app;
    }
    // GoogleTest builds a new fixture object for each test, so each test gets a root of its own.
    OBTemporaryDeviceRoot root;
};

// Keeps the bar's order, so a comparison checks the order of the tabs as well as their names.
std::vector<std::string> tabIdentifiers(const VKUIApplicationController* app) {
    std::vector<std::string> ids;
    for (const auto& item : app->tabBarItems()) ids.push_back(item->tabIdentifier());
    return ids;
}

}  // namespace

TEST_F(VKUIApplicationTest, TheFixturesScriptLoadsOnceAndDeclaresItsTabs) {
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", bagValues("/app/store.js"));
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    auto delegate = make<TDelegate>();
    Ref<TApp> app = TApp::make();
    ASSERT_TRUE(app);
    EXPECT_TRUE(dynamic_cast<TTabs*>(app->rootViewController())) << "the subclass chose the tab bar controller";
    app->setDelegate(delegate.get());
    std::vector<int> order;
    // Both blocks are queued before a load has even been asked for. They have to wait for the
    // script and then run in the order they were given.
    app->evaluateBlockWhenLoaded([&](QKAppContext*) { order.push_back(1); });
    app->evaluateBlockWhenLoaded([&](QKAppContext*) { order.push_back(2); });
    app->loadApplication();
    // The second call comes while the first load is still under way and must join it. The request
    // count of 1 further down would be 2 if it started another.
    app->loadApplication();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return app->isLoaded(); })) << (app->loadError() ? app->loadError()->description() : "");
    // Lets work still waiting on the queue run, so a block run twice or a second delegate message
    // would show in the checks below.
    OBTestPump::drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // Nothing is pumped between this call and the check, so the block must have run inside the
    // call itself.
    app->evaluateBlockWhenLoaded([&](QKAppContext*) { order.push_back(3); });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3})) << "once loaded a block runs at once";
    // Asking again after a finished load must change nothing: no block runs again, and the
    // delegate counts stay at 1.
    app->loadApplication();
    OBTestPump::drain();
    EXPECT_EQ(order.size(), 3u);
    EXPECT_EQ(delegate->loads, 1);
    EXPECT_EQ(delegate->prepared, 1);
    EXPECT_EQ(requestsFor(store, "/app/store.js"), 1) << "two asks, one load";
    std::string error;
    // One string checks two things: the script counted a single launch, and the delegate's global
    // is visible in the same context.
    EXPECT_EQ(app->appContext()->evaluateScript("App.launches + ' ' + AppGreeting", "t.js", &error), OBValue("1 from the app"));

    EXPECT_EQ(tabIdentifiers(app.get()), (std::vector<std::string>{"featured", "topcharts", "purchased", "search"}));
    EXPECT_EQ(app->tabBarController()->viewControllers().size(), 4u);
    EXPECT_EQ(app->tabBarItems()[1]->underlyingTabBarItem()->title(), "Top Charts");
    UXViewController* purchased = app->selectTabWithIdentifier("purchased");
    ASSERT_TRUE(purchased);
    EXPECT_EQ(app->tabBarController()->selectedViewController(), purchased);
    EXPECT_EQ(app->selectedTabIdentifier(), "purchased");
    // An unknown identifier gives null and leaves the selection where it was, so a caller can't
    // take the result for the selected tab without checking it.
    EXPECT_FALSE(app->selectTabWithIdentifier("nothing"));
    EXPECT_EQ(app->selectedTabIdentifier(), "purchased") << "an unknown tab changes nothing";

    // A tab's root page comes from the bag's page key.
    app->selectTabWithIdentifier("featured");
    VKUINavigationDocumentController* featured = app->selectedDocumentController();
    ASSERT_EQ(featured->documentCount(), 1u);
    VKUIViewController* rootPage = featured->documents()[0].viewController.get();
    // No window holds this page, so the test gives the view its size itself before waiting for the
    // page's heading.
    rootPage->view()->setFrame({{0, 0}, {320, 480}});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !pageTitle(rootPage).empty(); }));
    EXPECT_EQ(pageTitle(rootPage), "Featured Books");
}

TEST_F(VKUIApplicationTest, DocumentsArePushedAndPoppedWithTheStackTold) {
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", bagValues("/app/store.js"));
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    auto delegate = make<TDelegate>();
    Ref<TApp> app = loadedApp(delegate.get());
    ASSERT_TRUE(app->isLoaded());
    app->selectTabWithIdentifier("search");
    VKUINavigationDocumentController* stack = app->selectedDocumentController();
    // Drops what was recorded while the script set up its tabs, so the lists compared below hold
    // just the changes made from here on.
    app->stackChanges.clear();
    // The store's own scheme is turned into https with the host, path and query kept, as the
    // document's source shows. The document is added to the selected tab's stack, here the search
    // tab's.
    app->showExternalURL(VKUIURL::initWithURLString("mdxs-books://127.0.0.1/store/product-page?id=1001").get());
    EXPECT_EQ(stack->documentCount(), 1u) << "the resolver answers a turn later";
    ASSERT_TRUE(OBTestPump::runUntil([&] { return stack->documentCount() == 2u; }));
    EXPECT_EQ(stack->documents()[1].source, "https://127.0.0.1/store/product-page?id=1001");
    EXPECT_EQ(stack->documents()[1].title, "Product") << "the script's onShowURL named the document";
    EXPECT_TRUE(stack->documents()[1].viewController->isExternalRequest()) << "a page a link asked for";
    EXPECT_FALSE(stack->documents()[0].viewController->isExternalRequest());
    app->showExternalURL(VKUIURL::initWithURLString("javascript:alert(1)").get());
    OBTestPump::drain();
    EXPECT_EQ(stack->documentCount(), 2u) << "no web address, nothing shown";
    std::string error;
    // A refused push answers false to the script and leaves the stack alone. The pop that follows
    // therefore removes the product page and brings the count from 2 to 1.
    EXPECT_EQ(app->appContext()->evaluateScript("App.pushDocument({url: 'file:///etc/passwd'})", "t.js", &error), OBValue(false));
    EXPECT_EQ(app->appContext()->evaluateScript("App.popDocument()", "t.js", &error), OBValue(true)) << error;
    EXPECT_EQ(stack->documentCount(), 1u);
    // The external address gave the 2 and the pop the 1. The two refused addresses left no entry,
    // so a refusal does not tell the stack's listener of a change.
    EXPECT_EQ(app->stackChanges, (std::vector<size_t>{2, 1}));
    // The modal stack starts empty, so this push records 1 and popping all records 0. Both are
    // appended after the tab's own 2 and 1.
    app->modalDocumentController()->pushDocument_options({{"pageKey", OBValue("vyn-page-featured")}}, {});
    app->modalDocumentController()->popAllDocuments();
    EXPECT_EQ(app->stackChanges, (std::vector<size_t>{2, 1, 1, 0}));
}

TEST_F(VKUIApplicationTest, AFailedLoadLeavesItUnloadedAndReleasesItsBlocks) {
    struct Case {
        const char* what;
        std::string script;
        VKUIErrorCode code;
    };
    // The first three scripts reach the engine and fail there, so they share one code. The next
    // two fail on what the store sends back, and the last two on the address itself. The .invalid
    // domain is reserved and does not resolve, so that host can't be reached by accident.
    const Case cases[] = {
        {"a script that does not parse", "/app/broken.js", VKUIErrorScriptFailed},
        {"a start that throws", "/app/throwing.js", VKUIErrorScriptFailed},
        {"a start that never ends", "/app/endless.js", VKUIErrorScriptFailed},
        {"a script past the size bound", "/app/large.js", VKUIErrorScriptTooLarge},
        {"a script the store does not have", "/app/missing.js", VKUIErrorLoadFailed},
        {"a file address", "file:///etc/passwd", VKUIErrorNoScriptAddress},
        {"a host the bag does not trust", "http://store.invalid/app/store.js", VKUIErrorUntrustedHost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", bagValues(c.script));
        ASSERT_TRUE(store.isRunning()) << store.firstLine();
        auto delegate = make<TDelegate>();
        Ref<TApp> app = TApp::make();
        app->setDelegate(delegate.get());
        // Bounds the script that does not end, so its case fails soon instead of holding up the
        // test. The limit is set for the other cases as well, and has to be set before the load.
        app->setScriptTimeLimit(0.2);
        // The block holds a copy of this pointer, so the count is 2 or more while the block is
        // queued and returns to 1 when the last copy of the block is destroyed. That shows the
        // release directly, apart from the check that the block did not run.
        auto held = std::make_shared<int>(0);
        int runs = 0;
        app->evaluateBlockWhenLoaded([held, &runs](QKAppContext*) { ++runs; });
        app->loadApplication();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->failures > 0; }));
        // Gives a late block or a second failure message the chance to arrive before the counts
        // are checked.
        OBTestPump::drain();
        EXPECT_FALSE(app->isLoaded());
        EXPECT_FALSE(app->isLoading());
        // A fatal check, because the lines after it read through the error.
        ASSERT_TRUE(app->loadError());
        EXPECT_EQ(app->loadError()->domain(), VKUIErrorDomain);
        EXPECT_EQ(app->loadError()->code(), c.code);
        EXPECT_EQ(runs, 0);
        EXPECT_EQ(held.use_count(), 1) << "the queued block was let go";
        EXPECT_TRUE(app->tabBarItems().empty());
        EXPECT_EQ(delegate->failures, 1);
    }
}

TEST_F(VKUIApplicationTest, AFailedLoadKeepsTheAppsOwnTabsAndDropsTheStorePages) {
    // The file address makes the load fail, as in the table of the test before.
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", bagValues("file:///etc/passwd"));
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    auto delegate = make<TDelegate>();
    Ref<TApp> app = TApp::make();
    app->setDelegate(delegate.get());
    // Three kinds of tab: this one brings its own root controller, the next has just an identifier
    // and so depends on the store's script, and the third has an address and a page class of its
    // own.
    Ref<VKUITabBarItem> own = VKUITabBarItem::initWithTabIdentifier("library");
    own->setCustomRootViewController(UXNavigationController::make().get());
    Ref<VKUITabBarItem> page = VKUITabBarItem::initWithTabIdentifier("featured");
    // A store page at an address of the app's own loads without the script: its tab stays in the bar.
    Ref<VKUITabBarItem> addressed = VKUITabBarItem::initWithTabIdentifier("charts");
    addressed->setRootURL(OBURL::URLWithString("https://store.invalid/charts").get());
    addressed->setRootViewControllerClass(obClassOf<VUStorePageViewController>());
    app->setTabBarItems({own, page, addressed});
    // All three are in the bar before the load, so the later count of 2 is the failure's doing.
    ASSERT_EQ(app->tabBarItems().size(), 3u);
    app->loadApplication();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->failures > 0; }));
    ASSERT_EQ(app->tabBarItems().size(), 2u) << "without the store's script its pages go, the app's own tabs stay";
    // Compares the objects and not their identifiers: the two tabs that stay are the same items,
    // in the same order.
    EXPECT_EQ(app->tabBarItems().front(), own);
    EXPECT_EQ(app->tabBarItems().back(), addressed);
}

// A failed load is said once: by the delegate that hears of it, else by the controller itself.
TEST_F(VKUIApplicationTest, AFailedLoadIsLoggedHereOnlyWhenNoDelegateHearsOfIt) {
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", bagValues("file:///etc/passwd"));
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    for (const bool withDelegate : {true, false}) {
        SCOPED_TRACE(withDelegate ? "a delegate hears of it" : "no delegate");
        // Lives for one round of the loop, so a line logged in one round can't count in the other.
        OBLogCapture log;
        auto delegate = make<TDelegate>();
        Ref<TApp> app = TApp::make();
        // The delegate object is made in both rounds but set in one. In the round without it, its
        // count must stay 0 and the log line must appear instead.
        if (withDelegate) app->setDelegate(delegate.get());
        app->loadApplication();
        // Waits on the error itself, since without a delegate there is no count to wait on.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return bool(app->loadError()); }));
        EXPECT_EQ(log.contains("did not load"), !withDelegate);
        EXPECT_EQ(delegate->failures, withDelegate ? 1 : 0);
    }
}

TEST_F(VKUIApplicationTest, TheProductSheetLoadsOnlyTrustedProductAddresses) {
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", bagValues("/app/store.js"));
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    // An address needs both a trusted host and a numeric id. The second and third have the right
    // host but a missing or non-numeric id; the last two have an id of 1001 or 1 but the wrong
    // host or scheme.
    const std::pair<std::string, bool> cases[] = {
        {store.base() + "/store/product-page?id=1001", true},
        {store.base() + "/store/product-page", false},
        {store.base() + "/store/product-page?id=abc", false},
        {"https://store.invalid/product?id=1001", false},
        {"file:///etc/passwd?id=1", false},
    };
    for (const auto& [url, expected] : cases) {
        // An optional tells "not answered yet" apart from an answer of false, which three of the
        // checks below the first would otherwise confuse.
        std::optional<bool> answer;
        VKStoreProductViewController::getCanLoadURL_completionBlock(OBURL::URLWithString(url).get(), [&](bool can) { answer = can; });
        EXPECT_FALSE(answer) << "answered later, on the main queue";
        ASSERT_TRUE(OBTestPump::runUntil([&] { return answer.has_value(); })) << url;
        EXPECT_EQ(*answer, expected) << url;
    }
}

TEST_F(VKUIApplicationTest, TabsReloadThroughTheSubclassAndTintTheBarByTheirStyle) {
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", bagValues("/app/store.js"));
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    auto delegate = make<TDelegate>();
    Ref<TApp> app = loadedApp(delegate.get());
    ASSERT_TRUE(app->isLoaded());
    // At least one, because how many reloads a script load takes is not part of what is promised
    // here.
    EXPECT_GE(app->reloads, 1) << "the script's tabs reached the bar through the subclass";
    const std::vector<Ref<VKUITabBarItem>> items = app->tabBarItems();
    ASSERT_GE(items.size(), 2u);
    const int before = app->reloads;
    // Hands over the first two tabs in swapped order. One update must make one reload, and the bar
    // must then begin with the former second tab.
    app->updateTabBarWithItems_animated({items[1], items[0]}, false);
    EXPECT_EQ(app->reloads, before + 1);
    EXPECT_EQ(tabIdentifiers(app.get()).front(), items[1]->tabIdentifier());

    // The indices below refer to the copy of the list taken before the swap, so items[0] is now
    // the second tab in the bar.
    items[0]->setBarTintStyle(VKUIApplicationController::kBarTintStyleDark);
    UXTabBar* bar = app->tabBarController()->tabBar();
    app->selectTabWithIdentifier(items[0]->tabIdentifier());
    app->tintTabBarWithViewController(app->tabBarController()->selectedViewController());
    EXPECT_TRUE(bar->barTintColor()) << "the dark tab darkens the bar";
    // This tab was given no style here, so choosing it must take the dark colour away again and
    // not leave it from the tab before.
    app->selectTabWithIdentifier(items[1]->tabIdentifier());
    app->tintTabBarWithViewController(app->tabBarController()->selectedViewController());
    EXPECT_FALSE(bar->barTintColor());
    app->tintTabBarWithViewController(nullptr);
    EXPECT_FALSE(bar->barTintColor()) << "no tab: the toolkit's look";
}

TEST_F(VKUIApplicationTest, TheModalStackShowsInAnOverlayOverTheTabs) {
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", bagValues("/app/store.js"));
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    auto delegate = make<TDelegate>();
    Ref<TApp> app = loadedApp(delegate.get());
    VKUITabBarController* tabs = app->tabBarController();
    const size_t tabCount = tabs->viewControllers().size();
    // With nothing presented the two lists are equally long. The overlay is later counted as one
    // more, at the end, so code that goes through all controllers must not take the last one for a
    // tab.
    EXPECT_EQ(tabs->allViewControllers().size(), tabCount);
    // The overlay is checked with no pumping in between, so it has to be up by the time the push
    // returns.
    ASSERT_TRUE(app->modalDocumentController()->pushDocument_options({{"pageKey", OBValue("vyn-page-charts")}}, {}));
    VKUIOverlayContainerViewController* overlay = tabs->overlayViewController();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->isShowing());
    EXPECT_EQ(overlay->parentViewController(), tabs);
    std::vector<Ref<UXViewController>> all = tabs->allViewControllers();
    ASSERT_EQ(all.size(), tabCount + 1);
    EXPECT_EQ(all.back().get(), overlay);
    std::vector<Ref<UXViewController>> visible = overlay->vx_visibleChildViewControllers();
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0].get(), overlay->contentViewController());
    // A second document stays in the same overlay; the last one popped takes it down.
    ASSERT_TRUE(app->modalDocumentController()->pushDocument_options({{"pageKey", OBValue("vyn-page-search")}}, {}));
    EXPECT_EQ(tabs->overlayViewController(), overlay);
    // Two documents are on the stack here. Both go in one call, and the controller list is back at
    // its first length.
    app->modalDocumentController()->popAllDocuments();
    EXPECT_FALSE(tabs->overlayViewController());
    EXPECT_EQ(tabs->allViewControllers().size(), tabCount);
}

// Needs no store, bag or fixture: the resolver works on the address and on the function it is
// given.
TEST(VKUIURLResolver, FinishesOnceALaterTurnAndNotWhenCancelled) {
    struct TResolverDelegate : OBObject {
        std::vector<OBDictionary> results;
        void finished(OBObject*, const OBDictionary& result) { results.push_back(result); }
    };
    static const bool once = [] {
        OBRegistry::shared().def<TResolverDelegate, OBObject>("TResolverDelegate").exposed("URLResolver:didFinishWithResult:", &TResolverDelegate::finished);
        return true;
    }();
    (void)once;
    auto delegate = make<TResolverDelegate>();
    Ref<VKUIURL> url = VKUIURL::initWithURLString("mdxs-bookss://store.example/viewBook?id=7");
    Ref<VKUIURLResolver> resolver = VKUIURLResolver::initWithURL_delegate(url.get(), delegate.get());
    // The argument is an empty function, so nobody names a document and the address's web form is
    // used as the page. True means that an answer will follow; the second call on the same
    // resolver is refused.
    ASSERT_TRUE(resolver->resolveWith({}));
    EXPECT_FALSE(resolver->resolveWith({})) << "once";
    EXPECT_TRUE(delegate->results.empty());
    OBTestPump::drain();
    ASSERT_EQ(delegate->results.size(), 1u);
    EXPECT_EQ(delegate->results[0]["url"].stringValue(), "https://store.example/viewBook?id=7");
    EXPECT_EQ(delegate->results[0]["document"]["url"].stringValue(), "https://store.example/viewBook?id=7") << "the web form as a page";

    Ref<VKUIURLResolver> answered = VKUIURLResolver::initWithURL_delegate(url.get(), delegate.get());
    // Here the function does answer, and its dictionary becomes the result's document in place of
    // the web form.
    answered->resolveWith([](VKUIURL*) { return OBDictionary{{"pageKey", OBValue("vyn-page-charts")}}; });
    Ref<VKUIURLResolver> cancelled = VKUIURLResolver::initWithURL_delegate(url.get(), delegate.get());
    cancelled->resolveWith({});
    // Cancelled after it was started but before the queue ran. The total of 2 is one result from
    // the first resolver and one from the answered one; this one adds none.
    cancelled->cancel();
    OBTestPump::drain();
    ASSERT_EQ(delegate->results.size(), 2u);
    EXPECT_EQ(delegate->results[1]["document"]["pageKey"].stringValue(), "vyn-page-charts");
    // An ftp address has no web form, so the start itself is refused and the delegate has nothing
    // to wait for.
    EXPECT_FALSE(VKUIURLResolver::initWithURL_delegate(VKUIURL::initWithURLString("ftp://x/y").get(), delegate.get())->resolveWith({}));
}

TEST(VKUIURL, ActionsAndWebForms) {
    struct Case {
        const char* url;
        const char* action;
        const char* web;  // "" for none
    };
    // The first address has no action in its query, so its host, viewBook, is the action. The
    // second has action=search, which wins over the host store.example. The web form changes the
    // scheme to https and keeps the rest. For the last two the object is still made, but both
    // answers are empty.
    const Case cases[] = {
        {"mdxs-books://viewBook?id=1", "viewBook", "https://viewBook?id=1"},
        {"mdxs-bookss://store.example/x?action=search&term=a", "search", "https://store.example/x?action=search&term=a"},
        {"https://store.example/p?id=2", "", "https://store.example/p?id=2"},
        {"javascript:alert(1)", "", ""},
        {"file:///etc/passwd", "", ""},
    };
    for (const auto& c : cases) {
        Ref<VKUIURL> url = VKUIURL::initWithURLString(c.url);
        ASSERT_TRUE(url) << c.url;
        EXPECT_EQ(url->actionString(), c.action) << c.url;
        Ref<OBURL> web = url->httpURL();
        // A missing web form is null, and is turned into an empty string here to match the table.
        EXPECT_EQ(web ? web->absoluteString() : std::string(), c.web) << c.url;
    }
}

TEST_F(VKUIApplicationTest, ATabAboutToShowTintsTheBarAndTabsOffScreenTakeTheNewSize) {
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", bagValues("/app/store.js"));
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    auto delegate = make<TDelegate>();
    Ref<TApp> app = loadedApp(delegate.get());
    ASSERT_TRUE(app->isLoaded());
    VKUITabBarController* tabs = app->tabBarController();
    // The cast picks out the delegate part of the application object, the same base the tab bar
    // controller stores, so the two pointers can be compared.
    EXPECT_EQ(tabs->delegate(), static_cast<UXTabBarControllerDelegate*>(app.get()));
    const std::vector<Ref<VKUITabBarItem>> items = app->tabBarItems();
    ASSERT_GE(items.size(), 2u);
    items[1]->setBarTintStyle(VKUIApplicationController::kBarTintStyleDark);
    // The tabs need a window here: a change of tab counts as finished when the old tab's view has
    // left it.
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    window->makeKeyAndVisible();
    window->setRootViewController(tabs);
    window->layoutIfNeeded();
    UXViewController* first = tabs->selectedViewController();
    ASSERT_TRUE(first);
    // Each change ends once the tab left the window.
    auto select = [&](size_t i, UXViewController* leaving) {
        app->selectTabWithIdentifier(items[i]->tabIdentifier());
        return OBTestPump::runUntil([&] { return !leaving->view()->window(); });
    };
    // Unlike the test that calls the tint method itself, this one just selects. The colour has to
    // come from the controller hearing, as the tab bar's delegate, that a tab is about to show.
    ASSERT_TRUE(select(1, first));
    EXPECT_TRUE(tabs->tabBar()->barTintColor()) << "the dark tab darkened the bar as it showed";
    ASSERT_TRUE(select(0, tabs->viewControllers()[1].get()));
    EXPECT_FALSE(tabs->tabBar()->barTintColor());

    // The first tab, now off screen, is laid out at the size the tab bar turns to; the shown one follows the window.
    ASSERT_TRUE(select(1, first));
    // Width and height are the window's, swapped. The message is sent by hand without a
    // coordinator, and the off-screen tab's frame is checked right after it, so the new size must
    // be set within the call.
    tabs->viewWillTransitionToSize_withTransitionCoordinator({480, 320}, nullptr);
    EXPECT_EQ(first->view()->frame().size.width, 480);
    EXPECT_EQ(first->view()->frame().size.height, 320);
    window->setHidden(true);
}

TEST_F(VKUIApplicationTest, TheTabBarsChangesArePostedAsTheStoresWithTheTabBarController) {
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", bagValues("/app/store.js"));
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    auto delegate = make<TDelegate>();
    Ref<TApp> app = TApp::make();
    std::vector<OBObject*> objects;
    // Observes before the load starts, so the post made when the script sets its tabs is caught
    // too. loadedApp() would have finished loading before an observer could be added.
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VUTabBarConfigurationChangedNotification, nullptr, nullptr, [&](OBNotification* n) { objects.push_back(n->object()); });
    app->setDelegate(delegate.get());
    app->loadApplication();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->loads + delegate->failures > 0; }));
    ASSERT_FALSE(objects.empty()) << "the script's tabs were set";
    const std::vector<Ref<VKUITabBarItem>> items = app->tabBarItems();
    objects.clear();
    // The iterator pair builds a new list in reverse order; the list held in items stays as it
    // was.
    app->updateTabBarWithItems_animated({items.rbegin(), items.rend()}, false);
    // The block writes to objects by reference, so the observer is removed while that list still
    // exists.
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    // Exactly one post for one update, carrying the tab bar controller and not the application
    // controller.
    EXPECT_EQ(objects, (std::vector<OBObject*>{app->tabBarController()}));
}
