#include "platform/system/drivers/PSProfileConnection.h"

#include "platform/core/OBData.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/system/drivers/HWKeyStoreService.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(PSProfileConnection, TheUnlockScreenFollowsThePasscodeTheKeyStoreKeeps) {
    OBTemporaryDeviceRoot root;
    PSProfileConnection* connection = PSProfileConnection::sharedConnection();
    EXPECT_FALSE(connection->isPasscodeSet());
    EXPECT_EQ(connection->unlockScreenType(), 0) << "no passcode: the number pad";
    struct Case {
        const char* passcode;
        int64_t type;
    } cases[] = {{"1234", 0}, {"123456", 1}, {"12a4", 2}, {"correct horse", 2}, {"4321", 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(HWKeyStoreService::setPasscode(OBData::fromString(c.passcode)));
        EXPECT_TRUE(connection->isPasscodeSet());
        EXPECT_EQ(connection->unlockScreenType(), c.type) << c.passcode;
    }
}

TEST(PSProfileConnection, AnalyticsAndThePasswordAtOnceTakeTheProfilesExplicitYes) {
    OBTemporaryDeviceRoot root;
    PSProfileConnection* connection = PSProfileConnection::sharedConnection();
    EXPECT_FALSE(connection->isAppAnalyticsAllowed()) << "no consent without a profile";
    EXPECT_FALSE(connection->shouldRequireStorePasswordImmediately());
    for (PSManagedBool value : {PSManagedBoolExplicitYes, PSManagedBoolExplicitNo}) {
        ASSERT_TRUE(PSManagedSettings::setEffectiveBoolValue(PSFeatureAppAnalyticsAllowed, value));
        ASSERT_TRUE(PSManagedSettings::setEffectiveBoolValue(PSSettingRequireStorePasswordImmediately, value));
        EXPECT_EQ(connection->isAppAnalyticsAllowed(), value == PSManagedBoolExplicitYes);
        EXPECT_EQ(connection->shouldRequireStorePasswordImmediately(), value == PSManagedBoolExplicitYes);
    }
}
