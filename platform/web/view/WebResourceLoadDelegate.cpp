/*
 * Gives the default answer for a request about to go out: the same request, so that it is sent
 * unchanged and not dropped.
 */
#include "platform/web/view/WebResourceLoadDelegate.h"
#include "platform/net/OBURLRequest.h"

Ref<OBURLRequest> WebResourceLoadDelegate::webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(
    WebView*, const OBValue&, OBURLRequest* request, OBURLResponse*, WebDataSource*) {
    return Ref<OBURLRequest>(request);
}
