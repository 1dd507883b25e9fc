#pragma once
// Asks the store how many preorders an account has ("p2-check-pre-order-queue").

#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>

class OBRegistry;

class CheckPreorderQueueOperation : public VIOperation {
public:
    static Ref<CheckPreorderQueueOperation> initWithAccountIdentifier(int64_t accountID);
    int64_t accountIdentifier() const noexcept { return _accountID; }
    // 0 until a check answered a count.
    int64_t numberOfPreordersInQueue() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    explicit CheckPreorderQueueOperation(int64_t accountID) : _accountID(accountID) {}
    const int64_t _accountID;
    mutable std::mutex _lock;
    int64_t _numberOfPreorders = 0;
};
