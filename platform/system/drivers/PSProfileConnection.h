#pragma once
// Device management's connection as the store's programs ask it: the unlock
// screen's passcode type, from the key store's passcode record, and the
// restrictions of the device's management profile (PSManagedSettings), read
// afresh on every question so a profile installed meanwhile counts at once.

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;

class PSProfileConnection : public OBObject {
public:
    static PSProfileConnection* sharedConnection();

    // 0 four digits (or no passcode), 1 another numeric passcode, 2 an alphanumeric one.
    int64_t unlockScreenType() const;
    bool isPasscodeSet() const;
    // Only with the user's explicit consent.
    bool isAppAnalyticsAllowed() const;
    // Whether every purchase must ask for the password at once.
    bool shouldRequireStorePasswordImmediately() const;

    static void obRegister(OBRegistry&);

private:
    PSProfileConnection() = default;
};
