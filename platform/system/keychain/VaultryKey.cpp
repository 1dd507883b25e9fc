#include "platform/system/keychain/VaultryKey.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBSymmetricKey.h"
#include "platform/system/keychain/PSLocalAuthenticationContext.h"
#include "platform/system/keychain/Vaultry.h"
#include "platform/system/keychain/VaultryAccessControl.h"
#include "platform/system/keychain/VaultryAccessibility.h"
#include "platform/system/keychain/VaultryAttestationKey.h"
#include "platform/system/keychain/VaultryP256.h"
#include "platform/system/keychain/VaultryStore.h"

OB_REGISTERS(VaultryKey);

namespace {

constexpr int64_t kKeySize = 256;

template <class T>
T failWith(Ref<OBError>* outError, int status) {
    obSetError(outError, VaultryErrorWithStatus(status));
    return T{};
}

Ref<OBError> unusableKeyError() {
    return OBError::make(std::string(VaultryTokenErrorDomain), kVaultryTokenErrorKeyUnusable,
                         "The token can no longer use this key");
}

bool hasText(const OBDictionary& d, std::string_view key, std::string_view expected) {
    const OBValue* v = d.find(key);
    return !v || (v->isString() && v->string() == expected);
}

// The private key's column values from the generation parameters; false for any the token cannot make.
bool privateKeyValues(const OBDictionary& parameters, const OBData& publicPoint, VaultryTable::Values* out,
                      uint64_t* outFlags) {
    const VaultryTable& table = VaultryTable::keys();
    const OBValue* size = parameters.find(kVaultryAttrKeySizeInBits);
    if (!hasText(parameters, kVaultryAttrKeyType, kVaultryAttrKeyTypeECSECPrimeRandom) ||
        !hasText(parameters, kVaultryAttrTokenID, kVaultryAttrTokenIDSecureHardware) ||
        (size && size->longLongValue() != kKeySize))
        return false;
    const OBValue& attrs = parameters[kVaultryPrivateKeyAttrs];
    if (!attrs.isNull() && !attrs.isDictionary()) return false;
    out->assign(table.columns().size(), OBValue());
    OBValue accessible(kVaultryAttrAccessibleWhenUnlocked);
    *outFlags = 0;
    for (const auto& [key, value] : attrs.dictionary()) {
        if (key == kVaultryAttrIsPermanent) {
            if (!value.boolValue()) return false;  // the token keeps what it makes
        } else if (key == kVaultryAttrAccessControl) {
            auto control = value.objectAs<VaultryAccessControl>();
            if (!control) return false;
            accessible = OBValue(control->accessibility());
            *outFlags = control->flags();
        } else if (key == kVaultryAttrLabel || key == kVaultryAttrApplicationLabel || key == kVaultryAttrAccessGroup ||
                   key == kVaultryAttrAccessible) {
            if (!table.normalize(*table.columnFor(key), value, &(*out)[*table.columnFor(key)])) return false;
        } else {
            return false;
        }
    }
    auto set = [&](std::string_view attribute, const OBValue& value) {
        size_t i = *table.columnFor(attribute);
        if ((*out)[i].isNull()) table.normalize(i, value, &(*out)[i]);
    };
    set(kVaultryAttrAccessible, accessible);
    set(kVaultryAttrApplicationLabel, OBValue(publicPoint.sha1Digest()));  // tells pairs of one label apart
    set(kVaultryAttrKeyClass, OBValue(kVaultryAttrKeyClassPrivate));
    set(kVaultryAttrKeyType, OBValue(kVaultryAttrKeyTypeECSECPrimeRandom));
    set(kVaultryAttrKeySizeInBits, OBValue(kKeySize));
    set(kVaultryAttrTokenID, OBValue(kVaultryAttrTokenIDSecureHardware));
    for (size_t i = 0; i < out->size(); ++i)
        if ((*out)[i].isNull()) (*out)[i] = table.defaultValue(i);
    return true;
}

// A key that asks for a finger is used only through a context evaluated for its access control.
bool contextAllows(const VaultryKey& key) {
    if ((key.flags() & kVaultryAccessControlBiometryAny) == 0) return true;
    auto accessibility = VaultryAccessibility::fromNumber(key.accessibility());
    Ref<VaultryAccessControl> control =
        accessibility ? VaultryAccessControl::createWithFlags(VaultryAccessibility::name(*accessibility), key.flags(),
                                                              nullptr)
                      : nullptr;
    return control && key.context() &&
           key.context()->hasEvaluated(*control, PSLocalAuthenticationOperationUseKeySign);
}

// Runs `use` once the store says the token key is there, open and usable.
template <class T, class F>
T withTokenKey(VaultryKey* key, Ref<OBError>* outError, F&& use) {
    int status = kVaultryStatusSuccess;
    Ref<VaultryStore> store = VaultryStore::current(&status);
    if (!store) return failWith<T>(outError, status);
    bool unusable = false;
    T result{};
    status = store->useTokenKey(*key, &unusable, [&](const OBData& privateKey) { return use(privateKey, &result); });
    if (unusable) {
        obSetError(outError, unusableKeyError());
        return T{};
    }
    if (status != kVaultryStatusSuccess) return failWith<T>(outError, status);
    return result;
}

}  // namespace

