#include "vendord/subscriptions/SubscriptionStatusOperation.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSVSubscriptionStatus.h"
#include "platform/system/PSDevice.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"
#include "vendord/subscriptions/CarrierBundlingEligibilityOperation.h"
#include "vendord/subscriptions/CarrierBundlingEligibilityResponse.h"
#include "vendord/subscriptions/SubscriptionStoreRequest.h"
#include "vendord/subscriptions/VSVSubscriptionStatusCoordinator+Daemon.h"

#include <cctype>

OB_REGISTERS(SubscriptionStatusOperation);

namespace {

constexpr std::string_view kClassName = "SubscriptionStatusOperation";

// Letters, digits and "-": a value that needs no escaping in a query.
bool isPlainIdentifier(const std::string& text) {
    if (text.empty() || text.size() > 128) return false;
    for (unsigned char c : text)
        if (!std::isalnum(c) && c != '-') return false;
    return true;
}

bool isIncluded(int64_t carrierStatus) {
    return carrierStatus == VSVCarrierBundlingStatusIncluded || carrierStatus == VSVCarrierBundlingStatusIncludedWithoutSubscription;
}

}  // namespace

#define STATUS_FIELD(Type, getter, setter, field)      \
    Type SubscriptionStatusOperation::getter() const { \
        std::lock_guard guard(_lock);                  \
        return field;                                  \
    }                                                  \
    void SubscriptionStatusOperation::setter(Type value) { \
        std::lock_guard guard(_lock);                  \
        field = std::move(value);                      \
    }
STATUS_FIELD(bool, authenticatesIfNecessary, setAuthenticatesIfNecessary, _authenticatesIfNecessary)
STATUS_FIELD(int64_t, carrierBundleProvisioningStyle, setCarrierBundleProvisioningStyle, _carrierBundleProvisioningStyle)
STATUS_FIELD(std::string, localizedAuthenticationReason, setLocalizedAuthenticationReason, _localizedAuthenticationReason)
STATUS_FIELD(std::string, reason, setReason, _reason)
#undef STATUS_FIELD

Ref<VSAuthenticationContext> SubscriptionStatusOperation::authenticationContext() const {
    std::lock_guard guard(_lock);
    return _authenticationContext ? _authenticationContext->copy() : nullptr;
}

void SubscriptionStatusOperation::setAuthenticationContext(const VSAuthenticationContext* context) {
    std::lock_guard guard(_lock);
    _authenticationContext = context ? context->copy() : nullptr;
}

void SubscriptionStatusOperation::setStatusBlock(StatusBlock block) {
    std::lock_guard guard(_lock);
    _statusBlock = std::move(block);
}

void SubscriptionStatusOperation::report(const Ref<VSVSubscriptionStatus>& status, bool isFinal, const Ref<OBError>& error) {
    StatusBlock block;
    {
        std::lock_guard guard(_lock);
        block = _statusBlock;
    }
    // The client gets its own copy: later steps go on changing the run's status.
    if (block) block(status ? status->copy() : nullptr, isFinal, error);
}

Ref<VSVSubscriptionStatus> SubscriptionStatusOperation::_loadStatusOnce(Ref<OBError>* error) {
    // The device's GUID goes in the address's query, so the address is taken from the bag here.
    Ref<OBError> bagError;
    Ref<VIURLBag> bag = loadedURLBagWithContext_returningError(VSURLBagContext::contextWithBagType(0).get(), &bagError);
    Ref<OBURL> address = bag ? bag->urlForKey("getSubscriptionStatusSrv") : nullptr;
    if (!address) {
        if (error) *error = bagError ? bagError : VSError(124, "The bag names no subscription status address.");
        return nullptr;
    }
    std::string url = address->absoluteString();
    if (std::string guid = VIDevice::currentDevice()->guid(); isPlainIdentifier(guid))
        url += (url.find('?') == std::string::npos ? "?guid=" : "&guid=") + guid;
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(url);
    properties->setMelodexStoreRequest(true);
    Ref<VSAuthenticationContext> context = authenticationContext();
    SubscriptionStoreAnswer answer = SubscriptionRunStoreRequest(this, properties.get(), context ? context->copyWyreEncoding() : OBValue());
    if (!answer.succeeded || !answer.output.isDictionary()) {
        if (error) *error = answer.error ? answer.error : VSError(VSErrorUnknown, "The store answered no status.");
        return nullptr;
    }
    if (const OBValue& failure = answer.output["failureType"]; !failure.isNull()) {
        if (error) *error = OBError::make(std::string(VSServerErrorDomain), failure.longLongValue(), "The store could not answer the status.");
        return nullptr;
    }
    Ref<VSVSubscriptionStatus> status = VSVSubscriptionStatus::make();
    status->setValuesUsingStatusDictionary(answer.output.dictionary());
    OBValue account = answer.authenticatedAccountDSID;
    if (account.isNull() && context && context->requiredUniqueIdentifier()) account = OBValue(*context->requiredUniqueIdentifier());
    if (account.isNull()) account = VSVSubscriptionStatusCoordinatorDaemon::activeAccountIdentifier();
    status->setAccountIdentifier(account);
    return status;
}

