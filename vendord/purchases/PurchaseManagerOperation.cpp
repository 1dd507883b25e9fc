#include "vendord/purchases/PurchaseManagerOperation.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VISoftwareMap.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAppPurchaseHistoryDatabase.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSKinring.h"
#include "platform/frameworks/tradewell/VSLookupProperties.h"
#include "platform/frameworks/tradewell/VSLookupResponse.h"
#include "platform/frameworks/tradewell/VSTonePurchase.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSInstallerCapabilities.h"
#include "vendord/accounts/UpdateAccountPasswordSettingsOperation.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/downloads/controller/DownloadController.h"
#include "vendord/downloads/database/ApplicationHandle.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"
#include "vendord/frame/DaemonDialogOperation.h"
#include "vendord/installs/ApplicationWorkspace.h"
#include "vendord/installs/GallimartdHelper.h"
#include "vendord/purchases/DaemonPurchaseResponse.h"
#include "vendord/purchases/GratisClaimOperation.h"
#include "vendord/purchases/KinringOperation.h"
#include "vendord/purchases/LookupRequestOperation.h"
#include "vendord/purchases/PurchaseOperation.h"
#include "vendord/purchases/PurchaseManagerClient.h"
#include "vendord/subscriptions/RingtonePurchaseStore.h"
#include "vendord/subscriptions/SubscriptionOperation.h"

#include <algorithm>
#include <condition_variable>

OB_REGISTERS(PurchaseManagerOperation);

namespace {
constexpr std::string_view kClassName = "PurchaseManagerOperation";
constexpr int64_t kMoveToVynCanceledCode = 16;
constexpr double kPlaceholderWaitSeconds = 60;

PurchasesServiceSeams* seams() { return PurchasesServiceSeams::shared(); }

// The buy parameters as name → unescaped value.
std::map<std::string, std::string> dictionaryForQueryString(const std::string& query) {
    std::map<std::string, std::string> values;
    Ref<OBURL> url = OBURL::URLWithString("http://localhost/?" + query);
    if (!url) return values;
    for (const auto& item : url->queryItems())
        if (item.value) values.emplace(item.name, *item.value);
    return values;
}

OBValue installedValue(const OBValue& installed, std::string_view key) { return installed.isDictionary() ? installed[key] : OBValue(); }
}  // namespace

PurchaseManagerOperation::PurchaseManagerOperation(Ref<VSPurchase> purchase) : _purchase(std::move(purchase)) {}

Ref<PurchaseManagerOperation> PurchaseManagerOperation::initWithPurchase(VSPurchase* purchase) {
    return adopt(new PurchaseManagerOperation(Ref<VSPurchase>(purchase)));
}

PurchaseManagerOperation::PurchaseBlock PurchaseManagerOperation::purchaseBlock() const {
    std::lock_guard guard(_lock);
    return _purchaseBlock;
}

void PurchaseManagerOperation::setPurchaseBlock(PurchaseBlock block) {
    std::lock_guard guard(_lock);
    _purchaseBlock = std::move(block);
}

std::string PurchaseManagerOperation::clientIdentifierHeader() const {
    std::lock_guard guard(_lock);
    return _clientIdentifierHeader;
}

void PurchaseManagerOperation::setClientIdentifierHeader(std::string header) {
    std::lock_guard guard(_lock);
    _clientIdentifierHeader = std::move(header);
}

int64_t PurchaseManagerOperation::URLBagType() const {
    std::lock_guard guard(_lock);
    return _URLBagType;
}

void PurchaseManagerOperation::setURLBagType(int64_t type) {
    std::lock_guard guard(_lock);
    _URLBagType = type;
}

void PurchaseManagerOperation::setBeforeBuyLeavesBlock(std::function<bool()> block) {
    std::lock_guard guard(_lock);
    _beforeBuyLeavesBlock = std::move(block);
}

