#include "platform/frameworks/storefw/VINetworkObserver.h"

#include "platform/core/OBNotificationCenter.h"

#include <gtest/gtest.h>

TEST(VINetworkObserver, PostsWhenTheFirstUserBeginsAndTheLastEnds) {
    VINetworkObserver* observer = VINetworkObserver::sharedObserver();
    EXPECT_EQ(observer, VINetworkObserver::sharedObserver());
    std::vector<bool> seen;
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
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}
