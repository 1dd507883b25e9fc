#include "platform/system/PSDeviceConditions.h"

#include "platform/dispatch/OBClock.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(PSDeviceConditions, SettingsAreSharedThroughTheFileAndPowerNotesWhenItCameOn) {
    PSNotifyCenter::setUsesInProcessHub(true);
    OBTemporaryDeviceRoot root;
    OBManualClockScope clock(1000);
    EXPECT_TRUE(PSDeviceConditions::current().externalPower);
    struct Case {
        const char* what;
        const char* value;
        bool taken;
    };
    const Case cases[] = {{"network", "cellular", true}, {"roaming", "on", true}, {"power", "off", true},
                          {"network", "lte", false},     {"volume", "on", false}};
    for (const Case& c : cases) EXPECT_EQ(PSDeviceConditions::applySetting(c.what, c.value), c.taken) << c.what << " " << c.value;
    OBClock::shared().advance(30);
    ASSERT_TRUE(PSDeviceConditions::applySetting("power", "on"));
    OBClock::shared().advance(30);
    ASSERT_TRUE(PSDeviceConditions::applySetting("power", "on"));  // already on: the time stays
    PSDeviceConditions::Snapshot now = PSDeviceConditions::current();
    EXPECT_EQ(now.network, PSDeviceNetworkCellular);
    EXPECT_TRUE(now.roaming);
    EXPECT_TRUE(now.externalPower);
    EXPECT_DOUBLE_EQ(now.externalPowerSince, 1030);
}
