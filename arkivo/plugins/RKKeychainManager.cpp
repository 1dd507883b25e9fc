#include "arkivo/plugins/RKKeychainManager.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/system/keychain/Vaultry.h"

namespace {

constexpr const char* kFile = "RKKeychainManager";
constexpr const char* kFetch = "+[RKKeychainManager fetchLocalBackupPasswordAndReturnError:]";

Ref<OBError> errorForStatus(int status) {
    Ref<OBError> underlying = VaultryErrorWithStatus(status);
    switch (status) {
        case kVaultryStatusItemNotFound:
            return RKError::errorWithCode(RKErrorCodeNotFound, "No backup password in keychain", underlying);
        case kVaultryStatusInteractionNotAllowed:
            return RKError::errorWithCode(RKErrorCodeDeviceLocked, "Device is locked", underlying);
        default:
            return RKError::errorWithCode(RKErrorCodeGeneral,
                                          obStringWithFormat("Error fetching backup password from keychain: %d", status),
                                          underlying);
    }
}

OBDictionary passwordItem() {
    return OBDictionary{
        {std::string(kVaultryClass), OBValue(std::string(kVaultryClassGenericPassword))},
        {std::string(kVaultryAttrService), OBValue(std::string(RKKeychainBackupPasswordService))},
        {std::string(kVaultryAttrAccount), OBValue(std::string(RKKeychainBackupPasswordAccount))},
    };
}

// A change's status as the manager answers it: 208 while locked, 1 otherwise.
bool answerChange(int status, const char* lockedText, const char* failedText, Ref<OBError>* outError) {
    if (status == kVaultryStatusSuccess) return true;
    std::string item = std::string(RKKeychainBackupPasswordService) + ":" + std::string(RKKeychainBackupPasswordAccount);
    RK_LOG_ERROR(kFile, "RKKeychainManager", failedText, item, status);
    if (outError)
        *outError = status == kVaultryStatusInteractionNotAllowed
                        ? RKError::errorWithCode_format(RKErrorCodeDeviceLocked, lockedText, item)
                        : RKError::errorWithCode_format(RKErrorCodeGeneral, failedText, item, status);
    return false;
}

}  // namespace

bool RKKeychainManager::addLocalBackupPassword_error(const std::string& password, Ref<OBError>* outError) {
    OBDictionary attributes = passwordItem();
    attributes.set(std::string(kVaultryAttrAccessible), OBValue(std::string(kVaultryAttrAccessibleWhenUnlockedThisDeviceOnly)));
    attributes.set(std::string(kVaultryValueData), OBValue(OBData::fromString(password)));
    return answerChange(VaultryAdd(attributes, nullptr), "Cannot add %@ while device is locked",
                        "Error adding %@ to keychain (%d)", outError);
}

bool RKKeychainManager::updateLocalBackupPassword_error(const std::string& password, Ref<OBError>* outError) {
    OBDictionary changes{
        {std::string(kVaultryAttrAccessible), OBValue(std::string(kVaultryAttrAccessibleWhenUnlockedThisDeviceOnly))},
        {std::string(kVaultryValueData), OBValue(OBData::fromString(password))},
    };
    return answerChange(VaultryUpdate(passwordItem(), changes), "Cannot update %@ while device is locked",
                        "Error updating %@ in keychain (%d)", outError);
}

bool RKKeychainManager::removeLocalBackupPasswordAndReturnError(Ref<OBError>* outError) {
    return answerChange(VaultryDelete(passwordItem()), "Cannot remove %@ while device is locked",
                        "Error removing %@ from keychain (%d)", outError);
}

std::optional<std::string> RKKeychainManager::fetchLocalBackupPasswordAndReturnError(Ref<OBError>* outError) {
    OBDictionary query = passwordItem();
    query.set(std::string(kVaultryReturnData), OBValue(true));
    OBValue result;
    int status = VaultryCopyMatching(query, &result);
    if (status == kVaultryStatusSuccess && !result.isData()) status = kVaultryStatusDecode;
    if (status != kVaultryStatusSuccess) {
        if (status != kVaultryStatusItemNotFound)
            RK_LOG_ERROR(kFile, kFetch, "Error fetching backup password from keychain: %d", status);
        if (outError) *outError = errorForStatus(status);
        return std::nullopt;
    }
    return result.data().toString();
}

OB_REGISTERS(RKKeychainManager);

void RKKeychainManager::obRegister(OBRegistry& r) {
    r.def<RKKeychainManager, OBObject>("RKKeychainManager").factory(nullptr);
}
