#pragma once
// An operation queue that can also take an operation after a delay. Until its
// moment comes a delayed operation is counted among the queue's operations; if
// it is cancelled meanwhile it is never queued.

#include "platform/dispatch/OBOperationQueue.h"

#include <vector>

class OBDispatchQueue;

class VXOperationQueue : public OBOperationQueue {
public:
    static Ref<VXOperationQueue> make();
    // Cancels the operations still waiting for their delay.
    ~VXOperationQueue() override;

    // "addOperation:afterDelay:": due at the time of the call plus the delay (dispatch clock).
    void addOperation_afterDelay(OBOperation* operation, double delay);

    static void obRegister(OBRegistry&);

private:
    VXOperationQueue();
    std::vector<Ref<OBOperation>> impl_operations() const;
    uint64_t impl_operationCount() const;
    void impl_cancelAllOperations();
    // Runs on the private queue and waits (at once when already on it).
    void onQueue(const std::function<void()>& block) const;

    std::vector<Ref<OBOperation>> _scheduledOperations;  // a set: each operation once
    Ref<OBDispatchQueue> _queue;
};
