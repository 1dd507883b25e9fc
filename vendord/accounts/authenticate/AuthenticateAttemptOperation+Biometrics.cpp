// The attempt's fingerprint road: the match before the password prompt, and the fingerprint state's
// update after a sign-in at the server. The match and registration operations sit above this folder,
// so they are found by name.
#include "vendord/accounts/authenticate/AuthenticateAttemptOperation.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIBiometricStore.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/PSDevice.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/accounts/DaemonBiometricStore.h"

namespace {

const std::string kClassName = "AuthenticateAttemptOperation";
constexpr int64_t kErrorCancelled = 16;
constexpr int64_t kMatchNone = 0, kMatchCancelled = 1, kMatchMatched = 3, kMatchUsePassword = 5, kMatchTooMany = 6;

std::string localized(std::string_view key) {
    return OBBundle::bundleForClass(obClassOf<VIDialog>())->localizedStringForKey(key, {}, "Plateo");
}

std::string rebootReason() {
    OBValue deviceClass = PSDevice::currentDevice()->propertyForKey("DeviceClassNumber");
    int64_t n = deviceClass.isNumber() ? deviceClass.longLongValue() : -1;
    return localized(n == 2 ? "PROMPT_REASON_INVALID_REBOOT_AUDET"
                            : n == 3 ? "PROMPT_REASON_INVALID_REBOOT_SLABET" : "PROMPT_REASON_INVALID_REBOOT_PALMET");
}

int64_t activeDSID() {
    Ref<VSAccount> active = DaemonAccountStore::defaultStore()->activeAccount();
    return active ? active->uniqueIdentifier() : 0;
}

bool registeredIs(const DaemonBiometricStore* store, int64_t dsid) {
    OBValue last = store->lastRegisteredAccountIdentifier();
    return !last.isNull() && last.longLongValue() == dsid;
}

void reset(DaemonBiometricStore* store) {
    store->setBiometricState(0);
    store->clearLastRegisteredAccountIdentifier();
}

}  // namespace

int64_t AuthenticateAttemptOperation::_biometricAvailability() const {
    const VSAuthenticationContext& context = *_authenticationContext;
    std::optional<int64_t> dsid = context.requiredUniqueIdentifier();
    if (!dsid || !context.allowsBiometricAuthentication()) return BiometricTokenAvailabilityUnavailable;
    Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
    BiometricTokenAvailability availability = store->tokenAvailabilityForAccountIdentifier(OBValue(*dsid));
    if (store->biometricState() != 2) {
        VSDebugLog(1, "%@: Skipping bio auth, not enabled", kClassName);
        return BiometricTokenAvailabilityUnavailable;
    }
    if (availability != BiometricTokenAvailabilityAvailable)
        VSDebugLog(1, "%@: Skipping bio auth, token unavailable: %ld", kClassName, (long)availability);
    return availability;
}

int64_t AuthenticateAttemptOperation::_promptForBiometricMatch(Ref<OBError>* outError, OBArray* identities,
                                                               std::optional<OBData>* token) {
    OBClass* cls = obClassNamed("DaemonBiometricMatchOperation");
    if (!cls) return kMatchNone;
    Ref<VSAccount> account = _account();
    std::string name = account ? account->accountName() : _authenticationContext->accountName();
    Ref<VIOperation> match = obSendBoxed(cls, obSel("initWithReason:accountName:"), {OBValue(int64_t(0)), OBValue(name)})
                                 .objectAs<VIOperation>();
    if (!match) return kMatchNone;
    runSubOperation(match.get());
    Ref<OBObject> result = obSendBoxed(match.get(), obSel("match")).object();
    if (outError) *outError = match->error();
    if (!result) return kMatchNone;
    int64_t type = obSendBoxed(result.get(), obSel("matchType")).longLongValue();
    if (type == kMatchMatched) {
        *identities = obSendBoxed(result.get(), obSel("biometricIdentities")).array();
        OBValue data = obSendBoxed(result.get(), obSel("tokenDataValue"));
        if (data.isData()) *token = data.data();
    }
    return type;
}

