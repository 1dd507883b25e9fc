#include "vendord/subscriptions/VSVSubscriptionEntitlementsCoordinator.h"

#include "platform/core/OBLog.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/frame/DaemonServiceSeams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

TEST(VSVSubscriptionEntitlementsCoordinator, StoresAStampedCopyAndClearsTheFileOnNone) {
    OBTemporaryDeviceRoot root;
    OBLogCapture log;
    OBValue entitlements(OBDictionary{{"news", OBDictionary{{"isEntitled", true}}}});
    VSVSubscriptionEntitlementsCoordinator::setCachedSubscriptionEntitlements(entitlements);
    OBValue cached = VSVSubscriptionEntitlementsCoordinator::cachedSubscriptionEntitlements();
    EXPECT_EQ(cached["entitlements"], entitlements);
    EXPECT_TRUE(cached["date"].isDate());
    EXPECT_TRUE(log.contains("Caching subscription entitlements."));

    // The daemon clears it by name when the accounts change.
    DaemonServiceSeams::shared()->sendToService("VSVSubscriptionEntitlementsCoordinator", "", "setCachedSubscriptionEntitlements:",
                                                {OBValue()});
    EXPECT_TRUE(VSVSubscriptionEntitlementsCoordinator::cachedSubscriptionEntitlements().isNull());
    EXPECT_FALSE(std::filesystem::exists(VSVSubscriptionEntitlementsCoordinator::cacheFilePath()));
    EXPECT_TRUE(log.contains("Clearing cached subscription entitlements."));
}

TEST(VSVSubscriptionEntitlementsCoordinator, WritersOnManyThreadsLeaveOneWholeFile) {
    OBTemporaryDeviceRoot root;
    OBLogCapture quiet;
    std::vector<std::thread> writers;
    for (int64_t i = 0; i < 8; ++i)
        writers.emplace_back([i] {
            for (int round = 0; round < 20; ++round)
                VSVSubscriptionEntitlementsCoordinator::setCachedSubscriptionEntitlements(
                    round % 5 == 4 ? OBValue() : OBValue(OBDictionary{{"writer", i}}));
        });
    for (auto& writer : writers) writer.join();
    VSVSubscriptionEntitlementsCoordinator::setCachedSubscriptionEntitlements(OBValue(OBDictionary{{"writer", int64_t(99)}}));
    EXPECT_EQ(VSVSubscriptionEntitlementsCoordinator::cachedSubscriptionEntitlements()["entitlements"]["writer"].longLongValue(), 99);
}
