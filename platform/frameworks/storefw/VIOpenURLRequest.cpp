/*
 * Builds the request that VIOpenURLOperation reads when it runs, and registers its class.
 */
#include "platform/frameworks/storefw/VIOpenURLRequest.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS(VIOpenURLRequest);

VIOpenURLRequest::VIOpenURLRequest() = default;
VIOpenURLRequest::~VIOpenURLRequest() = default;

// A null URL is accepted here and becomes an error only when the operation runs. The store flag
// starts true, so callers with another kind of address must clear it.
Ref<VIOpenURLRequest> VIOpenURLRequest::initWithURL(Ref<OBURL> url) {
    Ref<VIOpenURLRequest> request = adopt(new VIOpenURLRequest());
    request->_URL = std::move(url);
    return request;
}

void VIOpenURLRequest::obRegister(OBRegistry& r) {
    r.def<VIOpenURLRequest, OBObject>("VIOpenURLRequest").exposed("isMelodexStoreURL", &VIOpenURLRequest::isMelodexStoreURL);
}
