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
#include "platform/frameworks/shopface/SPUIPreviewViewController.h"
#include "platform/frameworks/storeui/scriptkit/VKUIViewController.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTabBar.h"
#include "platform/net/OBURLResponse.h"
#include "platform/ui/UXWindow.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

// The page and script paths carry no host, unlike the full addresses the second test adds under
// "tabs". Each call returns a new dictionary, so a test can change its copy without touching
// another test's bag.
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
    // Counts calls only; the controller passed along is ignored.
    int selected = 0;
    void didChangeSelected(OBObject*) { ++selected; }
};

// The steps build on each other: the first URL starts the load, its memory runs out on the test's
// clock, and only a loaded store can then be made to wait for a second URL. The tab picked at the
// end needs that wait to be over.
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

    // Manual time begins before the URL is shown, so however long the load really takes, none of
    // it counts toward the five seconds; advance() below supplies them all.
    OBClock::shared().useManualTime();
    Ref<VKUIURL> url = VKUIURL::initWithURLString(store.base() + "/app/page/featured");
    app->showExternalURL(url.get());
    // loaded() is already true here because it records that a load was asked for. isLoaded() turns
    // true only later, while the pump runs.
    EXPECT_TRUE(app->loaded());
    EXPECT_FALSE(app->isLoadingURL()) << "a first URL loads the store with it";
    ASSERT_TRUE(app->launchURL());
    // This is a second VKUIURL object with the same text, so the repeat has to be recognised by
    // its address and not by object identity.
    app->showExternalURL(VKUIURL::initWithURLString(store.base() + "/app/page/featured").get());
    EXPECT_FALSE(app->isLoadingURL()) << "the same URL while the store loads with it is dropped";
    ASSERT_TRUE(OBTestPump::runUntil([&] { return app->isLoaded(); })) << (app->loadError() ? app->loadError()->description() : "");
    // Moving the clock by exactly the lifetime makes the expiry due, and the idle run then lets it
    // happen. Both are needed before launchURL() can read null.
    OBClock::shared().advance(FLVKUIApplicationController::kLaunchURLLifetime);
    OBTestPump::runUntilIdle();
    EXPECT_FALSE(app->launchURL()) << "forgotten after five seconds";

    // The store has loaded and the launch URL is gone, so this URL takes the other path and raises
    // isLoadingURL(). Nothing is pumped before the tab change below, which keeps the flag up while
    // it is tried.
    app->showExternalURL(VKUIURL::initWithURLString(store.base() + "/app/page/charts").get());
    EXPECT_TRUE(app->isLoadingURL());
    EXPECT_EQ(app->selectTabWithIdentifier("search"), nullptr) << "a tab change while a URL opens is ignored";
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !app->isLoadingURL(); })) << "the URL's page ends the wait";
    // The same identifier now gives a controller, which shows that the null above came from the
    // wait and not from a tab that does not exist.
    EXPECT_NE(app->selectTabWithIdentifier("search"), nullptr);
    // The clock is shared by the whole process, so it goes back to real time for whatever runs
    // next.
    OBClock::shared().useRealTime();

    // The static's initialiser registers the class a single time per process, even if the test is
    // repeated. The comma expression only gives the static a value to hold.
    static bool once = (OBRegistry::shared()
                            .def<TStoreDelegate, OBObject>("TStoreApplicationDelegate")
                            .exposed("applicationDidChangeSelectedViewController:", &TStoreDelegate::didChangeSelected),
                        true);
    (void)once;
    // The local reference keeps the delegate alive to the end of the test; setDelegate is handed a
    // bare pointer.
    auto delegate = make<TStoreDelegate>();
    app->setDelegate(delegate.get());
    UXTabBarController* tabs = app->tabBarController();
    // Index 1 is used below, so there must be at least two items.
    ASSERT_GE(tabs->tabBar()->items().size(), 2u);
    tabs->view()->setFrame({{0, 0}, {320, 480}});
    // Calls what the tab bar calls for a user's tap. Setting selectedIndex directly would not
    // stand for a pick, and it is the pick that the delegate is told of.
    tabs->tabBar_didSelectItem(tabs->tabBar(), tabs->tabBar()->items()[1].get());
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(delegate->selected, 1) << "a tab the user picked is told to the app";
    UXViewController* shown = tabs->selectedViewController();
    // The width is compared only if the page already has a view. It should then match the 320
    // points given to the tab bar controller's view above.
    if (shown->isViewLoaded()) {
        EXPECT_EQ(shown->view()->frame().size.width, 320);
    }
}

