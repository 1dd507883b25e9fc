#pragma once
// What the purchase queue reaches that is not built yet: the buy itself (the
// purchase manager operation), turning a bought purchase into its downloads,
// and the purchases-failed dialog. Each call is recorded by the system's
// receiver and selector; an issue that builds a service replaces its method
// (subclass and `setShared`).

#include "vendord/frame/ServiceCallRecord.h"

#include <functional>
#include <string>

class VSPurchase;
class VSPurchaseResponse;

class PurchasesServiceSeams : public ServiceCallRecord {
public:
    using BuyCompletion = std::function<void(Ref<VSPurchaseResponse> response)>;

    static Ref<PurchasesServiceSeams> make() { return adopt(new PurchasesServiceSeams()); }
    static PurchasesServiceSeams* shared();
    static void setShared(Ref<PurchasesServiceSeams> seams);

    // Runs the buy of one purchase and answers once, on any thread. Until the buy is built it answers
    // at once with VSErrorDomain 100, so the purchase fails and the queue moves on.
    virtual void buyPurchase(Ref<VSPurchase> purchase, int64_t URLBagType, std::string clientIdentifierHeader, BuyCompletion completion);
    // The downloads a bought purchase becomes; until the buy's answer is decoded, none (its placeholder stays).
    virtual std::vector<int64_t> replacePurchaseWithDownloadQueueResponse(const VSPurchase* purchase, const VSPurchaseResponse* response,
                                                                          const std::string& clientIdentifier);
    virtual void showPurchasesFailedDialog(const std::string& title, int64_t count);

    static void obRegister(OBRegistry&);

protected:
    PurchasesServiceSeams() = default;
};