Ref<VSVSubscriptionStatus> SubscriptionStatusOperation::_getInitialStatus(Ref<OBError>* error) {
    Ref<VSAuthenticationContext> context = authenticationContext();
    const bool mayPrompt = context ? (context->promptStyle() == 0 || context->promptStyle() == 1) : authenticatesIfNecessary();
    Ref<OBError> lastError;
    Ref<VSVSubscriptionStatus> status = _loadStatusOnce(&lastError);
    if (status && mayPrompt && status->accountStatus() == VSVSubscriptionAccountStatusNeedsAuthentication) {
        Ref<VSAuthenticationContext> signIn = context;
        if (!signIn) {
            Ref<VSAccountStore> store = VSAccountStore::defaultStore();
            Ref<VSAccount> active = store ? store->activeAccount() : nullptr;
            signIn = active ? VSAuthenticationContext::initWithAccount(active.get()) : VSAuthenticationContext::make();
        }
        if (signIn->reasonDescription().empty()) signIn->setReasonDescription(localizedAuthenticationReason());
        signIn->setCanCreateNewAccount(false);
        signIn->setPromptStyle(1);
        OBValue accountID;
        Ref<OBError> signInError;
        if (copyAccountID_byAuthenticatingWithContext_returningError(&accountID, signIn->copyWyreEncoding(), &signInError)) {
            // Signed in: the second load is the last one of the run.
            Ref<OBError> secondError;
            Ref<VSVSubscriptionStatus> second = _loadStatusOnce(&secondError);
            status = second;
            lastError = secondError;
        }
    }
    if (error) *error = status ? nullptr : lastError;
    return status;
}

void SubscriptionStatusOperation::_cacheAccountEligibilityWithStatus(const VSVSubscriptionStatus* status) {
    if (!status->accountIdentifier().isInteger()) return;
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    if (!store || !store->accountWithUniqueIdentifier(status->accountIdentifier().longLongValue())) return;
    SubscriptionStatusOperationSetCachedEligibility(status->accountIdentifier().longLongValue(),
                                                    status->accountStatus() == VSVSubscriptionAccountStatusEligible);
}

bool SubscriptionStatusOperation::_carrierBundleStatusIsValidForCachedStatus(const VSVSubscriptionStatus* cached) {
    const int64_t s = cached->carrierBundlingStatus();
    return s == VSVCarrierBundlingStatusIncluded || s == VSVCarrierBundlingStatusNotEligible ||
           s == VSVCarrierBundlingStatusIncludedWithoutSubscription;
}