Ref<VaultryKey> VaultryKey::makePrivate(int64_t rowid, VaultryTable::Values identity, int accessibility,
                                        uint64_t flags, OBData publicPoint, Ref<PSLocalAuthenticationContext> context) {
    Ref<VaultryKey> key = adopt(new VaultryKey());
    key->_kind = Kind::Private;
    key->_rowid = rowid;
    key->_identity = std::move(identity);
    key->_accessibility = accessibility;
    key->_flags = flags;
    key->_publicPoint = std::move(publicPoint);
    key->_context = std::move(context);
    return key;
}

Ref<VaultryKey> VaultryKey::makePublic(OBData publicPoint) {
    Ref<VaultryKey> key = adopt(new VaultryKey());
    key->_publicPoint = std::move(publicPoint);
    return key;
}

Ref<VaultryKey> VaultryKey::makeAttestation(int attestationKind, OBData publicPoint) {
    Ref<VaultryKey> key = adopt(new VaultryKey());
    key->_kind = Kind::Attestation;
    key->_attestationKind = attestationKind;
    key->_publicPoint = std::move(publicPoint);
    return key;
}

std::string VaultryKey::label() const {
    auto i = VaultryTable::keys().columnFor(kVaultryAttrLabel);
    return i && *i < _identity.size() ? _identity[*i].string() : std::string();
}

std::string VaultryKey::description() const {
    static const char* const kinds[] = {"private", "public", "attestation"};
    return obStringWithFormat("<VaultryKey: %p %@ label=%@>", this, kinds[int(_kind)], label());
}

void VaultryKey::obRegister(OBRegistry& r) { r.def<VaultryKey, OBObject>("VaultryKey").factory({}); }

Ref<VaultryKey> VaultryKeyCreateRandomKey(const OBDictionary& parameters, Ref<OBError>* outError) {
    int status = kVaultryStatusSuccess;
    Ref<VaultryStore> store = VaultryStore::current(&status);
    if (!store) return failWith<Ref<VaultryKey>>(outError, status);
    auto pair = VaultryP256::generate();
    if (!pair) return failWith<Ref<VaultryKey>>(outError, kVaultryStatusIO);
    VaultryTable::Values values;
    uint64_t flags = 0;
    int64_t rowid = 0;
    status = privateKeyValues(parameters, pair->publicPoint, &values, &flags)
                 ? store->insertTokenKey(values, flags, pair->privateKey, pair->publicPoint, &rowid)
                 : kVaultryStatusParameter;
    OBSymmetricKey::wipe(pair->privateKey);
    if (status != kVaultryStatusSuccess) return failWith<Ref<VaultryKey>>(outError, status);
    const VaultryTable& table = VaultryTable::keys();
    int accessibility = int(values[table.accessibilityIndex()].longLongValue());
    return VaultryKey::makePrivate(rowid, std::move(values), accessibility, flags, pair->publicPoint, nullptr);
}

Ref<VaultryKey> VaultryKeyCopyPublicKey(VaultryKey* key) {
    if (!key || key->publicPoint().empty()) return nullptr;
    return VaultryKey::makePublic(key->publicPoint());
}

std::optional<OBData> VaultryKeyCopyExternalRepresentation(VaultryKey* key, Ref<OBError>* outError) {
    if (!key || key->kind() != VaultryKey::Kind::Public)
        return failWith<std::optional<OBData>>(outError, kVaultryStatusParameter);  // private keys stay on the token
    return key->publicPoint();
}

