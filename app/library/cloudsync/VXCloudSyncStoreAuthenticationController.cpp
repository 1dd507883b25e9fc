#include "app/library/cloudsync/VXCloudSyncStoreAuthenticationController.h"

#include "app/library/cloudsync/VXCloudSyncError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"

OB_REGISTERS(VXCloudSyncStoreAuthenticationController);

namespace {

Ref<VSAccount> activeAccount() {
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    return store ? store->activeAccount() : nullptr;
}

OBValue valueOf(const std::optional<std::string>& s) { return s ? OBValue(*s) : OBValue(); }

}  // namespace

std::optional<std::string> VXCloudSyncStoreAuthenticationController::DSID() const {
    Ref<VSAccount> account = activeAccount();
    if (!account || account->uniqueIdentifier() == 0) return std::nullopt;
    return std::to_string(account->uniqueIdentifier());
}

std::optional<std::string> VXCloudSyncStoreAuthenticationController::DSIDText() const {
    Ref<VSAccount> account = activeAccount();
    if (!account || account->uniqueIdentifier() == 0) return std::nullopt;
    return account->accountName();
}

std::optional<std::string> VXCloudSyncStoreAuthenticationController::stringDefault(const std::string& key) const {
    OBValue v = OBUserDefaults::standardUserDefaults()->objectForKey(key);
    if (!v.isString()) return std::nullopt;
    return v.string();
}

void VXCloudSyncStoreAuthenticationController::setStringDefault(const std::optional<std::string>& value, const std::string& key) {
    OBUserDefaults::standardUserDefaults()->setObject(valueOf(value), key);
}

std::optional<std::string> VXCloudSyncStoreAuthenticationController::acceptedDSID() const { return stringDefault(acceptedDSIDUserDefaultsKey()); }

std::optional<std::string> VXCloudSyncStoreAuthenticationController::acceptedDSIDText() const {
    return stringDefault(acceptedDSIDTextUserDefaultsKey());
}

void VXCloudSyncStoreAuthenticationController::setAcceptedDSID(const std::optional<std::string>& dsid) {
    setStringDefault(dsid, acceptedDSIDUserDefaultsKey());
}

void VXCloudSyncStoreAuthenticationController::setAcceptedDSIDText(const std::optional<std::string>& text) {
    setStringDefault(text, acceptedDSIDTextUserDefaultsKey());
}

void VXCloudSyncStoreAuthenticationController::resetAcceptedCredentials() {
    setAcceptedDSID(DSID());
    setAcceptedDSIDText(DSIDText());
    OBUserDefaults::standardUserDefaults()->synchronize();
}

bool VXCloudSyncStoreAuthenticationController::isAuthenticationValidForTransaction_error(VXCloudSyncTransaction* t,
                                                                                        Ref<VXCloudSyncError>* outError) {
    if (shouldAuthenticate()) return true;
    std::optional<std::string> current = DSID(), accepted = acceptedDSID();
    if (current && accepted && *current == *accepted) return true;
    if (outError) *outError = authenticationErrorsForTransaction(t);
    return false;
}

Ref<VXCloudSyncError> VXCloudSyncStoreAuthenticationController::authenticationErrorsForTransaction(VXCloudSyncTransaction* t) {
    std::optional<std::string> current = DSID(), accepted = acceptedDSID();
    if (!current && !accepted) return VXCloudSyncError::noStoreAccountErrorWithTransaction(t);
    if (current && !accepted) return VXCloudSyncError::unknownStoreAccountErrorWithTransaction(t);
    if (!current) return VXCloudSyncError::storeLoggedOutErrorWithPreviousStoreAccountText_transaction(valueOf(accepted), t);
    return VXCloudSyncError::storeAccountMismatchErrorWithPreviousStoreAccountText_currentStoreAccontText_transaction(
        valueOf(acceptedDSIDText()), valueOf(DSIDText()), t);
}

bool VXCloudSyncStoreAuthenticationController::shouldForceAuthenticationForTransaction(VXCloudSyncTransaction* t) {
    if (!shouldAuthenticate()) return false;
    int64_t code = authenticationErrorsForTransaction(t)->code();
    return code == VXCloudSyncErrorStoreAccountLoggedOut || code == VXCloudSyncErrorStoreAccountSessionExpired;
}

std::string VXCloudSyncStoreAuthenticationController::acceptedDSIDUserDefaultsKey() const {
    std::lock_guard g(_lock);
    return _acceptedDSIDKey;
}

void VXCloudSyncStoreAuthenticationController::setAcceptedDSIDUserDefaultsKey(std::string key) {
    std::lock_guard g(_lock);
    _acceptedDSIDKey = std::move(key);
}

std::string VXCloudSyncStoreAuthenticationController::acceptedDSIDTextUserDefaultsKey() const {
    std::lock_guard g(_lock);
    return _acceptedDSIDTextKey;
}

void VXCloudSyncStoreAuthenticationController::setAcceptedDSIDTextUserDefaultsKey(std::string key) {
    std::lock_guard g(_lock);
    _acceptedDSIDTextKey = std::move(key);
}

void VXCloudSyncStoreAuthenticationController::obRegister(OBRegistry& r) {
    using C = VXCloudSyncStoreAuthenticationController;
    r.def<C, OBObject>("VXCloudSyncStoreAuthenticationController")
        .factory([] { return Ref<OBObject>(VXCloudSyncStoreAuthenticationController::make()); })
        .exposed("shouldAuthenticate", &C::shouldAuthenticate)
        .exposed("setShouldAuthenticate:", &C::setShouldAuthenticate)
        .exposed("resetAcceptedCredentials", &C::resetAcceptedCredentials);
}
