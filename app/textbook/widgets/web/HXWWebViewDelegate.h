#pragma once
// What a widget's web view tells whoever runs its page (the web rep). Every
// message is optional: the view asks the runtime before each one.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"
#include "platform/net/OBURLRequest.h"

class HXWWebView;
class OBError;
class OBURL;
class OBURLResponse;
class UXEvent;
class UXView;
class WebDataSource;

inline constexpr const char* HXWWebViewDelegateProtocol = "HXWWebViewDelegate";

// The engine's navigation types.
enum HXWWebNavigationType : int64_t {
    HXWWebNavigationTypeLinkClicked = 0,
    HXWWebNavigationTypeFormSubmitted = 1,
    HXWWebNavigationTypeBackForward = 2,
    HXWWebNavigationTypeReload = 3,
    HXWWebNavigationTypeFormResubmitted = 4,
    HXWWebNavigationTypeOther = 5,
};

class HXWWebViewDelegate {
public:
    virtual ~HXWWebViewDelegate() = default;
    // "webView:shouldStartLoadWithURL:navigationType:"
    virtual bool webView_shouldStartLoadWithURL_navigationType(HXWWebView*, OBURL*, int64_t) { return true; }
    virtual void webViewDidFinishLoad(HXWWebView*) {}                       // "webViewDidFinishLoad:"
    // "webViewDidClearWindowObject:": the page's new window, before its own scripts run.
    virtual void webViewDidClearWindowObject(HXWWebView*) {}
    virtual void webView_didFailLoadWithError(HXWWebView*, OBError*) {}     // "webView:didFailLoadWithError:"
    // "webThreadWebView:resource:willSendRequest:redirectResponse:fromDataSource:": the request to send, none to cancel.
    virtual Ref<OBURLRequest> webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(
        HXWWebView*, const OBValue&, OBURLRequest* request, OBURLResponse*, WebDataSource*) {
        return Ref<OBURLRequest>(request);
    }
    virtual bool webView_handleURL(HXWWebView*, OBURL*) { return false; }  // "webView:handleURL:", the app's own scheme
    // "webView:shouldAcceptHitAtPoint:onView:withEvent:"
    virtual bool webView_shouldAcceptHitAtPoint_onView_withEvent(HXWWebView*, GFPoint, UXView*, UXEvent*) { return true; }
};
