#include "platform/frameworks/storeui/VUWebViewController.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "platform/net/OBURLRequest.h"
#include "platform/web/view/UXWebView.h"

OB_REGISTERS(VUWebViewController);

namespace {
const Ref<OBLog>& storeLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("storeui", "pages");
    return log;
}
}  // namespace

VUWebViewController::VUWebViewController() = default;
VUWebViewController::~VUWebViewController() {
    if (_webView) _webView->setDelegate(nullptr);
}

void VUWebViewController::setWebView(Ref<UXWebView> webView) {
    if (_webView) _webView->setDelegate(nullptr);
    _webView = std::move(webView);
    if (_webView) _webView->setDelegate(this);
}

void VUWebViewController::loadPageData_MIMEType_baseURL(const OBData& data, const std::string& MIMEType, const Ref<OBURL>& baseURL) {
    if (!_webView) {
        setWebView(UXWebView::makeWithFrame(view()->bounds()));
        _webView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        view()->addSubview(_webView.get());
    }
    _pageURL = baseURL;
    _webView->loadData_MIMEType_textEncodingName_baseURL(data, MIMEType, "utf-8", baseURL);
}

bool VUWebViewController::webView_shouldStartLoadWithRequest_navigationType(UXWebView*, OBURLRequest* request, int32_t) {
    const OBURL* url = request ? request->URL().get() : nullptr;
    if ((url && VSWebURLWithString(url->absoluteString())) || (url && _pageURL && url->absoluteString() == _pageURL->absoluteString())) return true;
    storeLog()->error("refused a store page link to %s", url ? url->absoluteString() : std::string("nothing"));
    return false;
}

void VUWebViewController::webViewDidFinishLoad(UXWebView*) { finishLoad(true); }
void VUWebViewController::webView_didFailLoadWithError(UXWebView*, OBError*) { finishLoad(false); }

void VUWebViewController::finishLoad(bool success) {
    if (auto completion = std::exchange(_completion, nullptr)) completion(success);
}

void VUWebViewController::invalidateWebView() {
    static const OBSel sel = obSel("invalidateWebView");
    obSend<void>(this, sel);
}

void VUWebViewController::impl_invalidateWebView() {
    if (_webView) _webView->removeFromSuperview();
    setWebView(nullptr);
}

void VUWebViewController::obRegister(OBRegistry& r) {
    r.def<VUWebViewController, VUViewController>("VUWebViewController")
        .adopts("UXWebViewDelegate")
        .exposed("webView:shouldStartLoadWithRequest:navigationType:", &VUWebViewController::webView_shouldStartLoadWithRequest_navigationType)
        .exposed("webViewDidFinishLoad:", &VUWebViewController::webViewDidFinishLoad)
        .exposed("webView:didFailLoadWithError:", &VUWebViewController::webView_didFailLoadWithError)
        .exposed("webView", &VUWebViewController::webView)
        .dispatched("invalidateWebView", &VUWebViewController::impl_invalidateWebView);
}
