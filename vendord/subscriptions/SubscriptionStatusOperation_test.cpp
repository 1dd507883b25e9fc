// Status runs against a loopback store, with the carrier check behind them.
#include "vendord/subscriptions/SubscriptionStatusOperation.h"

#include "platform/core/OBError.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSVSubscriptionStatus.h"
#include "vendord/subscriptions/SubscriptionTestFixture.h"
#include "vendord/subscriptions/VSVSubscriptionStatusCoordinator+Daemon.h"

#include <mutex>

namespace {

// One call of the status block, kept as plain values. The two -1 defaults survive only when the
// block was called without a status, which is how the tests tell a failed load from a real answer.
struct Report {
    int64_t accountStatus = -1, carrierStatus = -1;
    std::string operatorName;
    bool isFinal = false;
    int64_t errorCode = 0;
};

struct SubscriptionStatusOperationTest : SubscriptionTest {
    // Runs one operation to its end and returns the block's calls in the order they came. The
    // answers and the radio must be set before this, since the operation starts as soon as run()
    // queues it.
    std::vector<Report> runStatus(int64_t style) {
        // The block holds its own reference to the list, so a call that came after this method
        // returned would still write to live memory. The mutex covers a block called on another
        // thread than the test's.
        auto reports = std::make_shared<std::pair<std::mutex, std::vector<Report>>>();
        Ref<SubscriptionStatusOperation> operation = SubscriptionStatusOperation::make();
        operation->setCarrierBundleProvisioningStyle(style);
        operation->setStatusBlock([reports](Ref<VSVSubscriptionStatus> status, bool isFinal, Ref<OBError> error) {
            Report r;
            if (status) r = {status->accountStatus(), status->carrierBundlingStatus(), status->cellularOperatorName(), isFinal, 0};
            // Set outside the branch above, so a report without a status still carries its
            // finality and its error code.
            r.isFinal = isFinal;
            r.errorCode = error ? error->code() : 0;
            std::lock_guard guard(reports->first);
            reports->second.push_back(r);
        });
        run(operation);
        std::lock_guard guard(reports->first);
        // The vector is copied out while the guard is still held.
        return reports->second;
    }
    void storeAnswers(const OBDictionary& status, const OBDictionary& preflight) {
        answer("getSubscriptionStatusSrv", status);
        answer("zorbiHeaderEnrichment", preflight);
    }
};

// With cellular data off, the report and the cache part ways: the store gives status 3, the only
// report says carrier 2, and the check's answer of 1 shows up in the cache alone.
TEST_F(SubscriptionStatusOperationTest, WithoutCellularDataTheFinalStatusComesAtOnceAndTheCheckStillUpdatesTheCache) {
    setCellular(false);
    storeAnswers({{"status", int64_t(3)}}, {{"zorbiCarrierBundleStatus", int64_t(1)}});
    auto reports = runStatus(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].isFinal);
    EXPECT_EQ(reports[0].accountStatus, 3);
    EXPECT_EQ(reports[0].carrierStatus, 2);
    // run() has waited for the operation to finish, so a count of 1 here means the check was made
    // within the operation's life, after or beside the final report.
    EXPECT_EQ(server.requestsForPath("/zorbiHeaderEnrichment").size(), 1u);
    Ref<VSVSubscriptionStatus> cached = VSVSubscriptionStatusCoordinatorDaemon::copyStatusFromUserDefaults();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->carrierBundlingStatus(), 1);
    EXPECT_FALSE(server.requestsForPath("/getSubscriptionStatusSrv")[0].query.empty());  // the device's GUID
}

TEST_F(SubscriptionStatusOperationTest, StyleTwoReportsAtOnceAndAgainAfterTheCheckWhetherOrNotItSucceeds) {
    setCellular(true);
    for (bool checkFails : {false, true}) {
        SCOPED_TRACE(checkFails);
        // Both rounds use the same line, so a decision of 2 cached by the first round would count
        // in the second, which expects 0 once its check fails.
        OBUserDefaults::makeWithSuiteName("com.orivane.vendord")->removeObjectForKey(VSVSubscriptionStatusDefaultsKey);
        answer("getSubscriptionStatusSrv", {{"status", int64_t(0)}});
        if (checkFails) server.handle("/zorbiHeaderEnrichment", OBTestHTTPResponse::text("down", 500));
        else answer("zorbiHeaderEnrichment", {{"zorbiCarrierBundleStatus", int64_t(2)}});
        auto reports = runStatus(2);
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_FALSE(reports[0].isFinal);
        EXPECT_TRUE(reports[1].isFinal);
        // The final report carries the check's 2 when it succeeds; after the 500 it is still sent,
        // with carrier status 0.
        EXPECT_EQ(reports[1].carrierStatus, checkFails ? 0 : 2);
    }
}

TEST_F(SubscriptionStatusOperationTest, StyleOneWaitsForTheCheckWhenTheLineIsIncludedWithoutASubscription) {
    setCellular(true);
    // The status says 4 and the check says 1, so the assertions below can tell which of the two
    // answers a value came from.
    storeAnswers({{"status", int64_t(0)}, {"carrierBundleStatus", int64_t(4)}}, {{"zorbiCarrierBundleStatus", int64_t(1)}});
    auto reports = runStatus(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].isFinal);
    EXPECT_EQ(reports[0].carrierStatus, 4);  // reported before the check's fields are applied
    EXPECT_EQ(reports[0].operatorName, "");
    Ref<VSVSubscriptionStatus> cached = VSVSubscriptionStatusCoordinatorDaemon::copyStatusFromUserDefaults();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->carrierBundlingStatus(), 4);  // an included line of an account without a subscription
    EXPECT_EQ(cached->cellularOperatorName(), "Carrier");
}

TEST_F(SubscriptionStatusOperationTest, ACachedCarrierDecisionCountsOnlyForTheSameLine) {
    setCellular(true);
    for (const char* number : {"+15555550123", "+15555550999"}) {
        SCOPED_TRACE(number);
        Ref<VSVSubscriptionStatus> old = VSVSubscriptionStatus::make();
        old->setCarrierBundlingStatus(2);
        old->setCellularOperatorName("Old carrier");
        old->setPhoneNumber(number);
        VSVSubscriptionStatusCoordinatorDaemon::updateUserDefaultsWithStatus(old.get());
        // Neither answer holds a 2, so a 2 in the first report can only be the cached decision.
        // The radio's number is +15555550123: the first round reports 2 and "Old carrier", the
        // second 0 and an empty name.
        storeAnswers({{"status", int64_t(0)}}, {{"zorbiCarrierBundleStatus", int64_t(0)}});
        auto reports = runStatus(2);
        ASSERT_EQ(reports.size(), 2u);
        const bool sameLine = std::string(number) == "+15555550123";
        EXPECT_EQ(reports[0].carrierStatus, sameLine ? 2 : 0);
        EXPECT_EQ(reports[0].operatorName, sameLine ? "Old carrier" : "");
    }
}

// Style 2 otherwise gives two reports; a 503 for the status leaves one, without a status object,
// and the carrier check is not begun.
TEST_F(SubscriptionStatusOperationTest, AStatusThatCannotBeLoadedIsOneFinalReportWithTheError) {
    server.handle("/getSubscriptionStatusSrv", OBTestHTTPResponse::text("down", 503));
    auto reports = runStatus(2);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].isFinal);
    EXPECT_EQ(reports[0].accountStatus, -1);
    EXPECT_NE(reports[0].errorCode, 0);
    EXPECT_TRUE(server.requestsForPath("/zorbiHeaderEnrichment").empty());
}

}  // namespace
