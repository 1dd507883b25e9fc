#pragma once
// Which fingerprint flow the device uses: the second generation keeps a
// fingerprint-gated signing key per account. The device property
// "PrintkeyGeneration" says 2 for it; anything else is the first generation.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>

class OBRegistry;

class VIBiometricStore : public OBObject {
public:
    static bool shouldUsePrintkey2();
    // The label of an account's biometric key in the keychain.
    static std::string keychainLabelForAccountID(int64_t accountID);

    static void obRegister(OBRegistry&);
};
