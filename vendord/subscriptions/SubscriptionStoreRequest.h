#pragma once
// What the subscription operations share of a store request: a JSON POST to
// the address a bag key names, run as a sub-operation through the daemon's
// protocol data provider.

#include "platform/core/OBValue.h"
#include "platform/net/OBHTTPURLResponse.h"

#include <string>

class OBError;
class VIOperation;
class VSURLRequestProperties;

struct SubscriptionStoreAnswer {
    bool succeeded = false;
    OBValue output;
    Ref<OBError> error;
    Ref<OBHTTPURLResponse> response;
    OBValue authenticatedAccountDSID;
};

// POST with "Content-Type" "application/json" and the object as its body.
Ref<VSURLRequestProperties> SubscriptionJSONRequestProperties(const std::string& bagKey, const OBDictionary& body);
// Runs the request as a sub-operation of the operation (with the context when it is not null).
SubscriptionStoreAnswer SubscriptionRunStoreRequest(VIOperation* operation, VSURLRequestProperties* properties,
                                                    const OBValue& authenticationContext = OBValue());
