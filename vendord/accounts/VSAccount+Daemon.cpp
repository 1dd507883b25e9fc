#include "vendord/accounts/VSAccount+Daemon.h"

#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/system/keychain/Vaultry.h"
#include "vendord/frame/Daemon.h"

namespace {
OBDictionary itemQuery(const VSAccount* account, std::string_view service) {
    return {{std::string(kVaultryClass), std::string(kVaultryClassGenericPassword)},
            {std::string(kVaultryAttrAccount), account->accountName()},
            {std::string(kVaultryAttrService), std::string(service)}};
}

bool hasName(const VSAccount* account) { return account && !account->accountName().empty(); }
}  // namespace

void VSAccountCommitToUserDefaults(const VSAccount* account) {
    auto defaults = OBUserDefaults::makeWithSuiteName(std::string(DaemonPreferenceDomain));
    bool named = account && !account->accountName().empty();
    defaults->setObject(named ? OBValue(account->accountName()) : OBValue(), VSAccountDemoOrivaneIDKey);
    defaults->setObject(account && account->uniqueIdentifier() ? OBValue(account->uniqueIdentifier()) : OBValue(),
                        VSAccountDemoDSPersonIDKey);
    defaults->synchronize();
}

std::optional<std::string> VSAccountCopyKeychainStringForService(const VSAccount* account, std::string_view service) {
    if (!hasName(account)) return std::nullopt;
    OBDictionary query = itemQuery(account, service);
    query.set(std::string(kVaultryReturnData), true);
    OBValue result;
    if (VaultryCopyMatching(query, &result) != kVaultryStatusSuccess || !result.isData() || result.data().empty())
        return std::nullopt;
    const OBData& data = result.data();
    return std::string(reinterpret_cast<const char*>(data.bytes()), data.length());
}

int VSAccountSaveStringToKeychainService(const VSAccount* account, const std::string& text, std::string_view service) {
    if (!hasName(account)) return kVaultryStatusSuccess;
    OBData data = OBData::fromString(text);
    std::optional<std::string> current = VSAccountCopyKeychainStringForService(account, service);
    if (current == text) return kVaultryStatusSuccess;
    const std::string accessible(kVaultryAttrAccessibleAfterFirstUnlockThisDeviceOnly);
    int status;
    if (!current) {
        OBDictionary attributes = itemQuery(account, service);
        attributes.set(std::string(kVaultryAttrAccessible), accessible);
        attributes.set(std::string(kVaultryValueData), data);
        status = VaultryAdd(attributes, nullptr);
    } else {
        status = VaultryUpdate(itemQuery(account, service),
                               {{std::string(kVaultryAttrAccessible), accessible}, {std::string(kVaultryValueData), data}});
    }
    // The status only: never the account's secret.
    if (status != kVaultryStatusSuccess)
        VSDebugLog(1, "VSAccount: Could not save to the keychain service %@: %@", std::string(service), int64_t(status));
    return status;
}

void VSAccountRemoveValueFromKeychainForService(const VSAccount* account, std::string_view service) {
    if (hasName(account)) VaultryDelete(itemQuery(account, service));
}

void VSAccountLoadFromKeychain(VSAccount* account) {
    if (auto token = VSAccountCopyKeychainStringForService(account, VSAccountTokenKeychainService))
        account->setSecureToken(*token);
}

void VSAccountSaveToKeychain(const VSAccount* account) {
    if (account && !account->secureToken().empty())
        VSAccountSaveStringToKeychainService(account, account->secureToken(), VSAccountTokenKeychainService);
    VSAccountRemoveValueFromKeychainForService(account, VSAccountLegacyKeychainService);
}

void VSAccountRemoveFromKeychain(const VSAccount* account) {
    VSAccountRemoveValueFromKeychainForService(account, VSAccountTokenKeychainService);
    VSAccountRemoveValueFromKeychainForService(account, VSAccountLegacyKeychainService);
}

void VSAccountSaveDemoPassword(const VSAccount* account, const std::string& password) {
    if (!password.empty()) VSAccountSaveStringToKeychainService(account, password, VSAccountDemoPasswordKeychainService);
}

std::optional<std::string> VSAccountCopyDemoPassword(const VSAccount* account) {
    return VSAccountCopyKeychainStringForService(account, VSAccountDemoPasswordKeychainService);
}

void VSAccountRemoveDemoPassword(const VSAccount* account) {
    VSAccountRemoveValueFromKeychainForService(account, VSAccountDemoPasswordKeychainService);
}
