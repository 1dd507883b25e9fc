/*
 * Drives the queue with a manual clock and a test pump, and records which blocks ran, and in what
 * order, as letters in a string. The tests cover cancelling, enqueueing from inside a block, and
 * releasing the queue.
 */
#include "HXMainThreadQueue.h"

#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

#include <string>

TEST(HXMainThreadQueue, CancelDropsWhatHasNotStartedAndLaterBlocksRun) {
    OBManualClockScope manual;
    auto queue = HXMainThreadQueue::queue();
    std::string ran;
    queue->enqueueMainThreadBlock([&] { ran += "a"; });
    queue->enqueueMainThreadBlock_afterDelay([&] { ran += "late"; }, 5);
    queue->enqueueMainThreadBlock_afterDelay([&] { ran += "d"; }, 1);
    // Two seconds cover the immediate block and the one-second delay; the five-second timer is
    // still waiting.
    OBTestPump::runFor(2);
    EXPECT_EQ(ran, "ad");
    EXPECT_EQ(queue->waitingBlockTimerCount(), 1u);
    queue->cancel();
    OBTestPump::runFor(10);
    EXPECT_EQ(ran, "ad");  // the delayed block cancelled before its delay never runs
    queue->enqueueMainThreadBlock([&] { ran += "b"; });
    queue->enqueueMainThreadBlock([&] { ran += "never"; });
    queue->cancel();
    // Cancelling does not close the queue: a block enqueued afterwards still runs, while the two
    // before it are dropped.
    queue->enqueueMainThreadBlock([&] { ran += "c"; });
    OBTestPump::drain();
    EXPECT_EQ(ran, "adc");
    EXPECT_EQ(queue->queuedOperationCount(), 0u);
}

TEST(HXMainThreadQueue, ARunningBlockMayEnqueueAndCancel) {
    OBManualClockScope manual;
    auto queue = HXMainThreadQueue::queue();
    std::string ran;
    queue->enqueueMainThreadBlock([&] {
        ran += "1";
        queue->enqueueMainThreadBlock_afterDelay([&] { ran += "x"; }, 1);
        // This drops the delayed "x" enqueued just above but not the running block, which goes on
        // to enqueue "2".
        queue->cancel();
        queue->enqueueMainThreadBlock([&] { ran += "2"; });
    });
    OBTestPump::runFor(3);
    EXPECT_EQ(ran, "12");

    OBAssertionCapture capture;
    // Empty blocks are reported, one report per call, and not queued.
    queue->enqueueMainThreadBlock({});
    queue->enqueueMainThreadBlock_afterDelay({}, 1);
    EXPECT_EQ(capture.reports().size(), 2u);
}

TEST(HXMainThreadQueue, ReleasingTheQueueCancelsIt) {
    OBManualClockScope manual;
    std::string ran;
    {
        auto queue = HXMainThreadQueue::queue();
        queue->enqueueMainThreadBlock_afterDelay([&] { ran += "x"; }, 1);
        // Both blocks are still pending when the scope ends and the queue's one strong reference
        // goes, so neither may run.
        queue->enqueueMainThreadBlock([&] { ran += "y"; });
    }
    OBTestPump::runFor(3);
    EXPECT_EQ(ran, "");
}
