#pragma once
// What a UXWebView tells its delegate; every message optional, asked of the runtime first.
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/net/OBURLRequest.h"
#include "platform/ui/UXViewController.h"

class OBError;
class OBURLRequest;
class OBURLResponse;
class UXWebView;
class OBURL;
class WebDataSource;
class WebFrame;
class WebView;
class WebViewScriptObject;

class UXWebViewDelegate {
public:
    virtual ~UXWebViewDelegate() = default;
    // Navigation types 0–5 as the web view's policy gives them; false stops the navigation.
    virtual bool webView_shouldStartLoadWithRequest_navigationType(UXWebView*, OBURLRequest*, int32_t) { return true; }
    virtual void webViewDidStartLoad(UXWebView*) {}
    virtual void webViewDidFinishLoad(UXWebView*) {}
    virtual void webView_didFailLoadWithError(UXWebView*, OBError*) {}
    // The main frame's new window object, before the page's own script runs: where native objects go.
    virtual void webView_didClearWindowObject(UXWebView*, WebViewScriptObject*) {}
    // A frame's new document has a fresh window object, before any of its scripts run: the
    // place to give the page the app's own script objects.
    virtual void webView_didClearWindowObject_forFrame(UXWebView*, WebViewScriptObject*, WebFrame*) {}
    // Link previews, with the view's link previews allowed: a controller showing the address, or none
    // for no preview; then the preview pressed through.
    virtual Ref<UXViewController> uiWebView_previewViewControllerForURL(UXWebView*, OBURL*) { return nullptr; }
    virtual void uiWebView_commitPreview(UXWebView*, UXViewController*) {}
    // On the web thread, for every resource: the request to send, or none to drop it.
    virtual Ref<OBURLRequest> webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(
        WebView*, const OBValue&, OBURLRequest* request, OBURLResponse*, WebDataSource*) {
        return Ref<OBURLRequest>(request);
    }
};
