/*
 * Tests the backup operation and the finish step built on it against a scripted backup manager. A
 * test queues outcomes, runs the operation on another thread and then compares the result with the
 * requests the manager recorded. The script is shared between threads, so the helpers take its
 * lock. Retry pauses are covered with a manual clock that the test thread advances while the
 * operation waits.
 */
#include "vendord/installs/restore/RestoreDownloadDataOperation.h"

#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSOperationProgress.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"
#include "vendord/downloads/database/FinishDownloadMemoryEntity.h"
#include "vendord/downloads/install/FinishDownloadResponse.h"
#include "vendord/installs/restore/RestoreBackupOperation.h"
#include "vendord/installs/restore/RestoreBackupTestManager.h"

#include <atomic>
#include <chrono>
#include <thread>

using Outcome = RestoreBackupTestManager::Outcome;

class RestoreBackupOperationTest : public DownloadsTestFixture {
protected:
    void SetUp() override {
        DownloadsTestFixture::SetUp();
        // The class has to be registered before an operation looks the manager up, and the reset
        // keeps one test's script from leaking into the next.
        RestoreBackupTestManager::registerClass();
        RestoreBackupTestManager::reset();
    }
    static RestoreBackupTestManager::Script& script() { return RestoreBackupTestManager::script(); }
    // Also declares that data exists; without that flag the operation finds nothing to restore and
    // the outcomes are never used.
    static void outcomes(std::deque<Outcome> given) {
        std::lock_guard guard(script().lock);
        script().hasData = true;
        script().outcomes = std::move(given);
    }
    // Returns a copy made under the lock, so the caller can inspect it while another thread still
    // records.
    static std::vector<std::string> requests() {
        std::lock_guard guard(script().lock);
        return script().requests;
    }
    // Runs it on a thread of its own and answers it once it ended.
    template <class Operation>
    static void runToEnd(const Ref<Operation>& operation, double manualSeconds = 0) {
        std::atomic<bool> ended{false};
        // The operation blocks its thread until it ends, so it needs one of its own; this thread
        // stays free to move the clock and pump.
        OBThread::detachNewThreadWithBlock([operation, &ended] {
            operation->start();
            ended = true;
        });
        // Manual time moves a second at a time while the operation runs, up to the bound given.
        for (double moved = 0; moved < manualSeconds && !ended; moved += 1) {
            // The short real pause lets the operation reach its wait before time moves on. A bound
            // of 120 thus costs at most about 2.4 seconds of such pauses, and a bound of 0 skips
            // the loop altogether.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            OBClock::shared().advance(1);
        }
        ASSERT_TRUE(OBTestPump::runUntil([&] { return ended.load(); }));
    }
};

// Covers the two static helpers. A check interrupted once is repeated and gives the real size,
// while one interrupted three times answers yes with size 0. Cancelling carries on past an
// application that refuses.
TEST_F(RestoreBackupOperationTest, ChecksAndCancelsSurviveInterruptions) {
    {
        std::lock_guard guard(script().lock);
        script().hasData = true;
        script().size = 4096;
        script().interruptedChecks = 1;
    }
    // Starts at a value that neither check is expected to give, so a size left unwritten would be
    // noticed.
    uint64_t size = 1;
    EXPECT_TRUE(RestoreBackupOperation::restoreDataExistsForApplicationWithBundleID_size("org.example.app", &size));
    EXPECT_EQ(size, 4096u) << "the second attempt answered";
    {
        std::lock_guard guard(script().lock);
        script().hasData = false;
        script().interruptedChecks = 3;
    }
    EXPECT_TRUE(RestoreBackupOperation::restoreDataExistsForApplicationWithBundleID_size("org.example.app", &size))
        << "interrupted three times: there may be data, so the restore is tried";
    EXPECT_EQ(size, 0u);
    script().uncancellable = {"org.example.second"};
    // The second application refuses, which makes the overall answer false, yet the third is still
    // cancelled.
    EXPECT_FALSE(RestoreBackupOperation::cancelApplicationRestoresWithBundleIDs({"org.example.first", "org.example.second", "org.example.third"}));
    EXPECT_EQ(script().cancelled, (std::vector<std::string>{"org.example.first", "org.example.third"}));
    // An empty list has nothing that could refuse, so the answer is true.
    EXPECT_TRUE(RestoreBackupOperation::cancelApplicationRestoresWithBundleIDs({}));
}

