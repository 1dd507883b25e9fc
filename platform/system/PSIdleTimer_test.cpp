#include "platform/system/PSIdleTimer.h"

#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(PSIdleTimer, AResetReachesAnObserverOfTheDeviceRoot) {
    PSNotifyCenter::setUsesInProcessHub(true);
    OBTemporaryDeviceRoot root;
    int token = 0;
    ASSERT_EQ(PSNotifyCenter::shared()->registerCheck(PSIdleTimerResetNotification, &token), PSNotifyStatusOK);
    bool changed = false;
    ASSERT_EQ(PSNotifyCenter::shared()->check(token, &changed), PSNotifyStatusOK);  // the first check answers true
    ASSERT_EQ(PSNotifyCenter::shared()->check(token, &changed), PSNotifyStatusOK);
    EXPECT_FALSE(changed);
    EXPECT_TRUE(PSIdleTimer::reset());
    ASSERT_EQ(PSNotifyCenter::shared()->check(token, &changed), PSNotifyStatusOK);
    EXPECT_TRUE(changed);
    PSNotifyCenter::shared()->cancel(token);
}
