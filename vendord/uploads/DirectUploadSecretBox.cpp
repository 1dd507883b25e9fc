/*
 * Seals a secret with a symmetric key kept as a generic password item in the keychain, and opens
 * it again. Sealing fetches the key or makes and stores one on first use, while opening looks for
 * an existing key only, as a new one could not open older data. Both take the key through the same
 * mutex-guarded lookup and pass the same associated data.
 */
#include "vendord/uploads/DirectUploadSecretBox.h"

#include "platform/core/OBSymmetricKey.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/system/keychain/Vaultry.h"
#include "platform/system/keychain/VaultryConstants.h"

#include <mutex>

namespace {

// Names the keychain item and is also the associated data of the sealed values, so changing it
// would leave existing ones unopenable.
constexpr std::string_view kService = "com.orivane.vendord.uploads";
constexpr std::string_view kAccount = "external-target-key";

OBDictionary itemQuery() {
    return {{std::string(kVaultryClass), std::string(kVaultryClassGenericPassword)},
            {std::string(kVaultryAttrService), std::string(kService)},
            {std::string(kVaultryAttrAccount), std::string(kAccount)}};
}

std::optional<OBSymmetricKey> storedKey() {
    OBDictionary query = itemQuery();
    query.set(std::string(kVaultryReturnData), true);
    OBValue result;
    // The length is checked first because copy_n reads exactly kLength bytes and would run past a
    // shorter item.
    if (VaultryCopyMatching(query, &result) != kVaultryStatusSuccess || !result.isData() ||
        result.data().length() != OBSymmetricKey::kLength)
        return std::nullopt;
    OBSymmetricKey key;
    std::copy_n(result.data().bytes(), OBSymmetricKey::kLength, key.bytes().begin());
    return key;
}

std::optional<OBSymmetricKey> keyMakingIfNeeded(bool make) {
    static std::mutex lock;
    // Held across lookup and add, so two threads sealing at once cannot both miss the key and make
    // two different ones.
    std::lock_guard guard(lock);
    if (auto key = storedKey()) return key;
    if (!make) return std::nullopt;
    auto key = OBSymmetricKey::random();
    if (!key) return std::nullopt;
    OBDictionary attributes = itemQuery();
    attributes.set(std::string(kVaultryAttrAccessible), std::string(kVaultryAttrAccessibleAfterFirstUnlockThisDeviceOnly));
    attributes.set(std::string(kVaultryValueData), OBData(key->bytes().data(), key->bytes().size()));
    int status = VaultryAdd(attributes, nullptr);
    // A key the keychain did not keep is not handed out: whatever it sealed could not be opened
    // later.
    if (status != kVaultryStatusSuccess) {
        VSDebugLog(1, "DirectUploadSecretBox: Could not keep the key in the keychain: %@", int64_t(status));
        return std::nullopt;
    }
    return key;
}

const OBData& associatedData() {
    static const OBData data = OBData::fromString(std::string(kService));
    return data;
}

}  // namespace

std::optional<OBData> DirectUploadSecretBox::seal(const std::string& secret) {
    auto key = keyMakingIfNeeded(true);
    if (!key) return std::nullopt;
    return key->seal(OBData::fromString(secret), associatedData());
}

std::optional<std::string> DirectUploadSecretBox::open(const OBValue& stored) {
    if (stored.isString()) return stored.string();
    if (!stored.isData()) return std::nullopt;
    auto key = keyMakingIfNeeded(false);
    if (!key) return std::nullopt;
    auto plain = key->open(stored.data(), associatedData());
    if (!plain) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(plain->bytes()), plain->length());
    OBSymmetricKey::wipe(*plain);
    return text;
}
