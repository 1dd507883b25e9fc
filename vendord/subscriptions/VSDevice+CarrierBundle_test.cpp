// The daemon's subscription poll asks its two questions of the subscriptions' caches.
#include "vendord/subscriptions/VSDevice+CarrierBundle.h"

#include "platform/frameworks/tradewell/VSVSubscriptionStatus.h"
#include "vendord/frame/DaemonServiceSeams.h"
#include "vendord/subscriptions/SubscriptionStatusOperation.h"
#include "vendord/subscriptions/SubscriptionTestFixture.h"
#include "vendord/subscriptions/VSVSubscriptionStatusCoordinator+Daemon.h"

namespace {

using VSDeviceCarrierBundleTest = SubscriptionTest;

TEST_F(VSDeviceCarrierBundleTest, ThePollsQuestionsAnswerFromTheCachedStatusOfThisLine) {
    setCellular(true);
    DaemonServiceSeams* seams = DaemonServiceSeams::shared();
    struct Case {
        int64_t carrierStatus;
        std::string phoneNumber;
        int64_t answer;
    };
    // setCellular gives the radio +15555550123. The first three rows vary the status on that line;
    // the last keeps the included status 1 but belongs to another number, so it answers 0.
    const Case cases[] = {{1, "+15555550123", 1}, {4, "+15555550123", 1}, {2, "+15555550123", 0}, {1, "+15555550999", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carrierStatus);
        Ref<VSVSubscriptionStatus> status = VSVSubscriptionStatus::make();
        status->setCarrierBundlingStatus(c.carrierStatus);
        status->setPhoneNumber(c.phoneNumber);
        VSVSubscriptionStatusCoordinatorDaemon::updateUserDefaultsWithStatus(status.get());
        EXPECT_EQ(seams->deviceCarrierBundleStatusForServiceType(0).longLongValue(), c.answer);
        // Service type 3 answers 0 in each row, even where type 0 answers 1.
        EXPECT_EQ(seams->deviceCarrierBundleStatusForServiceType(3).longLongValue(), 0);
    }

    accounts->signIn(42);
    auto ask = [&] {
        // The start value is not null, so a block that was never called cannot pass for the null
        // that means unknown. The block must be called before the seam returns, because ask()
        // reads the answer straight away.
        OBValue answer = OBValue("unanswered");
        seams->accountGetEligibilityForServiceType(OBValue(accounts->active), 0, [&](const OBValue& eligibility) { answer = eligibility; });
        return answer;
    };
    EXPECT_TRUE(ask().isNull());  // no status loaded yet
    // Stored under the identifier of the account signed in above. A stored false comes back as
    // false, not as the null of an unknown account.
    SubscriptionStatusOperationSetCachedEligibility(42, true);
    EXPECT_EQ(ask(), OBValue(true));
    SubscriptionStatusOperationSetCachedEligibility(42, false);
    EXPECT_EQ(ask(), OBValue(false));
}

}  // namespace
