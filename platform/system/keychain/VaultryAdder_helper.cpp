// Adds COUNT generic passwords of service SERVICE, accounts PREFIX-0 … PREFIX-(COUNT-1), to the keychain
// of $VYN_ROOT; prints the first failing status and exits 1 on a failure.
#include "platform/core/OBRuntime.h"
#include "platform/system/keychain/Vaultry.h"

#include <cstdio>
#include <cstdlib>
#include <string>

void obRegisterAllLibraries(OBRegistry& r);

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    if (argc != 4) return 2;
    std::string service = argv[1], prefix = argv[2];
    int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i) {
        OBDictionary item{{std::string(kVaultryClass), OBValue(kVaultryClassGenericPassword)},
                          {std::string(kVaultryAttrService), OBValue(service)},
                          {std::string(kVaultryAttrAccount), OBValue(prefix + "-" + std::to_string(i))},
                          {std::string(kVaultryValueData), OBValue(OBData::fromString(std::to_string(i)))}};
        if (int status = VaultryAdd(item, nullptr); status != kVaultryStatusSuccess) {
            std::printf("status %d\n", status);
            return 1;
        }
    }
    return 0;
}
