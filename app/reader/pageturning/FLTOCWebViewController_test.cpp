#include "FLTOCWebViewController.h"

#include "FLTOCTesting.h"

#include <gtest/gtest.h>

namespace {

using TOCWebViewControllerTest = toctest::DirectoryFixture<FLTOCWebViewController>;

TEST_F(TOCWebViewControllerTest, EntriesReachThePageAsDataSoMarkupAndQuotesInATitleShowAsText) {
    const std::vector<Ref<FLNavigationInfo>> chapters = book->navigationInfos();
    ASSERT_GE(chapters.size(), 2u);
    const std::string hostile = "<b>\"Bold\"</b> & 'quoted' <img src=x>";
    chapters[0]->setName(hostile);
    show(FLTOCViewController::TypeContents);
    list->view()->setFrame({{0, 0}, {600, 800}});
    list->view()->layoutIfNeeded();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return list->contentSize().width > 0; }, 20)) << "the page laid its entries out";
    UXWebView* page = list->webView();
    EXPECT_EQ(page->stringByEvaluatingJavaScriptFromString("document.getElementById('li0').getElementsByTagName('a')[0].textContent"),
              hostile);
    EXPECT_EQ(page->stringByEvaluatingJavaScriptFromString("document.getElementsByTagName('b').length"), "0");
    EXPECT_EQ(page->stringByEvaluatingJavaScriptFromString("document.getElementsByTagName('img').length"), "0");
    EXPECT_EQ(page->stringByEvaluatingJavaScriptFromString("document.getElementsByTagName('li').length"),
              std::to_string(chapters.size()));
    EXPECT_EQ(page->stringByEvaluatingJavaScriptFromString("document.getElementById('li1').getElementsByTagName('a')[0].getAttribute('href')"),
              "row-1");
    // The markup itself holds no entry.
    EXPECT_EQ(list->htmlMarkup().find("Bold"), std::string::npos);
}

}  // namespace
