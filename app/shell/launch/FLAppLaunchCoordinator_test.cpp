/*
 * Checks the launch coordinator through the one its test owner provides, or through fresh ones
 * where a test needs several. The tests take holds, register waiters and signal conditions, then
 * compare the masks and what the blocks heard, in which order and on which thread. Work posted to
 * the main queue and time-outs are brought about with OBTestPump, which lets a test look at the
 * state just before and just after them.
 */
#include "app/shell/launch/FLAppLaunchCoordinator.h"

#include "app/shell/launch/FLAppLaunchAssertion.h"
#include "app/shell/launch/TLaunchOwner.h"
#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBThread.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint64_t bit(uint64_t condition) { return uint64_t{1} << condition; }

class FLAppLaunchCoordinatorTest : public TLaunchOwnerTest {
protected:
    FLAppLaunchCoordinator* coordinator() const { return owner->appLaunchCoordinator(); }

    // A waiter that records when it ran and what it heard.
    std::function<void(bool)> record(std::string name) {
        // A waiter named "other" that hears true adds "other:latest" to ran. The function keeps a
        // pointer to the fixture, so it must not outlive the test.
        return [this, name](bool isLatestRequest) { ran.push_back(name + (isLatestRequest ? ":latest" : ":not")); };
    }
    std::vector<std::string> ran;
};

// The hold count goes 2 after the first two holds, 1 when the first ends, 2 with the third, 1 when
// the second ends and 0 when the third ends. Only that last step may run the waiter.
TEST_F(FLAppLaunchCoordinatorTest, HeldConditionStaysPendingUntilItsLastHoldEndsThenRunsItsWaitersOnTheMainThread) {
    auto first = coordinator()->appLaunchCoordinatorHoldAtLaunchingAssertion();
    auto second = coordinator()->appLaunchCoordinatorHoldAtConditionAssertion(1);
    ASSERT_TRUE(first && second);
    bool onMainThread = false;
    coordinator()->appLaunchCoordinatorOnConditionMask_performBlock(bit(1), [&](bool) {
        onMainThread = OBThread::isMainThread();
        ran.push_back("waiter");
    });

    coordinator()->signalConditionSatisfied(1);
    EXPECT_EQ(coordinator()->pendingConditionMask(), bit(1));
    EXPECT_FALSE(coordinator()->appLaunchCoordinatorIsConditionSatisfied(1));

    first->invalidate();
    // Pending is not yet satisfied, so a new hold is still granted and puts the waiter off
    // further.
    auto third = coordinator()->appLaunchCoordinatorHoldAtConditionAssertion(1);  // taken while pending
    ASSERT_TRUE(third);
    second->invalidate();
    second->invalidate();  // a second invalidate finds nothing to release
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(coordinator()->pendingConditionMask(), bit(1));

    third->invalidate();  // the dispatch runs inside this call
    EXPECT_EQ(ran, std::vector<std::string>{"waiter"});
    EXPECT_TRUE(onMainThread);
    EXPECT_TRUE(coordinator()->appLaunchCoordinatorIsConditionSatisfied(1));
    EXPECT_EQ(coordinator()->pendingConditionMask(), 0u);
}

