/*
 * Opens the base class's protected resolve to callers, with the cancelled flag off, so an error
 * set here does not make the future read as cancelled.
 */
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(BCMutableFutureValue);

bool BCMutableFutureValue::set_error(OBValue value, OBError* error) {
    return resolve(std::move(value), Ref<OBError>(error), false);
}

void BCMutableFutureValue::obRegister(OBRegistry& r) {
    r.def<BCMutableFutureValue, BCFutureValue>("BCMutableFutureValue")
        .factory(&BCMutableFutureValue::make)
        .exposed("set:error:", &BCMutableFutureValue::set_error);
}
