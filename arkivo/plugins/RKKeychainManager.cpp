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

}  // namespace

std::optional<std::string> RKKeychainManager::fetchLocalBackupPasswordAndReturnError(Ref<OBError>* outError) {
    OBDictionary query{
        {std::string(kVaultryClass), OBValue(std::string(kVaultryClassGenericPassword))},
        {std::string(kVaultryAttrService), OBValue(std::string(RKKeychainBackupPasswordService))},
        {std::string(kVaultryAttrAccount), OBValue(std::string(RKKeychainBackupPasswordAccount))},
        {std::string(kVaultryReturnData), OBValue(true)},
    };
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
