#pragma once
// Keeps the subscription status that store answers carry. Here it records each
// update (the answer and the account it is for), the latest 64, for whoever
// reads them; the daemon's additions (vendord/subscriptions) replace the
// update with the cached status itself, so it is sent through the runtime.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <vector>

class OBRegistry;

class VSVSubscriptionStatusCoordinator : public OBObject {
public:
    struct Update {
        OBDictionary responseDictionary;
        OBValue accountIdentifier;
    };
    static constexpr size_t kRecordedUpdateLimit = 64;

    static void updateWithResponseDictionary_accountIdentifier(OBDictionary response, OBValue accountIdentifier);
    static void impl_updateWithResponseDictionary_accountIdentifier(OBDictionary response, OBValue accountIdentifier);
    static std::vector<Update> recordedUpdates();
    static void removeAllRecordedUpdates();

    static void obRegister(OBRegistry&);

private:
    VSVSubscriptionStatusCoordinator() = default;
};
