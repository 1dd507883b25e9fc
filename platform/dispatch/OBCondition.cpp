/*
 * Builds a condition on top of a lock state and a signal counter, which share one mutex and
 * condition variable. A waiter notes the counter, gives up the lock and sleeps until the counter
 * differs; broadcast() moves it on.
 */
#include "platform/dispatch/OBCondition.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"

#include <limits>

OB_REGISTERS(OBCondition);

void OBCondition::lock() { _state.lockForever(false); }
void OBCondition::unlock() { _state.unlockOrReport(false, "-[OBCondition unlock]"); }

void OBCondition::wait() { waitUntilDate(OBDate::withTimeIntervalSinceReferenceDate(std::numeric_limits<double>::infinity())); }

bool OBCondition::waitUntilDate(OBDate limit) {
    std::unique_lock g(_state.mutex);
    if (!_state.held || _state.owner != std::this_thread::get_id()) {
        // The internal mutex is let go first, so reporting runs without it.
        g.unlock();
        OB_REPORT("-[OBCondition waitUntilDate:]", "waiting on a condition without holding its lock");
        return false;
    }
    // Read before the lock is released and under the mutex broadcast() takes, so no signal slips
    // between. With seen = 4, a broadcast makes it 5 and the wait ends.
    uint64_t seen = _signals;
    _state.release(false);
    bool signalled = obClockWait(g, _state.cv, limit.timeIntervalSinceReferenceDate(), [&] { return _signals != seen; });
    // Retaking the lock has no time limit, so the call can return well after the date.
    _state.acquire(g, std::numeric_limits<double>::infinity(), false);
    return signalled;
}

// Wakes every waiter, not one: each compares the same counter.
void OBCondition::signal() { broadcast(); }

void OBCondition::broadcast() {
    std::lock_guard g(_state.mutex);
    ++_signals;
    _state.cv.notify_all();
}

void OBCondition::obRegister(OBRegistry& r) {
    r.def<OBCondition, OBObject>("OBCondition")
        .exposed("lock", &OBCondition::lock)
        .exposed("unlock", &OBCondition::unlock)
        .exposed("wait", &OBCondition::wait)
        .exposed("waitUntilDate:", &OBCondition::waitUntilDate)
        .exposed("signal", &OBCondition::signal)
        .exposed("broadcast", &OBCondition::broadcast)
        .adopts("OBLocking");
}
