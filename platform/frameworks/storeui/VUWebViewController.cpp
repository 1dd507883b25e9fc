/*
 * Shows HTML pages in a web view made on the first load, and acts as that view's delegate. A load
 * records the page's address; the delegate calls then decide which requests go ahead, give each
 * new window its script interface and report the end of the load through the completion. The view
 * is swapped in setWebView alone, together with its delegate link and media observer, so the three
 * stay in step.
 */
#include "platform/frameworks/storeui/VUWebViewController.h"
#include "platform/frameworks/storeui/VUWebView.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUClientApplicationController.h"
#include "platform/frameworks/storeui/VUNotifications.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/view/WebViewMediaObserver.h"
#include "platform/web/bindings/WebViewScriptObject.h"
#include "platform/ui/UXScrollView.h"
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
// The web view is reference counted and may outlive the controller, so it must not go on pointing
// here.
VUWebViewController::~VUWebViewController() {
    if (_webView) _webView->setDelegate(nullptr);
}

void VUWebViewController::setWebView(Ref<UXWebView> webView) {
    // The old view may still be held elsewhere, so it is cut off first; otherwise its late
    // callbacks would be taken for those of the new view.
    if (_webView) _webView->setDelegate(nullptr);
    _webView = std::move(webView);
    if (_webView) _webView->setDelegate(this);
    _mediaObserver = nullptr;
    if (!_webView) return;
    // The block holds the view weakly, so observing does not keep it alive. The view is posted as
    // the notice's object, which lets listeners tell pages apart; media other than video elements
    // is ignored.
    _mediaObserver = WebViewMediaObserver::make(_webView->browserView(), [web = Weak<UXWebView>(_webView.get())](DOMElement* media) {
        if (Ref<UXWebView> view = web.lock(); view && media->localName() == "video")
            OBNotificationCenter::defaultCenter()->postNotificationName_object(VUVideoPreviewDidStartNotification, view.get());
    });
}

void VUWebViewController::loadPageData_MIMEType_baseURL(const OBData& data, const std::string& MIMEType, const Ref<OBURL>& baseURL) {
    if (!_webView) {
        setWebView(VUWebView::makeWithFrame(view()->bounds()));
        _webView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        view()->addSubview(_webView.get());
        // Properties set before the first load had no view to act on, so they are applied now.
        applyScriptProperties();
    }
    // Recorded before the load starts, because the request check compares against it.
    _pageURL = baseURL;
    _webView->loadData_MIMEType_textEncodingName_baseURL(data, MIMEType, "utf-8", baseURL);
}

bool VUWebViewController::webView_shouldStartLoadWithRequest_navigationType(UXWebView*, OBURLRequest* request, int32_t) {
    const OBURL* url = request ? request->URL().get() : nullptr;
    // A request passes as a web address or as the page's own address, which may be one that
    // VSWebURLWithString does not accept. A null request, or one without a URL, is refused.
    if ((url && VSWebURLWithString(url->absoluteString())) || (url && _pageURL && url->absoluteString() == _pageURL->absoluteString())) return true;
    storeLog()->error("refused a store page link to %s", url ? url->absoluteString() : std::string("nothing"));
    return false;
}

void VUWebViewController::webViewDidFinishLoad(UXWebView*) { finishLoad(true); }
void VUWebViewController::webView_didFailLoadWithError(UXWebView*, OBError*) { finishLoad(false); }

void VUWebViewController::webView_didClearWindowObject(UXWebView*, WebViewScriptObject* window) {
    Ref<VUClientApplicationController> client = VUClientApplicationController::sharedController();
    // Without a client controller the page still gets a plain interface. The previous window's
    // interface is replaced even when there is no window to attach the new one to.
    _scriptInterface = client ? client->newScriptInterface() : VUScriptInterface::make();
    if (!_scriptInterface || !window) return;
    _scriptInterface->setWindowScriptObject(window);
    window->setValue_forKey(OBValue(Ref<OBObject>(_scriptInterface)), std::string(VUScriptInterfaceWindowKey));
}

Ref<VUScriptProperties> VUWebViewController::copyScriptProperties() {
    return obSend<Ref<VUScriptProperties>>(this, OB_SEL("copyScriptProperties"));
}

void VUWebViewController::setScriptProperties(VUScriptProperties* properties) {
    obSend<void>(this, OB_SEL("setScriptProperties:"), properties);
}

void VUWebViewController::impl_setScriptProperties(VUScriptProperties* properties) {
    // The copy keeps later changes by the caller from reaching the page unapplied. Null goes back
    // to default properties, so _properties can be read without a null check.
    _properties = properties ? properties->copy() : VUScriptProperties::make();
    applyScriptProperties();
}

void VUWebViewController::applyScriptProperties() {
    if (!_webView) return;
    _webView->scroller()->setScrollEnabled(!_properties->isScrollingDisabled());
    // Having no colour leaves the view's present colour in place.
    if (UXColor* color = _properties->backgroundColor()) _webView->setBackgroundColor(Ref<UXColor>(color));
}

void VUWebViewController::finishLoad(bool success) {
    // The completion is taken out before it runs, so it is called once at most and may itself set
    // a new one for the next load without losing it.
    if (auto completion = std::exchange(_completion, nullptr)) completion(success);
}

void VUWebViewController::invalidateWebView() {
    static const OBSel sel = obSel("invalidateWebView");
    obSend<void>(this, sel);
}

void VUWebViewController::impl_invalidateWebView() {
    // This has to come before setWebView drops the pointer. A later load finds no view and makes a
    // fresh one.
    if (_webView) _webView->removeFromSuperview();
    setWebView(nullptr);
}

void VUWebViewController::obRegister(OBRegistry& r) {
    r.def<VUWebViewController, VUViewController>("VUWebViewController")
        .adopts("UXWebViewDelegate")
        .exposed("webView:shouldStartLoadWithRequest:navigationType:", &VUWebViewController::webView_shouldStartLoadWithRequest_navigationType)
        .exposed("webViewDidFinishLoad:", &VUWebViewController::webViewDidFinishLoad)
        .exposed("webView:didFailLoadWithError:", &VUWebViewController::webView_didFailLoadWithError)
        .exposed("webView:didClearWindowObject:", &VUWebViewController::webView_didClearWindowObject)
        .dispatched("copyScriptProperties", &VUWebViewController::impl_copyScriptProperties)
        .dispatched("setScriptProperties:", &VUWebViewController::impl_setScriptProperties)
        .exposed("webView", &VUWebViewController::webView)
        .dispatched("invalidateWebView", &VUWebViewController::impl_invalidateWebView);
}
