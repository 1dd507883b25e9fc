#include "vendord/subscriptions/VSVSubscriptionEntitlementsCoordinator.h"

#include "platform/core/OBLog.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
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
    EXPECT_FALSE(std::filesystem::exists(VSVSubscriptionEntitlementsCoordinator::_cachedSubscriptionEntitlementsPath()));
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

// The cache follows the daemon's clock, as its timers do: under a manual clock only advancing it ages the cache.
TEST(VSVSubscriptionEntitlementsCoordinator, ACacheExpiresAtItsTimestampPlusTheBagsIntervalOrWhenMarked) {
    OBTemporaryDeviceRoot root;
    OBLogCapture quiet;
    const double written = 800000000;
    OBManualClockScope clock(written);
    struct Case {
        OBValue interval;
        double secondsLater;
        bool mark;
        bool expired;
    };
    const Case cases[] = {{OBValue(int64_t(3600)), 600, false, false},
                          {OBValue(int64_t(3600)), 7200, false, true},
                          {OBValue(), 1, false, true},  // no interval: expired from the start
                          {OBValue(int64_t(3600)), 600, true, true}};
    auto context = VSURLBagContext::contextWithBagType(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsLater);
        OBDictionary bag{{"bag-expiry", int64_t(86400)}};  // the bag outlives every case
        if (!c.interval.isNull()) bag.set("zbEntitlementsRefreshIntervalInSeconds", c.interval);
        VIURLBagCache::sharedCache()->setURLBag_forContext(VIURLBag::makeWithDictionary(bag).get(), context.get());
        OBClock::shared().useManualTime(written);
        VSVSubscriptionEntitlementsCoordinator::setCachedSubscriptionEntitlements(OBValue(OBDictionary{{"music", true}}));
        if (c.mark) VSVSubscriptionEntitlementsCoordinator::markCachedSubscriptionEntitlementsAsExpired();
        OBClock::shared().advance(c.secondsLater);
        bool expired = false;
        auto cached = VSVSubscriptionEntitlementsCoordinator::cachedSubscriptionEntitlementsExpired(&expired);
        ASSERT_TRUE(cached);
        EXPECT_EQ(expired, c.expired);
        EXPECT_TRUE(cached->entitlements["music"].boolValue());
        EXPECT_FALSE(cached->entitlements.contains(std::string(kCacheTimestampKey)));
    }
    VIURLBagCache::sharedCache()->invalidateAllURLBags();
    VSVSubscriptionEntitlementsCoordinator::setCachedSubscriptionEntitlements(OBValue());
    bool expired = false;
    EXPECT_FALSE(VSVSubscriptionEntitlementsCoordinator::cachedSubscriptionEntitlementsExpired(&expired));
}
