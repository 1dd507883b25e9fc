#pragma once
// What the buy asks of the device: the management profile's restrictions and
// passcode (password at once, passcode, analytics), the workspace's multi-user
// flag and the primary account's cloud-backup setting. Each call is recorded
// by the system's receiver and selector; tests that need another device's
// answers replace a method (subclass and `setShared`).

#include "vendord/frame/ServiceCallRecord.h"

#include <string>

class PurchaseOperationSeams : public ServiceCallRecord {
public:
    static Ref<PurchaseOperationSeams> make() { return adopt(new PurchaseOperationSeams()); }
    static PurchaseOperationSeams* shared();
    static void setShared(Ref<PurchaseOperationSeams> seams);

    virtual bool shouldRequirePasswordImmediately();
    virtual bool isMultiUser();
    // Without the user's consent to app analytics no anonymous ping goes out.
    virtual bool isPasscodeSet();
    virtual bool isAppAnalyticsAllowed();
    virtual bool isBackupEnabledForPrimaryAccount();

    static void obRegister(OBRegistry&);

protected:
    PurchaseOperationSeams() = default;
};