TEST_F(FLAppLaunchCoordinatorTest, HoldsBeforeTheSignalOnlyCountAndSatisfiedIsFinal) {
    // The count goes from 1 back to 0 with no signal parked, so ending this hold must not satisfy
    // the condition.
    coordinator()->appLaunchCoordinatorHoldAtConditionAssertion(0)->invalidate();
    {
        auto dropped = coordinator()->appLaunchCoordinatorHoldAtConditionAssertion(0);
    }  // its end releases it too
    EXPECT_FALSE(coordinator()->appLaunchCoordinatorIsConditionSatisfied(0));

    int runs = 0;
    coordinator()->appLaunchCoordinatorOnConditionMask_performBlock(bit(0), [&](bool) { ++runs; });
    coordinator()->signalConditionSatisfied(0);
    EXPECT_EQ(runs, 1);
    // A satisfied condition can no longer be held back, so no assertion is made.
    EXPECT_EQ(coordinator()->appLaunchCoordinatorHoldAtConditionAssertion(0), nullptr);

    // The bit is already set, so the second signal changes neither mask and hands back no blocks.
    coordinator()->signalConditionSatisfied(0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(coordinator()->currentConditionMask(), bit(0));
    EXPECT_EQ(coordinator()->pendingConditionMask(), 0u);
}

// Signals while held, so that the end of the assertion alone decides when the condition becomes
// satisfied.
TEST_F(FLAppLaunchCoordinatorTest, AssertionEndingOffTheMainThreadReleasesOnTheMainQueuesNextTurn) {
    auto hold = coordinator()->appLaunchCoordinatorHoldAtConditionAssertion(4);
    coordinator()->signalConditionSatisfied(4);
    bool launched = false;
    coordinator()->appLaunchCoordinatorPerformBlockWhenLaunched([&] { launched = OBThread::isMainThread(); });

    // The reference is moved into the worker and cleared there, so the destructor runs off the
    // main thread and its invalidate posts the release to the main queue.
    std::thread worker([hold = std::move(hold)]() mutable { hold = nullptr; });
    worker.join();
    // After the join the assertion is gone, yet the condition stays unsatisfied until the main
    // queue is drained.
    EXPECT_FALSE(coordinator()->appLaunchCoordinatorHasAppLaunched());
    OBTestPump::drain();
    EXPECT_TRUE(coordinator()->appLaunchCoordinatorHasAppLaunched());
    EXPECT_TRUE(launched);
}

TEST_F(FLAppLaunchCoordinatorTest, OnlyTheLatestRequestWaitingForTheMainScreenIsTheLatest) {
    auto hold = coordinator()->appLaunchCoordinatorHoldAtConditionAssertion(2);
    coordinator()->appLaunchCoordinatorOnConditionMask_performBlock(bit(2), record("search 1"));
    coordinator()->appLaunchCoordinatorOnConditionMask_performBlock(bit(2), record("search 2"));
    coordinator()->appLaunchCoordinatorOnConditionMask_performBlock(bit(0), record("other"));
    // This mask is 5. Condition 0 is signalled first, so the block completes together with the
    // other searches when the hold on condition 2 ends.
    coordinator()->appLaunchCoordinatorOnConditionMask_performBlock(bit(2) | bit(0), record("search 3"));
    // Joins the list last, yet as a notify block it must not take the place of the latest from
    // search 3.
    coordinator()->signalConditionSatisfied_notifyBlock(2, [&] { ran.push_back("notify"); });
    coordinator()->signalConditionSatisfied(0);
    // The main screen bit is not set in this dispatch, so no block counts as a request and "other"
    // hears true.
    EXPECT_EQ(ran, std::vector<std::string>{"other:latest"});  // condition 2 is still held

    hold->invalidate();
    // Blocks run in the order they were registered, and of the three searches only the last hears
    // true.
    EXPECT_EQ(ran, (std::vector<std::string>{"other:latest", "search 1:not", "search 2:not", "search 3:latest", "notify"}));

    // Later requests find the condition satisfied and run at once as the latest.
    coordinator()->appLaunchCoordinatorOnConditionMask_performBlock(bit(2), record("search 4"));
    EXPECT_EQ(ran.back(), "search 4:latest");
}

TEST_F(FLAppLaunchCoordinatorTest, MaskRunsInTheDispatchOfWhicheverConditionCameSecond) {
    const std::vector<std::vector<uint64_t>> orders = {{0, 1}, {1, 0}};
    for (const auto& order : orders) {
        // Each order needs its own coordinator, because satisfied bits are never cleared.
        Ref<FLAppLaunchCoordinator> fresh = TLaunchOwner::make()->appLaunchCoordinator();
        int runs = 0;
        // Mask 3 is bits 0 and 1 together, so either signal alone leaves the block waiting.
        fresh->appLaunchCoordinatorOnConditionMask_performBlock(3, [&](bool) { ++runs; });
        fresh->signalConditionSatisfied(order[0]);
        EXPECT_EQ(runs, 0) << "after condition " << order[0];
        fresh->signalConditionSatisfied(order[1]);
        EXPECT_EQ(runs, 1) << "after condition " << order[1];
    }
}

TEST_F(FLAppLaunchCoordinatorTest, WaitThatIsAlreadyOverRunsAtOnceOnTheCallersThread) {
    coordinator()->signalConditionSatisfied(3);
    // Mask 0 asks for no condition and is over from the start; mask 8 is over because of the
    // signal above.
    for (uint64_t mask : {uint64_t{0}, bit(3)}) {
        std::thread::id ranOn;
        // Both start as the opposite of what is expected, so a block that never ran would fail the
        // checks.
        bool latest = false, timedOut = true;
        std::thread worker([&] {
            coordinator()->appLaunchCoordinatorOnConditionMask_timeout_performBlock(mask, 3.0, [&](bool l, bool t) {
                ranOn = std::this_thread::get_id();
                latest = l;
                timedOut = t;
            });
            // Compared right after the call, still on the worker, which shows that the block ran
            // before the call returned.
            EXPECT_EQ(ranOn, std::this_thread::get_id()) << "mask " << mask;
        });
        worker.join();
        EXPECT_TRUE(latest);
        EXPECT_FALSE(timedOut);
    }
    OBTestPump::runFor(5);  // a wait that was over at once set no time-out
}

TEST_F(FLAppLaunchCoordinatorTest, TimeOutRunsTheBlockOnceAtItsMomentAndNeverAgain) {
    auto hold = coordinator()->appLaunchCoordinatorHoldAtLaunchingAssertion();
    std::vector<bool> heard;
    bool onMainThread = false;
    // The hold leaves condition 1 pending, so the block goes on the waiting list instead of
    // running at once.
    coordinator()->signalConditionSatisfied_notifyWithTimeout_block(1, 3.0, [&](bool timedOut) {
        heard.push_back(timedOut);
        onMainThread = OBThread::isMainThread();
    });
    // Stops just short of the 3 seconds; the next 0.001 reaches them.
    OBTestPump::runFor(2.999);
    EXPECT_TRUE(heard.empty());
    OBTestPump::runFor(0.001);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_TRUE(onMainThread);

    hold->invalidate();  // condition 1 is satisfied now; the block is gone
    EXPECT_TRUE(coordinator()->appLaunchCoordinatorIsConditionSatisfied(1));
    EXPECT_EQ(heard, std::vector<bool>{true});
}

TEST_F(FLAppLaunchCoordinatorTest, BlockSatisfiedBeforeItsTimeOutDoesNotRunAgainAtIt) {
    std::vector<std::pair<bool, bool>> heard;
    coordinator()->appLaunchCoordinatorOnConditionMask_timeout_performBlock(
        bit(4), 5.0, [&](bool latest, bool timedOut) { heard.emplace_back(latest, timedOut); });
    OBTestPump::runFor(1);
    coordinator()->signalConditionSatisfied(4);
    // Passes the 5 second mark. The timer still fires, but the block has left the list, so nothing
    // is added to heard.
    OBTestPump::runFor(10);
    // Mask 16 does not include the main screen condition, so the block hears true for latest, and
    // false for timedOut because the signal came first.
    EXPECT_EQ(heard, (std::vector<std::pair<bool, bool>>{{true, false}}));
}

TEST_F(FLAppLaunchCoordinatorTest, NotifyBlockWithoutHoldsRunsBeforeTheSignalReturns) {
    bool notified = false;
    coordinator()->signalConditionSatisfied_notifyBlock(1, [&] { notified = true; });
    EXPECT_TRUE(notified);
    // Starts as true, so the check below also proves that the block ran.
    bool timedOut = true;
    coordinator()->signalConditionSatisfied_notifyWithTimeout_block(2, 3.0, [&](bool t) { timedOut = t; });
    EXPECT_FALSE(timedOut);
}

TEST_F(FLAppLaunchCoordinatorTest, EveryConditionOfTheMaskHasItsOwnBitAndThosePastTheMaskAreReported) {
    // These lie around the edge of a 32-bit integer and at the top of the mask. Were the bit
    // formed in 32 bits, condition 32 could come out as bit 0 and wake the low waiter.
    for (uint64_t condition : {uint64_t{30}, uint64_t{31}, uint64_t{32}, uint64_t{63}}) {
        Ref<FLAppLaunchCoordinator> fresh = TLaunchOwner::make()->appLaunchCoordinator();
        bool lowRan = false;
        fresh->appLaunchCoordinatorOnConditionMask_performBlock(bit(0), [&](bool) { lowRan = true; });
        fresh->signalConditionSatisfied(condition);
        EXPECT_EQ(fresh->currentConditionMask(), bit(condition)) << condition;
        EXPECT_FALSE(lowRan) << condition;
    }

    OBAssertionCapture capture;
    // Condition 64 is the first with no bit. Each of the next three calls must report once and
    // leave the state alone, and methods lists their names in this same order.
    EXPECT_EQ(coordinator()->appLaunchCoordinatorHoldAtConditionAssertion(64), nullptr);
    coordinator()->signalConditionSatisfied(64);
    EXPECT_FALSE(coordinator()->appLaunchCoordinatorIsConditionSatisfied(64));
    EXPECT_EQ(coordinator()->currentConditionMask(), 0u);
    const std::vector<std::string> methods = {
        "-[FLAppLaunchCoordinator appLaunchCoordinatorHoldAtConditionAssertion:]",
        "-[FLAppLaunchCoordinator signalConditionSatisfied:]",
        "-[FLAppLaunchCoordinator appLaunchCoordinatorIsConditionSatisfied:]",
    };
    auto reports = capture.reports();
    // Has to stop the test on a mismatch, since the loop below uses the number of reports to index
    // methods.
    ASSERT_EQ(reports.size(), methods.size());
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].method, methods[i]);
        EXPECT_EQ(reports[i].file, "FLAppLaunchCoordinator");
        EXPECT_EQ(reports[i].message, "Invalid parameter not satisfying: condition < 64");
    }
}

