/*
 * Drives the coalescing block on a manual clock, with a delay of 3 seconds and a notify block that
 * only stores the completion it is handed. The tests thus decide when a run begins, by advancing
 * the clock, and when it ends, by calling the stored completion. The completion counter shows
 * which signals have been served so far.
 */
#include "platform/frameworks/vxcommoncore/VXCoalescingCallBlock.h"

#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

// Counts runs and keeps each run's completion, so the test decides when a run ends.
struct Runs {
    std::mutex lock;
    std::vector<VXCoalescingCallBlock::Completion> ends;
    size_t count() {
        std::lock_guard guard(lock);
        return ends.size();
    }
    void finish(size_t run) {
        // The completion is copied, not moved, so the same run can be finished a second time. It
        // is called after the lock is released, so it does not hold up a notify block on another
        // thread.
        VXCoalescingCallBlock::Completion end;
        {
            std::lock_guard guard(lock);
            end = ends.at(run);
        }
        end();
    }
};

struct VXCoalescingCallBlockTest : ::testing::Test {
    OBManualClockScope clock{1000};
    Runs runs;
    std::atomic<int> completions{0};
    Ref<VXCoalescingCallBlock> block = VXCoalescingCallBlock::makeWithNotifyBlock([this](auto end) {
        std::lock_guard guard(runs.lock);
        runs.ends.push_back(std::move(end));
    });
    VXCoalescingCallBlockTest() { block->setCoalescingDelay(3); }
    void signal() { block->signalWithCompletion([this] { ++completions; }); }
    void waitForRuns(size_t n) { ASSERT_TRUE(OBTestPump::runUntil([&] { return runs.count() >= n; })); }
};

TEST_F(VXCoalescingCallBlockTest, SignalsWithinTheDelayShareOneRun) {
    signal();
    OBTestPump::runFor(1);
    signal();
    OBTestPump::runFor(1);
    signal();
    // Only 2 seconds have passed since the first signal, so no run is due. The later signals do
    // not restart the delay: one more second makes 3 and the run begins.
    OBTestPump::drain();
    EXPECT_EQ(runs.count(), 0u);
    OBTestPump::runFor(1);
    waitForRuns(1);
    EXPECT_EQ(completions, 0);
    runs.finish(0);
    EXPECT_EQ(completions, 3);
    OBTestPump::runFor(10);
    EXPECT_EQ(runs.count(), 1u);
}

TEST_F(VXCoalescingCallBlockTest, ASignalDuringARunGetsExactlyOneMoreRun) {
    signal();
    OBTestPump::runFor(3);
    waitForRuns(1);
    signal();
    block->signal();  // no completion, still merged into the next run
    runs.finish(0);
    EXPECT_EQ(completions, 1);  // the second signal waits for a run begun after it
    OBTestPump::runFor(3);
    waitForRuns(2);
    runs.finish(1);
    EXPECT_EQ(completions, 2);
    OBTestPump::runFor(10);
    EXPECT_EQ(runs.count(), 2u);
}

TEST_F(VXCoalescingCallBlockTest, ARunEndsOnceHoweverOftenItsCompletionIsCalled) {
    signal();
    OBTestPump::runFor(3);
    waitForRuns(1);
    runs.finish(0);
    runs.finish(0);
    EXPECT_EQ(completions, 1);
    OBTestPump::runFor(10);
    EXPECT_EQ(runs.count(), 1u);
}

TEST_F(VXCoalescingCallBlockTest, CompletionsAreCalledWhenTheOwnerGoesDuringARun) {
    signal();
    OBTestPump::runFor(3);
    waitForRuns(1);
    // Drops the fixture's reference. The stored completion shares ownership of the signals'
    // completions, so they outlive the block they were given to.
    block = nullptr;
    runs.finish(0);
    EXPECT_EQ(completions, 1);
}

}  // namespace
