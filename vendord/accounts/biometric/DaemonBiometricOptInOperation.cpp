#include "vendord/accounts/biometric/DaemonBiometricOptInOperation.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/storefw/VIBiometricStore.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAuthenticateResponse.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/accounts/DaemonBiometricStore.h"
#include "vendord/accounts/authenticate/AuthenticateOperation.h"

OB_REGISTERS(DaemonBiometricOptInOperation);

namespace {

constexpr std::string_view kClassName = "DaemonBiometricOptInOperation";
constexpr int64_t kErrorCannotOptIn = 106;

std::string localized(std::string_view key) {
    return OBBundle::bundleForClass(obClassOf<VIDialog>())->localizedStringForKey(key, {}, "Plateo");
}

}  // namespace

Ref<DaemonBiometricOptInOperation> DaemonBiometricOptInOperation::make() { return adopt(new DaemonBiometricOptInOperation()); }

OBData DaemonBiometricOptInOperation::authToken() const {
    std::lock_guard guard(_fieldsLock);
    return _authToken;
}

void DaemonBiometricOptInOperation::setAuthToken(const OBData& token) {
    std::lock_guard guard(_fieldsLock);
    _authToken = token;
}

bool DaemonBiometricOptInOperation::requiresStoreAuthentication() const {
    std::lock_guard guard(_fieldsLock);
    return _requiresStoreAuthentication;
}

void DaemonBiometricOptInOperation::setRequiresStoreAuthentication(bool required) {
    std::lock_guard guard(_fieldsLock);
    _requiresStoreAuthentication = required;
}

DaemonBiometricOptInOperation::ResultBlock DaemonBiometricOptInOperation::resultBlock() const {
    std::lock_guard guard(_fieldsLock);
    return _resultBlock;
}

void DaemonBiometricOptInOperation::setResultBlock(ResultBlock block) {
    std::lock_guard guard(_fieldsLock);
    _resultBlock = std::move(block);
}

void DaemonBiometricOptInOperation::run() {
    Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
    Ref<OBError> error;
    bool success = false;
    if (!store->canPerformBiometricOptIn()) {
        error = VSError(kErrorCannotOptIn);
    } else {
        Ref<VSAccount> account = DaemonAccountStore::defaultStore()->activeAccount();
        if (requiresStoreAuthentication()) account = _authenticateWithAccount_error(account.get(), &error);
        if (account)
            success = VIBiometricStore::shouldUsePrintkey2() ? _updatePrintkeySettingsForAccount(account.get())
                                                             : _registerAccount_withAuthToken(account.get(), authToken());
    }
    setError(error);
    setSuccess(success);
    if (ResultBlock block = resultBlock()) block(success, error);
}

Ref<VSAccount> DaemonBiometricOptInOperation::_authenticateWithAccount_error(VSAccount* account, Ref<OBError>* outError) {
    Ref<VSAuthenticationContext> context = VSAuthenticationContext::initWithAccount(account);
    context->setCanCreateNewAccount(false);
    context->setCanSetActiveAccount(account == nullptr);
    context->setPromptStyle(1);
    std::string name = account ? account->accountName() : std::string();
    int64_t dsid = account ? account->uniqueIdentifier() : 0;
    Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
    if (store->biometricState() == 2) {
        if (store->tokenAvailabilityForAccountIdentifier(dsid ? OBValue(dsid) : OBValue()) == BiometricTokenAvailabilityFingersChanged)
            context->setReasonDescription(name.empty() ? localized("PROMPT_REASON_NEW_FINGERS_ANONYMOUS")
                                                       : obStringWithFormat(localized("PROMPT_REASON_NEW_FINGERS_FORMAT_%@"), name));
    } else if (!name.empty()) {
        context->setReasonDescription(obStringWithFormat(localized("PROMPT_REASON_GENERIC"), name));
    }
    VSDebugLog(2, "%@: Authenticating to opt-in to biometrics", kClassName);
    Ref<AuthenticateOperation> authenticate = AuthenticateOperation::initWithAuthenticationContext(context.get());
    if (!runSubOperation(authenticate.get(), outError)) return nullptr;
    Ref<VSAuthenticateResponse> response = authenticate->authenticateResponse();
    int64_t type = response ? response->authenticateResponseType() : 0;
    if (type != VSAuthenticateResponseTypeAuthenticated && type != VSAuthenticateResponseTypeAuthenticatedWithAction) return nullptr;
    OBValue signedIn = authenticate->authenticatedAccountDSID();
    return signedIn.isNumber() ? DaemonAccountStore::defaultStore()->accountWithUniqueIdentifier(signedIn.longLongValue()) : nullptr;
}

bool DaemonBiometricOptInOperation::_registerAccount_withAuthToken(VSAccount* account, const OBData& token) {
    Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
    int64_t dsid = account->uniqueIdentifier();
    if (!store->registerAccountIdentifier_withAuthToken(dsid, token)) return false;
    store->setBiometricState(2);
    store->saveIdentityMap_forAccountIdentifier(store->identityMap(), dsid);
    bool success = true;
    if (!account->secureToken().empty()) {
        std::optional<OBData> secure = OBData::fromBase64EncodedString(account->secureToken());
        Ref<OBError> error;
        success = secure && store->registerToken_error(*secure, &error);
        if (!success && error && error->domain() == VSErrorDomain && error->code() == VSErrorNoAccount) {
            VSDebugLog(1, "%@: Token registration failed due to missing DSID. Setting the bio state back to default", kClassName);
            store->setBiometricState(0);
            store->clearLastRegisteredAccountIdentifier();
        }
    }
    Ref<DaemonAccountStore> accounts = DaemonAccountStore::defaultStore();
    if (Ref<VSAccount> kept = accounts->accountWithUniqueIdentifier(dsid)) kept->setDidFallbackToPassword(false);
    accounts->synchronizeData();
    return success;
}

bool DaemonBiometricOptInOperation::_updatePrintkeySettingsForAccount(VSAccount* account) {
    int64_t dsid = account->uniqueIdentifier();
    DaemonBiometricStore::updatePrintkeySettingsForAccountIdentifier(dsid, kClassName);
    Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
    store->setBiometricState(2);
    store->saveIdentityMap_forAccountIdentifier(store->identityMap(), dsid);
    store->registerAccountIdentifier(dsid);
    VSDebugLog(3, "%@: Biometrics enabled and cached for DSID: %lld", kClassName, (long long)dsid);
    return true;
}

void DaemonBiometricOptInOperation::obRegister(OBRegistry& r) {
    r.def<DaemonBiometricOptInOperation, VIOperation>("DaemonBiometricOptInOperation")
        .factory([] { return Ref<OBObject>(make()); })
        .exposed("setAuthToken:", &DaemonBiometricOptInOperation::setAuthToken)
        .exposed("requiresStoreAuthentication", &DaemonBiometricOptInOperation::requiresStoreAuthentication)
        .exposed("setRequiresStoreAuthentication:", &DaemonBiometricOptInOperation::setRequiresStoreAuthentication);
}
