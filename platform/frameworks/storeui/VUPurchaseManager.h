#pragma once
// Buys for the legacy store's pages: each buy goes to the store daemon's
// purchase queue as one purchase request, and its outcome is posted once,
// on the main thread, as VUPurchaseFinishedNotification or
// VUPurchaseFailedNotification with the purchase as object.

#include "platform/core/OBObject.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/frameworks/tradewell/VSPurchaseRequest.h"

#include <mutex>
#include <set>
#include <string>

class OBRegistry;

class VUPurchaseManager : public OBObject {
public:
    static Ref<VUPurchaseManager> make() { return adopt(new VUPurchaseManager()); }
    static VUPurchaseManager* sharedManager();

    // Page scripts hand the buy parameters: longer ones are refused.
    static constexpr size_t kMaximumBuyParametersLength = 8 << 10;
    // The purchase started; null for empty or over-long parameters.
    Ref<VSPurchase> purchaseItemWithBuyParameters(const std::string& buyParameters);
    void setTimeoutInterval(double seconds) { _timeout = seconds; }

    static void obRegister(OBRegistry&);

private:
    VUPurchaseManager() = default;
    // Posts the purchase's outcome unless one was posted already.
    void post(const Ref<VSPurchase>& purchase, const Ref<OBError>& error, OBValue downloads);
    std::mutex _lock;
    std::set<int64_t> _posted;
    double _timeout = 300;
};
