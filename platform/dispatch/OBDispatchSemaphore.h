#pragma once
// Counting semaphores; waits time out on the dispatch clock.

#include "platform/core/OBObject.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <condition_variable>
#include <mutex>

class OBRegistry;

class OBDispatchSemaphore : public OBObject {
public:
    static Ref<OBDispatchSemaphore> make(long value = 0);

    // 0 once a unit was taken, non-zero when the time-out came first.
    long wait(OBDispatchTime timeout);
    // Non-zero when a waiter was woken.
    long signal();

    static void obRegister(OBRegistry&);

private:
    explicit OBDispatchSemaphore(long value) : _value(value) {}
    std::mutex _lock;
    std::condition_variable _cv;
    long _value;
    long _waiters = 0;
};

inline Ref<OBDispatchSemaphore> obDispatchSemaphoreCreate(long value) { return OBDispatchSemaphore::make(value); }
inline long obDispatchSemaphoreWait(OBDispatchSemaphore* s, OBDispatchTime timeout) { return s ? s->wait(timeout) : 0; }
inline long obDispatchSemaphoreSignal(OBDispatchSemaphore* s) { return s ? s->signal() : 0; }
