/*
 * Shows a web page or a single page element in a web view. Both factories only store the resource;
 * the first request for the content view creates the web view and starts the load that fits the
 * resource's type. Later requests return the same view.
 */
#include "app/reader/shell/book/FLWebContentPreviewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/net/OBURLRequest.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/view/WebPreferences.h"
#include "platform/web/view/WebView.h"

OB_REGISTERS(FLWebContentPreviewController);

Ref<FLWebContentPreviewController> FLWebContentPreviewController::makeWithURL(OBURL* url, FLLocation* location) {
    if (!url) return nullptr;
    Ref<FLWebContentPreviewController> preview = makeController<FLWebContentPreviewController>();
    preview->setResource(OBValue(Ref<OBURL>(url)), location);
    return preview;
}

Ref<FLWebContentPreviewController> FLWebContentPreviewController::makeWithElement(DOMElement* element, FLLocation* location) {
    if (!element) return nullptr;
    Ref<FLWebContentPreviewController> preview = makeController<FLWebContentPreviewController>();
    // The stored value holds the element, whose markup is read only when the content view is first
    // made.
    preview->setResource(OBValue(Ref<OBObject>(element)), location);
    return preview;
}

UXView* FLWebContentPreviewController::impl_contentView() {
    if (!_webView) {
        // Asking for the view before it is loaded would load it, and loading asks for this content
        // view again. An empty frame avoids that loop; the base sets the real frame when its view
        // loads.
        _webView = UXWebView::makeWithFrame(isViewLoaded() ? view()->bounds() : GFRectZero);
        if (OBURL* address = url()) _webView->loadRequest(OBURLRequest::requestWithURL(Ref<OBURL>(address)));
        if (Ref<DOMElement> element = obCast<DOMElement>(resource().object())) {
            Ref<WebPreferences> preferences = WebPreferences::make();
            // Set before the markup is loaded, so that its scripts are off from the start. A page
            // loaded by URL does not come through here.
            preferences->setJavaScriptEnabled(false);
            _webView->browserView()->setPreferences(preferences);
            // The document's address becomes the base URL, so relative image and style addresses
            // in the markup still resolve.
            DOMDocument* document = element->ownerDocument();
            _webView->loadHTMLString_baseURL("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + element->outerHTML() +
                                                 "</body></html>",
                                             document ? document->URL() : nullptr);
        }
    }
    return _webView.get();
}

void FLWebContentPreviewController::obRegister(OBRegistry& r) {
    r.def<FLWebContentPreviewController, FLPreviewController>("FLWebContentPreviewController")
        .dispatched("contentView", &FLWebContentPreviewController::impl_contentView);
}