TEST_F(FLAppLaunchCoordinatorTest, SignalOffTheMainThreadIsReportedAndCarriedOut) {
    OBAssertionCapture capture;
    bool notified = false;
    // No hold exists, so the signal satisfies condition 4 and the notify block runs on the worker
    // too. Only the signal checks the thread, hence the single report.
    std::thread worker([&] { coordinator()->signalConditionSatisfied_notifyBlock(4, [&] { notified = true; }); });
    worker.join();
    EXPECT_TRUE(notified);
    EXPECT_TRUE(coordinator()->appLaunchCoordinatorHasAppLaunched());
    auto reports = capture.reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].method, "-[FLAppLaunchCoordinator signalConditionSatisfied:]");
    EXPECT_EQ(reports[0].file, "FLAppLaunchCoordinator");
    EXPECT_EQ(reports[0].message, "this operation must only be performed on the main thread");
    // Tested only as positive, so that edits which shift the source do not break the test.
    EXPECT_GT(reports[0].line, 0);
}

TEST_F(FLAppLaunchCoordinatorTest, LaunchBlockDescriptionShowsItsMaskInHexadecimal) {
    auto block = FLAppLaunchBlock::makeWithConditionMask_flags_block(16, 0, [](bool, bool) {});
    std::string text = block->description();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(text.rfind("<FLAppLaunchBlock 0x", 0), 0u) << text;
    // Mask 16 is 10 in hexadecimal.
    EXPECT_NE(text.find(" c=10 b=<OBBlock: 0x"), std::string::npos) << text;
    EXPECT_NE(FLAppLaunchBlock::makeWithConditionMask_flags_block(16, 0, nullptr)->description().find("c=10 b=(null)>"),
              std::string::npos);
}

