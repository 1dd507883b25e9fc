// The store-page preview against the loopback store program: the bag's product page of
// the product loads in the controller's web view.
#include "platform/frameworks/shopface/SPUIPreviewViewController.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"

#include <gtest/gtest.h>

namespace {

class SPUIPreviewViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store.isRunning()) << store.firstLine();
        base = store.base();
        bag = store.bag();
    }

    // Declared before the store so that it exists before the store program starts and outlasts it.
    OBTemporaryDeviceRoot root;
    // The store program of tools/ (built before these tests), asked over loopback HTTP.
    VSTestStoreBag store{std::string(VYN_BINARY_DIR) + "/bin/store-fixture", OBDictionary{{"product-page", OBValue("/store/product-page")}}};
    std::string base;
    Ref<VSURLBag> bag;
};

}  // namespace

TEST_F(SPUIPreviewViewControllerTest, ShowsTheProductPageOfTheStoreIdentifier) {
    Ref<SPUIPreviewViewController> preview = SPUIPreviewViewController::previewViewControllerWithStoreID_URLBag("1001", bag);
    ASSERT_TRUE(preview);
    preview->view()->setFrame({{0, 0}, {320, 480}});
    preview->loadViewIfNeeded();
    ASSERT_TRUE(preview->webView());
    // The web view has to end up as wide as the preview, whatever bounds it was made with.
    EXPECT_EQ(preview->webView()->frame().size.width, 320);
    // The frame, document or element can be missing until the page is in; a gap reads as an empty
    // title, so the wait below goes on.
    auto title = [&]() -> std::string {
        WebFrame* frame = preview->webView()->browserView()->mainFrame();
        DOMDocument* doc = frame ? frame->DOMDocument() : nullptr;
        DOMElement* h1 = doc ? doc->getElementById("title") : nullptr;
        return h1 ? h1->textContent() : std::string();
    };
    // The page needs the bag's answer, a hop to the main queue and its own load, hence the
    // polling.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return title() == "The Reflowable Fixture"; }));
    // The bag's address has no query yet, so the identifier is joined with a question mark.
    EXPECT_EQ(preview->productPageURL()->absoluteString(), base + "/store/product-page?id=1001");
}

TEST_F(SPUIPreviewViewControllerTest, OnlyAStoreIdentifierHasAPreview) {
    // The bag is valid, so each null comes from the identifier check: empty, all zeros, a letter,
    // a path, and digits followed by an extra query parameter.
    for (const char* id : {"", "0", "12a", "../1", "1001&x=1"})
        EXPECT_FALSE(SPUIPreviewViewController::previewViewControllerWithStoreID_URLBag(id, bag)) << id;
}
