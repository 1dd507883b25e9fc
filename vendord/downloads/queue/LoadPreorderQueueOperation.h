#pragma once
// Loads an account's preorder items from the store ("p2-pre-order-queue").
// The answer is outside input: at most kMaximumItems items are kept.

#include "platform/frameworks/storefw/VIOperation.h"

#include "platform/frameworks/tradewell/VSItem.h"
#include "platform/frameworks/tradewell/VSItemImageCollection.h"

#include <mutex>
#include <optional>
#include <vector>

class OBRegistry;


class LoadPreorderQueueOperation : public VIOperation {
public:
    static constexpr size_t kMaximumItems = 10000;
    static Ref<LoadPreorderQueueOperation> initWithAccountIdentifier(int64_t accountID);
    int64_t accountIdentifier() const noexcept { return _accountID; }
    // None until a load answered an item list.
    std::optional<std::vector<Ref<VSItem>>> preorderItems() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    explicit LoadPreorderQueueOperation(int64_t accountID) : _accountID(accountID) {}
    const int64_t _accountID;
    mutable std::mutex _lock;
    std::optional<std::vector<Ref<VSItem>>> _items;
};
