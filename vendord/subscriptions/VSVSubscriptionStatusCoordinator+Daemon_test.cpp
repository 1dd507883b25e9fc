#include "vendord/subscriptions/VSVSubscriptionStatusCoordinator+Daemon.h"

#include "platform/frameworks/tradewell/VSVSubscriptionStatus.h"
#include "platform/frameworks/tradewell/VSVSubscriptionStatusCoordinator.h"
#include "platform/core/OBUserDefaults.h"
#include "vendord/frame/DaemonServiceSeams.h"
#include "vendord/subscriptions/SubscriptionTestFixture.h"

namespace {

struct VSVSubscriptionStatusCoordinatorDaemonTest : SubscriptionTest {
    int token = -1;
    void SetUp() override {
        SubscriptionTest::SetUp();
        PSNotifyCenter::shared()->registerCheck(kVSVNotificationSubscriptionStatusCoordinatorChanged, &token);
        changed();
    }
    bool changed() {
        bool posted = false;
        PSNotifyCenter::shared()->check(token, &posted);
        return posted;
    }
};

TEST_F(VSVSubscriptionStatusCoordinatorDaemonTest, StoreAnswersMergeIntoTheCacheOfTheActiveAccountOnly) {
    accounts->signIn(42);
    auto update = [](OBDictionary status, int64_t account) {
        // The tradewell entry every store answer goes through, replaced by the daemon's merge.
        VSVSubscriptionStatusCoordinator::updateWithResponseDictionary_accountIdentifier({{"subscriptionStatus", OBValue(std::move(status))}},
                                                                                       OBValue(account));
    };
    update({{"status", int64_t(3)}, {"termsVersion", int64_t(2)}}, 42);
    Ref<VSVSubscriptionStatus> cached = VSVSubscriptionStatusCoordinatorDaemon::copyStatusFromUserDefaults();
    ASSERT_TRUE(cached);
    EXPECT_TRUE(changed());
    EXPECT_EQ(cached->accountStatus(), 3);
    EXPECT_EQ(cached->acceptedStoreTermsVersion(), 2);
    EXPECT_TRUE(OBUserDefaults::makeWithSuiteName("com.orivane.vendord")->objectForKey(VSVSubscriptionStatusDateDefaultsKey).isDate());

    update({{"status", int64_t(0)}}, 7);  // another account's answer
    EXPECT_EQ(VSVSubscriptionStatusCoordinatorDaemon::copyStatusFromUserDefaults()->accountStatus(), 3);
    VSVSubscriptionStatusCoordinator::updateWithResponseDictionary_accountIdentifier({{"subscriptionStatus", "none"}}, OBValue(int64_t(42)));
    EXPECT_EQ(VSVSubscriptionStatusCoordinatorDaemon::copyStatusFromUserDefaults()->accountStatus(), 3);
    EXPECT_FALSE(changed());
    update({{"status", int64_t(1)}, {"termsVersion", int64_t(2)}}, 42);
    EXPECT_TRUE(changed());
    EXPECT_EQ(VSVSubscriptionStatusCoordinatorDaemon::copyStatusFromUserDefaults()->accountStatus(), 1);
    EXPECT_TRUE(VSVSubscriptionStatusCoordinator::recordedUpdates().empty());

    // The account's sign-out resets what was its own.
    DaemonServiceSeams::shared()->sendToService("VSVSubscriptionStatusCoordinator", "", "removeSubscriptionDefaultsForAccountDSID:",
                                                {OBValue(int64_t(42))});
    cached = VSVSubscriptionStatusCoordinatorDaemon::copyStatusFromUserDefaults();
    EXPECT_EQ(cached->accountStatus(), 0);
    EXPECT_EQ(cached->acceptedStoreTermsVersion(), 0);
}

}  // namespace
