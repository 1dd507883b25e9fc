// The store's web page pauses through its web view: while paused the page's
// timers wait, and resumed they go on; a page loaded while paused waits too.
#include "FLWebViewController.h"

#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXTesting.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebView.h"

#include <gtest/gtest.h>

namespace {

class StoreWebPageTest : public UXToolkitTest {};

TEST_F(StoreWebPageTest, APausedPagesTimersWaitUntilItResumes) {
    OBManualClockScope clock(1000);
    Ref<FLWebViewController> page = FLWebViewController::make();
    bool loaded = false;
    page->setLoadCompletion([&](bool success) { loaded = success; });
    page->loadPageData_MIMEType_baseURL(OBData::fromString("<p>Offers</p><script>var ticks = 0;"
                                                           "setInterval(function () { ticks++; }, 100);</script>"),
                                        "text/html", OBURL::URLWithString("http://127.0.0.1/page"));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return loaded; }));
    auto ticks = [&] { return page->webView()->stringByEvaluatingJavaScriptFromString("ticks"); };
    OBTestPump::runFor(0.25);
    EXPECT_EQ(ticks(), "2");

    page->setPaused(true);
    EXPECT_TRUE(page->webView()->browserView()->isPaused());
    EXPECT_TRUE(page->webView()->browserView()->isPausingEvents());
    OBTestPump::runFor(1);
    EXPECT_EQ(ticks(), "2") << "the library shows: the page waits";

    page->setPaused(false);
    EXPECT_FALSE(page->webView()->browserView()->isPaused());
    OBTestPump::runFor(0.06);
    EXPECT_EQ(ticks(), "3") << "50 ms were left at the pause";
    OBTestPump::runFor(0.1);
    EXPECT_EQ(ticks(), "4");

    // A page that loads while paused (its web view made anew) waits from its first script on.
    page->setPaused(true);
    page->invalidateWebView();
    loaded = false;
    page->setLoadCompletion([&](bool success) { loaded = success; });
    page->loadPageData_MIMEType_baseURL(OBData::fromString("<script>var ticks = 0; setInterval(function () { ticks++; }, 100);</script>"),
                                        "text/html", OBURL::URLWithString("http://127.0.0.1/next"));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return loaded; }));
    OBTestPump::runFor(1);
    EXPECT_EQ(ticks(), "0");
    page->setPaused(false);
    OBTestPump::runFor(0.15);
    EXPECT_EQ(ticks(), "1");
}

}  // namespace
