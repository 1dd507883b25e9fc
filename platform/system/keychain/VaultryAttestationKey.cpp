#include "platform/system/keychain/VaultryAttestationKey.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBSymmetricKey.h"
#include "platform/system/keychain/VaultryDeviceKey.h"
#include "platform/system/keychain/VaultryP256.h"
#include "platform/system/keychain/VaultryStore.h"

#include <string>

namespace {

constexpr std::string_view kPublicKey = "PublicKey", kSealedPrivateKey = "SealedPrivateKey";
constexpr size_t kMaximumFileLength = 4096;

OBData associatedData(int kind) { return OBData::fromString("attestation-" + std::to_string(kind)); }

struct Stored {
    OBData publicPoint;
    OBData sealedPrivateKey;
};

// The kind's key file, made by whichever program comes first.
std::optional<Stored> load(VaultryStore& store, int kind) {
    if (kind != VaultryAttestationKey::kDeviceKind) return std::nullopt;
    std::string path = OBDeviceRoot::hostPath(std::string(VaultryDeviceKey::kFolder) + "/attestation-" +
                                              std::to_string(kind) + ".key");
    auto make = [&]() -> std::optional<OBData> {
        auto pair = VaultryP256::generate();
        if (!pair) return std::nullopt;
        auto sealed = store.deviceKey().seal(pair->privateKey, associatedData(kind));
        OBSymmetricKey::wipe(pair->privateKey);
        if (!sealed) return std::nullopt;
        OBDictionary fresh{{std::string(kPublicKey), OBValue(pair->publicPoint)},
                           {std::string(kSealedPrivateKey), OBValue(*sealed)}};
        return OBPropertyListSerialization::dataWithPropertyList_format_options_error(
            OBValue(std::move(fresh)), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    };
    auto stored = VaultryDeviceKey::createOnce(path, make, kMaximumFileLength);
    if (!stored) return std::nullopt;
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(*stored, 0, nullptr, nullptr);
    if (!plist[kPublicKey].isData() || !plist[kSealedPrivateKey].isData()) return std::nullopt;
    return Stored{plist[kPublicKey].data(), plist[kSealedPrivateKey].data()};
}

}  // namespace

std::optional<OBData> VaultryAttestationKey::publicPoint(VaultryStore& store, int kind) {
    auto stored = load(store, kind);
    if (!stored) return std::nullopt;
    return stored->publicPoint;
}

std::optional<OBData> VaultryAttestationKey::sign(VaultryStore& store, int kind, const OBData& message) {
    auto stored = load(store, kind);
    if (!stored) return std::nullopt;
    auto privateKey = store.deviceKey().open(stored->sealedPrivateKey, associatedData(kind));
    if (!privateKey) return std::nullopt;
    auto signature = VaultryP256::sign(*privateKey, message);
    OBSymmetricKey::wipe(*privateKey);
    return signature;
}
