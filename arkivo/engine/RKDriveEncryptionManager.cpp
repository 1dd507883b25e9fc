#include "arkivo/engine/RKDriveEncryptionManager.h"

#include "arkivo/engine/RKDriveSettingsContext.h"
#include "arkivo/engine/RKPairgate.h"
#include "arkivo/plugins/RKKeychainManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"

namespace {
constexpr const char* kFile = "RKDriveEncryptionManager";
constexpr const char* kBackupDomain = "com.orivane.mobile.backup";

bool fail(Ref<OBError> error, Ref<OBError>* outError) {
    if (outError) *outError = std::move(error);
    return false;
}
}  // namespace

Ref<RKDriveEncryptionManager> RKDriveEncryptionManager::encryptionManagerWithSettingsContext(
    RKDriveSettingsContext* settingsContext) {
    Ref<RKDriveEncryptionManager> manager = adopt(new RKDriveEncryptionManager);
    manager->_settingsContext = Weak<RKDriveSettingsContext>(settingsContext);
    return manager;
}

bool RKDriveEncryptionManager::setWillEncryptInPairgate_error(bool willEncrypt, Ref<OBError>* outError) {
    RK_LOG_INFO(kFile, "-[RKDriveEncryptionManager setWillEncryptInPairgate:error:]", "Setting WillEncrypt=%d in pairgate",
                int(willEncrypt));
    Ref<RKPairgate> pairgate = RKPairgate::connect();
    if (!pairgate) return fail(RKError::errorWithCode(RKErrorCodeGeneral, "Error connecting to pairgate"), outError);
    bool saved = pairgate->setObject_forDomain_andKey_withError(OBValue(willEncrypt), kBackupDomain, "WillEncrypt", outError);
    pairgate->disconnect();
    return saved;
}

bool RKDriveEncryptionManager::makePairgateAndKeychainConsistentWithError(Ref<OBError>* outError) {
    RK_LOG_INFO(kFile, "-[RKDriveEncryptionManager makePairgateAndKeychainConsistentWithError:]",
                "Making pairgate and keychain consistent");
    Ref<OBError> error;
    std::optional<std::string> stored = RKKeychainManager::fetchLocalBackupPasswordAndReturnError(&error);
    if (!stored && !RKError::isError_withCode(error.get(), RKErrorCodeNotFound)) return fail(error, outError);
    return setWillEncryptInPairgate_error(stored.has_value(), outError);
}

bool RKDriveEncryptionManager::setPasswordInKeychain_error(const std::optional<std::string>& password,
                                                           Ref<OBError>* outError) {
    Ref<OBError> error;
    std::optional<std::string> stored = RKKeychainManager::fetchLocalBackupPasswordAndReturnError(&error);
    if (stored)
        return password ? RKKeychainManager::updateLocalBackupPassword_error(*password, outError)
                        : RKKeychainManager::removeLocalBackupPasswordAndReturnError(outError);
    if (!RKError::isError_withCode(error.get(), RKErrorCodeNotFound)) return fail(error, outError);
    return !password || RKKeychainManager::addLocalBackupPassword_error(*password, outError);
}

OB_REGISTERS(RKDriveEncryptionManager);

void RKDriveEncryptionManager::obRegister(OBRegistry& r) {
    r.def<RKDriveEncryptionManager, OBObject>("RKDriveEncryptionManager").factory(nullptr);
}
