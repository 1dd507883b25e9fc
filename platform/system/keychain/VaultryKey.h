#pragma once
// A reference to a key. Private keys live on the secure-hardware token (sealed
// in the store): a reference can sign and give its public key, never the
// private key itself. Public keys travel as the X9.62 uncompressed point.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/system/keychain/VaultryTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class OBError;
class OBRegistry;
class PSLocalAuthenticationContext;

class VaultryKey : public OBObject {
public:
    enum class Kind { Private, Public, Attestation };

    static Ref<VaultryKey> makePrivate(int64_t rowid, VaultryTable::Values identity, int accessibility,
                                       uint64_t flags, OBData publicPoint, Ref<PSLocalAuthenticationContext> context);
    static Ref<VaultryKey> makePublic(OBData publicPoint);
    static Ref<VaultryKey> makeAttestation(int attestationKind, OBData publicPoint);

    Kind kind() const noexcept { return _kind; }
    const OBData& publicPoint() const noexcept { return _publicPoint; }
    int64_t rowid() const noexcept { return _rowid; }
    const VaultryTable::Values& identity() const noexcept { return _identity; }
    int accessibility() const noexcept { return _accessibility; }
    uint64_t flags() const noexcept { return _flags; }
    int attestationKind() const noexcept { return _attestationKind; }
    PSLocalAuthenticationContext* context() const noexcept { return _context.get(); }
    std::string label() const;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    VaultryKey() = default;
    Kind _kind = Kind::Public;
    OBData _publicPoint;
    int64_t _rowid = 0;
    VaultryTable::Values _identity;
    int _accessibility = 0;
    uint64_t _flags = 0;
    int _attestationKind = 0;
    Ref<PSLocalAuthenticationContext> _context;
};

// Generates a P-256 pair on the token and keeps its private key permanently. Parameters: key type
// kVaultryAttrKeyTypeECSECPrimeRandom, size 256, token kVaultryAttrTokenIDSecureHardware, and under
// kVaultryPrivateKeyAttrs the label, access control (or accessibility), access group, application label.
Ref<VaultryKey> VaultryKeyCreateRandomKey(const OBDictionary& parameters, Ref<OBError>* outError);
Ref<VaultryKey> VaultryKeyCopyPublicKey(VaultryKey* key);
// The public key's X9.62 uncompressed point; a private key is refused.
std::optional<OBData> VaultryKeyCopyExternalRepresentation(VaultryKey* key, Ref<OBError>* outError);
// ECDSA-SHA256 in X9.62 DER. A key that asks for a finger signs only through a context evaluated for its
// access control; a key the token can no longer use fails with VaultryTokenErrorDomain -3.
std::optional<OBData> VaultryKeyCreateSignature(VaultryKey* key, std::string_view algorithm, const OBData& message,
                                                Ref<OBError>* outError);
bool VaultryKeyVerifySignature(VaultryKey* publicKey, std::string_view algorithm, const OBData& message,
                               const OBData& signature, Ref<OBError>* outError);
// The device's attestation key of a kind (1), made once per device root.
Ref<VaultryKey> VaultryKeyCopyAttestationKey(int kind, Ref<OBError>* outError);
// Our attestation of a key on the token: a binary property list {"Record", "Signature"}, the record
// itself a binary property list {"PublicKey", "Label", "Flags", "Time"} signed by the attestation key.
std::optional<OBData> VaultryKeyCreateAttestation(VaultryKey* attestationKey, VaultryKey* key, Ref<OBError>* outError);
// For tests: the token treats the key as unusable (or usable again).
int VaultryKeySetUnusableForTesting(VaultryKey* key, bool unusable);
