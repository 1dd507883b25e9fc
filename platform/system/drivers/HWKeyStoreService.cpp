#include "platform/system/drivers/HWKeyStoreService.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBSymmetricKey.h"

#include <openssl/crypto.h>

#include <algorithm>

#include <sys/stat.h>

namespace {

constexpr std::string_view kDeviceSalt = "DeviceSalt", kPasscodeSalt = "PasscodeSalt", kPasscodeHash = "PasscodeHash",
                           kPasscodeType = "PasscodeType";
constexpr uint32_t kIterations = 100000;
constexpr size_t kSaltLength = 16;

std::string statePath() { return OBDeviceRoot::hostPath(HWKeyStoreService::kStatePath); }

OBValue loadState() {
    OBValue state = OBPropertyListSerialization::propertyListWithContentsOfFile(statePath(), 0, nullptr, nullptr);
    return state.isDictionary() ? state : OBValue(OBDictionary());
}

bool derive(const void* secret, size_t length, const OBData& salt, OBSymmetricKey* out) {
    return OBSymmetricKey::derive(secret, length, salt, kIterations, &out->bytes());
}

}  // namespace

std::shared_ptr<HWDriver> HWKeyStoreService::make() { return std::make_shared<HWKeyStoreService>(); }

bool HWKeyStoreService::isPasscodeSet() { return loadState()[kPasscodeHash].data().length() == kTokenLength; }

HWKeyStorePasscodeType HWKeyStoreService::passcodeType() {
    OBValue state = loadState();
    if (state[kPasscodeHash].data().length() != kTokenLength || !state[kPasscodeType].isNumber()) return HWKeyStorePasscodeTypeSimple;
    int64_t type = state[kPasscodeType].longLongValue();
    return type == HWKeyStorePasscodeTypeNumeric || type == HWKeyStorePasscodeTypeAlphanumeric ? HWKeyStorePasscodeType(type)
                                                                                               : HWKeyStorePasscodeTypeSimple;
}

namespace {
HWKeyStorePasscodeType typeOfPasscode(const OBData& passcode) {
    const auto* bytes = static_cast<const unsigned char*>(passcode.bytes());
    bool digits = passcode.length() > 0 && std::all_of(bytes, bytes + passcode.length(), [](unsigned char c) { return c >= '0' && c <= '9'; });
    if (!digits) return HWKeyStorePasscodeTypeAlphanumeric;
    return passcode.length() == 4 ? HWKeyStorePasscodeTypeSimple : HWKeyStorePasscodeTypeNumeric;
}
}  // namespace

bool HWKeyStoreService::setPasscode(const OBData& passcode) {
    OBValue state = loadState();
    auto passcodeSalt = OBData::randomDataWithLength(kSaltLength);
    std::optional<OBData> deviceSalt =
        state[kDeviceSalt].isData() ? std::optional<OBData>(state[kDeviceSalt].data()) : OBData::randomDataWithLength(kSaltLength);
    OBSymmetricKey hash;
    if (!passcodeSalt || !deviceSalt || !derive(passcode.bytes(), passcode.length(), *passcodeSalt, &hash)) return false;
    state.set(std::string(kDeviceSalt), OBValue(*deviceSalt));
    state.set(std::string(kPasscodeSalt), OBValue(*passcodeSalt));
    state.set(std::string(kPasscodeHash), OBValue(OBData(hash.bytes().data(), hash.bytes().size())));
    state.set(std::string(kPasscodeType), OBValue(int64_t(typeOfPasscode(passcode))));
    std::string path = statePath();
    std::string folder = path.substr(0, path.rfind('/'));
    if (!OBFileManager::defaultManager()->createDirectoryAtPath(folder, true) || ::chmod(folder.c_str(), 0700) != 0)
        return false;
    bool ok = OBPropertyListSerialization::writePropertyList_toFile_format_error(state, path,
                                                                                OBPropertyListBinaryFormat_v1_0, nullptr);
    return ok && ::chmod(path.c_str(), 0600) == 0;
}

HWReturn HWKeyStoreService::callMethod(uint32_t selector, const uint64_t*, uint32_t scalarInCount, const void* structIn,
                                       size_t structInSize, uint64_t*, uint32_t* scalarOutCount, void* structOut,
                                       size_t* structOutSize) {
    if (scalarOutCount) *scalarOutCount = 0;
    if (selector == kSelectorOpen) return kHWReturnSuccess;
    if (selector == kSelectorPasscodeToken) return passcodeToken(scalarInCount, structIn, structInSize, structOut, structOutSize);
    return kHWReturnUnsupported;
}

HWReturn HWKeyStoreService::passcodeToken(uint32_t scalarInCount, const void* passcode, size_t passcodeLength,
                                          void* out, size_t* outSize) {
    if (scalarInCount != 2 || !out || !outSize || passcodeLength > kMaximumPasscodeLength) return kHWReturnBadArgument;
    if (*outSize < kTokenLength) return kHWKeyStoreErrorOutputTooSmall;
    OBValue state = loadState();
    if (!state[kDeviceSalt].isData() || !state[kPasscodeSalt].isData() || state[kPasscodeHash].data().length() != kTokenLength)
        return kHWKeyStoreErrorNoPasscode;
    static const char none = 0;
    const void* bytes = passcodeLength ? passcode : &none;
    OBSymmetricKey hash, token;
    if (!derive(bytes, passcodeLength, state[kPasscodeSalt].data(), &hash)) return kHWReturnError;
    if (CRYPTO_memcmp(hash.bytes().data(), state[kPasscodeHash].data().bytes(), kTokenLength) != 0)
        return kHWKeyStoreErrorBadPasscode;
    if (!derive(bytes, passcodeLength, state[kDeviceSalt].data(), &token)) return kHWReturnError;
    std::copy_n(token.bytes().data(), kTokenLength, static_cast<uint8_t*>(out));
    *outSize = kTokenLength;
    return kHWReturnSuccess;
}
