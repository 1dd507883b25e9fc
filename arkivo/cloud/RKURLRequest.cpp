/*
 * Holds a service request as plain fields and turns it into a platform request on demand. The
 * factories build on one another, and URLRequest() makes a new object at each call from the
 * method, URL, headers and body held at that moment.
 */
#include "RKURLRequest.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rekeep/RKDeviceInfo.h"
#include "platform/net/OBMutableURLRequest.h"

OB_REGISTERS(RKURLRequest);

namespace {

constexpr double RequestTimeout = 30;

}  // namespace

std::string RKServiceUserAgent() {
    return obStringWithFormat("%@/%@ (%@; %@)", "Rekeep", RKProductVersion(), RKBuildVersion(), RKProductType());
}

Ref<RKURLRequest> RKURLRequest::request() { return adopt(new RKURLRequest()); }

Ref<RKURLRequest> RKURLRequest::requestWithURL(Ref<OBURL> URL) {
    Ref<RKURLRequest> request = RKURLRequest::request();
    request->_URL = std::move(URL);
    return request;
}

Ref<RKURLRequest> RKURLRequest::requestWithMethod_URL(std::string method, Ref<OBURL> URL) {
    Ref<RKURLRequest> request = requestWithURL(std::move(URL));
    request->_method = std::move(method);
    return request;
}

Ref<OBMutableURLRequest> RKURLRequest::URLRequest() const {
    // Skips the local cache, so a stored reply is not used in place of the service's own.
    Ref<OBMutableURLRequest> request = OBMutableURLRequest::requestWithURL_cachePolicy_timeoutInterval(
        _URL, OBURLRequestReloadIgnoringLocalCacheData, RequestTimeout);
    request->setHTTPBody(_data);
    request->setHTTPMethod(_method);
    request->setHTTPShouldUsePipelining(true);
    // Written first, so the Authorization and User-Agent set below replace a caller's header of
    // the same name.
    for (const auto& [name, value] : _headers) request->setValue_forHTTPHeaderField(value.stringValue(), name);
    if (RKIsInternalInstall() && _URL) {
        std::optional<std::string> user = _URL->user(), password = _URL->password();
        // Both parts must be present. User "a" with password "b" gives the pair "a:b" and the
        // header "Basic YTpi".
        if (user && password) {
            std::string pair = obStringWithFormat("%@:%@", *user, *password);
            request->setValue_forHTTPHeaderField("Basic " + OBData::fromString(pair).base64EncodedString(),
                                                 "Authorization");
        }
    }
    request->setValue_forHTTPHeaderField(RKServiceUserAgent(), "User-Agent");
    return request;
}

void RKURLRequest::obRegister(OBRegistry& r) { r.def<RKURLRequest, OBObject>("RKURLRequest"); }