bool PurchaseManagerOperation::_beforeBuyLeaves() {
    std::function<bool()> block;
    {
        std::lock_guard guard(_lock);
        _buyMayHaveLeft = true;
        block = _beforeBuyLeavesBlock;
    }
    return !block || block();
}

int64_t PurchaseManagerOperation::applicationOwnerAccountDSID() const {
    std::lock_guard guard(_lock);
    return _applicationOwnerAccountDSID;
}

std::string PurchaseManagerOperation::downloadKind() const { return _purchase->valueForDownloadProperty(VSDownloadPropertyKind).stringValue(); }

// --- run --------------------------------------------------------------------------------------

void PurchaseManagerOperation::run() {
    VSPurchase* purchase = _purchase.get();
    Outcome outcome;
    bool cancelsBatch = false;
    Ref<StoreDownloadQueueResponse> queueResponse;
    if (!_isDeviceCapableForPurchase()) {
        VSDebugLog(1, "%@: Capabilities mismatch for purchase: %@", kClassName, std::to_string(purchase->uniqueIdentifier()));
        outcome.error = _incompatibleErrorWithPurchase(purchase);
        if (!purchase->valueForDownloadProperty(VSDownloadPropertyShouldSuppressErrorDialogs).boolValue())
            _showDialogForPurchase_error(purchase, outcome.error.get());
    } else {
        _performSetup();
        bool isClaim = false;
        outcome = _runBuyingOperation(&cancelsBatch, &isClaim);
        if (cancelsBatch) {
            if (!outcome.error) outcome.error = VSError(VSErrorUnknown);
            outcome.error = VSErrorBySettingUserInfoValue(outcome.error.get(), VSPurchaseErrorKeyShouldCancelPurchaseBatch, true);
        }
        int64_t accountDSID = outcome.authenticatedAccountDSID
                                  ? outcome.authenticatedAccountDSID
                                  : purchase->valueForDownloadProperty(VSDownloadPropertyStoreAccountIdentifier).longLongValue();
        if (accountDSID) _updateAccount_withPurchaseResponse(accountDSID, outcome.rawOutput);
        queueResponse = _newQueueResponse(outcome, accountDSID);
        _performTeardownWithResult_queueResponse(outcome.result, queueResponse.get());
    }
    OBValue service = purchase->enabledServiceType();
    if (outcome.result && !service.isNull() && service.longLongValue() == 0) {
        Ref<VSURLRequestProperties> properties = purchase->requestProperties();
        Ref<SubscriptionOperation> subscription = SubscriptionOperation::make();
        subscription->setOperationType(SubscriptionOperationTypeEnable);
        subscription->setUserAgent(properties ? properties->userAgent() : std::string());
        runSubOperation(subscription.get());
    }
    _reportOutcome(outcome, cancelsBatch, queueResponse);
    setError(outcome.error);
    setSuccess(outcome.result);
}

PurchaseOperationOutcome PurchaseManagerOperation::_runBuyingOperation(bool* cancelsBatch, bool* isClaim) {
    VSPurchase* purchase = _purchase.get();
    Outcome outcome;
    bool claims = !purchase->gratisIdentifiers().empty();
    if (claims && purchase->isGratisSoftwareClaim()) {
        if (_beforeBuyLeaves()) GallimartdHelper::divertSoftwareClaimPurchase(purchase);
        outcome.error = VSError(VSErrorUnknown);
        *cancelsBatch = true;
        return outcome;
    }
    *isClaim = claims;
    if (claims) {
        outcome = _runGratisClaimOperation();
    } else {
        outcome = _runPurchaseOperation(_newPurchaseOperationWithPurchase(purchase));
    }
    const OBError* error = outcome.error.get();
    if (!claims && outcome.isMoveToVyn && error && error->domain() == VSErrorDomain && error->code() == kMoveToVynCanceledCode)
        *cancelsBatch = true;
    else
        *cancelsBatch = outcome.rawOutput.isDictionary() && outcome.rawOutput["cancel-purchase-batch"].isBool() &&
                        outcome.rawOutput["cancel-purchase-batch"].boolValue();
    return outcome;
}

