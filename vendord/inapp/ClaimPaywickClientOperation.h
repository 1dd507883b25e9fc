#pragma once
// Completes an in-app client's identity with its store item and version: a
// system application already claimed by the identity's account gives them
// itself; otherwise the application-store daemon is asked to claim first-party
// applications for the requesting client, and the first claimed one gives
// them. Anything but a missing bundle identifier succeeds.

#include "platform/core/OBData.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "vendord/inapp/PaywickClientIdentity.h"

#include <mutex>

class OBRegistry;

class ClaimPaywickClientOperation : public VIOperation {
public:
    static Ref<ClaimPaywickClientOperation> initWithClientIdentity(const PaywickClientIdentity* identity);

    // A copy, taken under the lock.
    Ref<PaywickClientIdentity> clientIdentity() const;
    OBData clientAuditTokenData() const;
    void setClientAuditTokenData(OBData data);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    ClaimPaywickClientOperation() = default;
    // The claimed bundle identifiers; empty when nothing was claimed or nobody answers.
    std::vector<std::string> _checkFirstPartyClaims();
    void _setStoreValuesOfRecord(const std::string& bundleIdentifier);

    mutable std::mutex _fieldsLock;
    Ref<PaywickClientIdentity> _clientIdentity;
    OBData _clientAuditTokenData;
};
