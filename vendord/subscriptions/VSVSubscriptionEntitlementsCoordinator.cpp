#include "vendord/subscriptions/VSVSubscriptionEntitlementsCoordinator.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"

#include <filesystem>
#include <mutex>

OB_REGISTERS(VSVSubscriptionEntitlementsCoordinator);

namespace {
constexpr std::string_view kClassName = "VSVSubscriptionEntitlementsCoordinator";

std::mutex& classLock() {
    static auto* lock = new std::mutex;
    return *lock;
}
}  // namespace

std::string VSVSubscriptionEntitlementsCoordinator::cacheFilePath() {
    return OBDeviceRoot::hostPath("/var/mobile/Library/Caches/com.orivane.melodexstore/SubscriptionEntitlements.plist");
}

void VSVSubscriptionEntitlementsCoordinator::setCachedSubscriptionEntitlements(const OBValue& entitlements) {
    std::lock_guard guard(classLock());
    std::string path = cacheFilePath();
    std::error_code error;
    if (!entitlements.isDictionary()) {
        VSDebugLog(1, "%@: Clearing cached subscription entitlements.", kClassName);
        std::filesystem::remove(path, error);
        return;
    }
    VSDebugLog(2, "%@: Caching subscription entitlements.", kClassName);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    Ref<OBError> writeError;
    if (!OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBValue(OBDictionary{{"entitlements", entitlements}, {"date", OBDate::now()}}), path,
            OBPropertyListBinaryFormat_v1_0, &writeError))
        VSDebugLog(1, "%@: Could not cache subscription entitlements: %@", kClassName, writeError);
}

OBValue VSVSubscriptionEntitlementsCoordinator::cachedSubscriptionEntitlements() {
    std::lock_guard guard(classLock());
    OBValue stored = OBPropertyListSerialization::propertyListWithContentsOfFile(cacheFilePath(), 0, nullptr, nullptr);
    if (!stored["entitlements"].isDictionary() || !stored["date"].isDate()) return OBValue();
    return stored;
}

void VSVSubscriptionEntitlementsCoordinator::obRegister(OBRegistry& r) {
    r.def<VSVSubscriptionEntitlementsCoordinator, OBObject>("VSVSubscriptionEntitlementsCoordinator")
        .classMethod("setCachedSubscriptionEntitlements:", &VSVSubscriptionEntitlementsCoordinator::setCachedSubscriptionEntitlements)
        .classMethod("cachedSubscriptionEntitlements", &VSVSubscriptionEntitlementsCoordinator::cachedSubscriptionEntitlements);
}
