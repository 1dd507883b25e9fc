#pragma once
// The device's attestation key of a kind: a P-256 pair made once per device
// root, kept in "/var/keybags/attestation-<kind>.key" (its private key sealed
// under the device key), so every program of the root attests with the same key.

#include "platform/core/OBData.h"

#include <optional>

class VaultryStore;

class VaultryAttestationKey {
public:
    static constexpr int kDeviceKind = 1;

    // The public point of the kind's key, made when there is none.
    static std::optional<OBData> publicPoint(VaultryStore& store, int kind);
    static std::optional<OBData> sign(VaultryStore& store, int kind, const OBData& message);
};
