/*
 * Guards an integer together with a lock. The locking calls all go through take(), differing in
 * deadline and in whether they ask for a value; unlockWithCondition() stores the next value as it
 * lets the lock go.
 */
#include "platform/dispatch/OBConditionLock.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"

#include <limits>

OB_REGISTERS(OBConditionLock);

namespace {
constexpr double kForever = std::numeric_limits<double>::infinity();
}

// A null condition accepts any value. A pointer refers to the caller's own parameter, which
// outlives the call.
bool OBConditionLock::take(double deadline, const long* condition) {
    std::unique_lock g(_state.mutex);
    auto free = [&] { return !_state.held && (!condition || _condition == *condition); };
    // The predicate is tested before the deadline, so a free lock is obtained even when the date
    // has passed.
    if (!obClockWait(g, _state.cv, deadline, free)) return false;
    return _state.acquire(g, deadline, false);
}

void OBConditionLock::lock() { take(kForever, nullptr); }
void OBConditionLock::lockWhenCondition(long condition) { take(kForever, &condition); }
bool OBConditionLock::lockWhenCondition_beforeDate(long condition, OBDate limit) {
    return take(limit.timeIntervalSinceReferenceDate(), &condition);
}
// Minus infinity is never later than the clock, so after one failed test of the predicate the wait
// gives up without sleeping.
bool OBConditionLock::tryLock() { return take(-kForever, nullptr); }
bool OBConditionLock::tryLockWhenCondition(long condition) { return take(-kForever, &condition); }

// Leaves _condition as it was, so the same value can be locked on again.
void OBConditionLock::unlock() { _state.unlockOrReport(false, "-[OBConditionLock unlock]"); }

void OBConditionLock::unlockWithCondition(long condition) {
    std::unique_lock g(_state.mutex);
    if (!_state.held) {
        g.unlock();
        OB_REPORT("-[OBConditionLock unlockWithCondition:]", "unlocking a condition lock that is not locked");
        return;
    }
    // Changed before the release and under the same mutex, so nobody finds the lock free with the
    // old value. A thread in lockWhenCondition(1) while the value is 0 can proceed after
    // unlockWithCondition(1).
    _condition = condition;
    _state.release(false);
}

long OBConditionLock::condition() const {
    // A snapshot: unless the caller holds the lock, the value may change as soon as this returns.
    std::lock_guard g(_state.mutex);
    return _condition;
}

void OBConditionLock::obRegister(OBRegistry& r) {
    r.def<OBConditionLock, OBObject>("OBConditionLock")
        .exposed("lock", &OBConditionLock::lock)
        .exposed("unlock", &OBConditionLock::unlock)
        .exposed("lockWhenCondition:", &OBConditionLock::lockWhenCondition)
        .exposed("lockWhenCondition:beforeDate:", &OBConditionLock::lockWhenCondition_beforeDate)
        .exposed("tryLock", &OBConditionLock::tryLock)
        .exposed("tryLockWhenCondition:", &OBConditionLock::tryLockWhenCondition)
        .exposed("unlockWithCondition:", &OBConditionLock::unlockWithCondition)
        .exposed("condition", &OBConditionLock::condition)
        .adopts("OBLocking");
}