// Covers what the client context answers by itself: tabs from the bag, the legacy page for
// purchases, and the metrics identifier. The last step then checks that a small window stops the
// store from loading at all.
TEST(FLVKUIApplicationController, ThePurchasesTabIsTheLegacyUpdatesPageAndMetricsNameTheApp) {
    OBTemporaryDeviceRoot root;
    OBDictionary values = storeBag();
    const std::string purchased = "https://s.example/app/page/purchased";
    // Each tab is a dictionary with an "id" and, except for "library", a "url". The purchased
    // address is kept in a variable because the tab info and the response below must both match it
    // exactly.
    values.set("tabs", OBDictionary{{"standard", OBArray{OBValue(OBDictionary{{"id", OBValue("library")}}),
                                                         OBValue(OBDictionary{{"id", OBValue("featured")}, {"url", OBValue("https://s.example/f")}}),
                                                         OBValue(OBDictionary{{"id", OBValue("purchased")}, {"url", OBValue(purchased)}})}}});
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", values);
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    Ref<FLVKUIApplicationController> app = FLVKUIApplicationController::initWithClientContextClass(obClassOf<FLVKClientContext>());
    auto* context = dynamic_cast<FLVKClientContext*>(app->clientContext());
    ASSERT_TRUE(context);
    EXPECT_EQ(context->bundle(), OBBundle::mainBundle());
    // Waiting for a non-null info would not be enough, since a built-in tab may answer to the same
    // identifier. Comparing the URL proves that the bag's entry has arrived.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        Ref<FLVKTabBarInfo> info = context->tabBarQuery()->cachedTabBarInfoWithIdentifier(kFLVKTabBarInfoIdentifierPurchased);
        return info && info->url() && info->url()->absoluteString() == purchased;
    })) << "the bag's tabs replace the built-in ones";

    // The responses differ only in their URL, so a different answer from the context can only come
    // from the address.
    auto response = [](const std::string& url) { return OBURLResponse::make(OBURL::URLWithString(url), "text/html", 0, std::nullopt); };
    Ref<FLUpdatesStorePageViewController> updates = context->newLegacyStorePageViewControllerForURLResponse(response(purchased).get());
    ASSERT_TRUE(updates) << "the purchases tab's page";
    EXPECT_TRUE(FLUpdatesStorePageViewController::isUpdatesSection(updates->section()));
    // The featured address is a tab in the bag too, yet it gets no legacy page; being listed is
    // not enough. A null response also gives null.
    EXPECT_FALSE(context->newLegacyStorePageViewControllerForURLResponse(response("https://s.example/f").get()));
    EXPECT_FALSE(context->newLegacyStorePageViewControllerForURLResponse(nullptr));

    // Empty means that the block has not run yet. A null metrics controller writes "none", so the
    // wait ends at once and the comparison below fails with a readable value instead of timing
    // out.
    std::string identifier;
    context->getDefaultMetricsControllerWithCompletionBlock([&](VKUIMetricsController* metrics) {
        identifier = metrics ? metrics->applicationIdentifier() : "none";
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !identifier.empty(); }));
    EXPECT_EQ(identifier, "com.orivane.Folians");

    // The window is 100 by 100 and must hold the tab bar controller before the URL is shown.
    // Nothing earlier in this test asked for a load, so loaded() staying false shows that none was
    // started.
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {100, 100}});
    window->setRootViewController(app->tabBarController());
    app->showExternalURL(VKUIURL::initWithURLString(store.base() + "/app/page/featured").get());
    EXPECT_FALSE(app->loaded()) << "a partial-screen window shows no store page";
    window->setRootViewController(nullptr);
}

