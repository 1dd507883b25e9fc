#pragma once
// What a web view tells of each resource a frame loads, and asks of each
// request before it goes: on the web thread, the delegate answers the request
// to send (the same, a rewritten one) or none, which drops it; a dropped
// request ends as a failed resource (-999), so the count of loads in flight
// always comes back to 0.
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/net/OBURLRequest.h"

class OBError;
class OBURLRequest;
class OBURLResponse;
class WebDataSource;
class WebView;

class WebResourceLoadDelegate {
public:
    virtual ~WebResourceLoadDelegate() = default;
    virtual OBValue webView_identifierForInitialRequest_fromDataSource(WebView*, OBURLRequest*, WebDataSource*) { return {}; }
    virtual Ref<OBURLRequest> webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(
        WebView*, const OBValue& identifier, OBURLRequest* request, OBURLResponse* redirectResponse, WebDataSource*);
    virtual void webView_resource_didFinishLoadingFromDataSource(WebView*, const OBValue&, WebDataSource*) {}
    virtual void webView_resource_didFailLoadingWithError_fromDataSource(WebView*, const OBValue&, OBError*, WebDataSource*) {}
};
