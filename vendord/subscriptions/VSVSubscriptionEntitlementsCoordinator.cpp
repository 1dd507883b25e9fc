/*
 * Keeps the last entitlements in one property list file, with the time of caching as an extra key
 * in the same dictionary. Readers split that key off again, and freshness is worked out at each
 * read from the stamp, the bag's interval and the daemon's clock. Marking as expired drops only
 * the stamp, so the old entitlements can still be served; clearing removes the file. One lock
 * guards the file, and changes are announced after it is released.
 */
#include "vendord/subscriptions/VSVSubscriptionEntitlementsCoordinator.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSVSubscriptionStatus.h"
#include "platform/system/PSNotifyCenter.h"

#include <filesystem>
#include <mutex>

OB_REGISTERS(VSVSubscriptionEntitlementsCoordinator);

namespace {
constexpr std::string_view kClassName = "VSVSubscriptionEntitlementsCoordinator";

// Allocated once and never freed, so it stays usable while statics are destroyed at exit. It is
// not recursive: the file helpers below take no lock themselves and rely on their callers to hold
// it.
std::mutex& classLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

VSVSubscriptionEntitlements entitlementsOfDictionary(OBDictionary dictionary) {
    VSVSubscriptionEntitlements made;
    // The date is copied out before the erase below, which would end the life of the value it
    // refers to. A stamp that is not a date counts as none, yet is still removed from the
    // entitlements.
    if (const OBValue& stamp = dictionary[kCacheTimestampKey]; stamp.isDate()) made.cachedTimestamp = stamp.date();
    dictionary.erase(std::string(kCacheTimestampKey));
    made.entitlements = std::move(dictionary);
    return made;
}
}  // namespace

std::string VSVSubscriptionEntitlementsCoordinator::_cachedSubscriptionEntitlementsPath() {
    return OBDeviceRoot::hostPath("/var/mobile/Library/Caches/com.orivane.vendord/SubscriptionEntitlements_v2.plist");
}

double VSVSubscriptionEntitlementsCoordinator::refreshInterval() {
    Ref<VIURLBag> bag = VIURLBagCache::sharedCache()->URLBagForContext(VSURLBagContext::contextWithBagType(0).get());
    // Without a bag the interval is 0, so a stamp of now or earlier already counts as expired.
    return bag ? bag->valueForKey("zbEntitlementsRefreshIntervalInSeconds").doubleValue() : 0;
}

OBDictionary VSVSubscriptionEntitlementsCoordinator::_cachedSubscriptionEntitlementsDictionary() {
    const std::string path = _cachedSubscriptionEntitlementsPath();
    std::error_code ignored;
    // A missing file is the normal empty case and is not logged. An unreadable file or one that
    // holds no dictionary also ends as an empty dictionary, which callers take as no cache.
    if (!std::filesystem::exists(path, ignored)) return {};
    Ref<OBError> error;
    OBValue stored = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, &error);
    if (error) VSDebugLog(1, "%@: Failed to read the subscription entitlements from disk. %@", kClassName, error->description());
    return stored.isDictionary() ? stored.dictionary() : OBDictionary{};
}

void VSVSubscriptionEntitlementsCoordinator::_setCachedSubscriptionEntitlementsDictionary(const OBDictionary* dictionary) {
    const std::string path = _cachedSubscriptionEntitlementsPath();
    std::error_code ignored;
    // Null means remove the file; a file that is already gone is no error here.
    if (!dictionary) {
        std::filesystem::remove(path, ignored);
        return;
    }
    // The caches folder is the daemon's own; made here so the first answer is not lost.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    Ref<OBError> error;
    // A failed write is only logged, so callers go on to notify as after a good one.
    if (!OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(*dictionary), path, OBPropertyListBinaryFormat_v1_0, &error))
        VSDebugLog(1, "%@: Failed to write the subscription entitlements to disk. %@", kClassName, error ? error->description() : std::string());
}

void VSVSubscriptionEntitlementsCoordinator::_notifyClientsOfChangedSubscriptionEntitlements() {
    PSNotifyCenter::shared()->post(kVSVNotificationSubscriptionEntitlementsChanged);
}

