/*
 * Puts blocks on a serial queue and keeps two counters beside it, one for suspensions and one for
 * unfinished blocks. The suspension count mirrors the calls made on the queue, which lets resume
 * refuse an unmatched call and lets the destructor balance what is left.
 */
#include "platform/frameworks/rvreading/persistence/RVKThreadDispatcher.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(RVKThreadDispatcher);

RVKThreadDispatcher* RVKThreadDispatcher::sharedDispatcher() {
    static RVKThreadDispatcher* shared = make().leak();
    return shared;
}

RVKThreadDispatcher::RVKThreadDispatcher(std::string_view label) : _queue(obDispatchQueueCreate(label)) {}

RVKThreadDispatcher::~RVKThreadDispatcher() {
    // A queue left suspended would never run (or free) what it holds.
    for (int64_t n = _suspensions.exchange(0); n > 0; --n) obDispatchResume(_queue.get());
}

void RVKThreadDispatcher::dispatch(std::function<void()> block) {
    if (!block) return;
    // Raised before queuing: the count is unsigned, and a fast block lowering it first would wrap
    // it from 0 to the largest value.
    ++*_pending;
    obDispatchAsync(_queue.get(), [pending = _pending, block = std::move(block)] {
        block();
        --*pending;
    });
}

void RVKThreadDispatcher::suspend() {
    ++_suspensions;
    obDispatchSuspend(_queue.get());
}

void RVKThreadDispatcher::resume() {
    int64_t current = _suspensions.load();
    // With one suspension and two racing resumes, one exchange wins; the other fails, reloads 0
    // into current and is reported.
    while (current > 0 && !_suspensions.compare_exchange_weak(current, current - 1)) {
    }
    if (current <= 0) {
        OB_REPORT("-[RVKThreadDispatcher resume]", "resume without a matching suspend");
        return;
    }
    obDispatchResume(_queue.get());
}

void RVKThreadDispatcher::waitUntilIdle() {
    if (isSuspended()) {
        OB_REPORT("-[RVKThreadDispatcher waitUntilIdle]", "waiting on a suspended dispatcher would never end");
        return;
    }
    // The queue is serial, so this empty block runs after the work ahead of it. Called from a
    // block on this queue, it would wait for itself.
    obDispatchSync(_queue.get(), [] {});
}

void RVKThreadDispatcher::obRegister(OBRegistry& r) {
    r.def<RVKThreadDispatcher, OBObject>("RVKThreadDispatcher")
        .classMethod("sharedDispatcher", &RVKThreadDispatcher::sharedDispatcher)
        .exposed("suspend", &RVKThreadDispatcher::suspend)
        .exposed("resume", &RVKThreadDispatcher::resume);
}
