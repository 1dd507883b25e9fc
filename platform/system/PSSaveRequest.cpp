#include "platform/system/PSSaveRequest.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(PSSaveRequest);

void PSSaveRequest::obRegister(OBRegistry& r) {
    r.def<PSSaveRequest, OBObject>("PSSaveRequest")
        .exposed("updateContact:", &PSSaveRequest::updateContact)
        .factory([] { return Ref<OBObject>(PSSaveRequest::make()); });
}
