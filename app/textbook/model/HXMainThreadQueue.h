#pragma once
// A cancellable queue of blocks for the main thread: blocks to run soon and
// blocks to run after a delay. Cancelling drops every block that has not
// started; a running block finishes and may enqueue or cancel.

#include "platform/core/OBObject.h"
#include "platform/dispatch/OBBlockOperation.h"
#include "platform/dispatch/OBTimer.h"

#include <functional>
#include <mutex>
#include <vector>

class OBRegistry;

class HXMainThreadQueue : public OBObject {
public:
    // "queue"
    static Ref<HXMainThreadQueue> queue() { return adopt(new HXMainThreadQueue()); }
    ~HXMainThreadQueue() override;

    // A missing block is reported and nothing is queued.
    void enqueueMainThreadBlock(std::function<void()> block);
    // The delay runs on the calling thread's run loop (normally the main thread's).
    void enqueueMainThreadBlock_afterDelay(std::function<void()> block, double seconds);
    void cancel();

    size_t queuedOperationCount() const;
    size_t waitingBlockTimerCount() const;

    static void obRegister(OBRegistry&);

private:
    HXMainThreadQueue() = default;
    void runQueued(OBBlockOperation* operation, const std::function<void()>& block);
    void runDelayed(OBTimer* timer, const std::function<void()>& block);

    mutable std::recursive_mutex _lock;
    std::vector<Ref<OBBlockOperation>> _queuedOperations;
    std::vector<Ref<OBTimer>> _waitingBlockTimers;
};
