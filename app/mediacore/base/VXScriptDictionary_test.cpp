#include "app/mediacore/base/VXScriptDictionary.h"

#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/web/bindings/WebViewScriptObject.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"
#include <gtest/gtest.h>

TEST(VXScriptDictionary, PagesReadEveryKeyAndCannotWrite) {
    Ref<UXWebView> view = UXWebView::makeWithFrame(GFRect{{0, 0}, {100, 100}});
    view->loadHTMLString_baseURL("<p>x</p>", OBURL::URLWithString("https://store.example/page"));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !view->isLoading() && view->browserView()->mainFrame()->DOMDocument(); }));
    Ref<VXScriptDictionary> results = VXScriptDictionary::makeWithDictionary(OBDictionary{{"title", "A Book"}, {"count", 3}});
    view->browserView()->mainFrame()->windowObject()->setValue_forKey(OBValue(results), "results");
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("results.title + ' ' + results.count + ' ' + typeof results.missing"),
              "A Book 3 undefined");
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("try { results.title = 'x'; 'written' } catch (e) { e.message }"),
              "title is readonly");
    EXPECT_EQ(results->valueForKey("title").string(), "A Book");
    EXPECT_EQ(results->attributeKeys(), (OBArray{OBValue("title"), OBValue("count")}));
    EXPECT_FALSE(VXScriptDictionary::isKeyExcludedFromWebScript("anything"));
    EXPECT_TRUE(VXScriptDictionary::make()->dictionary().empty());
    EXPECT_NE(results->description().find(" Dictionary:"), std::string::npos);
}
