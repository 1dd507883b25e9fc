// What the container answers its reader beyond the buy button: closing during the swap from cover to book and
// outside it, the links that may leave a book, the status bar's fade and the way to the store.
#include "app/shell/presenting/FLAssetPresentingViewController.h"

#include "app/shell/presenting/FLPresentingTesting.h"

#include "app/shell/presenting/FLAssetLookup.h"
#include "app/shell/presenting/FLAssetPresentingViewControllerHoldAnimationAssertion.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXApplicationDelegate.h"

namespace {

// The application shell's side: what its delegate was asked.
class TShell : public OBObject, public UXApplicationDelegate {
public:
    // Kept for the shell's whole life, so handleApplicationURL can tell by pointer whether it was
    // given the very object that newShowURLTransaction handed out.
    Ref<OBObject> transaction = make<OBObject>();
    // The calls in the order they came. The tests compare the whole vector, so an extra call or a
    // changed order fails just as a missing one does.
    std::vector<std::string> heard;
    Ref<OBObject> newShowURLTransaction() {
        heard.push_back("transaction");
        return transaction;
    }
    // A null URL is written as "-". A source or an annotation adds " with source", which the
    // expected texts leave out, so a container that passed either one would fail the comparison.
    void handleApplicationURL(OBURL* url, OBObject* source, OBObject* annotation, OBObject* given) {
        heard.push_back("open " + (url ? url->absoluteString() : std::string("-")) + (source || annotation ? " with source" : "") +
                        (given == transaction.get() ? " in the transaction" : ""));
    }
    void setStatusBarFaded(bool faded) { heard.push_back(faded ? "faded" : "unfaded"); }
    // std::to_string writes six decimals, so 0.4 is recorded as "opacity 0.400000".
    void setStatusBarOpacity(double opacity) { heard.push_back("opacity " + std::to_string(opacity)); }
};

// The store's flow: where it was asked to go.
class TStore : public OBObject {
public:
    std::vector<std::string> shown;
    // A null URL is recorded as "the store" and a given one as "a page", so the text shows which
    // of the two the container asked for.
    void showStoreWithStoreURL(OBObject* url, OBObject* transaction) {
        shown.push_back(std::string(url ? "a page" : "the store") + (transaction ? " in a transaction" : ""));
    }
};

// The registry is shared by the whole process while SetUp runs for each test, so the static's
// initializer registers both classes on the first call and later calls skip it.
void registerStandIns() {
    static const bool once = [] {
        OBRegistry::shared()
            .def<TShell, OBObject>("TPresentingShell")
            .adopts("UXApplicationDelegate")
            .exposed("newShowURLTransaction", &TShell::newShowURLTransaction)
            .exposed("handleApplicationURL:sourceApplication:annotation:transaction:", &TShell::handleApplicationURL)
            .exposed("setStatusBarFaded:", &TShell::setStatusBarFaded)
            .exposed("setStatusBarOpacity:", &TShell::setStatusBarOpacity);
        // TStore has no C++ interface beyond OBObject, so the container can reach its method just
        // through the protocol and the selector given here.
        OBRegistry::shared().def<TStore, OBObject>("TPresentingStore").adopts("FLStorePresenting").exposed("showStoreWithStoreURL:transaction:", &TStore::showStoreWithStoreURL);
        return true;
    }();
    (void)once;
}

class FLAssetPresentingViewControllerDelegateTest : public presentingtest::PresentingTest {
protected:
    Ref<UXApplication> app = UXApplication::make();
    Ref<TShell> shell;
    // The classes are registered before the shell is made and handed to the application. The
    // fixture keeps its own reference to the shell because the tests read its record.
    void SetUp() override {
        PresentingTest::SetUp();
        registerStandIns();
        shell = make<TShell>();
        app->setDelegate(shell.get());
    }
};

}  // namespace

