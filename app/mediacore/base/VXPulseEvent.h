#pragma once
// An auto-reset event: one thread waits until another pulses it. A pulse with
// nobody waiting stays latched, so the next wait returns at once; several
// pulses before a wait count as one. A wait has no time-out: callers pulse on
// every path.

#include "platform/core/OBObject.h"

#include <condition_variable>
#include <mutex>

class OBRegistry;

class VXPulseEvent : public OBObject {
public:
    static Ref<VXPulseEvent> make() { return adopt(new VXPulseEvent()); }

    void wait();
    void pulse();

    static void obRegister(OBRegistry&);

private:
    VXPulseEvent() = default;
    // A plain mutex: the wait goes through the dispatch clock's wait, which a
    // pumping test knows as blocked, and nothing here locks twice.
    std::mutex mutex;
    std::condition_variable cond;
    int gate_open = 0;
};
