#include "vendord/purchases/PurchasesServiceSeams.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSPurchaseResponse.h"

#include <mutex>

OB_REGISTERS(PurchasesServiceSeams);

namespace {
std::mutex gSharedLock;
Ref<PurchasesServiceSeams> gShared;
}  // namespace

PurchasesServiceSeams* PurchasesServiceSeams::shared() {
    std::lock_guard lock(gSharedLock);
    if (!gShared) gShared = make();
    return gShared.get();
}

void PurchasesServiceSeams::setShared(Ref<PurchasesServiceSeams> seams) {
    std::lock_guard lock(gSharedLock);
    gShared = std::move(seams);
}

void PurchasesServiceSeams::buyPurchase(Ref<VSPurchase> purchase, int64_t URLBagType, std::string clientIdentifierHeader,
                                        BuyCompletion completion) {
    record("-[PurchaseManagerOperation initWithPurchase:]", {purchase->copyWyreEncoding(), URLBagType, clientIdentifierHeader});
    Ref<VSPurchaseResponse> response = VSPurchaseResponse::make();
    response->setPurchase(std::move(purchase));
    response->setError(VSError(VSErrorUnknown, "Buying is not available"));
    completion(response);
}

std::vector<int64_t> PurchasesServiceSeams::replacePurchaseWithDownloadQueueResponse(const VSPurchase* purchase, const VSPurchaseResponse*,
                                                                                     const std::string& clientIdentifier) {
    record("-[PurchaseDownloadsTransaction replacePurchase:withDownloadQueueResponse:withClientIdentifier:]",
           {purchase->uniqueIdentifier(), clientIdentifier});
    return {};
}

void PurchasesServiceSeams::showPurchasesFailedDialog(const std::string& title, int64_t count) {
    record("-[PurchaseController _showPurchasesFailedDialogWithTitle:count:]", {title, count});
}

void PurchasesServiceSeams::obRegister(OBRegistry& r) { r.def<PurchasesServiceSeams, ServiceCallRecord>("PurchasesServiceSeams"); }
