/*
 * Checks that suspensions are counted on both kinds of dispatcher, and that misuse is reported
 * instead of hanging or resuming the queue. The pump drains what can run, and pendingCount shows
 * what was held back.
 */
#include "platform/frameworks/rvreading/persistence/RVKThreadDispatcher.h"

#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/persistence/RVKLowPriorityThreadDispatcher.h"

#include <gtest/gtest.h>

#include <mutex>

TEST(RVKThreadDispatcher, ASuspendedDispatcherKeepsItsWorkUntilResumedAsOften) {
    for (Ref<RVKThreadDispatcher> dispatcher :
         {RVKThreadDispatcher::make(), Ref<RVKThreadDispatcher>(RVKLowPriorityThreadDispatcher::make())}) {
        // Blocks may run on another thread, so the lock guards ran both there and in the final
        // check.
        std::mutex lock;
        std::vector<int> ran;
        dispatcher->suspend();
        dispatcher->suspend();
        for (int i = 0; i < 3; ++i)
            dispatcher->dispatch([&, i] {
                std::lock_guard hold(lock);
                ran.push_back(i);
            });
        OBTestPump::drain();
        // The drain has returned with nothing run; a count of 3 shows the blocks were kept and not
        // dropped.
        EXPECT_EQ(dispatcher->pendingCount(), 3u);
        dispatcher->resume();
        OBTestPump::drain();
        EXPECT_EQ(dispatcher->pendingCount(), 3u);  // still suspended once
        dispatcher->resume();
        // The second resume brings the count to 0, so this waits for the blocks instead of
        // reporting.
        dispatcher->waitUntilIdle();
        EXPECT_EQ(dispatcher->pendingCount(), 0u);
        std::lock_guard hold(lock);
        EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    }
}

TEST(RVKThreadDispatcher, UnmatchedResumeAndWaitingWhileSuspendedAreReported) {
    // Has to exist before the calls below, so that their reports are captured.
    OBAssertionCapture capture;
    auto dispatcher = RVKThreadDispatcher::make();
    dispatcher->resume();
    dispatcher->suspend();
    dispatcher->waitUntilIdle();
    EXPECT_TRUE(capture.contains("resume without a matching suspend"));
    EXPECT_TRUE(capture.contains("would never end"));
    dispatcher->dispatch([] {});
    dispatcher = nullptr;  // freed while suspended: resumed first, the block runs
    OBTestPump::drain();
}
