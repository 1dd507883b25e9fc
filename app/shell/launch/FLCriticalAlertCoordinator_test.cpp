/*
 * Exercises the coordinator through the fixture's owner: immediate and deferred waiters, holds
 * ended by a call or by losing their last reference, a race between waiting and letting go, and
 * access by runtime name. Deferred blocks land on the main queue, so the tests drain it before
 * checking that one ran, or that none did. The blocks capture locals by reference, which makes
 * draining within the test body necessary as well.
 */
#include "app/shell/launch/FLCriticalAlertCoordinator.h"

#include "app/shell/launch/FLCriticalAlertAssertion.h"
#include "app/shell/launch/TLaunchOwner.h"
#include "platform/dispatch/OBThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

class FLCriticalAlertCoordinatorTest : public TLaunchOwnerTest {
protected:
    FLCriticalAlertCoordinator* coordinator() const { return owner->criticalAlertCoordinator(); }
    Ref<FLCriticalAlertAssertion> hold() const {
        return coordinator()->criticalAlertCoordinatorHoldPresentingCriticalAlertAssertion();
    }
};

TEST_F(FLCriticalAlertCoordinatorTest, WithNothingHeldTheBlockRunsBeforeTheCallReturns) {
    bool ran = false;
    coordinator()->invokeAfterCriticalAlertDismisses([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(coordinator()->criticalAlertCoordinatorIsPresentingCriticalAlert());
    coordinator()->invokeAfterCriticalAlertDismisses(nullptr);  // accepted; nothing to run
}

TEST_F(FLCriticalAlertCoordinatorTest, WaitingBlocksRunOnTheMainQueueOnlyAfterTheLastAssertionEnds) {
    auto welcome = hold();
    auto other = hold();
    std::vector<std::string> ran;
    bool onMainThread = false;
    coordinator()->invokeAfterCriticalAlertDismisses([&] { ran.push_back("first"); });
    coordinator()->invokeAfterCriticalAlertDismisses(nullptr);  // kept as a no-op
    std::thread worker([&] {
        coordinator()->invokeAfterCriticalAlertDismisses([&] {
            ran.push_back("from a worker");
            onMainThread = OBThread::isMainThread();
        });
    });
    // Joining here fixes the order in which the waiters register, which the later comparison with
    // "first", "from a worker" depends on.
    worker.join();

    welcome->invalidate();
    welcome->invalidate();  // counted once
    // Drained while `other` still holds (the count went from 2 to 1), so a waiter released too
    // early would show up in `ran`.
    OBTestPump::drain();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(coordinator()->criticalAlertCoordinatorIsPresentingCriticalAlert());

    other->invalidate();
    EXPECT_TRUE(ran.empty());  // enqueued on the main queue, not run in the invalidation
    EXPECT_FALSE(coordinator()->criticalAlertCoordinatorIsPresentingCriticalAlert());
    OBTestPump::drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "from a worker"}));
    EXPECT_TRUE(onMainThread);
}

TEST_F(FLCriticalAlertCoordinatorTest, AssertionEndingWithoutInvalidateReleasesItsHoldAndHoldsCanComeAgain) {
    {
        auto dropped = hold();
        EXPECT_TRUE(coordinator()->criticalAlertCoordinatorIsPresentingCriticalAlert());
    }
    // No drain is needed: the destructor lowers the count synchronously as the scope ends, and
    // only waiters go through the main queue.
    EXPECT_FALSE(coordinator()->criticalAlertCoordinatorIsPresentingCriticalAlert());

    // A second round enters the group afresh: waiters wait again.
    auto again = hold();
    bool ran = false;
    coordinator()->invokeAfterCriticalAlertDismisses([&] { ran = true; });
    OBTestPump::drain();
    EXPECT_FALSE(ran);
    // Drops the only reference, so the destructor ends the hold and the waiter is enqueued for the
    // drain below.
    again = nullptr;
    OBTestPump::drain();
    EXPECT_TRUE(ran);
}

TEST_F(FLCriticalAlertCoordinatorTest, WaitRacingTheLastInvalidationStillRuns) {
    constexpr int rounds = 300;
    std::atomic<int> ran{0};
    for (int i = 0; i < rounds; ++i) {
        auto held = hold();
        std::thread worker([held = std::move(held)]() mutable { held->invalidate(); });
        // Either outcome is valid: the block runs inline if the worker has already let go, or is
        // enqueued on the main queue if not. Both add exactly one to `ran`.
        coordinator()->invokeAfterCriticalAlertDismisses([&] { ++ran; });
        // The hold is over once the worker is joined, so each round starts again from a count of
        // 0.
        worker.join();
    }
    OBTestPump::drain();
    EXPECT_EQ(ran.load(), rounds);
    EXPECT_FALSE(coordinator()->criticalAlertCoordinatorIsPresentingCriticalAlert());
}

TEST_F(FLCriticalAlertCoordinatorTest, ReachedByNameThroughItsOwner) {
    auto* found = obSend<FLCriticalAlertCoordinator*>(owner.get(), obSel("criticalAlertCoordinator"));
    ASSERT_EQ(found, coordinator());
    EXPECT_TRUE(obConformsToProtocol(found, "FLCriticalAlertCoordinating"));
    auto held = obSend<Ref<FLCriticalAlertAssertion>>(found, obSel("criticalAlertCoordinatorHoldPresentingCriticalAlertAssertion"));
    ASSERT_TRUE(held);
    EXPECT_TRUE(obConformsToProtocol(held.get(), "VXAssertion"));
    EXPECT_TRUE(obSend<bool>(found, obSel("criticalAlertCoordinatorIsPresentingCriticalAlert")));
    // `held` still owns the assertion here; its destructor later finds the block already taken and
    // leaves the count alone.
    obSend<void>(held.get(), obSel("invalidate"));
    EXPECT_FALSE(coordinator()->criticalAlertCoordinatorIsPresentingCriticalAlert());
}

}  // namespace
