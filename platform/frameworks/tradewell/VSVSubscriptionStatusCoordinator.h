#pragma once
// Keeps the subscription status that store answers carry. Until the
// subscription services are built it records each update (the answer and the
// account it is for), the latest 64, for whoever reads them; the
// subscriptions issue replaces the recording with the status itself.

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
    static std::vector<Update> recordedUpdates();
    static void removeAllRecordedUpdates();

    static void obRegister(OBRegistry&);

private:
    VSVSubscriptionStatusCoordinator() = default;
};