bool AuthenticateAttemptOperation::_signInWithBiometrics(bool* success, Ref<OBError>* outError) {
    const VSAuthenticationContext& context = *_authenticationContext;
    int64_t type = kMatchNone;
    OBArray identities;
    std::optional<OBData> token;
    Ref<OBError> matchError;
    std::string reason;
    if (!VIBiometricStore::shouldUsePrintkey2()) {
        switch (_biometricAvailability()) {
        case BiometricTokenAvailabilityAvailable:
            VSDebugLog(2, "%@: Prompting for bio auth", kClassName);
            type = _promptForBiometricMatch(&matchError, &identities, &token);
            break;
        case BiometricTokenAvailabilityInvalidAfterRestart: reason = rebootReason(); break;
        case BiometricTokenAvailabilityFingersChanged:
            if (!context.accountName().empty()) reason = localized("PROMPT_REASON_NEW_FINGERS_FORMAT_%@");
            break;
        default: break;
        }
    }
    if (type == kMatchUsePassword) {
        std::lock_guard guard(_lock);
        _didFallbackToPassword = true;
    }
    if (type == kMatchNone || type == kMatchUsePassword || type == kMatchTooMany) {
        if (reason.empty() && type == kMatchTooMany) reason = localized("PROMPT_REASON_INVALID_FINGER");
        _biometricReason = reason;
        return false;
    }
    if (type == kMatchMatched) {
        if (std::optional<int64_t> dsid = context.requiredUniqueIdentifier())
            DaemonBiometricStore::make()->saveIdentityMap_forAccountIdentifier(OBValue(identities), *dsid);
        std::lock_guard guard(_lock);
        _biometricToken = token.value_or(OBData());
        *success = true;
        return true;
    }
    *success = false;
    *outError = type == kMatchCancelled ? VSError(kErrorCancelled) : matchError;
    return true;
}

void AuthenticateAttemptOperation::_updateBiometricsAfterSignIn(int64_t dsid, const std::optional<OBData>& token) {
    if (!dsid) return;
    if (VIBiometricStore::shouldUsePrintkey2())
        _updateBiometricsWithAccountID(dsid);
    else if (token && token->length())
        _updateBiometricsWithAccountID_token_canPromptUser(dsid, *token, _authenticationContext->allowsBiometricAuthentication());
}

void AuthenticateAttemptOperation::_updateBiometricsWithAccountID_token_canPromptUser(int64_t dsid, const OBData& token,
                                                                                     bool canPromptUser) {
    Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
    int64_t state = store->biometricState();
    if (state == 2) {
        if (!DaemonBiometricStore::isPasscodeSet() || store->identityMap().count() == 0) return;
        if (!store->hasRegisteredAccountIdentifier()) {
            VSDebugLog(1, "%@: SEP has no DSID registered. Setting the bio state back to default", kClassName);
            reset(store.get());
        } else if (!registeredIs(store.get(), activeDSID())) {
            VSDebugLog(1, "%@: Last registered account ID doesn't match active account. Setting the bio state back to default",
                       kClassName);
            reset(store.get());
        }
        state = store->biometricState();
    }
    if (state == 0) {
        if (!store->canPerformBiometricOptIn() || activeDSID() != dsid) return;
        if (registeredIs(store.get(), dsid) && store->hasRegisteredAccountIdentifier() &&
            store->isIdentityMapValidForAccountIdentifier(dsid)) {
            VSDebugLog(2, "%@: Auto-enable plateo after repeat account sign-in", kClassName);
            store->setBiometricState(2);
        } else {
            if (!canPromptUser) return;
            VSDebugLog(2, "%@: Prompt for bio opt-in", kClassName);
            if (OBClass* cls = obClassNamed("DaemonBiometricRegisterAccountOperation"))
                if (Ref<VIOperation> offer = obSendBoxed(cls, obSel("initWithAccountIdentifier:"), {OBValue(dsid)}).objectAs<VIOperation>())
                    runSubOperation(offer.get());
        }
        state = store->biometricState();
    }
    if (state != 2) return;
    if (!DaemonBiometricStore::isPasscodeSet() || store->identityMap().count() == 0 || !registeredIs(store.get(), dsid)) return;
    Ref<OBError> error;
    if (store->registerToken_error(token, &error)) {
        store->saveIdentityMap_forAccountIdentifier(store->identityMap(), dsid);
    } else if (error && error->domain() == VSErrorDomain && error->code() == VSErrorNoAccount) {
        VSDebugLog(1, "%@: Token registration failed due to missing DSID. Setting the bio state back to default", kClassName);
        reset(store.get());
    }
}

void AuthenticateAttemptOperation::_updateBiometricsWithAccountID(int64_t dsid) {
    Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
    int64_t state = store->biometricState();
    bool registered = registeredIs(store.get(), dsid);
    if (state == 0) {
        if (activeDSID() != 0 || !(registered && store->canPerformBiometricOptIn())) return;
        if (!store->isBiometricStateEnabled() || !store->isIdentityMapValidForAccountIdentifier(dsid)) {
            VSDebugLog(3, "%@: Biometrics state was not enabled", kClassName);
            return;
        }
        store->setBiometricState(2);
        VSDebugLog(3, "%@: Auto-enable Printkey after repeat account sign-in", kClassName);
        DaemonBiometricStore::updatePrintkeySettingsForAccountIdentifier(dsid, kClassName);
    } else if (state != 2) {
        return;
    }
    if (registered && store->canPerformBiometricOptIn()) {
        store->saveIdentityMap_forAccountIdentifier(store->identityMap(), dsid);
        VSDebugLog(3, "%@: Biometrics enabled and cached for DSID: %lld", kClassName, (long long)dsid);
    }
}
