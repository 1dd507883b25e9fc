#pragma once
// The cache of the account's subscription entitlements: the store's
// entitlements dictionary as it sent it, with the time it was cached under
// `kCacheTimestampKey`, a binary property list at
// "/var/mobile/Library/Caches/com.orivane.vendord/SubscriptionEntitlements_v2.plist"
// replaced in one step. It expires at its timestamp plus the bag's
// "zbEntitlementsRefreshIntervalInSeconds" (none: at once). Read and written
// under the class's lock; every change posts
// `kVSVNotificationSubscriptionEntitlementsChanged`.

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>

class OBRegistry;

inline constexpr std::string_view kCacheTimestampKey = "kCacheTimestampKey";

struct VSVSubscriptionEntitlements {
    OBDictionary entitlements;  // without the timestamp
    std::optional<OBDate> cachedTimestamp;
};

class VSVSubscriptionEntitlementsCoordinator : public OBObject {
public:
    // The cached entitlements, none without a cache; `expired` tells whether they are past their time.
    static std::optional<VSVSubscriptionEntitlements> cachedSubscriptionEntitlementsExpired(bool* expired);
    static void markCachedSubscriptionEntitlementsAsExpired();
    // A dictionary is cached with a new timestamp; anything else deletes the cache.
    static void setCachedSubscriptionEntitlements(const OBValue& entitlements);
    // {"entitlements", "date"} of the cache, or null (for callers that only look).
    static OBValue cachedSubscriptionEntitlements();
    static std::string _cachedSubscriptionEntitlementsPath();
    // The bag's refresh interval in seconds, 0 when the bag is not loaded or names none.
    static double refreshInterval();

    static void obRegister(OBRegistry&);

private:
    VSVSubscriptionEntitlementsCoordinator() = default;
    static OBDictionary _cachedSubscriptionEntitlementsDictionary();
    static void _setCachedSubscriptionEntitlementsDictionary(const OBDictionary* dictionary);
    static void _notifyClientsOfChangedSubscriptionEntitlements();
};
