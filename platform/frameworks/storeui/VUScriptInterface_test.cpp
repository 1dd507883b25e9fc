// What a legacy store page's script reaches: the page's "melodex" interface
// (only the methods its class names), records whose keys their class names,
// events the app fires at the page, and how the page presents itself.
#include "platform/frameworks/storeui/VUScriptInterface.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storeui/VUClientApplicationController.h"
#include "platform/frameworks/storeui/VUPlaceholderViewController.h"
#include "platform/frameworks/storeui/VUScriptObject.h"
#include "platform/frameworks/storeui/VUWebScriptNameForKey.h"
#include "platform/frameworks/storeui/VUWebViewController.h"
#include "platform/frameworks/tradewell/VSDownloadQueue.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXScrollView.h"
#include "platform/web/script/ScriptContext.h"
#include "platform/web/view/UXWebView.h"

#include <gtest/gtest.h>

namespace {

// Each pair is the script's name, then the native key. "isSample" differs from "sampleFlag" so
// that a mix-up of the two would show.
constexpr VUWebScriptName kBookNames[] = {{"davuID", "davuID"}, {"isSample", "sampleFlag"}};

// A record with two listed keys and a digest that is exposed natively but absent from the list, so
// a page must not see it.
class TBook : public VUScriptObject {
public:
    static Ref<TBook> make() { return adopt(new TBook()); }
    std::string davuID() const { return "1001"; }
    bool sampleFlag() const { return true; }
    OBDictionary digest() const { return {{"storeId", OBValue("1001")}}; }
    std::vector<std::string> impl_keys() { return VUWebScriptKeys(kBookNames); }
    static OBValue scriptName(const std::string& key) {
        auto name = VUWebScriptNameForKey(key, kBookNames);
        return name ? OBValue(*name) : OBValue();
    }
};

// Adds a method and a download entry point for pages, and leaves secret exposed but unnamed to
// show that registration alone opens nothing to script.
class TInterface : public VUScriptInterface {
public:
    static Ref<TInterface> make() { return makeInterface<TInterface>(); }
    Ref<TBook> bookWithId(const std::string&) { return TBook::make(); }
    std::string secret() { return "not for pages"; }
    static OBValue scriptName(const std::string& selector) {
        if (selector == "bookWithId:") return OBValue("bookWithDavuId");
        if (selector == "addExternalDownloads:") return OBValue("addExternalDownloads");
        // Other selectors go to the base; without this step the page would lose buy and openURL.
        std::string base = VUScriptInterface::scriptNameForSelector(selector);
        return base.empty() ? OBValue() : OBValue(base);
    }
    TInterface() = default;
};

// Supplies TInterface as the page's interface by overriding newScriptInterface, the call the web
// controller makes for each page.
class TClient : public VUClientApplicationController {
public:
    static Ref<TClient> make() { return adopt(new TClient()); }
    Ref<VUScriptInterface> impl_newInterface() { return TInterface::make(); }

private:
    TClient() : VUClientApplicationController("Folians") {}
};

void registerTestClasses() {
    // SetUp runs for every test, but the static initializer registers the classes once per
    // process.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TBook, VUScriptObject>("TScriptBook")
            .exposed("davuID", &TBook::davuID)
            .exposed("sampleFlag", &TBook::sampleFlag)
            .exposed("digest", &TBook::digest)
            .dispatched("attributeKeys", &TBook::impl_keys)
            .classMethod("webScriptNameForKey:", &TBook::scriptName);
        r.def<TInterface, VUScriptInterface>("TScriptInterface")
            .exposed("bookWithId:", &TInterface::bookWithId)
            .exposed("secret", &TInterface::secret)
            .classMethod("webScriptNameForSelector:", &TInterface::scriptName);
        r.def<TClient, VUClientApplicationController>("TScriptInterfaceClient")
            .dispatched("newScriptInterface", &TClient::impl_newInterface);
        return true;
    }();
    (void)once;
}

// The page keeps what its script saw while it loaded.
constexpr const char* kPage = R"(<html><head><script>
var b = melodex.bookWithDavuId('1001');
var seen = [typeof melodex.buy, typeof melodex.openURL, typeof melodex.addPurchaseWithInfo, typeof melodex.secret,
            typeof melodex[''], typeof melodex.dispatchEvent, b.davuID, b.isSample, typeof b.digest, typeof b.sampleFlag,
            Object.keys(b).join('+'), melodex.buy({buyParams: ''}), melodex.openURL('javascript:alert(1)')];