// The app shell's root tab controller and the flow controller above it stand in until the shell lands:
// the names and answers the store asks of them.
class TNavigationDelegate : public OBObject, public UXNavigationControllerDelegate {
public:
    int willShow = 0, didShow = 0, dismissed = 0;
    // One fixed object, so the test can tell by identity that the answer came from this delegate.
    Ref<OBObject> animator = make<OBObject>();
    void navigationController_willShowViewController_animated(UXNavigationController*, UXViewController*, bool) override { ++willShow; }
    void navigationController_didShowViewController_animated(UXNavigationController*, UXViewController*, bool) override { ++didShow; }
    Ref<OBObject> navigationController_animationControllerForOperation_fromViewController_toViewController(
        UXNavigationController*, UXNavigationControllerOperation, UXViewController*, UXViewController*) override {
        return animator;
    }
    // Not an override: it is reached through the longer selector it is registered under in
    // registerShellDoubles().
    void dismissChild(UXNavigationController*, UXViewController*, bool) { ++dismissed; }
};

// Stands in for the root tab controller. The store reaches its answers by selector, so each method
// counts only once it is exposed in registerShellDoubles().
class TMainViewController : public VKUITabBarController {
public:
    Ref<OBObject> navigationDelegate;  // none until a test sets one
    Ref<OBObject> switchAnimation = ::make<OBObject>();
    int shownStore = 0;
    OBObject* navigationControllerDelegate() const { return navigationDelegate.get(); }
    OBObject* tabBarTransitionAnimation() const { return switchAnimation.get(); }
    // Adds 1 for true and 0 for false, so shownStore counts requests to show and ignores requests
    // to hide.
    void adjustStoreAndTabBarVisibility(bool visible) { shownStore += visible; }
};

class TPresenterFlow : public UXViewController {
public:
    int preparedOverlays = 0;
    void presenterPrepareForOverlayPresentation() { ++preparedOverlays; }
};

// Call this before creating the application controller, because the root tab controller's class is
// looked up by name. The registrations last for the process, so stores made by later tests can get
// these classes as well.
void registerShellDoubles() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        // The interaction controller selector is not exposed here. The test below relies on that
        // to see a null answer for a call the delegate does not take.
        r.def<TNavigationDelegate, OBObject>("TStoreNavigationDelegate")
            .adopts("UXNavigationControllerDelegate")
            .exposed("navigationController:willShowViewController:animated:", &TNavigationDelegate::navigationController_willShowViewController_animated)
            .exposed("navigationController:didShowViewController:animated:", &TNavigationDelegate::navigationController_didShowViewController_animated)
            .exposed("navigationController:animationControllerForOperation:fromViewController:toViewController:",
                     &TNavigationDelegate::navigationController_animationControllerForOperation_fromViewController_toViewController)
            .exposed("vx_navigationController:dismissChildViewController:animated:", &TNavigationDelegate::dismissChild);
        r.def<TMainViewController, VKUITabBarController>(FLMainViewControllerClassName)
            .factory([] { return Ref<OBObject>(UXViewController::makeController<TMainViewController>()); })
            .exposed("navigationControllerDelegate", &TMainViewController::navigationControllerDelegate)
            .exposed("tabBarTransitionAnimation", &TMainViewController::tabBarTransitionAnimation)
            .exposed("adjustStoreAndTabBarVisibility:", &TMainViewController::adjustStoreAndTabBarVisibility);
        // The presenter is recognised by the adopted "FLPresenting", so the class name itself does
        // not matter to the search.
        r.def<TPresenterFlow, UXViewController>("TStorePresenterFlow")
            .adopts("FLPresenting")
            .exposed("presenterPrepareForOverlayPresentation", &TPresenterFlow::presenterPrepareForOverlayPresentation);
        return true;
    }();
    (void)once;
}

// Runs the script in the store's own context and returns its error text. An empty string means it
// ran without an error, which is why callers compare with "".
std::string evaluate(VKUIApplicationController* app, const std::string& script) {
    std::string error;
    app->appContext()->evaluateScript(script, "test", &error);
    return error;
}

