#include "platform/system/keychain/PSBiometricManager.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSLockState.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/keychain/PSBiometricIdentity.h"
#include "platform/system/keychain/PSBiometricSensor.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

// Hears "matchResult:" as the store daemon's match does.
class TMatchDelegate : public OBObject {
public:
    static Ref<TMatchDelegate> make() {
        static const bool registered = (OBRegistry::shared().def<TMatchDelegate, OBObject>("TMatchDelegate")
                                            .exposed("matchResult:", &TMatchDelegate::matchResult),
                                        true);
        (void)registered;
        return adopt(new TMatchDelegate());
    }
    void matchResult(const OBValue& identity) {
        std::lock_guard guard(_lock);
        _results.push_back(identity.objectAs<PSBiometricIdentity>());
        _changed.notify_all();
    }
    Ref<PSBiometricIdentity> waitForResult(size_t n) {
        std::unique_lock guard(_lock);
        _changed.wait(guard, [&] { return _results.size() >= n; });
        return _results[n - 1];
    }

private:
    std::mutex _lock;
    std::condition_variable _changed;
    std::vector<Ref<PSBiometricIdentity>> _results;
};

class PSBiometricManagerTest : public testing::Test {
protected:
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(true); }
    void TearDown() override { PSNotifyCenter::setUsesInProcessHub(false); }
    OBTemporaryDeviceRoot root;
    PSBiometricManager* manager = obSend<PSBiometricManager*>(obClassNamed("PSBiometricManager"), obSel("manager"));
};

OBDictionary withToken(std::string_view token) {
    return OBDictionary{{std::string(PSBiometricOptionAuthenticationToken), OBValue(OBData::fromString(token))}};
}

TEST_F(PSBiometricManagerTest, TokenStatusFollowsTheRegisteredAccountAndToken) {
    ASSERT_TRUE(manager);
    OBData token = OBData::fromString("countersigned");
    OBData out;
    EXPECT_EQ(manager->getCountersignedStoreToken(&out), PSBiometricStatusNoAccount);
    EXPECT_EQ(manager->registerStoreToken(&token), PSBiometricStatusNoAccount);
    EXPECT_EQ(manager->registerDSID_withOptions(42, {}), PSBiometricStatusRejected);
    ASSERT_EQ(manager->registerDSID_withOptions(42, withToken("passcode-token")), 0);
    EXPECT_EQ(PSBiometricManager::registeredDSID(), 42u);
    EXPECT_EQ(manager->getCountersignedStoreToken(nullptr), PSBiometricStatusNoToken);
    ASSERT_EQ(manager->registerStoreToken(&token), 0);
    ASSERT_EQ(manager->getCountersignedStoreToken(&out), 0);
    EXPECT_EQ(out, token);
    OBData huge = OBData::fromString(std::string(PSBiometricManager::kMaximumTokenLength + 1, 'x'));
    EXPECT_EQ(manager->registerStoreToken(&huge), PSBiometricStatusRejected);
    ASSERT_TRUE(PSBiometricManager::setScriptedTokenStatus(902));
    EXPECT_EQ(manager->getCountersignedStoreToken(nullptr), 902);
    ASSERT_TRUE(PSBiometricManager::setScriptedTokenStatus(std::nullopt));
    EXPECT_EQ(manager->registerStoreToken(nullptr), 0);
    EXPECT_EQ(manager->getCountersignedStoreToken(nullptr), PSBiometricStatusNoToken);
}

TEST_F(PSBiometricManagerTest, IdentitiesAreTheEnrolledFingersAndArchive) {
    EXPECT_TRUE(manager->identities(OBValue()).empty());
    std::string uuid = *PSBiometricSensor::enroll();
    OBArray identities = manager->identities(OBValue());
    ASSERT_EQ(identities.size(), 1u);
    Ref<PSBiometricIdentity> identity = identities[0].objectAs<PSBiometricIdentity>();
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->uuid(), uuid);
    auto archive = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(identity), true, nullptr);
    ASSERT_TRUE(archive);
    Ref<PSBiometricIdentity> back = OBKeyedUnarchiver::unarchivedObjectOfClass_fromData_error<PSBiometricIdentity>(*archive, nullptr);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(identity.get()));
}

TEST_F(PSBiometricManagerTest, AMatchTakesTheOutcomeScriptedWhileItWaits) {
    Ref<TMatchDelegate> delegate = TMatchDelegate::make();
    manager->setDelegate(delegate.get());
    EXPECT_EQ(manager->match_withOptions(OBValue(), {}), PSBiometricStatusRejected);  // nobody enrolled
    std::string uuid = *PSBiometricSensor::enroll();
    OBDictionary payment{{std::string(PSBiometricOptionPaymentMatch), OBValue(true)}};
    ASSERT_EQ(manager->match_withOptions(OBValue(), payment), 0);
    ASSERT_TRUE(PSBiometricSensor::scriptNextOutcome(PSBiometricSensor::Outcome::NoMatch));
    EXPECT_FALSE(delegate->waitForResult(1));
    ASSERT_TRUE(PSBiometricSensor::scriptNextOutcome(PSBiometricSensor::Outcome::Match));
    Ref<PSBiometricIdentity> matched = delegate->waitForResult(2);
    ASSERT_TRUE(matched);
    EXPECT_EQ(matched->uuid(), uuid);
    manager->cancel();
    manager->setDelegate(nullptr);
}

TEST_F(PSBiometricManagerTest, BootDateIsTheLastRestart) {
    OBDate before = PSLockState::bootDate();
    EXPECT_LT(before.timeIntervalSinceReferenceDate(), OBDate::now().timeIntervalSinceReferenceDate());
    OBDate::setNowForTesting(OBDate::withTimeIntervalSinceReferenceDate(800000000));
    ASSERT_TRUE(PSLockState::simulateRestart());
    OBDate::setNowForTesting(std::nullopt);
    EXPECT_DOUBLE_EQ(PSLockState::bootDate().timeIntervalSinceReferenceDate(), 800000000);
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateUnlocked));
    EXPECT_DOUBLE_EQ(PSLockState::bootDate().timeIntervalSinceReferenceDate(), 800000000);
}

}  // namespace