var seenText = seen.join(' ');
var heard = 'none';
document.addEventListener('bookschanged', function (e) { heard = e.type + ':' + e.detail.count; });
</script></head><body></body></html>)";

// Loads kPage in a real web view with a test client as the shared controller. The page records
// what it saw while loading, and tests read that back through eval().
class VUScriptInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestClasses();
        // Has to come before the load, since the page's interface is asked of the shared
        // controller and the page's script uses it at once.
        VUClientApplicationController::setSharedController(client.get());
        web->view()->setFrame({{0, 0}, {320, 480}});
        bool done = false;
        web->setLoadCompletion([&](bool) { done = true; });
        web->loadPageData_MIMEType_baseURL(OBData::fromString(kPage), "text/html", OBURL::URLWithString("https://store.example/page"));
        // Loading is asynchronous, so a test body must not start until the page's script has run
        // and its variables exist.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done; }));
    }
    // The shared controller is cleared while the client member still exists, so no later test
    // finds this one's client.
    void TearDown() override { VUClientApplicationController::setSharedController(nullptr); }
    std::string eval(const std::string& script) { return web->webView()->stringByEvaluatingJavaScriptFromString(script); }

    // Declared before web, so it is destroyed after the web controller that uses it.
    Ref<TClient> client = TClient::make();
    Ref<VUWebViewController> web = VUWebViewController::make();
};

}  // namespace

TEST_F(VUScriptInterfaceTest, APageSeesOnlyWhatTheClassesName) {
    // The words follow the order of the seen array: buy and openURL are functions, the next four
    // are hidden, then come the book's two values, its two hidden names, its listed keys, and
    // false from both the empty buy and the javascript: address.
    EXPECT_EQ(eval("seenText"),
              "function function undefined undefined undefined undefined 1001 true undefined undefined davuID+isSample false false");
    EXPECT_TRUE(dynamic_cast<TInterface*>(web->scriptInterface())) << "the client controller made the page's interface";
}

TEST_F(VUScriptInterfaceTest, EventsReachThePagesDocument) {
    VUScriptInterface* interface = web->scriptInterface();
    ASSERT_TRUE(interface);
    // The native dictionary has to arrive as an object the page can read, since the listener takes
    // e.detail.count from it.
    EXPECT_TRUE(interface->dispatchEvent_forName(OBValue(OBDictionary{{"count", OBValue(int64_t(3))}}), "bookschanged"));
    // No pumping is needed: dispatchEvent runs the page's listeners before it returns.
    EXPECT_EQ(eval("heard"), "bookschanged:3");
    // An empty name is refused before any script is evaluated.
    EXPECT_FALSE(interface->dispatchEvent_forName(OBValue(), ""));
    EXPECT_EQ(VUScriptInterface::purchaseAnimationStyleFromString(""), 0);
    EXPECT_EQ(VUScriptInterface::purchaseAnimationStyleFromString("none"), 1);
    EXPECT_EQ(VUScriptInterface::purchaseAnimationStyleFromString("spin"), -1);
}

// Covers the round trip of copy, change and set back, first on a web page and then on a
// placeholder, which takes the background colour in the same way.
TEST_F(VUScriptInterfaceTest, ScriptPropertiesAreCopiedAndAppliedWhenSetBack) {
    Ref<VUScriptProperties> properties = web->copyScriptProperties();
    EXPECT_FALSE(properties->isScrollingDisabled());
    properties->setScrollingDisabled(true);
    Ref<UXColor> cream = UXColor::colorWithRed_green_blue_alpha(1, 0.95, 0.85, 1);
    properties->setBackgroundColor(cream.get());
    EXPECT_TRUE(web->webView()->scroller()->isScrollEnabled()) << "a copy changes nothing until set back";
    web->setScriptProperties(properties.get());
    EXPECT_FALSE(web->webView()->scroller()->isScrollEnabled());
    // Compares pointers, so the view must hold the very colour object that was set and not an
    // equal one.
    EXPECT_EQ(web->webView()->backgroundColor().get(), cream.get());
    // A fresh copy reads the page's present state, so it shows the change that was applied.
    EXPECT_TRUE(web->copyScriptProperties()->isScrollingDisabled());

    auto placeholder = VUPlaceholderViewController::make();
    Ref<VUScriptProperties> p = placeholder->copyScriptProperties();
    p->setBackgroundColor(cream.get());
    placeholder->setScriptProperties(p.get());
    EXPECT_EQ(placeholder->view()->backgroundColor().get(), cream.get());
}

