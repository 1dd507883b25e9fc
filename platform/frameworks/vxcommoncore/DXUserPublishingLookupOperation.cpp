/*
 * Makes lookup operations that carry their own address: make stores it, and the baseURLString
 * override hands it to the platform request that runHere performs on the caller's thread.
 */
#include "platform/frameworks/vxcommoncore/DXUserPublishingLookupOperation.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(DXUserPublishingLookupOperation);

Ref<DXUserPublishingLookupOperation> DXUserPublishingLookupOperation::make(Ref<VSVPlatformContext> context, std::string url) {
    Ref<DXUserPublishingLookupOperation> op = adopt(new DXUserPublishingLookupOperation(std::move(context)));
    op->_url = std::move(url);
    return op;
}

void DXUserPublishingLookupOperation::obRegister(OBRegistry& r) {
    r.def<DXUserPublishingLookupOperation, VSVPlatformRequestOperation>("DXUserPublishingLookupOperation");
}
