#include "platform/frameworks/storefw/VIOperation.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VIOperation);

bool VIOperation::success() const {
    std::lock_guard lock(_outcomeLock);
    return _success;
}

Ref<OBError> VIOperation::error() const {
    std::lock_guard lock(_outcomeLock);
    return _error;
}

void VIOperation::setSuccess(bool success) {
    std::lock_guard lock(_outcomeLock);
    _success = success;
}

void VIOperation::setError(const Ref<OBError>& error) {
    std::lock_guard lock(_outcomeLock);
    _error = error;
}

void VIOperation::impl_main() {
    if (!isCancelled()) run();
}

void VIOperation::obRegister(OBRegistry& r) {
    r.def<VIOperation, OBOperation>("VIOperation").dispatched("main", &VIOperation::impl_main);
}
