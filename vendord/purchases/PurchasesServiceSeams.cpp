#include "vendord/purchases/PurchasesServiceSeams.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSKinring.h"
#include "platform/frameworks/tradewell/VSLookupProperties.h"
#include "platform/frameworks/tradewell/VSLookupResponse.h"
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

PurchaseOperationOutcome PurchasesServiceSeams::unavailableOutcome(std::string_view what) {
    PurchaseOperationOutcome outcome;
    outcome.error = VSError(VSErrorUnknown, std::string(what) + " is not available");
    return outcome;
}

PurchaseOperationOutcome PurchasesServiceSeams::purchaseOperationRun(const PurchaseOperationRequest& request) {
    record("-[PurchaseOperation initWithPurchase:]", {request.purchase->copyWyreEncoding(), request.bagType, request.clientIdentifierHeader,
                                                      request.originalProductOwnerAccountDSID, request.urlBagKey});
    std::lock_guard guard(_scriptLock);
    if (_scriptedOutcomes.empty()) return unavailableOutcome("Buying");
    PurchaseOperationOutcome outcome = std::move(_scriptedOutcomes.front());
    _scriptedOutcomes.pop_front();
    return outcome;
}

void PurchasesServiceSeams::scriptPurchaseOperationOutcome(PurchaseOperationOutcome outcome) {
    std::lock_guard guard(_scriptLock);
    _scriptedOutcomes.push_back(std::move(outcome));
}

PurchaseOperationOutcome PurchasesServiceSeams::gratisClaimOperationRun(VSPurchase* purchase) {
    record("-[GratisClaimOperation initWithPurchase:]", {purchase->copyWyreEncoding()});
    return unavailableOutcome("Claiming");
}

void PurchasesServiceSeams::gallimartdHelperDivertSoftwareClaimPurchase(VSPurchase* purchase) {
    record("+[GallimartdHelper divertSoftwareClaimPurchase:]", {purchase->copyWyreEncoding()});
}

Ref<VSLookupResponse> PurchasesServiceSeams::lookupRequestOperationRun(VSLookupProperties* properties, int64_t personalizationStyle) {
    record("-[LookupRequestOperation initWithLookupProperties:]", {properties->copyWyreEncoding(), personalizationStyle});
    return nullptr;
}

Ref<VSKinring> PurchasesServiceSeams::kinringOperationRun() {
    record("-[KinringOperation init]");
    return nullptr;
}

OBValue PurchasesServiceSeams::installationServiceCheckCapabilities(const OBValue& capabilities) {
    record("-[PSInstallationService checkCapabilities:]", {capabilities});
    return OBValue(OBDictionary{{"CapabilitiesMatch", true}});
}

void PurchasesServiceSeams::ringtonePurchaseStoreAddRingtonesForPurchases(VSPurchase* purchase) {
    record("-[RingtonePurchaseStore addRingtonesForPurchases:]", {purchase->uniqueIdentifier()});
}

void PurchasesServiceSeams::ringtonePurchaseStoreUpdateRingtonesForPurchases_withDownloads(VSPurchase* purchase, const OBArray& downloads) {
    record("-[RingtonePurchaseStore updateRingtonesForPurchases:withDownloads:]", {purchase->uniqueIdentifier(), downloads});
}

void PurchasesServiceSeams::ringtonePurchaseStoreRemoveRingtonesForPurchases(VSPurchase* purchase) {
    record("-[RingtonePurchaseStore removeRingtonesForPurchases:]", {purchase->uniqueIdentifier()});
}

void PurchasesServiceSeams::applicationWorkspaceInstallPlaceholderForApplicationHandle(int64_t transactionID, int64_t downloadID,
                                                                                       const std::string& bundleID) {
    record("-[ApplicationWorkspace installPlaceholderForApplicationHandle:]", {transactionID, downloadID, bundleID});
}

void PurchasesServiceSeams::applicationWorkspaceWaitForInstallOfDownloadIdentifier_completionBlock(int64_t downloadID,
                                                                                                   std::function<void()> completion) {
    record("-[ApplicationWorkspace waitForInstallOfDownloadIdentifier:completionBlock:]", {downloadID});
    completion();
}

std::string PurchasesServiceSeams::applicationRegistryVendorIdentifierForPlaceholderWithBundleIdentifier(const std::string& bundleID) {
    record("-[PSApplicationProxy deviceIdentifierForVendor]", {bundleID});
    return {};
}

void PurchasesServiceSeams::microPaymentQueueUpdateWithPurchaseResponse(const OBValue& rawOutput) {
    record("-[MicroPaymentQueue updateWithPurchaseResponse:]", {rawOutput});
}

void PurchasesServiceSeams::subscriptionOperationRun(int64_t operationType, const std::string& userAgent) {
    record("-[SubscriptionOperation setOperationType:]", {operationType, userAgent});
}

void PurchasesServiceSeams::showPurchasesFailedDialog(const std::string& title, int64_t count) {
    record("-[PurchaseController _showPurchasesFailedDialogWithTitle:count:]", {title, count});
}

void PurchasesServiceSeams::obRegister(OBRegistry& r) { r.def<PurchasesServiceSeams, ServiceCallRecord>("PurchasesServiceSeams"); }
