#pragma once
// The daemon's additions to the subscription status coordinator: the cached
// status in the store's user defaults ("ZorbiSubscriptionStatus" and the date
// it was written, "ZorbiSubscriptionStatusDate"), its system-wide change
// notification, and the merge of every store answer that carries a
// "subscriptionStatus", which replaces the coordinator's recording.

#include "platform/core/OBValue.h"

class OBRegistry;
class VSVSubscriptionStatus;

inline constexpr std::string_view VSVSubscriptionStatusDefaultsKey = "ZorbiSubscriptionStatus";
inline constexpr std::string_view VSVSubscriptionStatusDateDefaultsKey = "ZorbiSubscriptionStatusDate";

struct VSVSubscriptionStatusCoordinatorDaemon {
    // None when the value is missing or not a dictionary.
    static Ref<VSVSubscriptionStatus> copyStatusFromUserDefaults();
    static void updateUserDefaultsWithStatus(const VSVSubscriptionStatus* status);
    // Resets the cached status's account-based properties when it is that account's.
    static void removeUserDefaultsForAccountIdentifier(const OBValue& accountIdentifier);
    static void sendChangeNotification();
    static void updateWithResponseDictionary_accountIdentifier(OBDictionary response, OBValue accountIdentifier);
    // The active store account's identifier, or none.
    static OBValue activeAccountIdentifier();

    static void obRegister(OBRegistry&);
};
