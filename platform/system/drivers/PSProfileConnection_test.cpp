#include "platform/system/drivers/PSProfileConnection.h"

#include "platform/core/OBData.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBThread.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSNotifyCenter.h"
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

namespace {

// Hears the connection's changes: how many, and whether each came on the main thread.
class TSettingsObserver : public OBObject {
public:
    int heard = 0;
    bool offMain = false;
    void profileConnectionDidReceiveEffectiveSettingsChangedNotification_userInfo(OBObject*, const OBDictionary&) {
        ++heard;
        offMain = offMain || !OBThread::isMainThread();
    }
    static Ref<TSettingsObserver> make() {
        static const bool registered = [] {
            OBRegistry::shared().def<TSettingsObserver, OBObject>("TPSSettingsObserver")
                .exposed("profileConnectionDidReceiveEffectiveSettingsChangedNotification:userInfo:",
                         &TSettingsObserver::profileConnectionDidReceiveEffectiveSettingsChangedNotification_userInfo);
            return true;
        }();
        (void)registered;
        return adopt(new TSettingsObserver());
    }
};

}  // namespace

TEST(PSProfileConnection, ObserversHearEachChangeOfTheEffectiveSettingsOnceOnTheMainQueue) {
    PSNotifyCenter::setUsesInProcessHub(true);
    OBTemporaryDeviceRoot root;
    PSProfileConnection* connection = PSProfileConnection::sharedConnection();
    Ref<TSettingsObserver> observer = TSettingsObserver::make();
    Ref<TSettingsObserver> gone = TSettingsObserver::make();
    connection->addObserver(observer.get());
    connection->addObserver(observer.get());  // added once
    connection->addObserver(gone.get());
    gone = nullptr;  // held weakly: dropped, never sent to

    ASSERT_TRUE(PSManagedSettings::setEffectiveBoolValue(PSFeatureExplicitContentAllowed, PSManagedBoolExplicitNo));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return observer->heard > 0; }));
    OBTestPump::drain();
    EXPECT_EQ(observer->heard, 1);
    EXPECT_FALSE(observer->offMain);

    connection->removeObserver(observer.get());
    ASSERT_TRUE(PSManagedSettings::setEffectiveBoolValue(PSFeatureExplicitContentAllowed, PSManagedBoolNoData));
    OBTestPump::drain();
    EXPECT_EQ(observer->heard, 1) << "removed: told nothing more";
}
