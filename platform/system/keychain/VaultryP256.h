#pragma once
// NIST P-256 through OpenSSL: key pairs, the public key as the X9.62
// uncompressed point (65 bytes), ECDSA-SHA256 signatures in X9.62 DER.
// Private keys travel only as their 32-byte scalar, which the caller seals and wipes.

#include "platform/core/OBData.h"

#include <optional>

class VaultryP256 {
public:
    struct Pair {
        OBData privateKey;  // the scalar; the caller wipes it
        OBData publicPoint;
    };
    static std::optional<Pair> generate();
    static std::optional<OBData> sign(const OBData& privateKey, const OBData& message);
    static bool verify(const OBData& publicPoint, const OBData& message, const OBData& signature);
    // The public key as SubjectPublicKeyInfo PEM, for tools that verify outside.
    static std::optional<std::string> publicKeyPEM(const OBData& publicPoint);
};
