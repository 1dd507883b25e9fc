/*
 * Registers the abstract output stream with the runtime under OBStream, exposing its space query.
 */
#include "platform/dispatch/OBOutputStream.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(OBOutputStream);

void OBOutputStream::obRegister(OBRegistry& r) {
    r.def<OBOutputStream, OBStream>("OBOutputStream")
        .exposed("hasSpaceAvailable", &OBOutputStream::hasSpaceAvailable)
        .factory({});
}