// Builds the shell's chain of window, presenter and root tab controller, then drives the store by
// script and watches the counters of the doubles. The order matters: each count is read against
// the steps before it.
TEST(FLVKUIApplicationController, TheRootTabControllerAndItsPresenterHearTheStore) {
    registerShellDoubles();
    OBTemporaryDeviceRoot root;
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", storeBag());
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    Ref<FLVKUIApplicationController> app = FLVKUIApplicationController::initWithClientContextClass(obClassOf<FLVKClientContext>());
    ASSERT_TRUE(app);
    auto* main = dynamic_cast<TMainViewController*>(app->tabBarController());
    ASSERT_TRUE(main) << "the store's tab bar controller is the app's root tab controller";
    EXPECT_EQ(app->mainViewController(), main);
    EXPECT_EQ(app->_presenter(), nullptr) << "no presenter above it yet";
    Ref<TPresenterFlow> flow = UXViewController::makeController<TPresenterFlow>();
    // The child link is what the search for a presenter climbs, so _presenter() changes from null
    // to the flow controller here. didMoveToParentViewController comes last, once the view is in
    // place.
    flow->addChildViewController(main);
    flow->view()->addSubview(main->view());
    main->didMoveToParentViewController(flow.get());
    EXPECT_EQ(app->_presenter(), flow.get());
    // Null controllers will do, because the answer is the root controller's one animation
    // whichever tabs are involved.
    EXPECT_EQ(app->tabBarController_animationControllerForTransitionFromViewController_toViewController(main, nullptr, nullptr),
              main->switchAnimation);

    // A window with the screen's full bounds lets the URL through, where the 100 by 100 window of
    // the previous test did not.
    Ref<UXWindow> window = UXWindow::make(UXScreen::mainScreen()->bounds());
    window->setRootViewController(flow.get());
    app->showExternalURL(VKUIURL::initWithURLString(store.base() + "/app/page/featured").get());
    // Checked before the pump runs: the tab bar is asked for as the URL is shown, not when the
    // load ends.
    EXPECT_EQ(main->shownStore, 1) << "a store URL shows the store and its tab bar";
    ASSERT_TRUE(OBTestPump::runUntil([&] { return app->isLoaded(); })) << (app->loadError() ? app->loadError()->description() : "");

    auto* nav = dynamic_cast<UXNavigationController*>(main->selectedViewController());
    ASSERT_TRUE(nav);
    // delegate() is typed as the delegate interface, a different base of the application class, so
    // it is cast back before the two pointers are compared.
    EXPECT_EQ(dynamic_cast<FLVKUIApplicationController*>(nav->delegate()), app.get()) << "the store's stacks tell the application";
    auto delegate = make<TNavigationDelegate>();
    const int before = delegate->willShow;
    nav->view();
    EXPECT_EQ(evaluate(app.get(), "App.pushDocument({url: '" + store.base() + "/app/page/charts'});"), "");
    EXPECT_EQ(delegate->willShow, before) << "nothing goes on before the root controller names a delegate";
    // Set between two pushes with nothing else changed. The first push leaves the count at 0 and
    // the second makes it 1, so the delegate must be looked up at each call and not remembered
    // from the start.
    main->navigationDelegate = delegate;
    EXPECT_EQ(evaluate(app.get(), "App.pushDocument({url: '" + store.base() + "/app/page/search'});"), "");
    EXPECT_EQ(delegate->willShow, 1);
    // willShow has counted by the time the script returns, but didShow needs the pump to run.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->didShow == 1; }));
    EXPECT_EQ(app->navigationController_animationControllerForOperation_fromViewController_toViewController(
                  nav, UXNavigationControllerOperationPush, nullptr, nullptr),
              delegate->animator);
    EXPECT_EQ(app->navigationController_interactionControllerForAnimationController(nav, delegate->animator.get()), nullptr)
        << "an answer the delegate does not give is none";
    app->vx_navigationController_dismissChildViewController_animated(nav, nullptr, false);
    EXPECT_EQ(delegate->dismissed, 1);

    // A modal document: the presenter gets ready for the overlay, and the search identifier is the book store's key.
    EXPECT_EQ(evaluate(app.get(), "App.presentDocument({pageKey: 'VUURLBagKeySearch', title: 'Search'});"), "");
    EXPECT_EQ(flow->preparedOverlays, 1);
    // An assertion that stops the test, since documents()[0] is read next.
    ASSERT_EQ(app->modalDocumentController()->documentCount(), 1u);
    EXPECT_EQ(app->modalDocumentController()->documents()[0].source, "p2-book-search");
    // The script still runs without an error, and the count stays at 1 because getting the
    // presenter ready depends on the document naming a page.
    EXPECT_EQ(evaluate(app.get(), "App.presentDocument({title: 'nothing'});"), "");
    EXPECT_EQ(flow->preparedOverlays, 1) << "a document that names no page is no overlay";
    // Empties the modal stack so that the preview below is presented with no modal document left
    // over.
    app->modalDocumentController()->popAllDocuments();

    // A preview is the element's page inside the preview controller.
    EXPECT_EQ(evaluate(app.get(), "App.previewResult = App.previewDocument({pageKey: 'VUURLBagKeySearchHints'});"), "");
    // The preview is found on the flow controller at the top of the chain, not on the tab
    // controller inside it.
    auto* preview = dynamic_cast<SPUIPreviewViewController*>(flow->presentedViewController());
    ASSERT_TRUE(preview);
    auto* content = dynamic_cast<VKUIViewController*>(preview->contentViewController());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->documentSource(), "p2-book-searchHints");
    EXPECT_FALSE(app->clientContext()->previewViewControllerForViewElement({{"url", OBValue("ftp://s.example/x")}}))
        << "an element that names no web page has no preview";
    // Dismissed without animation, so the preview is gone before the window gives up its root
    // controller.
    flow->dismissViewControllerAnimated_completion(false);
    window->setRootViewController(nullptr);
}

}  // namespace