// Runs a table of scripts through the backup operation. Priority 1 alone asks as the user; 0 and 2
// ask as discretionary. Interrupted or lost connections lead to another request, whereas a failure
// or a refusal ends the operation after one.
TEST_F(RestoreBackupOperationTest, ARestoreAsksByPriorityAndRetriesOnlyLostConnections) {
    struct Case {
        const char* name;
        int64_t priority;
        std::deque<Outcome> outcomes;
        bool success;
        bool error;
        size_t requests;
        std::string firstRequest;
    };
    // The last row queues six lost connections but expects five requests, so the count shows the
    // operation's own limit and not a script that ran dry.
    const Case cases[] = {
        {"user initiated", 1, {Outcome::Finish}, true, false, 1, "user 25"},
        {"discretionary", 0, {Outcome::Finish}, true, false, 1, "discretionary"},
        {"priority 2 is discretionary too", 2, {Outcome::Interrupt, Outcome::Finish}, true, false, 2, "discretionary"},
        {"a failure is not retried", 0, {Outcome::Fail}, false, true, 1, "discretionary"},
        {"a declined request is not retried", 0, {Outcome::Decline}, false, true, 1, "discretionary"},
        {"five lost connections: neither success nor error", 0, std::deque<Outcome>(6, Outcome::LoseConnection), false, false, 5, "discretionary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset per case, because recorded requests would otherwise add up across the table.
        RestoreBackupTestManager::reset();
        outcomes(c.outcomes);
        Ref<RestoreBackupOperation> operation = RestoreBackupOperation::initWithBundleIdentifier_withPriority_isFailed("org.example.app", c.priority, false);
        runToEnd(operation);
        EXPECT_EQ(operation->success(), c.success);
        EXPECT_EQ(bool(operation->error()), c.error);
        // An assertion and not an expectation, because the next line indexes the first request.
        ASSERT_EQ(requests().size(), c.requests);
        EXPECT_EQ(requests()[0], c.firstRequest);
    }
    // After the reset no outcomes are queued and no data is declared, so the operation succeeds
    // without sending a request.
    RestoreBackupTestManager::reset();
    Ref<RestoreBackupOperation> nothing = RestoreBackupOperation::initWithBundleIdentifier_withPriority_isFailed("org.example.app", 0, false);
    runToEnd(nothing);
    EXPECT_TRUE(nothing->success()) << "no data: nothing to restore";
    EXPECT_TRUE(requests().empty());
}

class RestoreDownloadDataOperationTest : public RestoreBackupOperationTest {
protected:
    // Builds the record in memory, with no database row behind it. The restore state is stored
    // under the SQL expression that serves as its property name, so the key must match that text
    // exactly.
    static Ref<FinishDownloadMemoryEntity> software(int64_t restoreState, int64_t priority = 0) {
        Ref<FinishDownloadMemoryEntity> record = FinishDownloadMemoryEntity::make();
        record->setDatabaseID(77);
        record->setValue_forProperty(OBValue("org.example.app"), "bundle_id");
        record->setValue_forProperty(OBValue(priority), "priority");
        record->setValue_forProperty(OBValue(restoreState), "IFNULL(download_state.restore_state, 0)");
        return record;
    }
    // The step's finish result, and its error's code (-1 for none).
    static std::pair<int64_t, int64_t> finish(const Ref<FinishDownloadMemoryEntity>& record, double manualSeconds = 0) {
        // Gives back the pair of result and error code. The output block is set before the run so
        // that the response is caught; a step that never answers gives -2 twice, which no expected
        // pair contains.
        Ref<RestoreDownloadDataOperation> step = RestoreDownloadDataOperation::initWithDownload(record.get());
        Ref<FinishDownloadResponse> answered;
        step->setOutputBlock([&](FinishDownloadResponse* response) { answered = Ref<FinishDownloadResponse>(response); });
        runToEnd(step, manualSeconds);
        if (!answered) return {-2, -2};
        return {answered->result(), answered->error() ? answered->error()->code() : -1};
    }
};

// Maps backup outcomes to finish results. The same successful restore gives 4 for restore state 0
// and 3 for state 1, and state 1 also marks the request as failed. A fatal error keeps result 4
// without an error, and a transient one gives 0 with its code.
TEST_F(RestoreDownloadDataOperationTest, TheFinishResultFollowsTheRestore) {
    struct Case {
        const char* name;
        int64_t restoreState;
        std::deque<Outcome> outcomes;
        std::pair<int64_t, int64_t> result;
        const char* request;
    };
    const Case cases[] = {
        {"restored before the install", 0, {Outcome::Finish}, {4, -1}, "discretionary"},
        {"restored over a hard-failed restore: not installed", 1, {Outcome::Finish}, {3, -1}, "discretionary failed"},
        {"a fatal backup error: installed without data", 0, {Outcome::FailFatal}, {4, -1}, "discretionary"},
        {"a transient backup error fails the step", 0, {Outcome::FailTransient}, {0, RestoreBackupTestManager::kTransientCode}, "discretionary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreBackupTestManager::reset();
        outcomes(c.outcomes);
        EXPECT_EQ(finish(software(c.restoreState)), c.result);
        // One request in each case shows that neither a fatal nor a transient error is retried by
        // the step.
        EXPECT_EQ(requests().size(), 1u);
        EXPECT_EQ(requests()[0], c.request);
    }
}

TEST_F(RestoreDownloadDataOperationTest, LostConnectionsAreTriedThreeTimesTenAndTwentySecondsApart) {
    // Has to be in force before the start time is read, so that both readings come from the same
    // clock.
    OBManualClockScope manual;
    // Twenty outcomes are more than the fifteen that can be used, so the step stops by its own
    // limit.
    outcomes(std::deque<Outcome>(20, Outcome::LoseConnection));
    double started = OBClock::shared().now();
    // The bound of 120 manual seconds leaves ample room for the 30 that the two pauses need.
    std::pair<int64_t, int64_t> result = finish(software(0), 120);
    EXPECT_EQ(result.first, 0) << "given up";
    // Two limits multiply: the step makes 3 attempts, and each backup operation inside it sends 5
    // requests before it gives up.
    EXPECT_EQ(requests().size(), 15u) << "three steps of five manager attempts each";
    // A lower bound, because the clock moves in whole seconds and may pass a deadline before the
    // step wakes.
    EXPECT_GE(OBClock::shared().now() - started, 30.0) << "10 s after the first, 20 s after the second";
}

TEST_F(RestoreDownloadDataOperationTest, NoDataInTheBackupMeansTheInstallGoesOn) {
    // The scripted manager answers no data, as the framework's absence does.
    EXPECT_EQ(finish(software(0)), (std::pair<int64_t, int64_t>{4, -1}));
    // The check for data ends the restore early, so the manager is never asked to restore.
    EXPECT_TRUE(requests().empty());
}
