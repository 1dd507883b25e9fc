#pragma once
// What the store's side operations (lookups, family, claims, ask to buy,
// passes) reach that is not built here: the platform's family
// purchase-request queue and passes classes (weakly linked: not on this
// system) and the maker's primary cloud account.
// Each call is recorded by the system's receiver and selector; an issue that
// builds a service replaces its method (subclass and `setShared`).

#include "platform/core/OBError.h"
#include "platform/core/OBValue.h"
#include "vendord/frame/ServiceCallRecord.h"

#include <optional>
#include <string>

class LookupServiceSeams : public ServiceCallRecord {
public:
    static Ref<LookupServiceSeams> make() { return adopt(new LookupServiceSeams()); }
    static LookupServiceSeams* shared();
    static void setShared(Ref<LookupServiceSeams> seams);

    // `-[<family purchase-request queue> didStartNewPurchaseRequestWithInfo:]`: the weak look-up finds
    // no such queue here, so false.
    virtual bool tellFamilyQueueDidStartNewPurchaseRequest(const OBDictionary& info);
    // `-[<pass> initWithData:error:]` of the passes framework: not on this system, so none and
    // VSErrorDomain 100.
    virtual Ref<OBObject> newPassWithData(const OBData& data, Ref<OBError>* outError);
    // The person identifier of the device's primary cloud account: none here.
    virtual std::optional<std::string> primaryCloudAccountPersonIdentifier();

    static void obRegister(OBRegistry&);

protected:
    LookupServiceSeams() = default;
};
