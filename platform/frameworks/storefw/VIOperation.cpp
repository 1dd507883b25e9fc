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

bool VIOperation::runSubOperation(OBOperation* operation, Ref<OBError>* error) {
    Ref<OBOperation> sub(operation);
    {
        std::lock_guard lock(_outcomeLock);
        _subOperations.push_back(sub);
    }
    if (isCancelled()) sub->cancel();
    sub->start();
    if (!sub->isFinished()) sub->waitUntilFinished();
    {
        std::lock_guard lock(_outcomeLock);
        std::erase(_subOperations, sub);
    }
    auto* storeOperation = dynamic_cast<VIOperation*>(operation);
    bool succeeded = storeOperation ? storeOperation->success() : !sub->isCancelled();
    if (error) *error = storeOperation ? storeOperation->error() : Ref<OBError>();
    return succeeded;
}

void VIOperation::impl_cancel() {
    OBOperation::impl_cancel();
    std::vector<Ref<OBOperation>> running;
    {
        std::lock_guard lock(_outcomeLock);
        running = _subOperations;
    }
    for (auto& sub : running) sub->cancel();
    cancelRunningWork();
}

void VIOperation::obRegister(OBRegistry& r) {
    r.def<VIOperation, OBOperation>("VIOperation")
        .dispatched("main", &VIOperation::impl_main)
        .dispatched("cancel", &VIOperation::impl_cancel);
}
