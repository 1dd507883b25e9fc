/*
 * Registers the taste update response with the runtime by name, exposing its revision and cached
 * flag for reading, without a factory.
 */
#include "vendord/taste/VSVMediaContentTasteUpdateResponse.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSVMediaContentTasteUpdateResponse);

void VSVMediaContentTasteUpdateResponse::obRegister(OBRegistry& r) {
    using C = VSVMediaContentTasteUpdateResponse;
    r.def<C, OBObject>("VSVMediaContentTasteUpdateResponse")
        .exposed("revisionID", &C::revision)
        .exposed("isCachedResponse", &C::cached);
}
