/*
 * Checks how the queue treats delayed operations, on a clock that the tests move by hand. A test
 * adds operations that count their runs, drains the pump, moves the clock with runFor, and then
 * reads both the run counter and the queue's own count. Where the outcome depends on an operation
 * finishing, runUntil waits for that condition instead of assuming it holds at once. The last test
 * checks that removing a delegate reaches queued and waiting operations alike.
 */
#include "app/mediacore/base/VXOperationQueue.h"

#include "app/mediacore/base/OBOperationQueue+VXOperationAdditions.h"
#include "app/mediacore/base/VXOperation.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBBlockOperation.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace {

// The removal test needs only two distinct delegates to compare, so the message is ignored.
class TQueueDelegate : public OBObject, public VXOperationDelegate {
public:
    void operationFinished(VXOperation*) override {}
};

void registerQueueDelegate() {
    // The static's initializer runs once a process, so a repeated call does not define the class
    // again.
    static bool once = [] {
        OBRegistry::shared().def<TQueueDelegate, OBObject>("TQueueDelegate").adopts("VXOperationDelegate").exposed(
            "operationFinished:", &TQueueDelegate::operationFinished);
        return true;
    }();
    (void)once;
}

// The block holds the counter by reference, so the counter must still exist whenever the block
// runs. It is atomic because that may happen off the test's thread.
Ref<OBBlockOperation> counting(std::atomic<int>& runs) {
    return OBBlockOperation::blockOperationWithBlock([&runs] { ++runs; });
}

class VXOperationQueueTest : public ::testing::Test {
protected:
    OBManualClockScope clock{500};
};

}  // namespace

TEST_F(VXOperationQueueTest, DelayedOperationIsQueuedWhenItsMomentComesAndCountedUntilThen) {
    auto queue = VXOperationQueue::make();
    std::atomic<int> runs{0};
    auto op = counting(runs);
    queue->addOperation_afterDelay(op.get(), 5);
    OBTestPump::drain();
    EXPECT_EQ(queue->operationCount(), 1u);
    EXPECT_EQ(queue->operations().size(), 1u);
    // After 4.9 of the 5 seconds the operation is still 0.1 short of its moment; the next step
    // completes the delay.
    OBTestPump::runFor(4.9);
    EXPECT_EQ(runs.load(), 0);
    OBTestPump::runFor(0.1);
    OBTestPump::runUntil([&] { return op->isFinished(); });
    EXPECT_EQ(runs.load(), 1);
    // Waited for separately, since a finished operation may still be counted for a moment.
    OBTestPump::runUntil([&] { return queue->operationCount() == 0; });
    EXPECT_EQ(queue->operationCount(), 0u);
}

TEST_F(VXOperationQueueTest, ADelayTheClockCannotCountNeverComes) {
    auto queue = VXOperationQueue::make();
    std::atomic<int> late{0}, runs{0};
    auto never = counting(late), centuries = counting(late), noNumber = counting(late), past = counting(runs);
    queue->addOperation_afterDelay(never.get(), INFINITY);
    // 1e12 seconds are some 31,700 years: finite, yet as unreachable here as infinity.
    queue->addOperation_afterDelay(centuries.get(), 1e12);
    queue->addOperation_afterDelay(noNumber.get(), NAN);
    queue->addOperation_afterDelay(past.get(), -1e30);  // already due
    OBTestPump::runUntil([&] { return past->isFinished(); });
    // The overdue operation has shown that the queue works; a further hour must not bring the
    // other three.
    OBTestPump::runFor(3600);
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(late.load(), 0);
    EXPECT_EQ(queue->operationCount(), 3u);
    queue->cancelAllOperations();
    EXPECT_EQ(queue->operationCount(), 0u);
}

