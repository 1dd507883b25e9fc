#pragma once
// Asks the store which of a list of applications, named by bundle identifier,
// the account owns ("bundle-owns-check").

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>
#include <vector>

class OBRegistry;
class VIStoreURLOperation;
#include "platform/frameworks/tradewell/VSPurchaseHistoryItem.h"

class PurchaseHistoryOperation : public VIOperation {
public:
    static Ref<PurchaseHistoryOperation> make() { return initWithPurchaseHistoryItems_authenticationContext({}, OBValue()); }
    static Ref<PurchaseHistoryOperation> initWithPurchaseHistoryItems_authenticationContext(std::vector<Ref<VSPurchaseHistoryItem>> items,
                                                                                         OBValue context);

    const std::vector<Ref<VSPurchaseHistoryItem>>& purchaseHistoryItems() const noexcept { return _inputItems; }
    const OBValue& authenticationContext() const noexcept { return _authenticationContext; }
    std::vector<Ref<VSPurchaseHistoryItem>> purchasedItems() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    PurchaseHistoryOperation(std::vector<Ref<VSPurchaseHistoryItem>> items, OBValue context)
        : _inputItems(std::move(items)), _authenticationContext(std::move(context)) {}
    Ref<VIStoreURLOperation> _newURLOperation() const;
    void _setOutputItemsWithMapping(const OBDictionary& ownsCheck);

    const std::vector<Ref<VSPurchaseHistoryItem>> _inputItems;
    const OBValue _authenticationContext;
    mutable std::mutex _lock;
    std::vector<Ref<VSPurchaseHistoryItem>> _outputItems;
};
