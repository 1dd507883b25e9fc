#pragma once
// Web views for tests: a toolkit web view of a size with a page loaded from markup.
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"
#include <gtest/gtest.h>
#include <string>

// The page's base is "xtbook://b/OPS/w.html"; the load is pumped to its end.
inline Ref<UXWebView> loadedTestWebView(GFSize size, const std::string& html) {
    Ref<UXWebView> view = UXWebView::makeWithFrame(GFRect{{0, 0}, size});
    view->loadHTMLString_baseURL(html, OBURL::URLWithString("xtbook://b/OPS/w.html"));
    EXPECT_TRUE(OBTestPump::runUntil([&] { return !view->isLoading() && view->browserView()->mainFrame()->DOMDocument(); }));
    return view;
}