void SubscriptionStatusOperation::run() {
    Ref<OBError> error;
    Ref<VSVSubscriptionStatus> status = _getInitialStatus(&error);
    if (!status) {
        report(nullptr, true, error);
        setError(error);
        setStatusBlock(nullptr);
        return;
    }
    _cacheAccountEligibilityWithStatus(status.get());

    bool interim = false, deferred = false;
    if (!PSDevice::currentDevice()->propertyForKey("cellular-data").boolValue()) {
        status->setCarrierBundlingStatus(VSVCarrierBundlingStatusNotEligible);
        report(status, true, nullptr);
    } else {
        const int64_t loadedCarrier = status->carrierBundlingStatus(), loadedAccount = status->accountStatus();
        switch (carrierBundleProvisioningStyle()) {
            case 1:
                interim = !isIncluded(loadedCarrier) && loadedAccount != VSVSubscriptionAccountStatusEligible;
                deferred = loadedCarrier == VSVCarrierBundlingStatusIncludedWithoutSubscription && loadedAccount == VSVSubscriptionAccountStatusNone;
                break;
            case 2: interim = true; break;
            default: break;
        }
        Ref<VSVSubscriptionStatus> cached = VSVSubscriptionStatusCoordinatorDaemon::copyStatusFromUserDefaults();
        // A cached carrier decision counts only for the line it was made for.
        if (cached && _carrierBundleStatusIsValidForCachedStatus(cached.get()) &&
            cached->phoneNumber() == VINetworkObserver::sharedObserver()->phoneNumber()) {
            if (!isIncluded(loadedCarrier)) status->setCarrierBundlingStatus(cached->carrierBundlingStatus());
            status->setCellularOperatorName(cached->cellularOperatorName());
            status->setPhoneNumber(cached->phoneNumber());
            status->setSessionIdentifier(cached->sessionIdentifier());
        }
        if (!deferred) report(status, !interim, nullptr);
    }

    Ref<CarrierBundlingEligibilityOperation> eligibility = CarrierBundlingEligibilityOperation::make();
    eligibility->setDeepLink(reason() == VSVSubscriptionStatusRequestReasonDeepLink);
    if (runSubOperation(eligibility.get(), nullptr)) {
        Ref<CarrierBundlingEligibilityResponse> response = eligibility->eligibilityResponse();
        const int64_t bundling = response ? response->bundlingStatus() : VSVCarrierBundlingStatusUndecided;
        if (deferred && bundling == VSVCarrierBundlingStatusIncluded) report(status, true, nullptr);
        status->setCellularOperatorName(eligibility->cellularProviderName());
        status->setPhoneNumber(eligibility->phoneNumber());
        status->setCarrierBundlingStatus(bundling == VSVCarrierBundlingStatusIncluded && status->accountStatus() == VSVSubscriptionAccountStatusNone
                                             ? VSVCarrierBundlingStatusIncludedWithoutSubscription
                                             : bundling);
        std::string session = response ? response->SMSSessionIdentifier() : std::string();
        if (session.empty() && response) session = response->headerEnrichmentSessionIdentifier();
        status->setSessionIdentifier(session);
        if (deferred && bundling != VSVCarrierBundlingStatusIncluded) report(status, true, nullptr);
    } else {
        VSDebugLog(1, "%@: Carrier bundling check failed: %@", std::string(kClassName),
                   eligibility->error() ? eligibility->error()->description() : std::string("(null)"));
        if (deferred) report(status, true, nullptr);
    }
    if (interim && !deferred) report(status, true, nullptr);

    OBValue active = VSVSubscriptionStatusCoordinatorDaemon::activeAccountIdentifier();
    if (active.isNull() || status->hasSameAccountIdentifier(active)) VSVSubscriptionStatusCoordinatorDaemon::updateUserDefaultsWithStatus(status.get());
    setError(nullptr);
    setStatusBlock(nullptr);
    setSuccess(true);
}

void SubscriptionStatusOperationSetCachedEligibility(int64_t accountIdentifier, bool eligible) {
    Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier));
    OBDictionary cached = defaults->dictionaryForKey(SubscriptionServiceEligibilityDefaultsKey);
    cached.set(std::to_string(accountIdentifier), eligible);
    defaults->setObject(OBValue(std::move(cached)), SubscriptionServiceEligibilityDefaultsKey);
    defaults->synchronize();
}

std::optional<bool> SubscriptionStatusOperationCachedEligibility(int64_t accountIdentifier) {
    OBDictionary cached = OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier))->dictionaryForKey(SubscriptionServiceEligibilityDefaultsKey);
    const OBValue& value = cached[std::to_string(accountIdentifier)];
    if (!value.isBool()) return std::nullopt;
    return value.boolValue();
}

namespace {

// What the daemon's subscription poll asks by name: the account's last known eligibility for the service, or none.
OBValue cachedEligibilityForAccountIdentifier_serviceType(OBValue accountIdentifier, int64_t serviceType) {
    if (serviceType != 0 || !accountIdentifier.isInteger()) return {};
    std::optional<bool> eligible = SubscriptionStatusOperationCachedEligibility(accountIdentifier.longLongValue());
    return eligible ? OBValue(*eligible) : OBValue();
}

}  // namespace

void SubscriptionStatusOperation::obRegister(OBRegistry& r) {
    r.def<SubscriptionStatusOperation, VIOperation>("SubscriptionStatusOperation")
        .classMethod("cachedEligibilityForAccountIdentifier:serviceType:", &cachedEligibilityForAccountIdentifier_serviceType)
        .exposed("authenticatesIfNecessary", &SubscriptionStatusOperation::authenticatesIfNecessary)
        .exposed("setAuthenticatesIfNecessary:", &SubscriptionStatusOperation::setAuthenticatesIfNecessary)
        .exposed("carrierBundleProvisioningStyle", &SubscriptionStatusOperation::carrierBundleProvisioningStyle)
        .exposed("setCarrierBundleProvisioningStyle:", &SubscriptionStatusOperation::setCarrierBundleProvisioningStyle)
        .exposed("setReason:", &SubscriptionStatusOperation::setReason);
}
