/*
 * Passes every lock operation to one lock state with the same recursive flag, and registers the
 * class as adopting OBLocking.
 */
#include "platform/dispatch/OBRecursiveLock.h"

#include "platform/core/OBRuntime.h"


OB_REGISTERS(OBRecursiveLock);

void OBRecursiveLock::lock() { _state.lockForever(true); }
void OBRecursiveLock::unlock() { _state.unlockOrReport(true, "-[OBRecursiveLock unlock]"); }
bool OBRecursiveLock::tryLock() { return _state.tryLock(true); }
// The limit is handed on as seconds since the reference date, a point in time and not a length of
// wait.
bool OBRecursiveLock::lockBeforeDate(OBDate limit) { return _state.lockBefore(limit.timeIntervalSinceReferenceDate(), true); }

void OBRecursiveLock::obRegister(OBRegistry& r) {
    r.def<OBRecursiveLock, OBObject>("OBRecursiveLock")
        .exposed("lock", &OBRecursiveLock::lock)
        .exposed("unlock", &OBRecursiveLock::unlock)
        .exposed("tryLock", &OBRecursiveLock::tryLock)
        .exposed("lockBeforeDate:", &OBRecursiveLock::lockBeforeDate)
        .adopts("OBLocking");
}
