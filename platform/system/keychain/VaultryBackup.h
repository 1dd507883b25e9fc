#pragma once
// The keychain's export: "VKCB", a 4-byte version (1), the mode (1 sealed
// under a password, 2 under the device key), a 16-byte salt, then the items
// as a binary property list sealed with AES-256-GCM, the header as associated
// data. The key is PBKDF2-HMAC-SHA256 over the key-bag data and the password
// (or the device key), each framed with its presence and length.

#include "platform/core/OBData.h"

#include <cstddef>
#include <cstdint>

class VaultryStore;

class VaultryBackup {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kIterations = 100000;
    static constexpr size_t kMaximumFileLength = size_t(64) << 20;

    static int write(VaultryStore& store, int fd, const OBData* keybag, const OBData* password);
    static int restore(VaultryStore& store, int fd, const OBData* keybag, const OBData* password);
};
