#include "platform/dispatch/OBRecursiveLock.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"

#include <limits>

OB_REGISTERS(OBRecursiveLock);

void OBRecursiveLock::lock() {
    std::unique_lock g(_state.mutex);
    _state.acquire(g, std::numeric_limits<double>::infinity(), true);
}

void OBRecursiveLock::unlock() {
    std::unique_lock g(_state.mutex);
    if (!_state.release(true)) {
        g.unlock();
        OB_REPORT("-[OBRecursiveLock unlock]", "unlocking a recursive lock the thread does not hold");
    }
}

bool OBRecursiveLock::tryLock() {
    std::unique_lock g(_state.mutex);
    return _state.acquire(g, -std::numeric_limits<double>::infinity(), true);
}

bool OBRecursiveLock::lockBeforeDate(OBDate limit) {
    std::unique_lock g(_state.mutex);
    return _state.acquire(g, limit.timeIntervalSinceReferenceDate(), true);
}

void OBRecursiveLock::obRegister(OBRegistry& r) {
    r.def<OBRecursiveLock, OBObject>("OBRecursiveLock")
        .exposed("lock", &OBRecursiveLock::lock)
        .exposed("unlock", &OBRecursiveLock::unlock)
        .exposed("tryLock", &OBRecursiveLock::tryLock)
        .exposed("lockBeforeDate:", &OBRecursiveLock::lockBeforeDate)
        .adopts("OBLocking");
}
