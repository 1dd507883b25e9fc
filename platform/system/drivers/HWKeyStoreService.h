#pragma once
// The stand-in kernel key store ("OrivaneKeyStore"). Selector 0 (sent when a
// connection opens) succeeds; selector 38 turns the device passcode into a
// 32-byte token, PBKDF2-HMAC-SHA256 of the passcode under the device's own
// salt, once the passcode matches the salted hash the store keeps. Every other
// selector is unsupported. Its state is "/var/keybags/OrivaneKeyStore.plist".

#include "platform/core/OBData.h"
#include "platform/system/drivers/HWDriver.h"

#include <memory>
#include <string_view>

inline constexpr std::string_view kHWKeyStoreClassName = "OrivaneKeyStore";
inline constexpr std::string_view kHWKeyStorePath = "HWService:/HWResources/OrivaneKeyStore";

// The key store's own codes.
inline constexpr HWReturn kHWKeyStoreErrorBadPasscode = 0xE0008001;
inline constexpr HWReturn kHWKeyStoreErrorOutputTooSmall = 0xE0008002;
inline constexpr HWReturn kHWKeyStoreErrorNoPasscode = 0xE0008003;

// The kind of the device passcode, kept beside its hash: what the unlock screen asks for.
enum HWKeyStorePasscodeType : int64_t {
    HWKeyStorePasscodeTypeSimple = 0,        // four digits (also: none set, or kept before its kind was)
    HWKeyStorePasscodeTypeNumeric = 1,       // digits only, of another length
    HWKeyStorePasscodeTypeAlphanumeric = 2,  // anything else
};

class HWKeyStoreService : public HWDriver {
public:
    static constexpr std::string_view kStatePath = "/var/keybags/OrivaneKeyStore.plist";
    static constexpr uint32_t kSelectorOpen = 0;
    static constexpr uint32_t kSelectorPasscodeToken = 38;
    static constexpr size_t kTokenLength = 32;
    static constexpr size_t kMaximumPasscodeLength = 1024;

    static std::shared_ptr<HWDriver> make();

    // Sets the device passcode (kept only as a salted hash); the device's token salt stays.
    static bool setPasscode(const OBData& passcode);
    // Whether the device has a passcode: device management's answer to "passcode set".
    static bool isPasscodeSet();
    static HWKeyStorePasscodeType passcodeType();

    HWReturn callMethod(uint32_t selector, const uint64_t* scalarsIn, uint32_t scalarInCount, const void* structIn,
                        size_t structInSize, uint64_t* scalarsOut, uint32_t* scalarOutCount, void* structOut,
                        size_t* structOutSize) override;

private:
    HWReturn passcodeToken(uint32_t scalarInCount, const void* passcode, size_t passcodeLength, void* out,
                           size_t* outSize);
};
