/*
 * Exercises dispatch queues, groups, semaphores, descriptor polls and queue holds on real threads,
 * with time moved by hand. A test queues blocks, lets the ready ones finish with OBTestPump::drain
 * or moves the clock with runFor, then compares a log or counters with what should have run. Many
 * blocks capture the test's locals by reference, so a test has to see them finished before it
 * returns. Tests that provoke a reported misuse create an OBAssertionCapture first and look for
 * the report in it.
 */
#include "platform/dispatch/OBDispatchQueue.h"

#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchGroup.h"
#include "platform/dispatch/OBDispatchPool.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/dispatch/OBDispatchTargetQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"

#include "platform/dispatch/TestLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A log that blocks on any thread may append to.
using Log = TestLog;

// The clock is a member, so it is in place before SetUp drains and still there when TearDown does:
// neither leftovers of an earlier test nor this test's own blocks run under another clock.
class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override { OBTestPump::drain(); }
    void TearDown() override { OBTestPump::drain(); }
    OBManualClockScope clock;
};

}  // namespace

TEST_F(DispatchTest, DelaysFireInOrderUnderTheManualClock) {
    struct Case {
        double delay;
        const char* name;
        bool onMain;
    };
    // Deliberately scheduled out of order, on two queues.
    const Case cases[] = {{10, "10s", true}, {0.025, "25ms", false}, {14400, "4h", true},
                          {1.5, "1.5s", false}, {900, "900s", true}, {3, "3s", true}};
    Log log;
    auto serial = obDispatchQueueCreate("com.orivane.test.delays");
    for (const auto& c : cases)
        obDispatchAfterSeconds(c.delay, c.onMain ? obDispatchGetMainQueue() : serial.get(), [&log, c] { log.add(c.name); });

    OBTestPump::drain();
    // The drain runs only what is due, and the shortest delay is 25 ms, so even that block has to
    // wait for the clock.
    EXPECT_TRUE(log.get().empty()) << "nothing is due before time moves";
    OBTestPump::runFor(1.0);
    EXPECT_EQ(log.get(), (std::vector<std::string>{"25ms"}));
    // The clock now stands at 1 + 14400 = 14401 s, just past the longest delay, so one span has to
    // fire the other five in order of deadline across both queues.
    OBTestPump::runFor(4 * 3600);
    EXPECT_EQ(log.get(), (std::vector<std::string>{"25ms", "1.5s", "3s", "10s", "900s", "4h"}));
}

TEST_F(DispatchTest, DelaysTheClockCannotCountNeverComeAndNegativeOnesComeAtOnce) {
    Log log;
    // The last two are finite but still too long: 1e10 s is 1e19 ns, while a signed 64-bit count
    // ends near 9.2e18.
    const double never[] = {INFINITY, NAN, 1e10, 1e300};
    for (double delay : never) obDispatchAfterSeconds(delay, obDispatchGetMainQueue(), [&log] { log.add("never"); });
    obDispatchAfterSeconds(-INFINITY, obDispatchGetMainQueue(), [&log] { log.add("past"); });
    obDispatchAfterSeconds(-2, obDispatchGetMainQueue(), [&log] { log.add("just past"); });
    OBTestPump::runFor(1e6);
    EXPECT_EQ(log.get(), (std::vector<std::string>{"past", "just past"}));
}

TEST_F(DispatchTest, WorkScheduledByAFiringFiresInsideTheSameSpan) {
    Log log;
    auto q = obDispatchQueueCreate("com.orivane.test.chain");
    // The inner delay counts from the moment its block fires: 1 + 1 = 2 s, after "between" at 1.5
    // s. Counted from the end of the span it would be due at 6 s and missing from the log.
    obDispatchAfterSeconds(1, q.get(), [&] {
        log.add("first");
        obDispatchAfterSeconds(1, obDispatchGetMainQueue(), [&] { log.add("second"); });
    });
    obDispatchAfterSeconds(1.5, q.get(), [&] { log.add("between"); });
    OBTestPump::runFor(5);
    EXPECT_EQ(log.get(), (std::vector<std::string>{"first", "between", "second"}));
}

