#pragma once
// Device management's connection as the store's programs ask it: the unlock
// screen's passcode type, from the key store's passcode record, and the
// restrictions of the device's management profile (PSManagedSettings), read
// afresh on every question so a profile installed meanwhile counts at once.
// Observers hear of every change of the effective settings.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <mutex>
#include <vector>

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

    // Each observer is sent `profileConnectionDidReceiveEffectiveSettingsChangedNotification:userInfo:`
    // on the main queue when a profile changes the effective settings. Held weakly; added once. The
    // connection listens for the changes while it has observers.
    void addObserver(OBObject* observer);
    void removeObserver(OBObject* observer);

    static void obRegister(OBRegistry&);

private:
    PSProfileConnection() = default;
    void tellObservers();

    std::mutex _lock;
    std::vector<Weak<OBObject>> _observers;
    int _token = -1;
};
