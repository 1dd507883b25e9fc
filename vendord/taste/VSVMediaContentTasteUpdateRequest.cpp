/*
 * Registers the taste update request with the runtime by name, with a factory to make one and
 * access to the flag that drops the local cache.
 */
#include "vendord/taste/VSVMediaContentTasteUpdateRequest.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSVMediaContentTasteUpdateRequest);

void VSVMediaContentTasteUpdateRequest::obRegister(OBRegistry& r) {
    using C = VSVMediaContentTasteUpdateRequest;
    r.def<C, OBObject>("VSVMediaContentTasteUpdateRequest")
        .factory([] { return Ref<OBObject>(C::make()); })
        .exposed("shouldInvalidateLocalCache", &C::shouldInvalidateLocalCache)
        .exposed("setShouldInvalidateLocalCache:", &C::setShouldInvalidateLocalCache);
}
