#include "vendord/inapp/LoadCompletedMicroPaymentsOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VILoadMoreRanges.h"
#include "platform/frameworks/storefw/VISoftwareMap.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VKWyre.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"
#include "vendord/inapp/BuyMicroPaymentOperation.h"
#include "vendord/inapp/ClaimPaywickClientOperation.h"
#include "vendord/inapp/MicroPaymentQueueRequest.h"
#include "vendord/inapp/MicroPaymentQueueResponse.h"
#include "vendord/inapp/PaywickClientIdentity.h"

#include <deque>

OB_REGISTERS(LoadCompletedMicroPaymentsOperation);

namespace {
constexpr std::string_view kClassName = "LoadCompletedMicroPaymentsOperation";

OBValue activeAccountIdentifier() {
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    Ref<VSAccount> active = store ? store->activeAccount() : nullptr;
    return active ? OBValue(active->uniqueIdentifier()) : OBValue();
}
}  // namespace

std::optional<std::string> LoadCompletedMicroPaymentsOperation::applicationUsername() const {
    std::lock_guard guard(_fieldsLock);
    return _applicationUsername;
}

void LoadCompletedMicroPaymentsOperation::setApplicationUsername(std::optional<std::string> name) {
    std::lock_guard guard(_fieldsLock);
    _applicationUsername = std::move(name);
}

Ref<PaywickClientIdentity> LoadCompletedMicroPaymentsOperation::clientIdentity() const {
    std::lock_guard guard(_fieldsLock);
    return _clientIdentity ? _clientIdentity->copy() : nullptr;
}

void LoadCompletedMicroPaymentsOperation::setClientIdentity(const PaywickClientIdentity* identity) {
    std::lock_guard guard(_fieldsLock);
    _clientIdentity = identity ? identity->copy() : nullptr;
}

LoadCompletedMicroPaymentsOperation::BatchBlock LoadCompletedMicroPaymentsOperation::paymentBatchBlock() const {
    std::lock_guard guard(_fieldsLock);
    return _paymentBatchBlock;
}

void LoadCompletedMicroPaymentsOperation::setPaymentBatchBlock(BatchBlock block) {
    std::lock_guard guard(_fieldsLock);
    _paymentBatchBlock = std::move(block);
}

bool LoadCompletedMicroPaymentsOperation::isPartialFailure() const {
    std::lock_guard guard(_fieldsLock);
    return _partialFailure;
}

void LoadCompletedMicroPaymentsOperation::run() {
    Ref<PaywickClientIdentity> identity = clientIdentity();
    if (!identity) identity = PaywickClientIdentity::make();
    if (identity->usesIdentityAttributes()) return _runForIdentity(identity);
    Ref<OBError> error;
    Ref<VISoftwareMap> map = loadSoftwareMapReturningError(&error);
    if (!map) {
        VSDebugLog(1, "%@: Could not load software map: %@", kClassName, error ? error->description() : "");
        return setError(error);
    }
    const std::string bundle = identity->bundleIdentifier().value_or("");
    OBValue application = PaywickClientIdentity::installedApplicationForBundleIdentifier(map.get(), bundle);
    if (!application["itemIdentifier"].isNumber() && application["bundleIdentifier"].stringValue().empty()) {
        VSDebugLog(1, "%@: Could not find app for identifier: %@", kClassName, bundle);
        return setError(OBError::make(std::string(VKErrorDomain), 1));
    }
    identity = identity->copy();
    identity->setValuesWithSoftwareApplication(application);
    _runForIdentity(identity);
}

