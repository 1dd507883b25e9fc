#pragma once
// A queue of user transactions ("showAsset", "showURL"): each transaction's work
// runs on the queue's dispatch queue through `commit:`. With the option
// BCTransactionQueueOptionCancelsPrevious a new transaction cancels the ones
// still open, so only the user's latest request goes on changing the screen.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class BCTransaction;
class OBDispatchQueue;

enum BCTransactionQueueOptions : uint64_t { BCTransactionQueueOptionCancelsPrevious = 1 };

class BCTransactionQueue : public OBObject {
public:
    // "newWithOptions:queue:"; no queue is the main queue.
    static Ref<BCTransactionQueue> newWithOptions_queue(uint64_t options, OBDispatchQueue* queue);

    // "newTransactionWithName:info:": an open transaction on this queue.
    Ref<BCTransaction> newTransactionWithName_info(const std::string& name, const OBValue& info);
    OBDispatchQueue* queue() const noexcept { return _queue.get(); }
    uint64_t options() const noexcept { return _options; }

    static void obRegister(OBRegistry&);

private:
    BCTransactionQueue() = default;

    uint64_t _options = 0;
    Ref<OBDispatchQueue> _queue;
    std::mutex _lock;
    std::vector<Weak<BCTransaction>> _open;
};
