// Rate windows, back-offs, blocks and the short windows, on the manual clock.
#include "app/library/cloudsync/VXCloudSyncClampsController.h"

#include "app/library/cloudsync/VXCloudSyncError.h"
#include "app/library/cloudsync/VXCloudSyncNode.h"
#include "app/library/cloudsync/VXCloudSyncTransaction.h"
#include "platform/dispatch/OBClock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each test gets a fresh clamps controller and one processor, on a manual clock that starts at
// 1000. The clock is shared, so TearDown has to put real time back or later tests would run on a
// clock that stands still.
class ClampsTest : public ::testing::Test {
protected:
    void SetUp() override { OBClock::shared().useManualTime(1000); }
    void TearDown() override { OBClock::shared().useRealTime(); }

    // Transactions are told apart by type, processor class and number of keys.
    Ref<VXCloudSyncTransaction> transaction(int32_t type, size_t keys = 0) {
        VXCloudSyncKeys list;
        // With no keys the list keeps its default-constructed value instead of becoming an empty
        // vector.
        if (keys) list = std::vector<std::string>(keys, "k");
        auto t = VXCloudSyncTransaction::initWithType_domain_URL_keys(type, "d", nullptr, list);
        t->setProcessor(processor.get());
        return t;
    }
    // Returns 0 when the transaction may go, else the code of the refusal. The retry variable is
    // written on a refusal alone, so after a pass it still holds its old value.
    int64_t check(VXCloudSyncTransaction* t, double* retry = nullptr) {
        Ref<VXCloudSyncError> e;
        if (clamps->canScheduleTransaction_error(t, &e)) return 0;
        if (retry) *retry = e->retrySeconds();
        return e->code();
    }
    void advance(double s) { OBClock::shared().advance(s); }

    Ref<VXCloudSyncClampsController> clamps = VXCloudSyncClampsController::make();
    Ref<OBObject> processor = VXCloudSyncNode::make();
};

}  // namespace

TEST_F(ClampsTest, TenTransactionsOfAKindPerWindow) {
    auto set = transaction(2);
    // The check comes before the stamp: the tenth check sees nine stamps and passes, the eleventh
    // sees ten and is refused.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(check(set.get()), 0) << i;
        clamps->setTimestampForTransaction(set.get());
        advance(0.1);
    }
    double retry = 0;
    EXPECT_EQ(check(set.get(), &retry), -2002);
    // The 3 s window runs from the first stamp, and ten steps of 0.1 s have used 1.0 s of it.
    EXPECT_NEAR(retry, 3.0 - 1.0, 1e-9);
    // Other kinds count apart.
    EXPECT_EQ(check(transaction(1).get()), 0);
    EXPECT_EQ(check(transaction(2, 3).get()), 0);
    // Past the window a new count starts.
    advance(2.1);
    EXPECT_EQ(check(set.get()), 0);
    clamps->setTimestampForTransaction(set.get());
    // One stamp into the new window still leaves room, so the count started again instead of going
    // on from ten.
    EXPECT_EQ(check(set.get()), 0);
}

TEST_F(ClampsTest, BackOffsBlocksAndPausesInOrder) {
    auto t = transaction(1);
    clamps->backOffForTimeInterval(60);
    // A shorter back-off does not cut a longer one: 60 s still stand after 10 are asked for.
    clamps->backOffForTimeInterval(10);
    double retry = 0;
    EXPECT_EQ(check(t.get(), &retry), -2002);
    EXPECT_DOUBLE_EQ(retry, 60);
    advance(60.5);
    EXPECT_EQ(check(t.get()), 0);

    clamps->setUserCancelledSignIn();
    EXPECT_EQ(check(t.get(), &retry), -2003);
    EXPECT_DOUBLE_EQ(retry, 86400);
    clamps->clearUserCancelledSignIn();

    clamps->setDSIDCheckTimestamp();
    // Set to -1 so that the 0 below proves the refusal wrote it.
    retry = -1;
    EXPECT_EQ(check(t.get(), &retry), -2003);
    EXPECT_EQ(retry, 0);
    clamps->clearDSIDCheckTimestamp();

    clamps->setNetworkingBlocked();
    // With a back-off running as well, -2004 shows that the block is reported first.
    clamps->backOffForTimeInterval(5);
    EXPECT_EQ(check(t.get()), -2004);
    advance(364.0 * 86400);
    EXPECT_TRUE(clamps->isNetworkingBlocked());
    advance(86400);
    EXPECT_FALSE(clamps->isNetworkingBlocked());
    clamps->setNetworkingBlocked();
    clamps->reset();
    EXPECT_EQ(check(t.get()), 0);
}

TEST_F(ClampsTest, AnAbsurdServerBackOffIsClampedToADay) {
    struct Case {
        double asked, held;
    };
    for (const Case& c : {Case{1e300, 86400}, Case{-5, 0}, Case{std::nan(""), 0}, Case{3600, 3600}}) {
        // Without the reset, the day held for the first case would hide the shorter ones after it.
        clamps->reset();
        clamps->backOffForTimeInterval(c.asked);
        double retry = 0;
        int64_t code = check(transaction(1).get(), &retry);
        if (c.held == 0) {
            // Ends now: the next check after this moment passes.
            advance(0.001);
            EXPECT_EQ(check(transaction(1).get()), 0) << c.asked;
        } else {
            EXPECT_EQ(code, -2002) << c.asked;
            EXPECT_DOUBLE_EQ(retry, c.held) << c.asked;
        }
    }
}

TEST_F(ClampsTest, ShortWindowsForgetThemselves) {
    clamps->setUserAcceptedSyncTimestamp();
    // Exactly 60 s still counts as recent; 61 s does not.
    advance(60);
    EXPECT_TRUE(clamps->hasUserRecentlyAcceptedSync());
    advance(1);
    EXPECT_FALSE(clamps->hasUserRecentlyAcceptedSync());
    EXPECT_FALSE(clamps->hasUserRecentlyAcceptedSync());

    auto t = transaction(1);
    Ref<VXCloudSyncError> e;
    EXPECT_FALSE(clamps->hasAuthenticatedTooRecentlyForTransaction_error(t.get(), &e));
    clamps->setAuthenticationRequest();
    // 0.25 s of a 1 s window are gone, so 0.75 s remain.
    advance(0.25);
    ASSERT_TRUE(clamps->hasAuthenticatedTooRecentlyForTransaction_error(t.get(), &e));
    EXPECT_EQ(e->code(), -2003);
    EXPECT_NEAR(e->retrySeconds(), 0.75, 1e-9);
    advance(1);
    EXPECT_FALSE(clamps->hasAuthenticatedTooRecentlyForTransaction_error(t.get(), &e));
}
