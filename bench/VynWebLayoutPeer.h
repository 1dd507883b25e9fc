#pragma once
// The peer of the reader's page benchmarks: what vyn-web layout does with a chapter's bytes, one web
// view of the page, gap and user sheet given, with real fonts; and a pump for the main run loop.

#include "platform/core/OBData.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebFrameLoadDelegate.h"
#include "platform/web/view/WebView.h"

#include <functional>
#include <string>

inline void vynPumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1000000 && !done(); ++i)
        OBRunLoop::mainRunLoop()->runMode_beforeDate(OBDefaultRunLoopMode, OBClock::shared().date().dateByAddingTimeInterval(0.001));
}

class VynLoadWatcher : public OBObject, public WebFrameLoadDelegate {
public:
    bool done = false;
    void webView_didFinishLoadForFrame(WebView*, WebFrame*) override { done = true; }
    void webView_didFailLoadWithError_forFrame(WebView*, OBError*, WebFrame*) override { done = true; }
    static Ref<VynLoadWatcher> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<VynLoadWatcher, OBObject>("VynBenchLoadWatcher")
                .adopts("WebFrameLoadDelegate")
                .exposed("webView:didFinishLoadForFrame:", &VynLoadWatcher::webView_didFinishLoadForFrame)
                .exposed("webView:didFailLoadWithError:forFrame:", &VynLoadWatcher::webView_didFailLoadWithError_forFrame);
            return true;
        }();
        (void)once;
        return adopt(new VynLoadWatcher());
    }
};

// Lays the bytes out in pages as vyn-web layout does and answers the page count.
inline int64_t vynWebLayoutPages(const OBData& bytes, const std::string& sheet, GFSize page, double gap) {
    Ref<WebView> view = WebView::make();
    view->setViewSize(page);
    view->setPagination({1, page.width, gap, false, 0});
    view->setUsesTestMetrics(false);
    view->setUserStyleSheet(sheet);
    Ref<VynLoadWatcher> watcher = VynLoadWatcher::make();
    view->setFrameLoadDelegate(watcher.get());
    view->mainFrame()->loadData_MIMEType_textEncodingName_baseURL(bytes, "application/xhtml+xml", "",
                                                                  OBURL::fileURLWithPath("/chapter.xhtml"));
    vynPumpUntil([&] { return watcher->done; });
    return int64_t(view->pageCount());
}
