/*
 * Holds a web page's paused state and fits an upsell page to the store page around it. setPaused
 * records the state and sends it on at once; webView_didClearWindowObject sends it again when the
 * window object is cleared.
 */
#include "FLWebViewController.h"

#include "FLStorePageViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebView.h"

OB_REGISTERS(FLWebViewController);

// Does nothing without a view, a browser view or an answer to the selector. The state stays in
// _paused, so a later call can still deliver it.
void FLWebViewController::pauseBrowserView(UXWebView* view) const {
    static const OBSel sel = obSel("setPaused:withEvents:");
    OBObject* browser = view ? view->browserView() : nullptr;
    if (browser && obRespondsToSelector(browser, sel)) obSendBoxed(browser, sel, OBArray{OBValue(_paused), OBValue(true)});
}

void FLWebViewController::setPaused(bool paused) {
    if (paused == _paused) return;
    _paused = paused;
    pauseBrowserView(webView());
}

void FLWebViewController::webView_didClearWindowObject(UXWebView* view, WebViewScriptObject* window) {
    VUWebViewController::webView_didClearWindowObject(view, window);
    // Runs after the superclass's handling, and only for a pause, so an unpaused page gets no
    // extra message.
    if (_paused) pauseBrowserView(view);
}

Ref<VUScriptProperties> FLWebViewController::impl_copyScriptProperties() {
    Ref<VUScriptProperties> properties =
        obSendSuper<Ref<VUScriptProperties>>(this, obClassOf<VUWebViewController>(), OB_SEL("copyScriptProperties"));
    // Ordinary pages keep the superclass's properties unchanged.
    if (!_upsellPage || !properties) return properties;
    properties->setScrollingDisabled(true);
    // Climbs to the nearest store page and stops there; if there is none, the background colour is
    // left alone.
    for (UXViewController* ancestor = parentViewController(); ancestor; ancestor = ancestor->parentViewController())
        if (dynamic_cast<FLStorePageViewController*>(ancestor)) {
            properties->setBackgroundColor(ancestor->view()->backgroundColor().get());
            break;
        }
    return properties;
}

void FLWebViewController::obRegister(OBRegistry& r) {
    r.def<FLWebViewController, VUWebViewController>("FLWebViewController")
        .ivar("upsellPage", &FLWebViewController::_upsellPage)
        .ivar("paused", &FLWebViewController::_paused)
        .exposed("isUpsellPage", &FLWebViewController::isUpsellPage)
        .exposed("setUpsellPage:", &FLWebViewController::setUpsellPage)
        .exposed("isPaused", &FLWebViewController::isPaused)
        .exposed("setPaused:", &FLWebViewController::setPaused)
        .dispatched("copyScriptProperties", &FLWebViewController::impl_copyScriptProperties);
}
