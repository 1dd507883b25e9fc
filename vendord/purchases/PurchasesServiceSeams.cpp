#include "vendord/purchases/PurchasesServiceSeams.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSPurchase.h"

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

std::optional<PurchaseOperationOutcome> PurchasesServiceSeams::purchaseOperationRun(const PurchaseOperationRequest& request) {
    record("-[PurchaseOperation initWithPurchase:]", {request.purchase->copyWyreEncoding(), request.bagType, request.clientIdentifierHeader,
                                                      request.originalProductOwnerAccountDSID, request.urlBagKey});
    std::lock_guard guard(_scriptLock);
    if (_scriptedOutcomes.empty()) return std::nullopt;
    PurchaseOperationOutcome outcome = std::move(_scriptedOutcomes.front());
    _scriptedOutcomes.pop_front();
    return outcome;
}

void PurchasesServiceSeams::scriptPurchaseOperationOutcome(PurchaseOperationOutcome outcome) {
    std::lock_guard guard(_scriptLock);
    _scriptedOutcomes.push_back(std::move(outcome));
}

void PurchasesServiceSeams::obRegister(OBRegistry& r) { r.def<PurchasesServiceSeams, ServiceCallRecord>("PurchasesServiceSeams"); }