// The tab bar's display and size calls reach the script store's own through the app's controller.
TEST(FLVKUIApplicationController, TheTabBarsDisplayAndSizeCallsReachTheBase) {
    OBTemporaryDeviceRoot root;
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", storeBag());
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    Ref<FLVKUIApplicationController> app = FLVKUIApplicationController::initWithClientContextClass(obClassOf<FLVKClientContext>());
    // Loads with no URL, so no launch page takes part in the tab changes below.
    app->loadApplicationIfNeeded();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return app->isLoaded(); })) << (app->loadError() ? app->loadError()->description() : "");
    VKUITabBarController* tabs = app->tabBarController();
    ASSERT_GE(app->tabBarItems().size(), 2u);
    // Only the second tab is dark, and it is set before that tab is shown. The bar's colour then
    // tells the tabs apart: a tint at index 1, none at index 0.
    app->tabBarItems()[1]->setBarTintStyle(VKUIApplicationController::kBarTintStyleDark);
    tabs->loadViewIfNeeded();  // off screen: each tab goes into the tab bar's view as it is chosen
    // Kept before the change, because the size check below is about the tab that is no longer
    // selected.
    UXViewController* first = tabs->selectedViewController();
    ASSERT_TRUE(first && first->isViewLoaded());
    tabs->setSelectedIndex(1);
    EXPECT_TRUE(tabs->tabBar()->barTintColor()) << "the dark tab tinted the bar as it showed";
    // The old page must have left its superview first; otherwise the new width could have come
    // from ordinary layout on screen.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !first->view()->superview(); })) << "the change ends a turn later";
    // Called directly with a null coordinator, so the resize takes effect without a running
    // transition. The width of 480 differs from the height of 320, so swapped values would show.
    tabs->viewWillTransitionToSize_withTransitionCoordinator({480, 320}, nullptr);
    EXPECT_EQ(first->view()->frame().size.width, 480) << "the tab off screen took the new size";
    tabs->setSelectedIndex(0);
    EXPECT_FALSE(tabs->tabBar()->barTintColor());
}
