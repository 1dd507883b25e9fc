#pragma once
// One read of an application's in-app queue at the store: which application,
// which account and which range of transaction identifiers. Shared between an
// operation and the copies its sub-operations make, so it takes a lock.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <mutex>

class OBError;
class OBRegistry;
#include "vendord/inapp/PaywickClientIdentity.h"
class VIOperation;
class VIStoreURLOperation;

class MicroPaymentQueueRequest : public OBObject {
public:
    static Ref<MicroPaymentQueueRequest> make() { return adopt(new MicroPaymentQueueRequest()); }

    Ref<PaywickClientIdentity> clientIdentity() const;
    void setClientIdentity(Ref<PaywickClientIdentity> identity);
    OBValue userIdentifier() const;
    void setUserIdentifier(OBValue identifier);
    OBValue rangeStartIdentifier() const;
    void setRangeStartIdentifier(OBValue identifier);
    OBValue rangeEndIdentifier() const;
    void setRangeEndIdentifier(OBValue identifier);

    Ref<MicroPaymentQueueRequest> copy() const;
    // The application must be looked up on the device: it did not describe itself.
    bool usesSoftwareMap() const;
    int64_t URLBagType() const;
    std::string description() const override;

    // The parameters of the request: the application's, the device's and the range (only when
    // 1 ≤ start ≤ end); none with the error when the application is not installed.
    std::optional<OBDictionary> queryParameters(VIOperation* owner, Ref<OBError>* outError) const;
    // A POST of the parameters for the account, the bag key left to the caller; none with the error.
    Ref<VIStoreURLOperation> newStoreURLOperation(VIOperation* owner, Ref<OBError>* outError) const;
    // A form POST of the parameters as the account (its DSID and token headers), the bag key left to the caller;
    // its context and properties say whether it may use mobile data not yet set up.
    static Ref<VIStoreURLOperation> newFormPostOperation(const OBDictionary& parameters, const OBValue& account, int64_t bagType,
                                                         bool allowsBootstrapCellularData = false);

    static void obRegister(OBRegistry&);

private:
    MicroPaymentQueueRequest() = default;
    Ref<PaywickClientIdentity> _copyApplicationIdentity(VIOperation* owner, const PaywickClientIdentity* identity,
                                                        Ref<OBError>* outError) const;

    mutable std::mutex _lock;
    Ref<PaywickClientIdentity> _clientIdentity;
    OBValue _userIdentifier;
    OBValue _rangeStartIdentifier;
    OBValue _rangeEndIdentifier;
};
