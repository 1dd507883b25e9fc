// Shopface's store services against the loopback store program: product pages
// shown over the key window (by store identifier through the app's bag values,
// by a trusted product address), items handed to the app's item presenter, and
// the script store's preview around a content controller.
#include "platform/frameworks/shopface/SPUITradewell.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/shopface/SPUIItemDescription.h"
#include "platform/frameworks/shopface/SPUIItemPresenting.h"
#include "platform/frameworks/shopface/SPUIPreviewViewController.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

namespace {

// Plays the app's bag value provider from a dictionary that a test can change between calls; a key
// it lacks answers a null value.
class TBagValues : public OBObject {
public:
    OBDictionary values;
    OBValue bagValueForKey(const std::string& key) const {
        const OBValue* v = values.find(key);
        return v ? *v : OBValue();
    }
};

// Records the identifiers of the items it receives, so a test can check both that an item arrived
// and which one.
class TPresenter : public OBObject, public SPUIItemPresenting {
public:
    std::vector<std::string> presented;
    void presentItem_host_source(SPUIItemDescription* item, OBObject*, OBObject*) override { presented.push_back(item->identifier()); }
};

void registerTestClasses() {
    // The static runs the registration once per process, although SetUp calls this before every
    // test.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TBagValues, OBObject>("TShopfaceBagValues").exposed("bagValueForKey:", &TBagValues::bagValueForKey);
        // Declaring the protocol matters as much as the method: presentItem checks conformance
        // before it sends.
        r.def<TPresenter, OBObject>("TShopfaceItemPresenter")
            .adopts(SPUIItemPresentingProtocol)
            .exposed("presentItem:host:source:", &TPresenter::presentItem_host_source);
        return true;
    }();
    (void)once;
}

class SPUITradewellTest : public ::testing::Test {
protected:
    // Classes are registered first, since the provider is only used if the runtime finds its
    // selector. If the store program is not running, the fatal assertion ends the setup and the
    // test body is skipped.
    void SetUp() override {
        registerTestClasses();
        ASSERT_TRUE(store.isRunning()) << store.firstLine();
        window->makeKeyAndVisible();
        window->setRootViewController(root.get());
        // Points product pages at the loopback store, under the key the code under test asks its
        // provider for.
        values->values.set("product-page", OBValue(store.base() + "/store/product-page"));
        tradewell->setBagValueProvider(values.get());
    }
    // The shared instance outlives each test, so its provider is taken away again. Draining after
    // the dismissal lets queued work finish while the window and root still exist.
    void TearDown() override {
        if (root->presentedViewController()) root->dismissViewControllerAnimated_completion(false, nullptr);
        OBTestPump::drain();
        tradewell->setBagValueProvider(nullptr);
    }

    // Members are built in this order and destroyed in reverse, so the device root is there before
    // the store starts and until after it is gone.
    OBTemporaryDeviceRoot deviceRoot;
    // Trusting the loopback host is what lets the store's own addresses pass the check in the
    // address tests.
    VSTestStoreBag store{std::string(VYN_BINARY_DIR) + "/bin/store-fixture",
                         OBDictionary{{"trustedDomains", OBValue(OBArray{OBValue("127.0.0.1")})}}};
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    Ref<UXViewController> root = UXViewController::make();
    Ref<TBagValues> values = make<TBagValues>();
    SPUITradewell* tradewell = SPUITradewell::sharedInstance();
};

}  // namespace

TEST_F(SPUITradewellTest, AStoreIdentifiersProductPageShowsOverTheKeyWindow) {
    auto transaction = make<OBObject>();
    // Nothing, letters, only zeros, and digits with a trailing letter: none of them is a store
    // identifier, and no page may result.
    for (const char* id : {"", "abc", "000", "1001x"}) EXPECT_FALSE(tradewell->showProductPageForStoreID_transaction(id, nullptr)) << id;
    EXPECT_FALSE(root->presentedViewController());
    ASSERT_TRUE(tradewell->showProductPageForStoreID_transaction("1001", transaction.get()));
    SPUIPreviewViewController* page = tradewell->presentedProductPage();
    ASSERT_TRUE(page);
    // The page is on record at once, but the root reports it only after the pump has run.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return root->presentedViewController() == page; }));
    EXPECT_EQ(tradewell->presentedTransaction(), transaction.get());
    (void)page->view();
    ASSERT_TRUE(page->productPageURL());
    // The page address is the bag's base with the identifier added as its "id" query.
    EXPECT_EQ(page->productPageURL()->absoluteString(), store.base() + "/store/product-page?id=1001");

    root->dismissViewControllerAnimated_completion(false, nullptr);
    // The provider still answers, only with an unusable address, so this proves that the call
    // fails instead of falling back to the identifier route.
    values->values.set("product-page", OBValue("javascript:alert(1)"));
    EXPECT_FALSE(tradewell->showProductPageForStoreID_transaction("1001", nullptr)) << "the bag's address is no web address";
}

