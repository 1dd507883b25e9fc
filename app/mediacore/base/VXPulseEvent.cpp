/*
 * Parks a waiting thread on a condition variable until a pulse opens the gate, which that wait
 * then shuts.
 */
#include "app/mediacore/base/VXPulseEvent.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"

#include <limits>

OB_REGISTERS(VXPulseEvent);

void VXPulseEvent::wait() {
    std::unique_lock lock(mutex);
    obClockWait(lock, cond, std::numeric_limits<double>::infinity(), [this] { return gate_open != 0; });
    // Still under the lock, so two waiters cannot pass on one pulse.
    gate_open = 0;
}

void VXPulseEvent::pulse() {
    std::lock_guard lock(mutex);
    gate_open = 1;
    cond.notify_one();
}

void VXPulseEvent::obRegister(OBRegistry& r) {
    r.def<VXPulseEvent, OBObject>("VXPulseEvent").exposed("wait", &VXPulseEvent::wait).exposed("pulse", &VXPulseEvent::pulse);
}
