#pragma once
// 256-bit key material, wiped when it goes, and the few symmetric operations
// the key stores share: PBKDF2-HMAC-SHA256 derivation, AES-256 key wrap
// (RFC 3394) and AES-256-GCM sealing.

#include "platform/core/OBData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

class OBSymmetricKey {
public:
    static constexpr size_t kLength = 32;
    static constexpr size_t kWrappedLength = kLength + 8;  // key wrap adds one 64-bit block
    static constexpr size_t kSealOverhead = 12 + 16;       // the GCM nonce before, the tag after
    using Bytes = std::array<uint8_t, kLength>;

    OBSymmetricKey() = default;
    explicit OBSymmetricKey(const Bytes& bytes) : _bytes(bytes) {}
    ~OBSymmetricKey() { wipe(_bytes.data(), _bytes.size()); }
    OBSymmetricKey(const OBSymmetricKey& other) : _bytes(other._bytes) {}
    OBSymmetricKey& operator=(const OBSymmetricKey& other) {
        _bytes = other._bytes;
        return *this;
    }

    Bytes& bytes() noexcept { return _bytes; }
    const Bytes& bytes() const noexcept { return _bytes; }

    // Fresh random key material.
    static std::optional<OBSymmetricKey> random();
    // PBKDF2-HMAC-SHA256 of the secret.
    static bool derive(const void* secret, size_t secretLength, const OBData& salt, uint32_t iterations,
                       Bytes* out);
    static bool derive(const OBData& secret, const OBData& salt, uint32_t iterations, Bytes* out) {
        return derive(secret.bytes(), secret.length(), salt, iterations, out);
    }

    // RFC 3394: a 32-byte key into 40 bytes under this key; unwrap fails for a wrong key or altered bytes.
    static bool wrap(const Bytes& kek, const Bytes& key, OBData* out);
    static bool unwrap(const Bytes& kek, const OBData& wrapped, Bytes* out);
    bool wrap(const Bytes& key, OBData* out) const { return wrap(_bytes, key, out); }
    bool unwrap(const OBData& wrapped, Bytes* out) const { return unwrap(_bytes, wrapped, out); }

    // AES-256-GCM: a random 12-byte nonce, the ciphertext, the 16-byte tag. The associated data is
    // authenticated, not stored; opening fails when any byte or the associated data differs.
    std::optional<OBData> seal(const OBData& plain, const OBData& associated) const;
    std::optional<OBData> open(const OBData& sealed, const OBData& associated) const;

    // Overwrites memory in a way the compiler keeps.
    static void wipe(void* bytes, size_t length);
    static void wipe(OBData& data) { wipe(data.mutableBytes(), data.length()); }

private:
    Bytes _bytes{};
};
