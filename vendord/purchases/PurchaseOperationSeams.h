#pragma once
// What the buy reaches that is not built yet: the device's restrictions and
// management profile (password at once, passcode, analytics), the workspace's
// multi-user flag, the primary account's backup setting and ask to buy. Each
// call is recorded by the system's
// receiver and selector and gets the answer of a device with none of these
// set up; an issue that builds a service replaces its method (subclass and
// `setShared`).

#include "vendord/frame/ServiceCallRecord.h"

#include <string>

class OBURL;

class PurchaseOperationSeams : public ServiceCallRecord {
public:
    struct AskPermissionResult {
        bool success = false;
        std::string requestIdentifier;
        Ref<OBError> error;
    };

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
    // The ask-to-buy request; until it is built none is sent (the buy ends declined).
    virtual AskPermissionResult askPermission(OBURL* url, const OBData& clientAuditToken);

    static void obRegister(OBRegistry&);

protected:
    PurchaseOperationSeams() = default;
};
