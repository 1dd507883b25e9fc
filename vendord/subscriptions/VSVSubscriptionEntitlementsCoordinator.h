#pragma once
// The cache of the account's subscription entitlements, as the store answers
// them: a binary property list {"entitlements": dictionary, "date": when it was
// stored} at "/var/mobile/Library/Caches/com.orivane.melodexstore/SubscriptionEntitlements.plist".
// Written and removed under the class's lock; the account store's changes
// clear it. The fetching of entitlements comes with the subscription service.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;

class VSVSubscriptionEntitlementsCoordinator : public OBObject {
public:
    // A dictionary stores a copy stamped with the current date; anything else clears the cache
    // and its file.
    static void setCachedSubscriptionEntitlements(const OBValue& entitlements);
    // The stored {"entitlements", "date"}, or null when nothing is cached.
    static OBValue cachedSubscriptionEntitlements();
    static std::string cacheFilePath();

    static void obRegister(OBRegistry&);

private:
    VSVSubscriptionEntitlementsCoordinator() = default;
};
