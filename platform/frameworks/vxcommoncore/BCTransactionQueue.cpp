/*
 * Makes transactions that share one dispatch queue and remembers them weakly, so a new one can
 * cancel its predecessors while the queue itself does not keep them from completing by release.
 */
#include "platform/frameworks/vxcommoncore/BCTransactionQueue.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/vxcommoncore/BCTransaction.h"

#include <algorithm>

OB_REGISTERS(BCTransactionQueue);

Ref<BCTransactionQueue> BCTransactionQueue::newWithOptions_queue(uint64_t options, OBDispatchQueue* queue) {
    Ref<BCTransactionQueue> q = adopt(new BCTransactionQueue());
    q->_options = options;
    q->_queue = Ref<OBDispatchQueue>(queue ? queue : obDispatchGetMainQueue());
    return q;
}

Ref<BCTransaction> BCTransactionQueue::newTransactionWithName_info(const std::string& name, const OBValue& info) {
    Ref<BCTransaction> transaction = BCTransaction::makeWithName_info_queue(name, info, _queue);
    std::vector<Ref<BCTransaction>> superseded;
    {
        std::lock_guard hold(_lock);
        // Entries of released transactions are dropped on each new request, so the list does not
        // grow with them.
        std::erase_if(_open, [](const Weak<BCTransaction>& t) { return t.expired(); });
        if (_options & BCTransactionQueueOptionCancelsPrevious)
            for (const Weak<BCTransaction>& t : _open)
                if (Ref<BCTransaction> older = t.lock()) superseded.push_back(std::move(older));
        // Added after the older ones are collected, so the new transaction does not cancel itself.
        _open.emplace_back(transaction);
    }
    // Done after the lock is released; a transaction that has ended but is still referenced
    // ignores the call.
    for (const Ref<BCTransaction>& older : superseded) older->cancel();
    return transaction;
}

void BCTransactionQueue::obRegister(OBRegistry& r) {
    r.def<BCTransactionQueue, OBObject>("BCTransactionQueue")
        .factory(nullptr)
        .exposed("newTransactionWithName:info:", &BCTransactionQueue::newTransactionWithName_info);
}