TEST_F(SPUITradewellTest, AProductAddressShowsOnlyWhenTheBagTrustsIt) {
    // An untrusted host, a trusted host without a product "id", and a trusted host with one. The
    // accepted address comes last because its page stays up and would spoil the checks for no
    // page.
    const std::pair<std::string, bool> cases[] = {
        {"https://store.invalid/product?id=1001", false},
        {store.base() + "/store/product-page", false},
        {store.base() + "/store/product-page?id=1001", true},
    };
    for (const auto& [url, shown] : cases) {
        // All three calls answer true, even the two refused ones, since the verdict comes later
        // through the completion.
        ASSERT_TRUE(tradewell->loadProductPageWithContentId_kind_productURL("", "", OBURL::URLWithString(url).get()));
        // A page that should appear can be waited for; one that should not gives no signal, so the
        // pump runs for a fixed time before looking.
        if (shown) EXPECT_TRUE(OBTestPump::runUntil([&] { return bool(root->presentedViewController()); })) << url;
        else OBTestPump::runFor(0.3);
        EXPECT_EQ(bool(root->presentedViewController()), shown) << url;
    }
    ASSERT_TRUE(tradewell->presentedProductPage());
    (void)tradewell->presentedProductPage()->view();
    EXPECT_EQ(tradewell->presentedProductPage()->productPageURL()->absoluteString(), store.base() + "/store/product-page?id=1001");
    // Without an address the content identifier is used, and "nothing" is no store identifier.
    EXPECT_FALSE(tradewell->loadProductPageWithContentId_kind_productURL("nothing", "", nullptr));
}

TEST_F(SPUITradewellTest, AKindTheStorefrontDoesNotOfferShowsNoPage) {
    const std::string page = store.base() + "/store/product-page?id=1001";
    struct Case {
        OBValue offered;  // the kinds the last bag listed
        std::string kind;
        bool shown;
    };
    // An offered kind, a kind not offered, an empty kind against a list, and a named kind with no
    // list cached.
    const Case cases[] = {
        {OBValue(OBArray{OBValue("ebook"), OBValue("audiobook")}), "ebook", true},
        {OBValue(OBArray{OBValue("ebook"), OBValue("audiobook")}), "software", false},
        {OBValue(OBArray{OBValue("ebook")}), "", true},
        {OBValue(), "software", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind + (c.offered.isNull() ? " (no kinds cached)" : ""));
        // The device object is shared by the whole process, so the list set here is cleared again
        // after the loop.
        VSDevice::currentDevice()->setAvailableItemKinds(c.offered);
        // Each case runs by address and by store identifier, eight passes in all, to show that the
        // kind is checked on both routes.
        for (bool byAddress : {true, false}) {
            // A fresh screen to show each page over.
            root = UXViewController::make();
            window->setRootViewController(root.get());
            EXPECT_EQ(tradewell->loadProductPageWithContentId_kind_productURL(byAddress ? "" : "1001", c.kind,
                                                                               byAddress ? OBURL::URLWithString(page).get() : nullptr),
                      c.shown);
            if (c.shown) EXPECT_TRUE(OBTestPump::runUntil([&] { return bool(root->presentedViewController()); }));
            else OBTestPump::runFor(0.3);
            EXPECT_EQ(bool(root->presentedViewController()), c.shown);
        }
    }
    VSDevice::currentDevice()->setAvailableItemKinds(OBValue());
}

TEST_F(SPUITradewellTest, OpenedItemsGoToTheItemPresenter) {
    auto item = SPUIItemDescription::initWithLookupDictionary(OBValue(OBDictionary{{"id", OBValue("1001")}, {"name", OBValue("The Reflowable Fixture")}}));
    ASSERT_TRUE(item);
    // The fixture sets no item presenter, so the first call must be refused.
    EXPECT_FALSE(tradewell->presentItem_host_source(item.get(), nullptr, nullptr)) << "no presenter";
    // Kept in a variable because the presenter is held weakly; a temporary would be gone before
    // the call and would only repeat the previous case.
    auto notPresenter = make<OBObject>();
    tradewell->setItemPresenter(notPresenter.get());
    EXPECT_FALSE(tradewell->presentItem_host_source(item.get(), nullptr, nullptr));
    auto presenter = make<TPresenter>();
    tradewell->setItemPresenter(presenter.get());
    EXPECT_TRUE(tradewell->presentItem_host_source(item.get(), nullptr, nullptr));
    EXPECT_EQ(presenter->presented, (std::vector<std::string>{"1001"}));
    // TearDown clears only the bag value provider, so the presenter is reset here.
    tradewell->setItemPresenter(nullptr);
}

// Uses no fixture: a preview around given content needs neither the store nor a window.
TEST(SPUIPreviewViewController, APreviewAroundContent) {
    EXPECT_FALSE(SPUIPreviewViewController::previewViewControllerWithContentViewController(nullptr));
    Ref<UXViewController> content = UXViewController::make();
    Ref<SPUIPreviewViewController> preview = SPUIPreviewViewController::previewViewControllerWithContentViewController(content.get());
    ASSERT_TRUE(preview);
    // Asking for the view comes before the hierarchy checks, which expect the content under the
    // preview both as a child controller and as a subview.
    preview->view()->setFrame({{0, 0}, {200, 300}});
    EXPECT_EQ(preview->contentViewController(), content.get());
    EXPECT_EQ(content->parentViewController(), preview.get());
    EXPECT_EQ(content->view()->superview(), preview->view());
    EXPECT_FALSE(preview->webView());
    // A file address is no product page, so no controller is made for it.
    EXPECT_FALSE(SPUIPreviewViewController::previewViewControllerWithProductURL(OBURL::URLWithString("file:///etc/passwd").get()));
}
