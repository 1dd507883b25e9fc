/*
 * Registers the abstract reading end of a stream with the runtime, exposing its bytes-available
 * query.
 */
#include "platform/dispatch/OBInputStream.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(OBInputStream);

void OBInputStream::obRegister(OBRegistry& r) {
    r.def<OBInputStream, OBStream>("OBInputStream")
        .exposed("hasBytesAvailable", &OBInputStream::hasBytesAvailable)
        .factory({});
}
