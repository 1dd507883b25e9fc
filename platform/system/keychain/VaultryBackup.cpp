#include "platform/system/keychain/VaultryBackup.h"

#include "platform/core/OBDigest.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBSymmetricKey.h"
#include "platform/system/keychain/VaultryConstants.h"
#include "platform/system/keychain/VaultryFile.h"
#include "platform/system/keychain/VaultryStore.h"

#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kMagic = "VKCB";
constexpr std::string_view kItemsKey = "Items";
constexpr std::string_view kCheckLabel = "VKCB key check";
constexpr uint32_t kFirstVersion = 1;  // no key check, no digest
constexpr uint8_t kModePassword = 1, kModeDevice = 2;
constexpr size_t kSaltLength = 16, kCheckLength = 16, kDigestLength = 32;
constexpr size_t kSaltAt = 9;
constexpr size_t kFirstHeaderLength = kSaltAt + kSaltLength;
constexpr size_t kHeaderLength = kFirstHeaderLength + kCheckLength;

void appendFramed(OBData& out, const OBData* part) {
    uint8_t present = part ? 1 : 0;
    size_t length = part ? part->length() : 0;
    uint8_t size[4] = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)};
    out.append(&present, 1);
    out.append(size, 4);
    if (part) out.append(*part);
}

bool deriveKey(VaultryStore& store, uint8_t mode, const OBData& salt, const OBData* keybag, const OBData* password,
               OBSymmetricKey* out) {
    OBData device(store.deviceKey().bytes().data(), OBSymmetricKey::kLength);
    OBData secret;
    appendFramed(secret, keybag);
    appendFramed(secret, mode == kModePassword ? password : &device);
    bool ok = OBSymmetricKey::derive(secret, salt, VaultryBackup::kIterations, &out->bytes());
    OBSymmetricKey::wipe(secret);
    OBSymmetricKey::wipe(device);
    return ok;
}

// What the key gives for a fixed label: equal only for the key the export was sealed with, and no
// help towards the key itself.
OBData keyCheck(const OBSymmetricKey& key) {
    OBDigest digest(OBDigest::Algorithm::SHA256);
    digest.update(kCheckLabel);
    digest.update(key.bytes().data(), key.bytes().size());
    return digest.finish().subdata(0, kCheckLength);
}

OBData header(uint8_t mode, const OBData& salt) {
    OBData out(kMagic.data(), kMagic.size());
    uint32_t v = VaultryBackup::kVersion;
    uint8_t version[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    out.append(version, 4);
    out.append(&mode, 1);
    out.append(salt);
    return out;
}

uint32_t versionOf(const OBData& file) {
    const uint8_t* p = file.bytes() + 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

int VaultryBackup::write(VaultryStore& store, int fd, const OBData* keybag, const OBData* password) {
    if (fd < 0) return kVaultryStatusParameter;
    OBArray items;
    if (int status = store.exportableItems(&items); status != kVaultryStatusSuccess) return status;
    OBDictionary contents{{std::string(kItemsKey), OBValue(std::move(items))}};
    auto plain = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        OBValue(std::move(contents)), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    auto salt = OBData::randomDataWithLength(kSaltLength);
    if (!plain || !salt) return kVaultryStatusIO;
    uint8_t mode = password ? kModePassword : kModeDevice;
    OBData file = header(mode, *salt);
    OBSymmetricKey key;
    std::optional<OBData> sealed;
    if (deriveKey(store, mode, *salt, keybag, password, &key)) {
        file.append(keyCheck(key));
        sealed = key.seal(*plain, file);
    }
    OBSymmetricKey::wipe(*plain);
    if (!sealed) return kVaultryStatusIO;
    file.append(*sealed);
    file.append(OBDigest::digest(OBDigest::Algorithm::SHA256, file.bytes(), file.length()));
    return VaultryFile::writeAll(fd, file) ? kVaultryStatusSuccess : kVaultryStatusIO;
}

int VaultryBackup::restore(VaultryStore& store, int fd, const OBData* keybag, const OBData* password) {
    if (fd < 0) return kVaultryStatusParameter;
    auto file = VaultryFile::readAll(fd, kMaximumFileLength);
    if (!file) return kVaultryStatusIO;
    if (file->length() < kFirstHeaderLength + OBSymmetricKey::kSealOverhead ||
        std::memcmp(file->bytes(), kMagic.data(), kMagic.size()) != 0)
        return kVaultryStatusDecode;
    const uint32_t version = versionOf(*file);
    const bool checked = version == kVersion;
    const size_t headerLength = checked ? kHeaderLength : kFirstHeaderLength;
    const size_t trailer = checked ? kDigestLength : 0;
    if ((version != kFirstVersion && !checked) || file->length() < headerLength + OBSymmetricKey::kSealOverhead + trailer)
        return kVaultryStatusDecode;
    // Bytes damaged anywhere, the salt and the check among them, are told by the digest, whatever the secret.
    const size_t body = file->length() - trailer;
    if (checked && OBDigest::digest(OBDigest::Algorithm::SHA256, file->bytes(), body) != file->subdata(body, trailer))
        return kVaultryStatusDecode;
    uint8_t mode = file->bytes()[8];
    if (mode != kModePassword && mode != kModeDevice) return kVaultryStatusDecode;
    // An export sealed under a password needs it; one sealed under a device key opens only there.
    if ((mode == kModePassword) != (password != nullptr)) return kVaultryStatusAuthentication;
    OBData head = file->subdata(0, headerLength);
    OBSymmetricKey key;
    if (!deriveKey(store, mode, file->subdata(kSaltAt, kSaltLength), keybag, password, &key)) return kVaultryStatusIO;
    if (checked && keyCheck(key) != head.subdata(kFirstHeaderLength, kCheckLength)) return kVaultryStatusAuthentication;
    auto plain = key.open(file->subdata(headerLength, body - headerLength), head);
    // With the right key, contents that do not open were altered; without the check it cannot be told.
    if (!plain) return checked ? kVaultryStatusDecode : kVaultryStatusAuthentication;
    OBValue contents = OBPropertyListSerialization::propertyListWithData_options_format_error(*plain, 0, nullptr, nullptr);
    OBSymmetricKey::wipe(*plain);
    if (!contents.isDictionary() || !contents[kItemsKey].isArray()) return kVaultryStatusDecode;
    return store.replaceExportableItems(contents[kItemsKey].array());
}