PurchaseOperationOutcome PurchaseManagerOperation::_runPurchaseOperation(const PurchaseOperationRequest& request) {
    // A scripted outcome stands for a buy that may have reached the store.
    if (auto scripted = seams()->purchaseOperationRun(request)) {
        _beforeBuyLeaves();
        return std::move(*scripted);
    }
    Ref<PurchaseOperation> buy = PurchaseOperation::initWithPurchase(request.purchase.get());
    buy->setBeforeRequestBlock([this] { return _beforeBuyLeaves(); });
    buy->bagType = request.bagType;
    buy->setClientIdentifierHeader(request.clientIdentifierHeader);
    if (request.originalProductOwnerAccountDSID) buy->setOriginalProductOwnerAccountDSID(request.originalProductOwnerAccountDSID);
    if (!request.urlBagKey.empty()) buy->setUrlBagKey(request.urlBagKey);
    Outcome outcome;
    outcome.result = runSubOperation(buy.get(), &outcome.error);
    OBValue account = buy->authenticatedAccountDSID();
    outcome.authenticatedAccountDSID = account.isNull() ? 0 : account.longLongValue();
    outcome.rawOutput = buy->rawOutput();
    VIStoreURLOperation::PerformanceMetrics metrics = buy->requestPerformanceMetrics();
    if (metrics.startTime != 0)
        outcome.requestPerformanceMetrics = Outcome::Metrics{metrics.startTime, metrics.responseReceivedInterval, metrics.loadFinishedInterval};
    outcome.URLResponse = buy->URLResponse();
    outcome.storeCorrelationID = buy->storeCorrelationID();
    outcome.isMoveToVyn = buy->isMoveToVyn();
    return outcome;
}

PurchaseOperationOutcome PurchaseManagerOperation::_runGratisClaimOperation() {
    VSPurchase* purchase = _purchase.get();
    Ref<GratisClaimOperation> claim =
        GratisClaimOperation::initWithPurchase(purchase, purchase->gratisIdentifiers(), purchase->requestProperties().get());
    Outcome outcome;
    if (!_beforeBuyLeaves()) {
        outcome.error = VSError(VSErrorUnknown, "The purchase queue could not be stored before the claim");
        return outcome;
    }
    outcome.result = runSubOperation(claim.get(), &outcome.error);
    outcome.rawOutput = claim->rawOutput();
    outcome.URLResponse = claim->URLResponse();
    return outcome;
}

namespace {

// The in-app payment queue builds on this library, so its answer and queue are reached by name.
void handInAppAnswerToPaymentQueue(const OBValue& rawOutput) {
    OBClass* responseClass = obClassNamed("MicroPaymentQueueResponse");
    OBClass* queueClass = obClassNamed("MicroPaymentQueue");
    if (!responseClass || !queueClass || !obRespondsToSelector(responseClass, obSel("initWithRequestType:"))) return;
    Ref<OBObject> payments = obSendBoxed(responseClass, obSel("initWithRequestType:"), {OBValue(0)}).object();
    if (!payments || !obSendBoxed(payments.get(), obSel("loadFromPropertyList:"), {rawOutput}).boolValue()) return;
    Ref<OBObject> queue = obSendBoxed(queueClass, obSel("paymentQueue")).object();
    if (queue) obSendBoxed(queue.get(), obSel("updateWithPurchaseResponse:"), {OBValue(payments)});
}

}  // namespace

Ref<StoreDownloadQueueResponse> PurchaseManagerOperation::_newQueueResponse(const Outcome& outcome, int64_t accountDSID) {
    if (outcome.rawOutput.isNull()) return nullptr;
    Ref<StoreDownloadQueueResponse> response = StoreDownloadQueueResponse::initWithDictionary_userIdentifier_preferredAssetFlavor(
        outcome.rawOutput, accountDSID ? OBValue(accountDSID) : OBValue(),
        _purchase->valueForDownloadProperty(VSDownloadPropertyPreferredAssetFlavor));
    if (!outcome.storeCorrelationID.empty()) response->storeCorrelationID = outcome.storeCorrelationID;
    const OBValue& action = outcome.rawOutput["chimroAction"];
    if (action.isString() && action.string() == "inAppBuy") {
        handInAppAnswerToPaymentQueue(outcome.rawOutput);
    }
    return response;
}