std::optional<OBData> VaultryKeyCreateSignature(VaultryKey* key, std::string_view algorithm, const OBData& message,
                                                Ref<OBError>* outError) {
    using Result = std::optional<OBData>;
    if (!key || algorithm != kVaultryKeyAlgorithmECDSASignatureMessageX962SHA256 ||
        key->kind() == VaultryKey::Kind::Public)
        return failWith<Result>(outError, kVaultryStatusParameter);
    if (key->kind() == VaultryKey::Kind::Attestation) {
        int status = kVaultryStatusSuccess;
        Ref<VaultryStore> store = VaultryStore::current(&status);
        Result signature = store ? VaultryAttestationKey::sign(*store, key->attestationKind(), message) : Result();
        return signature ? signature : failWith<Result>(outError, store ? kVaultryStatusIO : status);
    }
    return withTokenKey<Result>(key, outError, [&](const OBData& privateKey, Result* out) {
        if (!contextAllows(*key)) return kVaultryStatusAuthentication;
        *out = VaultryP256::sign(privateKey, message);
        return *out ? kVaultryStatusSuccess : kVaultryStatusIO;
    });
}

bool VaultryKeyVerifySignature(VaultryKey* publicKey, std::string_view algorithm, const OBData& message,
                               const OBData& signature, Ref<OBError>* outError) {
    if (!publicKey || algorithm != kVaultryKeyAlgorithmECDSASignatureMessageX962SHA256)
        return failWith<bool>(outError, kVaultryStatusParameter);
    if (VaultryP256::verify(publicKey->publicPoint(), message, signature)) return true;
    return failWith<bool>(outError, kVaultryStatusAuthentication);
}

Ref<VaultryKey> VaultryKeyCopyAttestationKey(int kind, Ref<OBError>* outError) {
    int status = kVaultryStatusSuccess;
    Ref<VaultryStore> store = VaultryStore::current(&status);
    if (!store) return failWith<Ref<VaultryKey>>(outError, status);
    if (kind != VaultryAttestationKey::kDeviceKind) return failWith<Ref<VaultryKey>>(outError, kVaultryStatusParameter);
    auto point = VaultryAttestationKey::publicPoint(*store, kind);
    if (!point) return failWith<Ref<VaultryKey>>(outError, kVaultryStatusIO);
    return VaultryKey::makeAttestation(kind, std::move(*point));
}

std::optional<OBData> VaultryKeyCreateAttestation(VaultryKey* attestationKey, VaultryKey* key, Ref<OBError>* outError) {
    using Result = std::optional<OBData>;
    if (!attestationKey || attestationKey->kind() != VaultryKey::Kind::Attestation || !key ||
        key->kind() != VaultryKey::Kind::Private)
        return failWith<Result>(outError, kVaultryStatusParameter);
    OBDictionary record{{"PublicKey", OBValue(key->publicPoint())},
                        {"Label", OBValue(key->label())},
                        {"Flags", OBValue(int64_t(key->flags()))},
                        {"Time", OBValue(OBDate::now())}};
    auto recordBytes = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        OBValue(std::move(record)), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    if (!recordBytes) return failWith<Result>(outError, kVaultryStatusIO);
    // The key must be there, open and usable on the token to be attested.
    Result checked = withTokenKey<Result>(key, outError, [&](const OBData&, Result* out) {
        *out = recordBytes;
        return kVaultryStatusSuccess;
    });
    if (!checked) return std::nullopt;
    auto signature = VaultryKeyCreateSignature(attestationKey, kVaultryKeyAlgorithmECDSASignatureMessageX962SHA256,
                                               *recordBytes, outError);
    if (!signature) return std::nullopt;
    OBDictionary attestation{{"Record", OBValue(*recordBytes)}, {"Signature", OBValue(*signature)}};
    auto bytes = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        OBValue(std::move(attestation)), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    return bytes ? bytes : failWith<Result>(outError, kVaultryStatusIO);
}

int VaultryKeySetUnusableForTesting(VaultryKey* key, bool unusable) {
    if (!key || key->kind() != VaultryKey::Kind::Private) return kVaultryStatusParameter;
    int status = kVaultryStatusSuccess;
    Ref<VaultryStore> store = VaultryStore::current(&status);
    return store ? store->setTokenKeyUnusable(*key, unusable) : status;
}