TEST_F(DispatchTest, SerialQueueNeverRunsTwoBlocksAtOnceAndKeepsOrder) {
    auto q = obDispatchQueueCreate("com.orivane.test.serial");
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    // No lock guards this vector: the blocks that append to it rely on the serial queue running
    // them one at a time.
    std::vector<int> order;
    constexpr int kBlocks = 2000;
    // Several threads feed the queue at once; each thread's blocks keep their order.
    auto group = obDispatchGroupCreate();
    for (int t = 0; t < 4; ++t)
        obDispatchGroupAsync(group.get(), obDispatchGetGlobalQueue(), [&, t] {
            for (int i = 0; i < kBlocks / 4; ++i)
                obDispatchAsync(q.get(), [&, t, i] {
                    // fetch_add returns the count before the addition, so anything but 0 means
                    // another block is still between the two counter updates.
                    if (inside.fetch_add(1) != 0) overlapped = true;
                    // Feeder and position share one number: block 3 of feeder 2 is stored as
                    // 200003 and split again below by / and % 100000.
                    order.push_back(t * 100000 + i);
                    inside.fetch_sub(1);
                });
        });
    // The group covers only the four feeders, not the blocks they queued. Once they are done
    // nothing more is added, so the empty sync that follows lands behind all 2000 blocks and
    // returns after the last.
    ASSERT_EQ(group->wait(OBDispatchTimeForever), 0);
    obDispatchSync(q.get(), [] {});
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), size_t(kBlocks));
    // Feeders may interleave in any way, so order is checked for each one alone. Starting at -1
    // lets position 0 pass as the first.
    std::vector<int> last(4, -1);
    for (int v : order) {
        int t = v / 100000, i = v % 100000;
        EXPECT_GT(i, last[t]);
        last[t] = i;
    }
}

// Queues that target one serial queue run their blocks on it: never two at once, each queue in its order,
// synchronous callers included; the target's own blocks take their turn among them.
TEST_F(DispatchTest, QueuesTargetingASerialQueueNeverOverlapIt) {
    auto target = obDispatchQueueCreate("com.orivane.test.target");
    auto serial = obDispatchQueueCreate("com.orivane.test.serial-on-target");
    auto concurrent = obDispatchQueueCreate("com.orivane.test.concurrent-on-target", OBDispatchQueueConcurrent);
    EXPECT_EQ(obDispatchQueueGetTargetQueue(serial.get()), obDispatchGetGlobalQueue()) << "the default target";
    // Both targets are set while the queues are still empty, so every block below is queued with
    // the target in place.
    obDispatchSetTargetQueue(serial.get(), target.get());
    obDispatchSetTargetQueue(concurrent.get(), target.get());
    EXPECT_EQ(obDispatchQueueGetTargetQueue(serial.get()), target.get());
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    // Keeps the vector sound even if blocks do overlap, so that such a failure shows up in the
    // flag and not as a data race.
    std::mutex orderLock;
    std::vector<int> serialOrder;
    // Tags from 0 up record the serial queue's order; -1 marks blocks that only take part in the
    // overlap check.
    auto work = [&](int tag) {
        if (inside.fetch_add(1) != 0) overlapped = true;
        if (tag >= 0) {
            std::lock_guard g(orderLock);
            serialOrder.push_back(tag);
        }
        inside.fetch_sub(1);
    };
    for (int i = 0; i < 300; ++i) {
        obDispatchAsync(serial.get(), [&, i] { work(i); });
        obDispatchAsync(concurrent.get(), [&] { work(-1); });
        obDispatchAsync(target.get(), [&] { work(-1); });
        // Six synchronous callers, at i = 0, 50 and so on to 250, compete with the queued blocks
        // for the same target.
        if (i % 50 == 0) obDispatchSync(serial.get(), [&] { work(-1); });
    }
    obDispatchSync(serial.get(), [] {});
    // The concurrent queue needs a barrier here: a plain sync could run while earlier blocks of
    // that queue are unfinished, and those still use this test's locals.
    obDispatchBarrierSync(concurrent.get(), [] {});
    obDispatchSync(target.get(), [] {});
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(serialOrder.size(), 300u);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(serialOrder[i], i);
    // A block on the queue sees it as the current queue, and the target around it.
    OBDispatchQueue* seen = nullptr;
    obDispatchSync(serial.get(), [&] { seen = OBDispatchQueue::current(); });
    EXPECT_EQ(seen, serial.get());
}

