/*
 * Builds plain and recursive locking from a mutex, a condition variable and a held flag. The mutex
 * covers just the bookkeeping: a thread that owns the lock has already let it go, and others sleep
 * on the condition variable until the flag clears. Locking goes through acquire and unlocking
 * through release, both called with the mutex held.
 */
#include "platform/dispatch/OBLock.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"

#include <limits>

OB_REGISTERS(OBLock);

bool OBLockState::acquire(std::unique_lock<std::mutex>& guard, double deadline, bool recursive) {
    auto self = std::this_thread::get_id();
    if (recursive && held && owner == self) {
        ++depth;
        return true;
    }
    if (!obClockWait(guard, cv, deadline, [this] { return !held; })) return false;
    held = true;
    owner = self;
    depth = 1;
    return true;
}

bool OBLockState::release(bool recursive) {
    if (!held || (recursive && owner != std::this_thread::get_id())) return false;
    // Taken twice, the depth goes from 2 to 1 here and the lock stays held; the next release
    // reaches 0 and wakes the waiters.
    if (recursive && --depth > 0) return true;
    held = false;
    depth = 0;
    owner = {};
    cv.notify_all();
    return true;
}

void OBLockState::lockForever(bool recursive) { lockBefore(std::numeric_limits<double>::infinity(), recursive); }

bool OBLockState::lockBefore(double deadline, bool recursive) {
    std::unique_lock g(mutex);
    return acquire(g, deadline, recursive);
}

void OBLockState::unlockOrReport(bool recursive, const char* method) {
    std::unique_lock g(mutex);
    if (release(recursive)) return;
    // The mutex is dropped before reporting, so whatever the report runs can use this lock without
    // blocking on it.
    g.unlock();
    OB_REPORT(method, "unlocking a lock the thread does not hold");
}

void OBLock::lock() { _state.lockForever(false); }
void OBLock::unlock() { _state.unlockOrReport(false, "-[OBLock unlock]"); }
bool OBLock::tryLock() { return _state.tryLock(false); }
bool OBLock::lockBeforeDate(OBDate limit) { return _state.lockBefore(limit.timeIntervalSinceReferenceDate(), false); }

std::string OBLock::name() const { return _name; }
void OBLock::setName(std::string name) { _name = std::move(name); }

void OBLock::obRegister(OBRegistry& r) {
    r.protocol("OBLocking").required<void()>("lock").required<void()>("unlock");
    r.def<OBLock, OBObject>("OBLock")
        .exposed("lock", &OBLock::lock)
        .exposed("unlock", &OBLock::unlock)
        .exposed("tryLock", &OBLock::tryLock)
        .exposed("lockBeforeDate:", &OBLock::lockBeforeDate)
        .property("name", &OBLock::name, &OBLock::setName)
        .adopts("OBLocking");
}
