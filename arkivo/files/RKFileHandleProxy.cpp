#include "arkivo/files/RKFileHandleProxy.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RKFileHandleProxy);

Ref<RKFileHandleProxy> RKFileHandleProxy::make(Ref<RKFileHandle> fileHandle) {
    return adopt(new RKFileHandleProxy(std::move(fileHandle)));
}

void RKFileHandleProxy::obRegister(OBRegistry& r) {
    r.def<RKFileHandleProxy, RKFileHandle>("RKFileHandleProxy").factory({}).property("fileHandle",
                                                                                     &RKFileHandleProxy::fileHandle);
}