TEST_F(VXOperationQueueTest, CancelledBeforeItsMomentItNeverRunsYetCountsUntilCancelAll) {
    auto queue = VXOperationQueue::make();
    std::atomic<int> runs{0};
    auto op = counting(runs);
    queue->addOperation_afterDelay(op.get(), 2);
    OBTestPump::drain();
    // Cancels the operation itself, not through the queue, so the queue's entry for it stays until
    // cancelAllOperations.
    op->cancel();
    OBTestPump::runFor(3);
    EXPECT_EQ(runs.load(), 0);
    EXPECT_EQ(queue->operationCount(), 1u);
    EXPECT_EQ(queue->operations().front(), op);
    queue->cancelAllOperations();
    EXPECT_EQ(queue->operationCount(), 0u);
}

TEST_F(VXOperationQueueTest, CountsQueuedThenDelayedAndCancelAllReachesBoth) {
    auto queue = VXOperationQueue::make();
    // Suspended, so the three operations added directly stay queued and can be counted with the
    // two delayed ones: 3 + 2 = 5.
    queue->setSuspended(true);
    std::atomic<int> runs{0};
    std::vector<Ref<OBBlockOperation>> ops;
    for (int i = 0; i < 5; ++i) ops.push_back(counting(runs));
    for (int i = 0; i < 3; ++i) queue->addOperation(ops[i].get());
    queue->addOperation_afterDelay(ops[3].get(), 1);
    queue->addOperation_afterDelay(ops[4].get(), 1);
    OBTestPump::drain();
    EXPECT_EQ(queue->operationCount(), 5u);
    EXPECT_EQ(queue->operations().size(), 5u);
    queue->cancelAllOperations();
    for (auto& op : ops) EXPECT_TRUE(op->isCancelled());
    // Resumed only after the cancelling, so no block gets a chance to run. The two seconds then
    // carry the clock past the one-second delays.
    queue->setSuspended(false);
    OBTestPump::runFor(2);
    OBTestPump::runUntil([&] { return queue->operationCount() == 0; });
    EXPECT_EQ(runs.load(), 0);
}

TEST_F(VXOperationQueueTest, AQueueThatGoesCancelsItsDelayedOperations) {
    std::atomic<int> runs{0};
    auto op = counting(runs);
    {
        // The test's only reference to the queue ends with this scope, while op is held outside it
        // and can be examined afterwards.
        auto queue = VXOperationQueue::make();
        queue->addOperation_afterDelay(op.get(), 1);
        OBTestPump::drain();
    }
    EXPECT_TRUE(op->isCancelled());
    OBTestPump::runFor(2);
    EXPECT_EQ(runs.load(), 0);
    EXPECT_FALSE(op->isExecuting());
}

TEST_F(VXOperationQueueTest, RemoveDelegateDetachesOnlyThatDelegatesOperations) {
    registerQueueDelegate();
    auto queue = VXOperationQueue::make();
    // Keeps the queued operations from running and leaving before their delegates are compared.
    queue->setSuspended(true);
    auto mine = make<TQueueDelegate>(), theirs = make<TQueueDelegate>();
    auto queued = VXOperation::make(), delayed = VXOperation::make(), other = VXOperation::make();
    queued->setDelegate(mine.get());
    delayed->setDelegate(mine.get());
    other->setDelegate(theirs.get());
    std::atomic<int> runs{0};
    auto plain = counting(runs);
    queue->addOperation(queued.get());
    queue->addOperation(other.get());
    // A block operation has no VXOperation delegate; the removal has to pass over it.
    queue->addOperation(plain.get());
    queue->addOperation_afterDelay(delayed.get(), 10);
    OBTestPump::drain();
    removeDelegate(queue.get(), mine.get());
    EXPECT_EQ(queued->delegate(), nullptr);
    EXPECT_EQ(delayed->delegate(), nullptr);
    EXPECT_EQ(other->delegate(), Ref<OBObject>(theirs));
    queue->cancelAllOperations();
    queue->setSuspended(false);
    OBTestPump::runUntil([&] { return queue->operationCount() == 0; });
}
