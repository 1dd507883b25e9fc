/*
 * Makes mutable requests and turns them back into plain ones. Both conversions fill a new, empty
 * object through assignFrom(): requestWithRequest() from any request, impl_copy() from this one.
 * The registration at the end lists a part of the setters under their selector names.
 */
#include "platform/net/OBMutableURLRequest.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS(OBMutableURLRequest);

Ref<OBMutableURLRequest> OBMutableURLRequest::requestWithURL(const Ref<OBURL>& url) {
    return adopt(new OBMutableURLRequest(url));
}

Ref<OBMutableURLRequest> OBMutableURLRequest::requestWithURL_cachePolicy_timeoutInterval(const Ref<OBURL>& url,
                                                                                         OBURLRequestCachePolicy cachePolicy,
                                                                                         double timeoutInterval) {
    auto request = requestWithURL(url);
    request->setCachePolicy(cachePolicy);
    // The setter also marks the timeout as set, which a bare write to the field would not.
    request->setTimeoutInterval(timeoutInterval);
    return request;
}

Ref<OBMutableURLRequest> OBMutableURLRequest::requestWithRequest(const OBURLRequest& request) {
    auto copy = adopt(new OBMutableURLRequest());
    copy->assignFrom(request);
    return copy;
}

// Creates the base class on purpose of type: the result has none of the setters this class adds,
// whereas requestWithRequest() gives a copy that can be changed further.
Ref<OBURLRequest> OBMutableURLRequest::impl_copy() const {
    auto copy = adopt(new OBURLRequest());
    copy->assignFrom(*this);
    return copy;
}

void OBMutableURLRequest::obRegister(OBRegistry& r) {
    r.def<OBMutableURLRequest, OBURLRequest>("OBMutableURLRequest")
        .classMethod("requestWithURL:", &OBMutableURLRequest::requestWithURL)
        .exposed("setURL:", &OBMutableURLRequest::setURL)
        .exposed("setHTTPMethod:", &OBMutableURLRequest::setHTTPMethod)
        .exposed("setTimeoutInterval:", &OBMutableURLRequest::setTimeoutInterval)
        .exposed("setHTTPShouldHandleCookies:", &OBMutableURLRequest::setHTTPShouldHandleCookies)
        .exposed("setHTTPShouldUsePipelining:", &OBMutableURLRequest::setHTTPShouldUsePipelining)
        .dispatched("copy", &OBMutableURLRequest::impl_copy)
        .factory({});
}
