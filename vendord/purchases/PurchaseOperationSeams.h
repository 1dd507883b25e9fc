#pragma once
// What the buy reaches that is not built yet: the device's restrictions and
// management profile (password at once, passcode, analytics), the workspace's
// multi-user flag and the primary account's backup setting. Each call is
// recorded by the system's receiver and selector and gets the answer of a
// device with none of these set up; an issue that builds a service replaces
// its method (subclass and `setShared`).

#include "vendord/frame/ServiceCallRecord.h"

#include <string>

class PurchaseOperationSeams : public ServiceCallRecord {
public:
    static Ref<PurchaseOperationSeams> make() { return adopt(new PurchaseOperationSeams()); }
    static PurchaseOperationSeams* shared();
    static void setShared(Ref<PurchaseOperationSeams> seams);

    // No restriction asks for the password at once.
    virtual bool shouldRequirePasswordImmediately();
    virtual bool isMultiUser();
    // No passcode, and app analytics not allowed: no anonymous ping goes out.
    virtual bool isPasscodeSet();
    virtual bool isAppAnalyticsAllowed();
    virtual bool isBackupEnabledForPrimaryAccount();

    static void obRegister(OBRegistry&);

protected:
    PurchaseOperationSeams() = default;
};
