#include "platform/dispatch/OBDispatchWorkers.h"

#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

// Work held outside this layer's waits keeps the pool busy until it ends; work waiting in one of them (here
// a semaphore nobody signals yet) does not hold an exit back.
TEST(OBDispatchWorkers, AWaitEndsWhenTheWorkEndsAndNotForWorkWaitingInTheLayer) {
    ASSERT_TRUE(obDispatchWaitForWorkers(30));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> started = false, ended = false;
    obDispatchAsync(obDispatchGetGlobalQueue(), [&, released] {
        started = true;
        released.wait();
        ended = true;
    });
    while (!started) std::this_thread::yield();
    EXPECT_FALSE(obDispatchWaitForWorkers(0.05)) << "work outside the layer's waits still runs";
    release.set_value();
    EXPECT_TRUE(obDispatchWaitForWorkers(30));
    EXPECT_TRUE(ended);

    Ref<OBDispatchSemaphore> never = OBDispatchSemaphore::make(0);
    std::atomic<bool> waiting = false;
    obDispatchAsync(obDispatchGetGlobalQueue(), [&, never] {
        waiting = true;
        never->wait(OBDispatchTimeForever);
    });
    while (!waiting) std::this_thread::yield();
    EXPECT_TRUE(obDispatchWaitForWorkers(30)) << "a worker waiting on a semaphore holds nothing back";
    never->signal();
}

// Work that can be taken up later sees the wait begin and ends, so the wait does not run to its limit.
TEST(OBDispatchWorkers, WorkThatWatchesForTheExitEndsWhenTheWaitBegins) {
    ASSERT_TRUE(obDispatchWaitForWorkers(30));
    EXPECT_FALSE(obDispatchIsWindingDown());
    std::atomic<bool> started = false, sawExit = false;
    obDispatchAsync(obDispatchGetGlobalQueue(), [&] {
        started = true;
        while (!obDispatchIsWindingDown()) std::this_thread::yield();
        sawExit = true;
    });
    while (!started) std::this_thread::yield();
    EXPECT_TRUE(obDispatchWaitForWorkers(30));
    EXPECT_TRUE(sawExit);
    EXPECT_FALSE(obDispatchIsWindingDown()) << "the program goes on after a wait that returned";
}