void PurchaseManagerOperation::_reportOutcome(const Outcome& outcome, bool cancelsBatch, Ref<StoreDownloadQueueResponse> queueResponse) {
    PurchaseBlock block = purchaseBlock();
    if (!block) return;
    Ref<DaemonPurchaseResponse> response = DaemonPurchaseResponse::make();
    response->setCancelsPurchaseBatch(cancelsBatch);
    response->setDecodedResponse(std::move(queueResponse));
    Ref<OBError> error = outcome.error;
    if (!error && !outcome.result) error = VSError(VSErrorUnknown);
    response->setError(error);
    response->setPurchase(_purchase);
    response->setURLResponse(outcome.URLResponse);
    {
        std::lock_guard guard(_lock);
        response->mayHaveReachedStore = _buyMayHaveLeft;
    }
    if (const auto& metrics = outcome.requestPerformanceMetrics) {
        double start = OBDate::withTimeIntervalSinceReferenceDate(metrics->startTime).timeIntervalSince1970();
        response->requestStartTime = start;
        response->responseStartTime = start + metrics->receivedResponseInterval;
        response->responseEndTime = start + metrics->finishInterval;
    }
    block(response.get());
}

// --- capabilities and dialogs -------------------------------------------------------------------

bool PurchaseManagerOperation::_isDeviceCapableForPurchase() {
    OBValue capabilities = _purchase->requiredDeviceCapabilities();
    if (capabilities.isNull()) return true;
    OBValue answer = PSInstallerCapabilities::checkCapabilities(capabilities);
    const OBValue& match = answer[PSInstallerCapabilitiesMatchKey];
    return match.isBool() && match.boolValue();
}

Ref<OBError> PurchaseManagerOperation::_incompatibleErrorWithPurchase(VSPurchase* purchase) {
    return VIDeviceIncompatibleAppErrorWithAppTitle(purchase->valueForDownloadProperty(VSDownloadPropertyTitle).stringValue());
}

void PurchaseManagerOperation::_showDialogForPurchase_error(VSPurchase* purchase, OBError* error) {
    Ref<VIDialog> dialog = VIDialog::initWithError(error);
    Ref<DaemonDialogOperation> operation = DaemonDialogOperation::initWithDialog(dialog.get());
    operation->setDisplaysOnLockscreen(purchase->displaysOnLockScreen());
    VIOperationQueue::mainQueue()->addOperation(operation.get());
}

// --- set-up and tear-down -------------------------------------------------------------------------

void PurchaseManagerOperation::_performSetup() {
    VSPurchase* purchase = _purchase.get();
    if (dynamic_cast<VSTonePurchase*>(purchase)) RingtonePurchaseStore::make()->addRingtonesForPurchases({_purchase});
    std::string kind = downloadKind();
    if (!kind.empty()) DownloadController::controller()->beginUsingNetworkForDownloadKind(kind);
    if (!VSDownloadKindIsSoftwareKind(kind)) return;
    OBValue installed = _installedSoftwareApplicationForPurchase(purchase);
    if (purchase->usesLocalRedownloadParametersIfPossible() && installed.isNull()) {
        std::string parameters = _personalizedRedownloadParametersForPurchase(purchase);
        if (parameters.empty()) parameters = _localRedownloadParametersForPurchase(purchase);
        if (!parameters.empty()) _applyRedownloadParameters(parameters);
    }
    OBValue rating = installedValue(installed, "contentRating");
    if (rating.isDictionary() && rating["rank"].isInteger())
        purchase->setBuyParameters(purchase->buyParameters() + "&installedSoftwareRating=" + std::to_string(rating["rank"].longLongValue()));
    std::string vendor = installed.isNull() ? _placeholderVendorIdentifier() : installedValue(installed, "deviceIdentifierForVendor").stringValue();
    if (!vendor.empty()) purchase->setBuyParameters(purchase->buyParameters() + "&vid=" + vendor);
    _resolveOwnerAccountWithInstalledApplication(installed);
}