TEST_F(DispatchTest, TargetsThatCannotBeAreRefused) {
    OBAssertionCapture capture;
    auto a = obDispatchQueueCreate("com.orivane.test.a");
    auto b = obDispatchQueueCreate("com.orivane.test.b");
    obDispatchSetTargetQueue(a.get(), b.get());
    // With a already targeting b, this would close a loop. The call is reported and changes
    // nothing, so b keeps the default target.
    obDispatchSetTargetQueue(b.get(), a.get());
    EXPECT_TRUE(capture.contains("cycle"));
    EXPECT_EQ(obDispatchQueueGetTargetQueue(b.get()), obDispatchGetGlobalQueue()) << "the target stays";
    obDispatchSetTargetQueue(obDispatchGetMainQueue(), a.get());
    EXPECT_TRUE(capture.contains("takes no target"));
    EXPECT_EQ(obDispatchQueueGetTargetQueue(obDispatchGetMainQueue()), nullptr);
    EXPECT_EQ(obDispatchQueueGetTargetQueue(obDispatchGetGlobalQueue()), nullptr);
    obDispatchSetTargetQueue(a.get(), nullptr);
    EXPECT_EQ(obDispatchQueueGetTargetQueue(a.get()), obDispatchGetGlobalQueue()) << "null: the default again";
    bool ran = false;
    // After the refused calls and the reset, a still has to run blocks.
    obDispatchSync(a.get(), [&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(DispatchTest, GroupNotifiesAfterMixedSyncAndAsyncWork) {
    auto group = obDispatchGroupCreate();
    auto serial = obDispatchQueueCreate("com.orivane.test.group");
    std::atomic<int> done{0};
    bool notified = false;
    int doneAtNotify = -1;
    obDispatchGroupAsync(group.get(), serial.get(), [&] { done++; });
    obDispatchGroupAsync(group.get(), obDispatchGetGlobalQueue(OBQOSClassUtility), [&] { done++; });
    // Entered by hand, the group stays open until the delayed block leaves it, even when both
    // group blocks are long done.
    obDispatchGroupEnter(group.get());
    // This block is not part of the group. It is counted because sync returns only after it ran,
    // which is before the notification is even registered.
    obDispatchSync(serial.get(), [&] { done++; });
    obDispatchAfterSeconds(2, obDispatchGetMainQueue(), [&] {
        // Counting before leaving matters: the leave may set off the notification, which has to
        // find 2 group blocks + 1 sync + 1 delayed = 4.
        done++;
        obDispatchGroupLeave(group.get());
    });
    obDispatchGroupNotify(group.get(), obDispatchGetMainQueue(), [&] {
        notified = true;
        doneAtNotify = done;
    });
    OBTestPump::drain();
    EXPECT_FALSE(notified) << "the delayed leave has not come yet";
    // The clock stops exactly at the 2 s deadline, so a block due at the end of a span belongs to
    // that span.
    OBTestPump::runFor(2);
    EXPECT_TRUE(notified);
    EXPECT_EQ(doneAtNotify, 4);
}

TEST_F(DispatchTest, WaitsTimeOutOnTheManualClockOnly) {
    auto sem = obDispatchSemaphoreCreate(0);
    auto group = obDispatchGroupCreate();
    obDispatchGroupEnter(group.get());
    // The waits return 0 or 1 here, so -1 can only mean that a wait has not returned.
    std::atomic<long> semResult{-1}, groupResult{-1};
    // Concurrent, so that both waits block at the same time. On a serial queue the second would
    // start, and work out its deadline, only after the first had ended.
    auto waiter = obDispatchQueueCreate("com.orivane.test.waiter", OBDispatchQueueConcurrent);
    obDispatchAsync(waiter.get(), [&] { semResult = sem->wait(obDispatchTime(OBDispatchTimeNow, 5 * OBNanosecondsPerSecond)); });
    obDispatchAsync(waiter.get(), [&] { groupResult = group->wait(obDispatchTime(OBDispatchTimeNow, 5 * OBNanosecondsPerSecond)); });
    OBTestPump::drain();  // the waiters are blocked, which does not hold up a drain
    EXPECT_EQ(semResult, -1);
    OBTestPump::runFor(4.9);
    EXPECT_EQ(semResult, -1);
    // Time is now 4.9 + 0.2 = 5.1 s, past both 5 s deadlines.
    OBTestPump::runFor(0.2);
    EXPECT_EQ(semResult, 1);
    EXPECT_EQ(groupResult, 1);
    obDispatchGroupLeave(group.get());
    EXPECT_EQ(group->wait(OBDispatchTimeNow), 0);
    // The timed-out wait took nothing, so this signal leaves exactly one unit: the next wait gets
    // it and the one after finds none.
    sem->signal();
    EXPECT_EQ(sem->wait(OBDispatchTimeNow), 0);
    EXPECT_NE(sem->wait(OBDispatchTimeNow), 0);
}

// A poll with a deadline ends when the clock passes it (manual time moves only when advanced), or
// at once for a descriptor that is ready.
TEST_F(DispatchTest, PollsWithADeadlineEndOnTheClockOrWhenADescriptorIsReady) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // A poll can answer -1, 0 or a count of ready descriptors, so -2 stands for no answer yet.
    std::atomic<int> answer{-2};
    auto poller = obDispatchQueueCreate("com.orivane.test.poller");
    obDispatchAsync(poller.get(), [&] {
        pollfd wait{fds[0], POLLIN, 0};
        answer = obDispatchPollDescriptorsUntil(&wait, 1, obDispatchTime(OBDispatchTimeNow, 5 * OBNanosecondsPerSecond));
    });
    OBTestPump::drain();  // the poller waits, which does not hold up a drain
    OBTestPump::runFor(4.9);
    EXPECT_EQ(answer, -2);
    OBTestPump::runFor(0.2);
    EXPECT_EQ(answer, 0);

    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    pollfd ready{fds[0], POLLIN, 0};
    EXPECT_EQ(obDispatchPollDescriptorsUntil(&ready, 1, obDispatchTime(OBDispatchTimeNow, 5 * OBNanosecondsPerSecond)), 1);
    EXPECT_TRUE(ready.revents & POLLIN);
    // The byte is still unread, so the descriptor is ready, yet a deadline one second in the past
    // gives 0.
    pollfd past{fds[0], POLLIN, 0};
    EXPECT_EQ(obDispatchPollDescriptorsUntil(&past, 1, obDispatchTime(OBDispatchTimeNow, -OBNanosecondsPerSecond)), 0) << "a deadline gone by";
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST_F(DispatchTest, WorkerWaitingForTheMainThreadCompletesWhileTheTestPumps) {
    // Many more blocked workers than cores: the pool has to grow for the last ones to start.
    constexpr int kWorkers = 40;
    struct State {
        std::atomic<int> ranOnMain{0}, returned{0};
    };
    // Shared with the blocks and not a local: if the pump gives up early, the test returns while
    // workers still hold and update it.
    auto state = std::make_shared<State>();
    for (int i = 0; i < kWorkers; ++i)
        obDispatchAsync(obDispatchGetGlobalQueue(), [state] {
            // isMainThread adds 1 or 0, so the total reaches 40 only if each block ran on the main
            // thread.
            obDispatchSync(obDispatchGetMainQueue(), [state] { state->ranOnMain += OBThread::isMainThread(); });
            state->returned++;
        });
    // This thread has to pump here. If it simply blocked, the workers would wait for main-queue
    // blocks that nobody runs.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return state->returned == kWorkers; }));
    EXPECT_EQ(state->ranOnMain, kWorkers);
}

TEST_F(DispatchTest, SyncOntoTheRunningQueueIsReportedNotDeadlocked) {
    OBAssertionCapture capture;
    auto q = obDispatchQueueCreate("com.orivane.test.self");
    bool inner = false;
    // The inner sync targets the queue its caller is occupying. It has to run its block in place,
    // since waiting for a turn would never end, and the report has to carry the queue's label.
    obDispatchSync(q.get(), [&] { obDispatchSync(q.get(), [&] { inner = true; }); });
    EXPECT_TRUE(inner);
    EXPECT_TRUE(capture.contains("com.orivane.test.self"));
}

TEST_F(DispatchTest, QueueSpecificValuesAreSeenThroughSyncCallers) {
    // Only the addresses serve as keys, so the values are never set.
    static int keyA, keyB;
    int a = 1, b = 2;
    auto outer = obDispatchQueueCreate("com.orivane.test.outer");
    auto inner = obDispatchQueueCreate("com.orivane.test.inner");
    obDispatchQueueSetSpecific(outer.get(), &keyA, &a);
    obDispatchQueueSetSpecific(inner.get(), &keyB, &b);
    void* seenA = nullptr;
    void* seenB = nullptr;
    const OBDispatchQueue* current = nullptr;
    obDispatchSync(outer.get(), [&] {
        obDispatchSync(inner.get(), [&] {
            // The inner queue has no value for keyA. The lookup finds it on the outer queue, whose
            // block is waiting in the sync around this one.
            seenA = obDispatchGetSpecific(&keyA);
            seenB = obDispatchGetSpecific(&keyB);
            current = OBDispatchQueue::current();
        });
    });
    EXPECT_EQ(seenA, &a);
    EXPECT_EQ(seenB, &b);
    EXPECT_EQ(current, inner.get());
    // Outside both queues the value is out of reach again.
    EXPECT_EQ(obDispatchGetSpecific(&keyA), nullptr);
}

TEST_F(DispatchTest, SuspendedQueueHoldsItsBlocksUntilResumedAsOften) {
    auto q = obDispatchQueueCreate("com.orivane.test.suspend");
    std::atomic<int> ran{0};
    obDispatchSuspend(q.get());
    obDispatchSuspend(q.get());
    obDispatchAsync(q.get(), [&] { ran++; });
    OBTestPump::drain();
    // Two suspends need two resumes: this first one takes the count from 2 to 1, and the block
    // stays held.
    obDispatchResume(q.get());
    OBTestPump::drain();
    EXPECT_EQ(ran, 0);
    obDispatchResume(q.get());
    OBTestPump::drain();
    EXPECT_EQ(ran, 1);
    OBAssertionCapture capture;
    // The queue is already running, so this resume has no suspend to match and gives exactly one
    // report.
    obDispatchResume(q.get());
    EXPECT_EQ(capture.reports().size(), 1u);
}

TEST_F(DispatchTest, BarrierRunsAloneBetweenConcurrentBlocks) {
    auto q = obDispatchQueueCreate("com.orivane.test.concurrent", OBDispatchQueueConcurrent);
    std::atomic<int> inside{0}, before{0};
    std::atomic<bool> barrierAlone{true};
    int beforeAtBarrier = -1;
    for (int i = 0; i < 20; ++i) obDispatchAsync(q.get(), [&] { inside++; before++; inside--; });
    // All 20 earlier blocks have to be finished here and none of the 20 later ones started, so
    // inside is 0 and before is 20.
    obDispatchBarrierAsync(q.get(), [&] {
        if (inside != 0) barrierAlone = false;
        beforeAtBarrier = before;
    });
    std::atomic<int> after{0};
    for (int i = 0; i < 20; ++i) obDispatchAsync(q.get(), [&] { after++; });
    // Returns only after everything queued above, so the plain int and the counters can be read
    // and the locals may go.
    obDispatchBarrierSync(q.get(), [] {});
    EXPECT_TRUE(barrierAlone);
    EXPECT_EQ(beforeAtBarrier, 20);
    EXPECT_EQ(after, 20);
}

TEST_F(DispatchTest, ApplyRunsEveryIterationOnceAndOnceRunsOnce) {
    std::vector<std::atomic<int>> hits(500);
    obDispatchApply(hits.size(), obDispatchGetGlobalQueue(OBQOSClassUserInitiated), [&](size_t i) { hits[i]++; });
    // Apply returns after its last iteration, so the counts are final: 0 would be a skipped index,
    // 2 a repeated one.
    for (auto& h : hits) EXPECT_EQ(h, 1);
    OBDispatchOnce once;  // one token per run, so the test passes again when repeated
    std::atomic<int> calls{0};
    // The 50 iterations may reach the same token at once from several threads, and one of them
    // alone may run the block.
    obDispatchApply(50, obDispatchGetGlobalQueue(), [&](size_t) { obDispatchOnce(once, [&] { calls++; }); });
    EXPECT_EQ(calls, 1);
}

// A thread holding an idle queue runs blocks as the queue's own; a block queued meanwhile wakes
// the holder and runs, in order, once it lets go. A queue that is busy is not taken.
TEST_F(DispatchTest, AHeldQueueIsWokenByWhatIsQueuedAndRunsItOnceLetGo) {
    Log log;
    auto queue = obDispatchQueueCreate("com.orivane.test.held");
    std::atomic<int> woken{0};
    // Holding succeeds only on an idle queue; the function passed in is called when something is
    // queued during the hold.
    ASSERT_TRUE(obDispatchQueueHold(queue.get(), [&woken] { ++woken; }));
    obDispatchQueueRunHeld(queue.get(), [&] {
        log.add(OBDispatchQueue::current() == queue.get() ? "held block on its queue" : "held block elsewhere");
    });
    EXPECT_FALSE(obDispatchQueueHold(queue.get(), [] {})) << "a held queue is not idle";
    EXPECT_FALSE(obDispatchQueueHoldIsWanted(queue.get()));
    obDispatchAsync(queue.get(), [&log] { log.add("first"); });
    obDispatchAsync(queue.get(), [&log] { log.add("second"); });
    // One wake for each queued block, made before the async call returns, since nothing is pumped
    // between the calls and this check.
    EXPECT_EQ(woken, 2);
    EXPECT_TRUE(obDispatchQueueHoldIsWanted(queue.get()));
    OBTestPump::drain();
    EXPECT_EQ(log.get(), (std::vector<std::string>{"held block on its queue"})) << "nothing runs beside the holder";
    obDispatchQueueReleaseHold(queue.get());
    OBTestPump::drain();
    EXPECT_EQ(log.get(), (std::vector<std::string>{"held block on its queue", "first", "second"}));
    obDispatchAsync(queue.get(), [] {});
    OBTestPump::drain();
    EXPECT_EQ(woken, 2) << "a released queue wakes its old holder no more";

    obDispatchSuspend(queue.get());
    EXPECT_FALSE(obDispatchQueueHold(queue.get(), [] {})) << "a suspended queue is not idle";
    obDispatchResume(queue.get());
    EXPECT_FALSE(obDispatchQueueHold(obDispatchGetGlobalQueue(), [] {})) << "only private serial queues are held";
}
