/*
 * Keeps a count of units under one lock; waits sleep on a condition variable until a unit appears
 * or the dispatch clock passes the time-out.
 */
#include "platform/dispatch/OBDispatchSemaphore.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"

OB_REGISTERS(OBDispatchSemaphore);

Ref<OBDispatchSemaphore> OBDispatchSemaphore::make(long value) {
    if (value < 0) return nullptr;
    return adopt(new OBDispatchSemaphore(value));
}

long OBDispatchSemaphore::wait(OBDispatchTime timeout) {
    std::unique_lock guard(_lock);
    ++_waiters;
    bool got = obClockWait(guard, _cv, obDispatchTimeSeconds(timeout), [this] { return _value > 0; });
    --_waiters;
    if (!got) return 1;
    --_value;
    return 0;
}

long OBDispatchSemaphore::signal() {
    std::lock_guard guard(_lock);
    ++_value;
    // The unit stays counted when nobody waits, so a later wait can take it.
    if (_waiters == 0) return 0;
    _cv.notify_one();
    return 1;
}

void OBDispatchSemaphore::obRegister(OBRegistry& r) { r.def<OBDispatchSemaphore, OBObject>("OBDispatchSemaphore").factory({}); }
