/*
 * Checks the shared observer's usage count, its network type and its carrier identity. The
 * observer is one object for the whole process, so state carries over between tests: begins are
 * matched by ends, observers are removed, and the reachability status is given back.
 */
#include "platform/frameworks/storefw/VINetworkObserver.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/net/OBReachability.h"
#include "platform/system/PSCellularRadio.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <mutex>

#include <gtest/gtest.h>

TEST(VINetworkObserver, PostsWhenTheFirstUserBeginsAndTheLastEnds) {
    VINetworkObserver* observer = VINetworkObserver::sharedObserver();
    EXPECT_EQ(observer, VINetworkObserver::sharedObserver());
    std::vector<bool> seen;
    // Records the answer at the moment of the notice, not just that one came, so it also shows
    // that the count is updated before posting.
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VINetworkObserverNetworkUsageStateChangedNotification, observer, nullptr,
        [&](OBNotification*) { seen.push_back(observer->isUsingNetwork()); });

    EXPECT_FALSE(observer->isUsingNetwork());
    observer->endUsingNetwork();  // more ends than begins are ignored
    observer->beginUsingNetwork();
    observer->beginUsingNetwork();
    EXPECT_TRUE(observer->isUsingNetwork());
    observer->endUsingNetwork();
    EXPECT_TRUE(observer->isUsingNetwork());
    observer->endUsingNetwork();
    EXPECT_FALSE(observer->isUsingNetwork());
    observer->endUsingNetwork();
    // The count goes 0, 0, 1, 2, 1, 0, 0 over the calls above. Only 0 to 1 and 1 to 0 post, so
    // there are two entries.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

TEST(VINetworkObserver, NetworkTypeFollowsReachabilityAndPostsEachChange) {
    OBReachability* reachability = OBReachability::reachabilityForInternetConnection();
    // Wi-Fi is set and awaited before the observer is added, so the step to this known start is
    // not among the recorded changes.
    reachability->setTestingStatus(OBReachableViaWiFi);
    VINetworkObserver* observer = VINetworkObserver::sharedObserver();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return observer->networkType() == VSNetworkTypeWiFi; }, 10));
    // Guards the list, since a notice may come on a thread other than the one polling it.
    std::mutex lock;
    std::vector<std::pair<int64_t, int64_t>> changes;
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VINetworkTypeChangedNotification, observer, nullptr, [&](OBNotification* n) {
            std::lock_guard hold(lock);
            changes.emplace_back(n->userInfo()[VINetworkTypeChangeOldTypeKey].longLongValue(),
                                 n->userInfo()[VINetworkTypeChangeNewTypeKey].longLongValue());
        });
    // The type is read when an event is handled, not carried in it, so the two entries expected
    // below show that the step through no network was noticed by itself and not merged into Wi-Fi
    // to cellular.
    reachability->setTestingStatus(OBNotReachable);
    reachability->setTestingStatus(OBReachableViaWWAN);
    auto seen = [&] {
        std::lock_guard hold(lock);
        return changes.size() == 2;
    };
    ASSERT_TRUE(OBTestPump::runUntil(seen, 10));
    EXPECT_EQ(changes, (std::vector<std::pair<int64_t, int64_t>>{{VSNetworkTypeWiFi, 0}, {0, VINetworkTypeCellular}}));
    EXPECT_EQ(observer->networkType(), VINetworkTypeCellular);
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    // The reachability object is shared too, so the testing status is cleared for whatever runs
    // next.
    reachability->setTestingStatus(std::nullopt);
}

TEST(VINetworkObserver, TheCarrierIdentityIsTheRadios) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    VINetworkObserver* observer = VINetworkObserver::sharedObserver();
    EXPECT_EQ(observer->cellularProviderName(), "");
    // The carrier is set after the observer was already asked once, so the new answers show that
    // it reads the radio again and keeps no copy.
    ASSERT_TRUE(PSCellularRadio::sharedRadio()->setCarrier("Orivane Mobile", "310", "410"));
    ASSERT_TRUE(PSCellularRadio::sharedRadio()->setPhoneNumber("+14155550100"));
    EXPECT_EQ(observer->cellularProviderName(), "Orivane Mobile");
    EXPECT_EQ(observer->mobileSubscriberCountryCode(), "310");
    EXPECT_EQ(observer->mobileSubscriberNetworkCode(), "410");
    EXPECT_EQ(observer->phoneNumber(), "+14155550100");
}
