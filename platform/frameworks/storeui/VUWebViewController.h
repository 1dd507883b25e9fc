#pragma once
// A store page of HTML, shown in a web view. Links are followed only to web
// addresses; anything else is refused and logged. Each new window of the page
// gets the shared client controller's script interface under "melodex" before
// the page's script runs. Tells its parent store page when the page has
// finished loading or failed.

#include "platform/core/OBData.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/storeui/VUScriptInterface.h"
#include "platform/frameworks/storeui/VUScriptProperties.h"
#include "platform/frameworks/storeui/VUViewController.h"
#include "platform/web/view/UXWebViewDelegate.h"

#include <functional>

class OBRegistry;
class UXWebView;
class WebViewMediaObserver;

class VUWebViewController : public VUViewController, public UXWebViewDelegate {
public:
    static Ref<VUWebViewController> make() { return makeController<VUWebViewController>(); }

    // Loads the page's body (made with the view when needed).
    void loadPageData_MIMEType_baseURL(const OBData& data, const std::string& MIMEType, const Ref<OBURL>& baseURL);
    UXWebView* webView() const noexcept { return _webView.get(); }
    // Dispatched: drops the web view (an overlay that closed).
    void invalidateWebView();
    // Dispatched: a copy of how the page presents itself; taking one back applies it (scrolling, colour).
    Ref<VUScriptProperties> copyScriptProperties();
    void setScriptProperties(VUScriptProperties* properties);
    // The page's script interface ("melodex"), made for each new window.
    VUScriptInterface* scriptInterface() const noexcept { return _scriptInterface.get(); }
    // Called once per load with whether it succeeded.
    void setLoadCompletion(std::function<void(bool)> completion) { _completion = std::move(completion); }

    bool webView_shouldStartLoadWithRequest_navigationType(UXWebView*, OBURLRequest* request, int32_t type) override;
    void webViewDidFinishLoad(UXWebView*) override;
    void webView_didFailLoadWithError(UXWebView*, OBError*) override;
    void webView_didClearWindowObject(UXWebView*, WebViewScriptObject* window) override;

    static void obRegister(OBRegistry&);

protected:
    VUWebViewController();
    ~VUWebViewController() override;
    friend class UXViewController;
    void setWebView(Ref<UXWebView> webView);

private:
    void impl_invalidateWebView();
    Ref<VUScriptProperties> impl_copyScriptProperties() { return _properties->copy(); }
    void impl_setScriptProperties(VUScriptProperties* properties);
    void applyScriptProperties();
    void finishLoad(bool success);
    Ref<UXWebView> _webView;
    Ref<WebViewMediaObserver> _mediaObserver;  // the page's videos are the store's video previews
    Ref<OBURL> _pageURL;
    std::function<void(bool)> _completion;
    Ref<VUScriptProperties> _properties = VUScriptProperties::make();
    Ref<VUScriptInterface> _scriptInterface;
};
