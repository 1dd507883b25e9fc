// The store-page preview against the loopback store program: the bag's product page of
// the product loads in the controller's web view.
#include "platform/frameworks/shopface/SPUIPreviewViewController.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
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
        // The store program of tools/ (built before these tests), asked over loopback HTTP.
        store = std::make_unique<OBTestProcess>(std::vector<std::string>{std::string(VYN_BINARY_DIR) + "/bin/store-fixture"});
        std::string line = store->readLine();
        ASSERT_EQ(line.rfind("store-fixture: http://127.0.0.1:", 0), 0u) << line;
        base = line.substr(std::string("store-fixture: ").size());
        daemon = VSScriptedDaemon::makeServingMessages({25, 49});
        ASSERT_TRUE(daemon);
        daemon->answer(25, {{"0", OBDictionary{{"product-page", OBValue(base + "/store/product-page")}}}});
        bag = VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get());
        bag->invalidate();
    }
    void TearDown() override { daemon->stop(); }

    OBTemporaryDeviceRoot root;
    std::unique_ptr<OBTestProcess> store;
    std::string base;
    Ref<VSScriptedDaemon> daemon;
    Ref<VSURLBag> bag;
};

}  // namespace

TEST_F(SPUIPreviewViewControllerTest, ShowsTheProductPageOfTheStoreIdentifier) {
    Ref<SPUIPreviewViewController> preview = SPUIPreviewViewController::previewViewControllerWithStoreID_URLBag("1001", bag);
    ASSERT_TRUE(preview);
    preview->view()->setFrame({{0, 0}, {320, 480}});
    preview->loadViewIfNeeded();
    ASSERT_TRUE(preview->webView());
    EXPECT_EQ(preview->webView()->frame().size.width, 320);
    auto title = [&]() -> std::string {
        WebFrame* frame = preview->webView()->browserView()->mainFrame();
        DOMDocument* doc = frame ? frame->DOMDocument() : nullptr;
        DOMElement* h1 = doc ? doc->getElementById("title") : nullptr;
        return h1 ? h1->textContent() : std::string();
    };
    ASSERT_TRUE(OBTestPump::runUntil([&] { return title() == "The Reflowable Fixture"; }));
    EXPECT_EQ(preview->productPageURL()->absoluteString(), base + "/store/product-page?id=1001");
}

TEST_F(SPUIPreviewViewControllerTest, OnlyAStoreIdentifierHasAPreview) {
    for (const char* id : {"", "0", "12a", "../1", "1001&x=1"})
        EXPECT_FALSE(SPUIPreviewViewController::previewViewControllerWithStoreID_URLBag(id, bag)) << id;
}
