/*
 * Builds this request from a URL and registers both copy selectors, so copies keep the class.
 */
#include "app/reader/bookmodel/web/OBURLRequestHACK.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS(OBURLRequestHACK);

Ref<OBURLRequestHACK> OBURLRequestHACK::initWithURL(const Ref<OBURL>& url) { return adopt(new OBURLRequestHACK(url)); }

Ref<OBURLRequest> OBURLRequestHACK::impl_copy() const { return Ref<OBURLRequest>(const_cast<OBURLRequestHACK*>(this)); }

// Carries over the URL alone; anything else set on this request does not reach the new one.
Ref<OBMutableURLRequest> OBURLRequestHACK::impl_mutableCopy() const { return initWithURL(URL()); }

void OBURLRequestHACK::obRegister(OBRegistry& r) {
    r.def<OBURLRequestHACK, OBMutableURLRequest>("OBURLRequestHACK")
        .classMethod("initWithURL:", &OBURLRequestHACK::initWithURL)
        .dispatched("copy", &OBURLRequestHACK::impl_copy)
        .dispatched("mutableCopy", &OBURLRequestHACK::impl_mutableCopy)
        .factory({});
}
