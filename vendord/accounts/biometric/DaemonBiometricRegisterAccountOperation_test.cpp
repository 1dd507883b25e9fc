#include "vendord/accounts/biometric/DaemonBiometricRegisterAccountOperation.h"

#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/drivers/HWKeyStoreService.h"
#include "platform/system/keychain/PSBiometricManager.h"
#include "platform/system/keychain/PSBiometricSensor.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/accounts/DaemonBiometricStore.h"
#include "vendord/accounts/biometric/TestAlertUser.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr int64_t kDSID = 31;

class DaemonBiometricRegisterAccountOperationTest : public testing::Test {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        ASSERT_TRUE(HWKeyStoreService::setPasscode(OBData::fromString("2580")));
        ASSERT_TRUE(PSBiometricSensor::enroll());
    }
    void TearDown() override {
        // A test that stopped early still ends its operation before the fixture goes.
        if (runner.joinable()) {
            running->cancel();
            runner.join();
        }
        PSNotifyCenter::setUsesInProcessHub(false);
    }
    Ref<DaemonBiometricRegisterAccountOperation> start() {
        Ref<DaemonBiometricRegisterAccountOperation> op = DaemonBiometricRegisterAccountOperation::initWithAccountIdentifier(kDSID);
        running = op;
        runner = std::thread([op] { op->start(); });
        return op;
    }
    Ref<DaemonBiometricRegisterAccountOperation> running;
    OBTemporaryDeviceRoot root;
    TestAlertUser user;
    std::thread runner;
};

TEST_F(DaemonBiometricRegisterAccountOperationTest, WrongPasscodesAskAgainUntilTheRightOneRegistersTheAccount) {
    Ref<DaemonBiometricRegisterAccountOperation> op = start();
    EXPECT_EQ(user.answer(PSUserAlertResponseAlternate), "Use your fingerprint to confirm store purchases?");
    EXPECT_EQ(user.answer(PSUserAlertResponseAlternate, {"0000"}), "Enter Your Passcode");
    EXPECT_EQ(user.answer(PSUserAlertResponseAlternate, {"1111"}), "Incorrect Passcode. Try Again.");
    EXPECT_EQ(user.answer(PSUserAlertResponseAlternate, {"2580"}), "Incorrect Passcode. Try Again.");
    runner.join();
    EXPECT_TRUE(op->success());
    Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
    EXPECT_EQ(store->biometricState(), 2);
    EXPECT_EQ(PSBiometricManager::registeredDSID(), uint64_t(kDSID));
    EXPECT_EQ(store->lastRegisteredAccountIdentifier().longLongValue(), kDSID);
    EXPECT_TRUE(store->isIdentityMapValidForAccountIdentifier(kDSID));
}

TEST_F(DaemonBiometricRegisterAccountOperationTest, NotNowOrACancelledPromptTurnsItOff) {
    for (bool atPrompt : {false, true}) {
        DaemonBiometricStore::make()->setBiometricState(0);
        Ref<DaemonBiometricRegisterAccountOperation> op = start();
        if (atPrompt) {
            user.answer(PSUserAlertResponseAlternate);
            user.answer(PSUserAlertResponseDefault, {"2580"});  // Cancel
        } else {
            user.answer(PSUserAlertResponseDefault);  // Not Now: no passcode prompt follows
        }
        runner.join();
        EXPECT_FALSE(op->success());
        EXPECT_EQ(DaemonBiometricStore::make()->biometricState(), 1);
        EXPECT_EQ(PSBiometricManager::registeredDSID(), 0u);
    }
}

TEST_F(DaemonBiometricRegisterAccountOperationTest, AnUnansweredExplanationTimesOutAfterThreeMinutes) {
    OBManualClockScope clock(0);
    Ref<DaemonBiometricRegisterAccountOperation> op = start();
    ASSERT_TRUE(user.next());
    OBClock::shared().advance(DaemonBiometricRegisterAccountOperation::kTimeoutSeconds - 1);
    EXPECT_FALSE(op->isCancelled());
    OBClock::shared().advance(1);
    // The dialog's wait looks at its cancel once a second of the clock.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        if (op->isFinished()) return true;
        OBClock::shared().advance(1);
        return false;
    }));
    runner.join();
    EXPECT_TRUE(op->isCancelled());
    EXPECT_EQ(DaemonBiometricStore::make()->biometricState(), 1);
}

}  // namespace