// The upper-case scheme shows that letter case does not matter. The last address has a permitted
// scheme but 20 + 9000 = 9020 characters, so the length is judged too.
TEST_F(FLAssetPresentingViewControllerDelegateTest, OnlyLinksThatMayLeaveABookGoToTheShell) {
    Ref<FLAssetPresentingViewController> container = FLAssetPresentingViewController::makeWithAssetID_placeholder("B1", UXViewController::make().get());
    container->setApplication(app.get());
    struct Case {
        std::string url;
        bool opened;
    } cases[] = {
        {"https://example.com/page", true},
        {"mailto:someone@example.com", true},
        {"urn:isbn:9780306406157", true},
        {"FOLIANS://library", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,x", false},
        {"https://example.com/" + std::string(9000, 'a'), false},
    };
    for (const Case& c : cases) {
        // One shell serves all cases. Without clearing, a refused link would be compared with the
        // calls of the links opened before it.
        shell->heard.clear();
        Ref<OBURL> url = OBURL::URLWithString(c.url);
        // Each address has to parse first. Otherwise a refusal could come from a null URL instead
        // of from the container's own judgement.
        ASSERT_TRUE(url) << c.url;
        EXPECT_EQ(container->assetViewController_requestOpenURL(nullptr, url.get()), c.opened) << c.url;
        // For a permitted link the transaction is fetched before the URL is handed over, and the
        // same object comes back with it. A refused link must not even ask for a transaction.
        const std::vector<std::string> expected =
            c.opened ? std::vector<std::string>{"transaction", "open " + url->absoluteString() + " in the transaction"} : std::vector<std::string>{};
        EXPECT_EQ(shell->heard, expected) << c.url;
    }
    EXPECT_FALSE(container->assetViewController_requestOpenURL(nullptr, nullptr));
}

TEST_F(FLAssetPresentingViewControllerDelegateTest, TheStatusBarFadesThroughTheShell) {
    Ref<FLAssetPresentingViewController> container = FLAssetPresentingViewController::makeWithAssetID_placeholder("B1", UXViewController::make().get());
    container->setApplication(app.get());
    container->assetViewController_fadeStatusBar(nullptr, true);
    container->assetViewController_fadeStatusBar(nullptr, false);
    container->assetViewController_statusBarOpacity(nullptr, 0.4);
    EXPECT_EQ(shell->heard, (std::vector<std::string>{"faded", "unfaded", "opacity 0.400000"}));
    // The readers send them by name.
    EXPECT_TRUE(obRespondsToSelector(container.get(), obSel("assetViewController:fadeStatusBar:")));
    EXPECT_TRUE(obRespondsToSelector(container.get(), obSel("assetViewController:statusBarOpacity:")));
}

TEST_F(FLAssetPresentingViewControllerDelegateTest, TheWayToTheStoreIsTheNearestStoreFlow) {
    Ref<FLAssetPresentingViewController> container = FLAssetPresentingViewController::makeWithAssetID_placeholder("B1", UXViewController::make().get());
    container->setApplication(app.get());
    // The answer is true although nobody took the request, so callers cannot read from it whether
    // a store was shown.
    EXPECT_TRUE(container->assetViewController_requestJumpToStore(nullptr, true)) << "without a store flow nothing happens";
    Ref<presentingtest::TFlowHost> host = presentingtest::TFlowHost::make();
    Ref<TStore> store = make<TStore>();
    // The flow is in place before the container becomes a child, so the second request, made
    // through the parent, finds it.
    host->flows = {OBValue(Ref<OBObject>(store))};
    host->addChildViewController(container.get());
    EXPECT_TRUE(container->assetViewController_requestJumpToStore(nullptr, true));
    EXPECT_EQ(store->shown, std::vector<std::string>{"the store in a transaction"});
    // The container was declared before the host and so outlives it. It is taken out here while
    // its parent still exists.
    container->removeFromParentViewController();
}

// A close the reader asks for while the cover still turns into the book waits for the swap's end and then
// runs its block; outside the swap the block runs as soon as the dismissal started.
TEST_F(FLAssetPresentingViewControllerDelegateTest, ACloseDuringTheSwapClosesTheBookOnceItShows) {
    addBook("B1", writeBook("keeper.epub"));
    showPresenter();
    Ref<OBObject> reader, helper;
    bool looked = false;
    // The reader and its helper are looked up beforehand and kept, so that the container's load
    // below can finish at once and the test decides when the swap starts.
    Ref<FLAssetLookup> lookup = FLAssetLookup::assetLookupWithID_options_completion("B1", {}, [&](Ref<OBObject> c, Ref<OBObject> h, Ref<OBError>) {
        reader = c;
        helper = h;
        looked = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return looked; }));
    ASSERT_TRUE(reader);
    // The hold is made before the container and passed to its initializer, so the swap cannot
    // begin before the test lets go of it.
    Ref<FLAssetPresentingViewControllerHoldAnimationAssertion> hold = FLAssetPresentingViewController::holdAnimationAssertion();
    Ref<FLAssetPresentingViewController> container =
        FLAssetPresentingViewController::initWithAssetID_placeholderViewController_holdAnimationAssertion_libraryAssetProvider(
            "B1", UXViewController::make().get(), hold.get(), library.get());
    // The block answers with the objects found above, with no error, as soon as the container asks
    // for them.
    container->loadWithAssetWithBlock([reader, helper](FLAssetPresentingViewController::LoadCompletion done) { done(reader, helper, nullptr); });
    container->setAutoOpen(true);
    presenter->presenterPushViewController_animated_completion(container.get(), false, nullptr);
    // The container gets time to load while the hold stands. Invalidating the hold afterwards lets
    // the swap start, and the wait below returns while it is still running.
    OBTestPump::runFor(0.2);
    hold->invalidate();
    hold = nullptr;
    ASSERT_TRUE(OBTestPump::runUntil([&] { return container->stateFlags() & FLAssetPresentingViewController::Transitioning; }));

    std::vector<std::string> blockRuns;
    // The block notes the swap's state at the moment it runs, as the flag could have changed by
    // the time the test looks. "no error after it" therefore proves both the null error and the
    // order.
    container->assetViewController_requestClose_withErrorBlock(reader.get(), true, [&](Ref<OBError> error) {
        blockRuns.push_back(std::string(error ? "error" : "no error") + ((container->stateFlags() & FLAssetPresentingViewController::Transitioning) ? " during the swap" : " after it"));
    });
    EXPECT_TRUE(blockRuns.empty()) << "the close waits for the book to show";
    // The request is remembered as a flag while the container stays on top of the stack. The
    // swap's end acts on it.
    EXPECT_TRUE(container->stateFlags() & FLAssetPresentingViewController::CloseRequested);
    EXPECT_EQ(presenter->navigationStack()->topViewController(), container.get());
    ASSERT_TRUE(stepUntil([&] { return presenter->navigationStack()->topViewController() == shelf.get(); }));
    EXPECT_EQ(blockRuns, std::vector<std::string>{"no error after it"});
    ASSERT_TRUE(stepUntil([&] { return container->assetState() == FLAssetPresentingViewController::CloseReported; }));
    // Half a second more gives a second run of the block the chance to show up. The count must
    // still be 1.
    OBTestPump::runFor(0.5);
    EXPECT_EQ(blockRuns.size(), 1u);

    // Outside a swap: the dismissal starts and the block runs at once.
    Ref<FLAssetPresentingViewController> open = lookedUpContainer("B1");
    ASSERT_TRUE(open);
    presenter->presenterPushViewController_animated_completion(open.get(), false, nullptr);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return open->assetState() == FLAssetPresentingViewController::Open; }));
    int runs = 0;
    // Readers ask by name, with a runtime block.
    Ref<OBBlock> block = OBBlock::make(std::function<void(Ref<OBError>)>([&](Ref<OBError>) { ++runs; }));
    // The boxed arguments follow the order of the selector's parts: the reader, the flag, the
    // block.
    EXPECT_TRUE(obSendBoxed(open.get(), obSel("assetViewController:requestClose:withErrorBlock:"),
                            {OBValue(Ref<OBObject>(open->assetPresenterAssetViewController())), OBValue(false), OBValue(block)})
                    .boolValue());
    // Nothing is pumped between the request and this check, so the block must have run inside the
    // call itself. The state reaches CloseReported later.
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(stepUntil([&] { return open->assetState() == FLAssetPresentingViewController::CloseReported; }));
    EXPECT_EQ(presenter->navigationStack()->topViewController(), shelf.get());
    EXPECT_EQ(runs, 1);
    // An ordinary close leaves no pending request behind, unlike the one made during the swap,
    // which had to set the flag.
    EXPECT_FALSE(open->stateFlags() & FLAssetPresentingViewController::CloseRequested);
}
