#pragma once
// The offer right after a sign-in: an explanation dialog, then the device
// passcode prompt until the key store takes the passcode; its token registers
// the account with the sensor (state 2). Declining, cancelling or letting a
// dialog time out (180 seconds on the dispatch clock) turns it off (state 1).

#include "platform/dispatch/OBDispatchSource.h"
#include "platform/frameworks/storefw/VIOperation.h"

class OBRegistry;

class DaemonBiometricRegisterAccountOperation : public VIOperation {
public:
    static constexpr double kTimeoutSeconds = 180;

    static Ref<DaemonBiometricRegisterAccountOperation> initWithAccountIdentifier(int64_t dsid);
    int64_t accountIdentifier() const noexcept { return _accountID; }

    bool _shouldPromptForPinCode();
    // The caller cancels the timer it gets.
    Ref<OBDispatchSource> _newSourceByStartingTimeoutTimer();

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    DaemonBiometricRegisterAccountOperation() = default;
    int64_t _accountID = 0;
};
