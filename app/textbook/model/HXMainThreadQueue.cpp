/*
 * Runs blocks on the main operation queue while keeping lists of what is pending, so that it can
 * be cancelled. A delayed block waits on a timer, which on firing enqueues a second block that
 * runs the caller's. One recursive lock guards both lists and stays held while a block runs; a
 * cancel from another thread therefore waits for the running block, while the block itself may
 * enqueue or cancel. Pending work refers to the queue weakly, so releasing the queue drops it.
 */
#include "HXMainThreadQueue.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBBlockOperation.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>
#include <memory>

OB_REGISTERS(HXMainThreadQueue);

namespace {

// Takes the very object out of the list; answers whether it was there.
template <class T>
bool takeOut(std::vector<Ref<T>>& list, const T* object) {
    auto it = std::find_if(list.begin(), list.end(), [&](const Ref<T>& held) { return held.get() == object; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

HXMainThreadQueue::~HXMainThreadQueue() { cancel(); }

void HXMainThreadQueue::enqueueMainThreadBlock(std::function<void()> block) {
    if (!block) {
        RVU_ASSERT_FAILURE("-[HXMainThreadQueue enqueueMainThreadBlock:]", "invalid nil value for '%s'", "block");
        return;
    }
    auto self = std::make_shared<Weak<HXMainThreadQueue>>(this);
    // The block needs its own operation, which does not exist yet, so a shared holder is filled in
    // below, before the operation is added. It is weak because a strong reference would make the
    // operation and its block keep each other alive.
    auto operationHolder = std::make_shared<Weak<OBBlockOperation>>();
    Ref<OBBlockOperation> operation = OBBlockOperation::blockOperationWithBlock([self, operationHolder, block] {
        // This reference keeps the queue alive until runQueued has returned and released the lock.
        Ref<HXMainThreadQueue> queue = self->lock();
        Ref<OBBlockOperation> running = operationHolder->lock();
        if (queue && running) queue->runQueued(running.get(), block);
    });
    *operationHolder = Weak<OBBlockOperation>(operation.get());
    std::lock_guard hold(_lock);
    _queuedOperations.push_back(operation);
    OBOperationQueue::mainQueue()->addOperation(operation.get());
}

void HXMainThreadQueue::runQueued(OBBlockOperation* operation, const std::function<void()>& block) {
    std::lock_guard hold(_lock);
    // A cancel may have got in while this thread was waiting for the lock.
    if (operation->isCancelled()) return;
    // Taken out before it runs, so a cancel made by the block no longer finds its own operation.
    takeOut(_queuedOperations, operation);
    block();
}

void HXMainThreadQueue::enqueueMainThreadBlock_afterDelay(std::function<void()> block, double seconds) {
    if (!block) {
        RVU_ASSERT_FAILURE("-[HXMainThreadQueue enqueueMainThreadBlock:afterDelay:]", "invalid nil value for '%s'", "block");
        return;
    }
    std::lock_guard hold(_lock);
    Weak<HXMainThreadQueue> self(this);
    Ref<OBTimer> timer = OBTimer::scheduledTimerWithTimeInterval_repeats_block(seconds, false, [self, block](OBTimer* fired) {
        Ref<HXMainThreadQueue> queue = self.lock();
        if (!queue) return;
        Weak<OBTimer> weakTimer(fired);
        Weak<HXMainThreadQueue> weakQueue(queue.get());
        // The timer stays in the waiting list until this second block runs, so a cancel between
        // the two steps still stops the caller's block.
        queue->enqueueMainThreadBlock([weakQueue, weakTimer, block] {
            Ref<HXMainThreadQueue> q = weakQueue.lock();
            Ref<OBTimer> t = weakTimer.lock();
            if (q && t) q->runDelayed(t.get(), block);
        });
    });
    _waitingBlockTimers.push_back(timer);
}

void HXMainThreadQueue::runDelayed(OBTimer* timer, const std::function<void()>& block) {
    std::lock_guard hold(_lock);
    // Presence in the list is the permission to run: cancel empties the list, and the block is
    // then skipped.
    if (takeOut(_waitingBlockTimers, timer)) block();
}

void HXMainThreadQueue::cancel() {
    // Declared outside the locked scope, so the references taken from the lists are dropped after
    // this call has released the lock.
    std::vector<Ref<OBTimer>> timers;
    std::vector<Ref<OBBlockOperation>> operations;
    {
        std::lock_guard hold(_lock);
        timers.swap(_waitingBlockTimers);
        operations.swap(_queuedOperations);
        for (const auto& timer : timers) timer->invalidate();
        for (const auto& operation : operations) operation->cancel();
    }
}

size_t HXMainThreadQueue::queuedOperationCount() const {
    std::lock_guard hold(_lock);
    return _queuedOperations.size();
}

size_t HXMainThreadQueue::waitingBlockTimerCount() const {
    std::lock_guard hold(_lock);
    return _waitingBlockTimers.size();
}

void HXMainThreadQueue::obRegister(OBRegistry& r) {
    r.def<HXMainThreadQueue, OBObject>("HXMainThreadQueue")
        .classMethod("queue", &HXMainThreadQueue::queue)
        .exposed("cancel", &HXMainThreadQueue::cancel);
}
