#pragma once
// The store daemon end to end, with what the account tests look at: the token's keychain item and
// whether any daemon file holds a secret.
#include "platform/system/keychain/Vaultry.h"
#include "vendord/frame/VendordEndToEndFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

class AccountsEndToEndFixture : public VendordEndToEndFixture {
protected:
    static bool tokenItemExists(const std::string& name) {
        OBValue result;
        return VaultryCopyMatching({{std::string(kVaultryClass), std::string(kVaultryClassGenericPassword)},
                                    {std::string(kVaultryAttrAccount), name},
                                    {std::string(kVaultryAttrService), "com.orivane.vendord.token"}},
                                   &result) == kVaultryStatusSuccess;
    }
    // The daemon's files, read as bytes.
    static bool daemonFilesHold(const std::string& secret) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(OBDeviceRoot::hostPath("/var/mobile/Library"))) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            if (bytes.find(secret) != std::string::npos) return true;
        }
        return false;
    }
};