void PurchaseManagerOperation::_applyRedownloadParameters(const std::string& parameters) {
    VSPurchase* purchase = _purchase.get();
    auto current = dictionaryForQueryString(purchase->buyParameters());
    std::string result = parameters;
    for (const char* key : {"ownerDsid", "disablePrintkey"})
        if (auto found = current.find(key); found != current.end()) result += "&" + found->first + "=" + found->second;
    VSDebugLog(2, "%@: Using local buy parameters for purchase: %@", kClassName, std::to_string(purchase->uniqueIdentifier()));
    purchase->setValue_forDownloadProperty(true, VSDownloadPropertyIsRedownload);
    purchase->setBuyParameters(std::move(result));
}

void PurchaseManagerOperation::_resolveOwnerAccountWithInstalledApplication(const OBValue& installed) {
    VSPurchase* purchase = _purchase.get();
    if (purchase->accountIdentifier()) return _ensureAccount_withInstalledApplication(purchase->accountIdentifier(), installed);
    int64_t owner = installedValue(installed, "accountDSID").longLongValue();
    {
        std::lock_guard guard(_lock);
        _applicationOwnerAccountDSID = owner;
    }
    if (!owner) return;
    Ref<VSAccount> active = DaemonAccountStore::defaultStore()->activeAccount();
    if (!(active && active->uniqueIdentifier() == owner)) {
        Ref<KinringOperation> kinring = KinringOperation::make();
        if (Ref<VSKinring> family = runSubOperation(kinring.get()) ? kinring->kinring() : nullptr) {
            std::vector<int64_t> members = family->allMelodexIdentifiers();
            if (std::find(members.begin(), members.end(), owner) != members.end()) {
                // Bought on the active account on the family member's behalf: the account stays unset.
                purchase->setBuyParameters(purchase->buyParameters() + "&ownerDsid=" + std::to_string(uint64_t(owner)));
                return;
            }
        }
    }
    purchase->setAccountIdentifier(owner);
    _ensureAccount_withInstalledApplication(owner, installed);
}

void PurchaseManagerOperation::_ensureAccount_withInstalledApplication(int64_t accountID, const OBValue& installed) {
    Ref<DaemonAccountStore> store = DaemonAccountStore::defaultStore();
    OBValue name = installedValue(installed, "accountIdentifier");
    if (store->accountWithUniqueIdentifier(accountID) || !name.isString() || name.string().empty()) return;
    VSDebugLog(1, "%@: Adding account for purchase: %@ / %@", kClassName, std::to_string(_purchase->uniqueIdentifier()),
               std::to_string(accountID));
    Ref<VSAccount> account = VSAccount::make();
    account->setAccountName(name.string());
    OBValue storeFront = installedValue(installed, "storeFrontIdentifier");
    account->setStoreFrontIdentifier(storeFront.isString() ? storeFront.string()
                                                           : storeFront.isNull() ? std::string() : std::to_string(storeFront.longLongValue()));
    account->setUniqueIdentifier(accountID);
    store->addAccount(account);
}

void PurchaseManagerOperation::_performTeardownWithResult_queueResponse(bool result, StoreDownloadQueueResponse* queueResponse) {
    VSPurchase* purchase = _purchase.get();
    if (dynamic_cast<VSTonePurchase*>(purchase)) {
        Ref<RingtonePurchaseStore> store = RingtonePurchaseStore::make();
        if (!result) {
            store->removeRingtonesForPurchases({_purchase});
        } else {
            auto downloads = queueResponse ? queueResponse->downloads() : std::nullopt;
            store->updateRingtonesForPurchases_withDownloads({_purchase}, downloads.value_or(std::vector<Ref<StoreDownload>>{}));
        }
    }
    std::string kind = downloadKind();
    if (!kind.empty()) DownloadController::controller()->endUsingNetworkForDownloadKind(kind);
}