TEST(VUWebScriptNameForKey, NamesOnlyTheListedKeys) {
    // The lookup goes from native key to script name, while VUWebScriptKeys returns the native
    // keys in the order of the list.
    EXPECT_EQ(VUWebScriptNameForKey("sampleFlag", kBookNames), std::optional<std::string>("isSample"));
    EXPECT_EQ(VUWebScriptNameForKey("digest", kBookNames), std::nullopt);
    EXPECT_EQ(VUWebScriptKeys(kBookNames), (std::vector<std::string>{"davuID", "sampleFlag"}));
}

// Follows downloads from the page's script through the interface and queue to the request the
// daemon receives, first without a queue, then with mixed, unusable and too many entries.
TEST_F(VUScriptInterfaceTest, APagesDownloadsGoToTheStoreQueue) {
    OBTemporaryDeviceRoot root;
    Ref<VSScriptedDaemon> daemon = VSScriptedDaemon::makeServingMessages({14, 15, 18});
    ASSERT_TRUE(daemon);
    daemon->answer(14, {{"0", OBArray{}}});
    daemon->answer(15, {{"0", true}});
    auto options = VSDownloadManagerOptions::make();
    // The order matters: the eBook kind comes first, so it is the one given to an entry that names
    // no kind.
    options->setDownloadKinds({std::string(VSDownloadKindEBook), std::string(VSDownloadKindAudiobook)});
    Ref<VSDownloadQueue> queue = VSDownloadQueue::initWithDownloadManagerOptions(options.get());
    // The client has no queue until the next step, so even a good address is refused.
    EXPECT_EQ(eval("String(melodex.addExternalDownloads([{url: 'https://store.example/a.epub'}]))"), "false")
        << "no queue yet";
    client->setDownloadQueue(queue.get());
    // Of five entries two survive: the first takes the default kind and the third names a managed
    // one. The file: address, the movie kind and the bare 7 are each dropped without spoiling the
    // rest.
    EXPECT_EQ(eval("String(melodex.addExternalDownloads([{url: 'https://store.example/a.epub', title: 'Emma'},"
                   " {url: 'file:///etc/passwd'}, {url: 'https://store.example/b.m4b', kind: 'VSDownloadKindAudiobook'},"
                   " {url: 'https://store.example/c', kind: 'VSDownloadKindMovie'}, 7]))"),
              "true");
    // The call has already returned true; the request reaches the daemon later and has to be
    // waited for.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(15) == 1; }));
    const OBValue sent = daemon->requests(15).front()["3"];
    ASSERT_TRUE(sent.isArray());
    ASSERT_EQ(sent.array().size(), 2u) << "only web addresses of kinds the queue keeps";
    const std::string kind(VSDownloadPropertyKind), media(VSDownloadAssetTypeMedia), url(VSDownloadAssetPropertyURL);
    EXPECT_EQ(sent[0]["1"][kind], OBValue(std::string(VSDownloadKindEBook)));
    EXPECT_EQ(sent[0]["1"][std::string(VSDownloadPropertyTitle)], OBValue("Emma"));
    EXPECT_EQ(sent[0]["2"][media][0][url], OBValue("https://store.example/a.epub"));
    EXPECT_EQ(sent[1]["1"][kind], OBValue(std::string(VSDownloadKindAudiobook)));
    // A list with nothing usable sends no request, which is why the next wait expects a count of
    // exactly 2.
    EXPECT_EQ(eval("String(melodex.addExternalDownloads([{url: 'ftp://store.example/x'}]))"), "false");
    // 74 entries against a limit of 64. Handed over as a native array, they take the other branch
    // of entriesOf than the page's script arrays did.
    OBArray many(VUMaximumExternalDownloads + 10, OBValue(OBDictionary{{"url", "https://store.example/d"}}));
    EXPECT_TRUE(web->scriptInterface()->addExternalDownloads(many));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(15) == 2; }));
    EXPECT_EQ(daemon->requests(15).back()["3"].array().size(), VUMaximumExternalDownloads);
    // The client's and the test's references to the queue are dropped while the daemon is still
    // running.
    client->setDownloadQueue(nullptr);
    queue = nullptr;
    daemon->stop();
}

TEST_F(VUScriptInterfaceTest, TheScriptContextIsThePagesWhileItLives) {
    ScriptGlobalContextRef context = web->scriptInterface()->copyJavaScriptContext();
    ASSERT_TRUE(context);
    // The context was returned retained, so the test has to balance that itself.
    ScriptGlobalContextRelease(context);
    // No window was ever set on this one, so the weak reference is empty and the result is null.
    EXPECT_FALSE(VUScriptInterface::make()->copyJavaScriptContext()) << "an interface on no page";
}
