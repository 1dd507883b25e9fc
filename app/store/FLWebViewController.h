#pragma once
// The store's web page controller. An upsell page (the store page after a
// book's last page) does not scroll and takes the background of the store page
// that holds it. The page pauses while the library is on screen: the web
// view's browser view is asked "setPaused:withEvents:" by name, and a web view
// made meanwhile is paused before its page's script runs.

#include "platform/frameworks/storeui/VUWebViewController.h"

class OBRegistry;

class FLWebViewController : public VUWebViewController {
public:
    static Ref<FLWebViewController> make() { return makeController<FLWebViewController>(); }

    bool isUpsellPage() const noexcept { return _upsellPage; }
    void setUpsellPage(bool upsell) { _upsellPage = upsell; }
    bool isPaused() const noexcept { return _paused; }
    // Only a change reaches the browser view.
    void setPaused(bool paused);
    void webView_didClearWindowObject(UXWebView* view, WebViewScriptObject* window) override;

    static void obRegister(OBRegistry&);

protected:
    FLWebViewController() = default;
    friend class UXViewController;

private:
    Ref<VUScriptProperties> impl_copyScriptProperties();
    void pauseBrowserView(UXWebView* view) const;

    bool _upsellPage = false;
    bool _paused = false;
};
