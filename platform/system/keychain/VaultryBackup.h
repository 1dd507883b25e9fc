#pragma once
// The keychain's export: "VKCB", a 4-byte version, the mode (1 sealed under
// a password, 2 under the device key), a 16-byte salt, a 16-byte key-check
// value, then the items as a binary property list sealed with AES-256-GCM
// (the header as associated data), then the SHA-256 of everything before it.
// The key is PBKDF2-HMAC-SHA256 over the key-bag data and the password (or
// the device key), each framed with its presence and length. The check tells
// a wrong secret (-26002) from damaged bytes (-26003); version 1 exports,
// which have neither check nor digest, are still read, where the two cannot
// be told apart (-26002).

#include "platform/core/OBData.h"

#include <cstddef>
#include <cstdint>

class VaultryStore;

class VaultryBackup {
public:
    static constexpr uint32_t kVersion = 2;
    static constexpr uint32_t kIterations = 100000;
    static constexpr size_t kMaximumFileLength = size_t(64) << 20;

    static int write(VaultryStore& store, int fd, const OBData* keybag, const OBData* password);
    static int restore(VaultryStore& store, int fd, const OBData* keybag, const OBData* password);
};