// Goes through selectors looked up by name, so it covers the names given in obRegister as well as
// the behaviour behind them.
TEST_F(FLAppLaunchCoordinatorTest, ReachedByNameThroughItsOwner) {
    auto* found = obSend<FLAppLaunchCoordinator*>(owner.get(), obSel("appLaunchCoordinator"));
    ASSERT_EQ(found, coordinator());
    EXPECT_TRUE(obConformsToProtocol(found, "FLAppLaunchCoordinating"));
    EXPECT_FALSE(obSend<bool>(found, obSel("appLaunchCoordinatorHasAppLaunched")));

    auto hold = obSend<Ref<FLAppLaunchAssertion>>(found, obSel("appLaunchCoordinatorHoldAtConditionAssertion:"), uint64_t{4});
    ASSERT_TRUE(hold);
    EXPECT_TRUE(obConformsToProtocol(hold.get(), "VXAssertion"));
    // The hold parks this signal. The invalidate below, made on the main thread, releases at once,
    // so the condition is satisfied without draining the queue.
    obSend<void>(found, obSel("signalConditionSatisfied:"), uint64_t{4});
    obSend<void>(hold.get(), obSel("invalidate"));
    EXPECT_TRUE(coordinator()->appLaunchCoordinatorHasAppLaunched());
}

}  // namespace
