/*
 * Gives a test a loaded document in two steps: wrap a body and optional style in an XHTML shell,
 * then load it into a new view and pump until the DOM exists. Fixture text read from disk can be
 * loaded the same way. Failed expectations are recorded without ending the test, so the helpers
 * still return a value afterwards.
 */
#pragma once
// Book pages for the web utilities' tests: a toolkit web view of a size showing
// an XHTML chapter, laid out with the test font.
#include "platform/core/OBData.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"
#include <gtest/gtest.h>
#include <string>

inline std::string xhtmlChapter(const std::string& body, const std::string& style = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title>" +
           (style.empty() ? std::string() : "<style>" + style + "</style>") + "</head><body>" + body + "</body></html>";
}

inline Ref<UXWebView> webViewShowing(const std::string& xhtml, GFSize size = {320, 480}) {
    Ref<UXWebView> view = UXWebView::makeWithFrame(GFRect{{0, 0}, size});
    view->loadData_MIMEType_textEncodingName_baseURL(OBData::fromString(xhtml), "application/xhtml+xml", "utf-8",
                                                     OBURL::URLWithString("folians://BOOK/OPS/ch1.xhtml"));
    // Loading finishes while the pump runs, so both conditions are awaited: the load has ended and
    // the main frame has a document.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return !view->isLoading() && view->browserView()->mainFrame()->DOMDocument(); }));
    return view;
}

// Follows the browser view and its main frame without null checks, so pass a view that has
// finished loading.
inline DOMDocument* documentOf(UXWebView* view) { return view->browserView()->mainFrame()->DOMDocument(); }

inline std::string fixtureChapter(const std::string& relative) {
    auto data = OBData::dataWithContentsOfFile(std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/" + relative);
    EXPECT_TRUE(data.has_value()) << relative;
    return data ? std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) : std::string();
}