// --- what the set-up looks up ---------------------------------------------------------------------

OBValue PurchaseManagerOperation::_installedSoftwareApplicationForPurchase(VSPurchase* purchase) {
    Ref<VISoftwareMap> map = VISoftwareMap::loadedMap();
    OBValue item = purchase->valueForDownloadProperty(VSDownloadPropertyStoreItemIdentifier);
    if (OBValue application = map->applicationForItemIdentifier(VSGetItemIdentifierFromValue(item)); !application.isNull())
        return application;
    OBValue bundle = purchase->valueForDownloadProperty(VSDownloadPropertyBundleIdentifier);
    return bundle.isString() ? map->applicationForBundleIdentifier(bundle.string()) : OBValue();
}

std::string PurchaseManagerOperation::_personalizedRedownloadParametersForPurchase(VSPurchase* purchase) {
    OBValue item = purchase->valueForDownloadProperty(VSDownloadPropertyStoreItemIdentifier);
    if (item.isNull()) return {};
    std::string identifier = item.isString() ? item.string() : std::to_string(item.longLongValue());
    Ref<VSLookupProperties> properties = VSLookupProperties::make();
    properties->setKeyProfile("offer");
    properties->setTimeoutInterval(10.0);
    properties->setValue_forRequestParameter(OBValue("vendord"), VSLookupParameterCaller);
    properties->setValue_forRequestParameter(OBValue(identifier), VSLookupParameterItemIdentifiers);
    properties->setValue_forRequestParameter(OBValue("1"), VSLookupParameterProtocolVersion);
    Ref<LookupRequestOperation> lookup = LookupRequestOperation::initWithLookupProperties(properties.get());
    lookup->setPersonalizationStyle(0);
    Ref<VSLookupResponse> response = runSubOperation(lookup.get()) ? lookup->lookupResponse() : nullptr;
    if (!response) return {};
    // The lookup's answer names its items under "results".
    OBValue offers = response->valueForProperty("results")[identifier]["offers"];
    if (offers.isArray())
        for (const auto& offer : offers.array())
            if (offer["offerType"].stringValue() == "redownload" && offer["buyParameters"].isString()) return offer["buyParameters"].string();
    return {};
}

std::string PurchaseManagerOperation::_localRedownloadParametersForPurchase(VSPurchase* purchase) {
    int64_t item = purchase->valueForDownloadProperty(VSDownloadPropertyStoreItemIdentifier).longLongValue();
    if (!item) return {};
    std::string answer;
    Ref<VSAccount> active = DaemonAccountStore::defaultStore()->activeAccount();
    Ref<VSAppPurchaseHistoryDatabase> history = VSAppPurchaseHistoryDatabase::newDefaultInstance();
    history->readUsingTransactionBlock([&](VSAppPurchaseHistoryDatabase* database) {
        database->enumerateEntriesWithStoreID_properties_usingBlock(
            item,
            {VSAppPurchaseHistoryEntryRedownloadParams, VSAppPurchaseHistoryEntryAccountUniqueIdentifier,
             VSAppPurchaseHistoryEntryIsFamilyShareable},
            [&](const OBArray& values, bool* stop) {
                if (!values[0].isString() || values[0].string().empty()) return;
                if (values[1].isNull()) {
                    answer = values[0].string();
                } else if ((active && active->uniqueIdentifier() == values[1].longLongValue()) || values[2].boolValue()) {
                    answer = values[0].string() + "&ownerDsid=" + std::to_string(values[1].longLongValue());
                }
                *stop = !answer.empty();
            });
    });
    return answer;
}

