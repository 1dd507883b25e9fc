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
    if (recursive && --depth > 0) return true;
    held = false;
    depth = 0;
    owner = {};
    cv.notify_all();
    return true;
}

void OBLock::lock() {
    std::unique_lock g(_state.mutex);
    _state.acquire(g, std::numeric_limits<double>::infinity(), false);
}

void OBLock::unlock() {
    std::unique_lock g(_state.mutex);
    if (!_state.release(false)) {
        g.unlock();
        OB_REPORT("-[OBLock unlock]", "unlocking a lock that is not locked");
    }
}

bool OBLock::tryLock() {
    std::unique_lock g(_state.mutex);
    return _state.acquire(g, -std::numeric_limits<double>::infinity(), false);
}

bool OBLock::lockBeforeDate(OBDate limit) {
    std::unique_lock g(_state.mutex);
    return _state.acquire(g, limit.timeIntervalSinceReferenceDate(), false);
}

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
