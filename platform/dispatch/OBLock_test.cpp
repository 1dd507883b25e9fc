/*
 * Tests the lock classes with two threads at a time: a block on the global queue contends with the
 * test's own thread, which pumps until the block's result shows. Results travel in shared pointers
 * captured by value, so they stay valid for a block that outlasts a failed test.
 */
#include "platform/dispatch/OBLock.h"

#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBCondition.h"
#include "platform/dispatch/OBConditionLock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRecursiveLock.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

TEST(OBLocks, ConditionLockHandsWorkBackAndForthByCondition) {
    // Producer and consumer take turns through conditions 0 (empty) and 1 (full).
    auto lock = OBConditionLock::make(0);
    auto items = std::make_shared<std::vector<int>>();
    auto consumed = std::make_shared<std::atomic<int>>(0);
    obDispatchAsync(obDispatchGetGlobalQueue(), [lock, items, consumed] {
        for (int i = 0; i < 20; ++i) {
            lock->lockWhenCondition(1);
            *consumed += items->back();
            items->pop_back();
            lock->unlockWithCondition(0);
        }
    });
    for (int i = 1; i <= 20; ++i) {
        // Waiting for condition 0 means the last item was taken, so the vector holds at most one
        // item and the worker's back() is the one just pushed.
        lock->lockWhenCondition(0);
        items->push_back(i);
        lock->unlockWithCondition(1);
    }
    // The sum of 1 to 20 is 210. The worker adds before it unlocks, so condition 0 is checked too:
    // it shows that the last round is over and the tries below meet a free lock.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return lock->condition() == 0 && *consumed == 210; }));
    EXPECT_FALSE(lock->tryLockWhenCondition(1));
    EXPECT_TRUE(lock->tryLockWhenCondition(0));
    lock->unlock();
}

TEST(OBLocks, RecursiveAndTimedLocks) {
    OBManualClockScope clock;
    auto recursive = OBRecursiveLock::make();
    recursive->lock();
    EXPECT_TRUE(recursive->tryLock());
    recursive->unlock();
    // Starts at -1 for "not tried yet", since the worker stores 0 or 1.
    auto held = std::make_shared<std::atomic<int>>(-1);
    obDispatchAsync(obDispatchGetGlobalQueue(), [recursive, held] { *held = recursive->tryLock(); });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return *held != -1; }));
    EXPECT_EQ(*held, 0) << "still held once by this thread";
    recursive->unlock();

    auto lock = OBLock::make();
    lock->lock();
    auto result = std::make_shared<std::atomic<int>>(-1);
    obDispatchAsync(obDispatchGetGlobalQueue(), [lock, result] {
        *result = lock->lockBeforeDate(OBClock::shared().date().dateByAddingTimeInterval(2));
    });
    // The two runs fall on either side of the worker's two-second limit: 1.9 leaves it waiting,
    // 2.1 in all makes it give up with 0.
    OBTestPump::runFor(1.9);
    EXPECT_EQ(*result, -1);
    OBTestPump::runFor(0.2);
    EXPECT_EQ(*result, 0);

    OBAssertionCapture capture;
    lock->unlock();
    lock->unlock();
    EXPECT_EQ(capture.reports().size(), 1u) << "the second unlock has no holder";
}

TEST(OBLocks, ConditionWaitLetsTheLockGoUntilSignalled) {
    // The pulse pattern: a worker waits under the condition until the main thread opens the gate.
    auto cond = OBCondition::make();
    auto gate = std::make_shared<bool>(false);
    auto through = std::make_shared<std::atomic<bool>>(false);
    obDispatchAsync(obDispatchGetGlobalQueue(), [cond, gate, through] {
        cond->lock();
        while (!*gate) cond->wait();
        *gate = false;
        cond->unlock();
        *through = true;
    });
    OBTestPump::drain();  // the waiting worker does not hold the drain up
    EXPECT_FALSE(*through);
    // The gate is a plain bool, so it is written under the same lock the worker holds when it
    // reads it.
    cond->lock();
    *gate = true;
    cond->signal();
    cond->unlock();
    EXPECT_TRUE(OBTestPump::runUntil([&] { return through->load(); }));
}