void LoadCompletedMicroPaymentsOperation::_runForIdentity(Ref<PaywickClientIdentity> identity) {
    auto claim = ClaimPaywickClientOperation::initWithClientIdentity(identity.get());
    if (runSubOperation(claim.get(), nullptr)) identity = claim->clientIdentity();
    std::deque<uint64_t> ranges{0, 0};
    bool loaded = false, failed = false;
    Ref<OBError> lastError;
    int requests = 0;
    while (ranges.size() >= 2 && !isCancelled()) {
        const uint64_t start = ranges[0], end = ranges[1];
        ranges.erase(ranges.begin(), ranges.begin() + 2);
        // The store's answers name the ranges: past the bound the rest fail rather than run on.
        if (++requests > LoadCompletedMicroPaymentsMaximumRequests) {
            VSDebugLog(1, "%@: Leaving %lu ranges unread", kClassName, (unsigned long)(ranges.size() / 2 + 1));
            lastError = VSError(VSErrorUnknown, "The store named more restore ranges than one restore reads.");
            failed = true;
            break;
        }
        VSDebugLog(2, "%@: Fetching range [%@, %@]", kClassName, std::to_string(start), std::to_string(end));
        Ref<OBError> error;
        Ref<MicroPaymentQueueResponse> response = _copyResponseForIdentity_startID_endID(identity.get(), start, end, &error);
        if (!response) {
            VSDebugLog(1, "%@: Range [%@, %@] failed with error: %@", kClassName, std::to_string(start), std::to_string(end),
                       error ? error->description() : "(null)");
            lastError = error;
            failed = true;
            continue;
        }
        if (const auto& more = response->rangesToLoad()) ranges.insert(ranges.end(), more->begin(), more->end());
        if (BatchBlock block = paymentBatchBlock()) block(response.get());
        loaded = true;
    }
    {
        std::lock_guard guard(_fieldsLock);
        _partialFailure = loaded && failed;
    }
    setError(failed ? lastError : nullptr);
    setSuccess(loaded);
}

Ref<MicroPaymentQueueResponse> LoadCompletedMicroPaymentsOperation::_copyResponseForIdentity_startID_endID(
    const PaywickClientIdentity* identity, uint64_t start, uint64_t end, Ref<OBError>* outError) {
    OBDictionary parameters = MicroPaymentAppInfoParameters(identity);
    const bool sendsRange = start >= 1 && start - 1 < end;
    if (sendsRange) {
        parameters.set(std::string(kVILoadMoreStartIDParameter), OBValue(std::to_string(start)));
        parameters.set(std::string(kVILoadMoreEndIDParameter), OBValue(std::to_string(end)));
    }
    if (identity->accountIdentifier().isNumber())
        parameters.set("appDsid", OBValue(std::to_string(identity->accountIdentifier().longLongValue())));
    if (std::string guid = VIDevice::currentDevice()->guid(); !guid.empty()) parameters.set("guid", OBValue(guid));
    if (auto vendor = identity->vendorIdentifier()) parameters.set("vid", OBValue(*vendor));
    if (auto name = applicationUsername()) parameters.set("applicationUsername", OBValue(*name));
    const OBValue account = activeAccountIdentifier();
    auto request = MicroPaymentQueueRequest::newFormPostOperation(parameters, account, identity->isSandboxed() ? 1 : 0);
    request->requestProperties()->setURLBagKey(std::string(LoadCompletedMicroPaymentsBagKey));
    auto provider = DaemonProtocolDataProvider::provider();
    request->setDataProvider(provider.get());
    if (!runSubOperation(request.get(), outError)) return nullptr;
    auto response = MicroPaymentQueueResponse::initWithRequestType(1);
    response->setUserIdentifier(account);
    if (!response->loadFromPropertyList(request->output())) {
        if (outError) *outError = OBError::make(std::string(VIErrorDomain), 2);
        return nullptr;
    }
    return response;
}

void LoadCompletedMicroPaymentsOperation::obRegister(OBRegistry& r) {
    r.def<LoadCompletedMicroPaymentsOperation, VIOperation>("LoadCompletedMicroPaymentsOperation")
        .exposed("isPartialFailure", &LoadCompletedMicroPaymentsOperation::isPartialFailure);
}
