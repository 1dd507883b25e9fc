/*
 * Adds delayed operations to an operation queue. An operation waits in _scheduledOperations, which
 * is touched only on a private dispatch queue, until its delay is over and it is handed to the
 * ordinary queue. The overridden list, count and cancel messages cover both the waiting operations
 * and those handed over.
 */
#include "app/mediacore/base/VXOperationQueue.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperation.h"

#include <algorithm>

OB_REGISTERS(VXOperationQueue);

VXOperationQueue::VXOperationQueue()
    : _queue(obDispatchQueueCreate(obStringWithFormat("%@-%p", std::string("VXOperationQueue"), static_cast<const void*>(this)))) {}

Ref<VXOperationQueue> VXOperationQueue::make() { return adopt(new VXOperationQueue()); }

// Waiting operations are cancelled rather than just dropped, so others who hold them can see that
// they will not run from here.
VXOperationQueue::~VXOperationQueue() {
    onQueue([this] {
        for (auto& op : _scheduledOperations) op->cancel();
        _scheduledOperations.clear();
    });
}

// Runs the block directly when already on the private queue, where a synchronous dispatch would
// wait for itself. That can happen in the destructor, since blocks on that queue may release the
// last reference.
void VXOperationQueue::onQueue(const std::function<void()>& block) const {
    if (OBDispatchQueue::current() == _queue.get())
        block();
    else
        obDispatchSync(_queue.get(), block);
}

void VXOperationQueue::addOperation_afterDelay(OBOperation* operation, double delay) {
    if (!operation) return;
    // A delay no clock counts never comes, as a launch time-out of that kind never fires.
    OBDispatchTime due = obDispatchTimeAfterSeconds(delay);
    Ref<OBOperation> op(operation);
    // Weak, so a pending delay does not keep the queue object alive; if it has gone, the operation
    // is not added. The bare this is used only once self holds a strong reference.
    Weak<VXOperationQueue> weak(this);
    Ref<OBDispatchQueue> queue = _queue;
    obDispatchAsync(queue.get(), [this, weak, op, queue, due] {
        Ref<VXOperationQueue> self = weak.lock();
        if (!self) return;
        if (std::find(_scheduledOperations.begin(), _scheduledOperations.end(), op) == _scheduledOperations.end())
            _scheduledOperations.push_back(op);
        obDispatchAfter(due, queue.get(), [weak, op] {
            Ref<VXOperationQueue> owner = weak.lock();
            if (!owner || op->isCancelled()) return;
            auto& scheduled = owner->_scheduledOperations;
            // Taken off the waiting list before it is added, so that it does not stand in both.
            scheduled.erase(std::remove(scheduled.begin(), scheduled.end(), op), scheduled.end());
            owner->addOperation(op.get());
        });
    });
}

void VXOperationQueue::impl_cancelAllOperations() {
    // Waiting operations go first: one whose delay ends before this block runs is already in the
    // base queue, where the call below reaches it.
    onQueue([this] {
        for (auto& op : _scheduledOperations) op->cancel();
        _scheduledOperations.clear();
    });
    OBOperationQueue::impl_cancelAllOperations();
}

std::vector<Ref<OBOperation>> VXOperationQueue::impl_operations() const {
    std::vector<Ref<OBOperation>> all;
    onQueue([&] {
        // Both lists are read in one block on the private queue, so no handover can fall between
        // them and show an operation twice or not at all.
        all = OBOperationQueue::impl_operations();
        all.insert(all.end(), _scheduledOperations.begin(), _scheduledOperations.end());
    });
    return all;
}

uint64_t VXOperationQueue::impl_operationCount() const {
    uint64_t count = OBOperationQueue::impl_operationCount();
    onQueue([&] { count += _scheduledOperations.size(); });
    return count;
}

void VXOperationQueue::obRegister(OBRegistry& r) {
    r.def<VXOperationQueue, OBOperationQueue>("VXOperationQueue")
        .exposed("addOperation:afterDelay:", &VXOperationQueue::addOperation_afterDelay)
        .dispatched("operations", &VXOperationQueue::impl_operations)
        .dispatched("operationCount", &VXOperationQueue::impl_operationCount)
        .dispatched("cancelAllOperations", &VXOperationQueue::impl_cancelAllOperations);
}