// With nothing cached the result is empty and *expired is left untouched, so check the result
// before the flag. The lock covers only the file read; the bag lookup for the interval runs
// without it.
std::optional<VSVSubscriptionEntitlements> VSVSubscriptionEntitlementsCoordinator::cachedSubscriptionEntitlementsExpired(bool* expired) {
    OBDictionary cached;
    {
        std::lock_guard guard(classLock());
        cached = _cachedSubscriptionEntitlementsDictionary();
    }
    if (cached.empty()) return std::nullopt;
    VSVSubscriptionEntitlements entitlements = entitlementsOfDictionary(std::move(cached));
    // The comparison is strict: with a stamp at 100 and an interval of 8, the cache is fresh at
    // 107 and expired at 108. No stamp means expired whatever the interval.
    const bool fresh = entitlements.cachedTimestamp &&
                       entitlements.cachedTimestamp->timeIntervalSinceReferenceDate() + refreshInterval() > OBClock::shared().date().timeIntervalSinceReferenceDate();
    if (!fresh) VSDebugLog(1, "%@: Cached subscription entitlements have expired.", kClassName);
    if (expired) *expired = !fresh;
    VSDebugLog(1, "%@: Returning cached subscription entitlements.", kClassName);
    return entitlements;
}

void VSVSubscriptionEntitlementsCoordinator::markCachedSubscriptionEntitlementsAsExpired() {
    VSDebugLog(1, "%@: Marking the cached subscription entitlements as expired.", kClassName);
    {
        // Read, change and write happen under one lock, so entitlements set by another thread in
        // between cannot be overwritten with the older ones.
        std::lock_guard guard(classLock());
        OBDictionary cached = _cachedSubscriptionEntitlementsDictionary();
        if (!cached.empty()) {
            cached.erase(std::string(kCacheTimestampKey));
            _setCachedSubscriptionEntitlementsDictionary(&cached);
        }
    }
    // Posted even when there was no cache to mark, and outside the lock, so a client that reads
    // the cache in response can take it.
    _notifyClientsOfChangedSubscriptionEntitlements();
}

void VSVSubscriptionEntitlementsCoordinator::setCachedSubscriptionEntitlements(const OBValue& entitlements) {
    if (entitlements.isDictionary()) {
        VSDebugLog(1, "%@: Caching subscription entitlements.", kClassName);
        OBDictionary stamped = entitlements.dictionary();
        // Replaces a value the caller may have under the same key. It also means an empty
        // dictionary of entitlements is stored with one entry, so it reads back as a cached answer
        // and not as no cache.
        stamped.set(std::string(kCacheTimestampKey), OBClock::shared().date());
        std::lock_guard guard(classLock());
        _setCachedSubscriptionEntitlementsDictionary(&stamped);
    } else {
        VSDebugLog(1, "%@: Clearing cached subscription entitlements.", kClassName);
        std::lock_guard guard(classLock());
        _setCachedSubscriptionEntitlementsDictionary(nullptr);
    }
    _notifyClientsOfChangedSubscriptionEntitlements();
}

// Gives the cache whatever its age, without checking the interval. The "date" key is absent once
// the cache was marked as expired, and the whole answer is null when nothing is cached.
OBValue VSVSubscriptionEntitlementsCoordinator::cachedSubscriptionEntitlements() {
    std::lock_guard guard(classLock());
    OBDictionary cached = _cachedSubscriptionEntitlementsDictionary();
    if (cached.empty()) return OBValue();
    VSVSubscriptionEntitlements entitlements = entitlementsOfDictionary(std::move(cached));
    OBDictionary answer{{"entitlements", OBValue(entitlements.entitlements)}};
    if (entitlements.cachedTimestamp) answer.set("date", *entitlements.cachedTimestamp);
    return OBValue(std::move(answer));
}

void VSVSubscriptionEntitlementsCoordinator::obRegister(OBRegistry& r) {
    r.def<VSVSubscriptionEntitlementsCoordinator, OBObject>("VSVSubscriptionEntitlementsCoordinator")
        .classMethod("setCachedSubscriptionEntitlements:", &VSVSubscriptionEntitlementsCoordinator::setCachedSubscriptionEntitlements)
        .classMethod("markCachedSubscriptionEntitlementsAsExpired",
                     &VSVSubscriptionEntitlementsCoordinator::markCachedSubscriptionEntitlementsAsExpired)
        .classMethod("cachedSubscriptionEntitlements", &VSVSubscriptionEntitlementsCoordinator::cachedSubscriptionEntitlements);
}