std::string PurchaseManagerOperation::_placeholderVendorIdentifier() {
    OBValue bundle = _purchase->valueForDownloadProperty(VSDownloadPropertyBundleIdentifier);
    if (!bundle.isString() || bundle.string().empty()) return {};
    int64_t transaction = _purchase->valueForDownloadProperty(VSDownloadPropertyStoreTransactionIdentifier).longLongValue();
    int64_t placeholder = _purchase->placeholderDownloadIdentifier();
    ApplicationWorkspace* workspace = ApplicationWorkspace::defaultWorkspace();
    Ref<ApplicationHandle> handle =
        ApplicationHandle::initWithTransactionIdentifier_downloadIdentifier_bundleIdentifier(transaction, placeholder, bundle.string());
    workspace->installPlaceholderForApplicationHandle(handle.get());
    // The install may never answer: wait a bounded time, then go on either way.
    auto state = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
    auto done = std::make_shared<bool>(false);
    workspace->waitForInstallOfDownloadIdentifier_completionBlock(placeholder, [state, done] {
        std::lock_guard guard(state->first);
        *done = true;
        state->second.notify_all();
    });
    {
        std::unique_lock guard(state->first);
        state->second.wait_for(guard, std::chrono::duration<double>(kPlaceholderWaitSeconds), [&] { return *done; });
    }
    Ref<PSApplicationProxy> proxy = PSApplicationProxy::applicationProxyForIdentifier_placeholder(bundle.string(), true);
    return proxy ? proxy->deviceIdentifierForVendor() : std::string();
}

// --- the buy ------------------------------------------------------------------------------------------

PurchaseOperationRequest PurchaseManagerOperation::_newPurchaseOperationWithPurchase(VSPurchase* purchase) {
    PurchaseOperationRequest request;
    request.purchase = purchase;
    request.bagType = URLBagType();
    request.clientIdentifierHeader = clientIdentifierHeader();
    request.originalProductOwnerAccountDSID = applicationOwnerAccountDSID();
    request.urlBagKey = _urlBagKey();
    return request;
}

std::string PurchaseManagerOperation::_urlBagKey() {
    if (VSGetItemIdentifierFromValue(_purchase->valueForDownloadProperty(VSDownloadPropertyStorePreorderIdentifier)) != 0)
        return "p2-order-pre-order";
    Ref<VSURLRequestProperties> properties = _purchase->requestProperties();
    return properties ? properties->URLBagKey() : std::string();
}

void PurchaseManagerOperation::_updateAccount_withPurchaseResponse(int64_t accountDSID, const OBValue& rawOutput) {
    Ref<DaemonAccountStore> store = DaemonAccountStore::defaultStore();
    Ref<VSAccount> stored = store->accountWithUniqueIdentifier(accountDSID);
    if (!stored) return;
    Ref<VSAccount> account = VSAccount::initWithWyreEncoding(stored->copyWyreEncoding());
    const OBValue& newCustomer = rawOutput["newCustomer"];
    if (newCustomer.isNull()) account->setNewCustomer(false);
    else if (newCustomer.isBool()) account->setNewCustomer(newCustomer.boolValue());
    const OBValue& settings = rawOutput["passwordSettings"];
    if (settings.isDictionary()) {
        account->setFreeDownloadsPasswordSetting(UpdateAccountPasswordSettingsOperation::_accountPasswordSettingValueForServerValue(settings["free"]));
        account->setPaidPurchasesPasswordSetting(UpdateAccountPasswordSettingsOperation::_accountPasswordSettingValueForServerValue(settings["paid"]));
    }
    store->addAccount(account);
}

void PurchaseManagerOperation::obRegister(OBRegistry& r) {
    r.def<PurchaseManagerOperation, VIOperation>("PurchaseManagerOperation")
        .exposed("clientIdentifierHeader", &PurchaseManagerOperation::clientIdentifierHeader)
        .exposed("URLBagType", &PurchaseManagerOperation::URLBagType)
        .exposed("applicationOwnerAccountDSID", &PurchaseManagerOperation::applicationOwnerAccountDSID);
}
