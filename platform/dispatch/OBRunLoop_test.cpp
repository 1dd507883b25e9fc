/*
 * Checks, under a manual clock, which timers, performs and sources run in which mode, why a run
 * ends, and how nested runs and other threads' loops behave. The fixture drains leftover work
 * around each test. Time moves only as the tests pump or run the main loop, so waits of many
 * seconds need not pass in real time. A recorder object notes what was performed and whether it
 * ran on the main thread.
 */
#include "platform/dispatch/OBRunLoop.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/dispatch/OBTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A target for performed selectors. Calls arrive on the main thread, from waiting workers and on
// dedicated threads, so the lists are guarded by a lock.
class TRecorder : public OBObject {
public:
    void hear(const std::string& what) {
        std::lock_guard g(lock);
        heard.push_back(what);
        // Grows in step with heard, so the same index in both lists describes one call.
        onMain.push_back(OBThread::isMainThread());
    }
    void ping() { hear("ping"); }
    std::vector<std::string> got() {
        std::lock_guard g(lock);
        return heard;
    }
    std::mutex lock;
    std::vector<std::string> heard;
    std::vector<bool> onMain;

    static void registerOnce() {
        // SetUp runs for each test, but the static initializer lets the class be registered only
        // once in the process.
        static bool once = [] {
            OBRegistry::shared().def<TRecorder, OBObject>("TRecorder").exposed("hear:", &TRecorder::hear).exposed("ping", &TRecorder::ping);
            return true;
        }();
        (void)once;
    }
};

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        TRecorder::registerOnce();
        OBTestPump::drain();
    }
    void TearDown() override { OBTestPump::drain(); }
    // A member, so it is in place before SetUp drains and lasts until TearDown has drained again.
    OBManualClockScope clock;
    OBRunLoop* main = OBRunLoop::mainRunLoop();
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(RunLoopTest, TimersFireOnceOrRepeatOnlyInTheirModes) {
    int once = 0, repeats = 0, tracking = 0;
    auto oneShot = OBTimer::scheduledTimerWithTimeInterval_repeats_block(0.08, false, [&](OBTimer*) { once++; });
    auto repeating = OBTimer::timerWithTimeInterval_repeats_block(1.0 / 30, true, [&](OBTimer*) { repeats++; });
    main->addTimer_forMode(repeating.get(), OBRunLoopCommonModes);
    auto trackingOnly = OBTimer::timerWithTimeInterval_repeats_block(0.5, true, [&](OBTimer*) { tracking++; });
    main->addTimer_forMode(trackingOnly.get(), "TTrackingMode");

    OBTestPump::runFor(1.0);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(oneShot->isValid());
    // One second at intervals of 1/30 gives 30 firings.
    EXPECT_EQ(repeats, 30);
    EXPECT_EQ(tracking, 0) << "the pump runs the default mode only";

    // A run in the tracking mode fires the tracking timer and the common one, not the default-mode one-shot.
    EXPECT_EQ(main->runInMode("TTrackingMode", 0.5, false), OBRunLoopRunTimedOut);
    EXPECT_GE(tracking, 1);
    // The blocks refer to this test's locals and the loop keeps its timers alive, so the repeating
    // ones must be invalidated before the test returns.
    repeating->invalidate();
    trackingOnly->invalidate();
    int before = repeats;
    OBTestPump::runFor(1.0);
    EXPECT_EQ(repeats, before);
}

TEST_F(RunLoopTest, AnEnteredModeRunsInPlaceOfTheDefaultOneUntilItIsLeft) {
    // Made common so that the common timer and the main queue are served in it as well; the
    // default-mode timer is not.
    main->addCommonMode("TModalMode");
    int plain = 0, modal = 0, common = 0;
    std::vector<std::string> modes;
    auto defaultOnly = OBTimer::timerWithTimeInterval_repeats_block(0.1, true, [&](OBTimer*) { plain++; });
    main->addTimer_forMode(defaultOnly.get(), OBDefaultRunLoopMode);
    auto modalOnly = OBTimer::timerWithTimeInterval_repeats_block(0.1, true, [&](OBTimer*) { modal++; });
    main->addTimer_forMode(modalOnly.get(), "TModalMode");
    auto inCommon = OBTimer::timerWithTimeInterval_repeats_block(0.1, true, [&](OBTimer*) {
        common++;
        modes.push_back(main->currentMode());
    });
    main->addTimer_forMode(inCommon.get(), OBRunLoopCommonModes);
    std::atomic<int> mainBlocks = 0;

    main->enterModalMode("TModalMode");
    main->enterModalMode("TModalMode");  // entered twice: left twice
    // 0.55 lies between two firings of a 0.1 timer, clear of rounding at the edge.
    OBTestPump::runFor(0.55);
    obDispatchAsync(obDispatchGetMainQueue(), [&] { ++mainBlocks; });
    OBTestPump::runFor(0.1);
    EXPECT_EQ(plain, 0) << "the default mode waits";
    EXPECT_GE(modal, 5);
    EXPECT_GE(common, 5);
    EXPECT_EQ(mainBlocks, 1) << "the main queue is served in a common mode";
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.back(), "TModalMode");
    // Takes away one of the two entries, so the mode still runs in place of the default one.
    main->leaveModalMode("TModalMode");
    OBTestPump::runFor(0.25);
    EXPECT_EQ(plain, 0);
    main->leaveModalMode("TModalMode");
    const int modalBefore = modal;
    OBTestPump::runFor(0.25);
    EXPECT_GE(plain, 1);
    EXPECT_EQ(modal, modalBefore);
    EXPECT_EQ(modes.back(), std::string(OBDefaultRunLoopMode));
    main->leaveModalMode("TModalMode");  // not entered: nothing changes
    for (auto* t : {defaultOnly.get(), modalOnly.get(), inCommon.get()}) t->invalidate();
}

TEST_F(RunLoopTest, DelayedPerformsAreCancelledByTargetSelectorAndArgument) {
    auto a = make<TRecorder>();
    auto b = make<TRecorder>();
    OBSel hear = obSel("hear:");
    obPerformSelectorAfterDelay(a.get(), hear, OBValue("one"), 1);
    obPerformSelectorAfterDelay(a.get(), hear, OBValue("two"), 1);
    obPerformSelectorAfterDelay(a.get(), obSel("ping"), OBValue(), 1);
    obPerformSelectorAfterDelay(b.get(), hear, OBValue("one"), 1);
    obPerformSelectorAfterDelay(b.get(), hear, OBValue("three"), 2);

    // Target, selector and argument must all match: b's "one" and a's "two" stay pending.
    obCancelPreviousPerformRequests(a.get(), hear, OBValue("one"));  // only a's "one"
    // No request carries this argument, so nothing is cancelled.
    obCancelPreviousPerformRequests(a.get(), hear, OBValue("nothing"));
    // Reaches the requests with a delay of 1; b's "three", due at 2, is still waiting and is
    // cancelled below.
    OBTestPump::runFor(1);
    EXPECT_EQ(a->got(), (Strings{"two", "ping"}));
    EXPECT_EQ(b->got(), (Strings{"one"}));

    obCancelPreviousPerformRequests(b.get());  // everything else to b
    OBTestPump::runFor(5);
    EXPECT_EQ(b->got(), (Strings{"one"}));
    EXPECT_EQ(obPendingPerformRequestCount(), 0u);
}

TEST_F(RunLoopTest, PerformOnMainThreadWaitsFromAWorkerAndRunsAtOnceOnMain) {
    auto r = make<TRecorder>();
    // On the main thread a waiting perform has to run in place, since queueing it would block the
    // very thread that must serve it.
    obPerformSelectorOnMainThread(r.get(), obSel("hear:"), OBValue("inline"), true);
    EXPECT_EQ(r->got(), (Strings{"inline"}));

    std::atomic<bool> returned{false};
    obDispatchAsync(obDispatchGetGlobalQueue(), [&] {
        obPerformSelectorOnMainThread(r.get(), obSel("hear:"), OBValue("waited"), true);
        // Two entries, "inline" and "waited", show that the perform finished before the worker
        // went on.
        returned = r->got().size() == 2;  // it ran before the call came back
    });
    // Pumping lets the main thread serve the perform on which the worker is blocked.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return returned.load(); }));
    EXPECT_EQ(r->onMain, (std::vector<bool>{true, true}));
}

TEST_F(RunLoopTest, DedicatedThreadServesPerformsOnItsOwnRunLoop) {
    auto r = make<TRecorder>();
    std::atomic<bool> stop{false};
    Ref<OBThread> thread = OBThread::make([&] {
        // The thread's own loop, fed by performs from outside; a port-like source keeps it alive.
        auto keepAlive = OBRunLoopSource::make([] {});
        // Without a source the mode would be empty between performs, and each run would finish at
        // once and leave the while loop spinning. The 1e9 seconds below are past the 1e8 limit, so
        // the run has no deadline; it returns after each handled source, and the stop flag is read
        // again.
        OBRunLoop::currentRunLoop()->addSource_forMode(keepAlive.get(), OBDefaultRunLoopMode);
        while (!stop) OBRunLoop::currentRunLoop()->runInMode(OBDefaultRunLoopMode, 1e9, true);
    });
    thread->setName("com.orivane.test.thread");
    thread->start();
    // Both calls wait, which fixes their order and lets the results be read straight after.
    obPerformSelectorOnThread(r.get(), obSel("hear:"), thread.get(), OBValue("first"), true);
    obPerformSelectorOnThread(r.get(), obSel("hear:"), thread.get(), OBValue("second"), true);
    EXPECT_EQ(r->got(), (Strings{"first", "second"}));
    EXPECT_EQ(r->onMain, (std::vector<bool>{false, false}));
    stop = true;
    // The flag alone would not wake the sleeping run. An empty perform counts as a handled source,
    // so the run returns and the loop sees the flag set just before.
    thread->runLoop()->performBlock([] {});
    // The thread's block refers to locals of this test, so it has to finish before they go.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return thread->isFinished(); }));
}

TEST_F(RunLoopTest, NestedRunInsideAHandlerServesTheMainQueueUntilStopped) {
    // As a host call waits: a handler on the main thread runs the loop again
    // until an answer, delivered on the main queue by a worker, stops it.
    Strings log;
    OBRunLoopRunResult nested = OBRunLoopRunFinished;
    obDispatchAsync(obDispatchGetMainQueue(), [&] {
        log.push_back("handler");
        // The answer takes the way through a worker back to the main queue, so it can only run if
        // the nested run serves that queue while this handler is still on the stack.
        obDispatchAsync(obDispatchGetGlobalQueue(), [&] {
            obDispatchAsync(obDispatchGetMainQueue(), [&] {
                log.push_back("answer");
                OBRunLoop::currentRunLoop()->stop();
            });
        });
        nested = OBRunLoop::currentRunLoop()->runInMode(OBDefaultRunLoopMode, 90, false);
        log.push_back("handler done");
    });
    OBTestPump::drain();
    EXPECT_EQ(nested, OBRunLoopRunStopped);
    // "answer" stands before "handler done", so it was delivered inside the nested run and not
    // after it.
    EXPECT_EQ(log, (Strings{"handler", "answer", "handler done"}));
}

TEST_F(RunLoopTest, NestedRunWithNothingComingTimesOutOnManualTime) {
    double start = OBClock::shared().now();
    OBRunLoopRunResult nested = OBRunLoopRunFinished;
    // The default mode of the main loop is never empty, so with no stop coming only the deadline
    // can end this run.
    obDispatchAsync(obDispatchGetMainQueue(), [&] { nested = main->runInMode(OBDefaultRunLoopMode, 90, false); });
    OBTestPump::drain();
    EXPECT_EQ(nested, OBRunLoopRunTimedOut);
    EXPECT_NEAR(OBClock::shared().now() - start, 90, 1e-3) << "idle manual time jumps to the deadline";
}

TEST_F(RunLoopTest, RunResultsSayWhyTheRunEnded) {
    // A thread's loop with nothing in the mode finishes at once; a signalled source ends a run that asked for it.
    Ref<OBThread> thread = OBThread::make([] {});
    OBRunLoop* loop = OBRunLoop::currentRunLoop();
    ASSERT_EQ(loop, main);
    // The thread is never started; its loop is run from here. It is not the main loop and its mode
    // holds nothing, so it finishes without waiting 10 seconds.
    EXPECT_EQ(thread->runLoop()->runInMode(OBDefaultRunLoopMode, 10, false), OBRunLoopRunFinished);

    int performed = 0;
    auto source = OBRunLoopSource::make([&] { performed++; });
    // This mode is not common, so the main queue does not count as a source in it and only the
    // added source keeps it from being empty.
    main->addSource_forMode(source.get(), "TPrivateMode");
    source->signal();
    EXPECT_EQ(main->runInMode("TPrivateMode", 30, true), OBRunLoopRunHandledSource);
    EXPECT_EQ(performed, 1);
    main->stop();
    EXPECT_EQ(main->runInMode("TPrivateMode", 30, true), OBRunLoopRunStopped) << "a stop before the run ends the next one";
    // The source is still there but has no signal, so the run is not finished and lasts until its
    // 30 seconds of manual time are up.
    EXPECT_EQ(main->runInMode("TPrivateMode", 30, true), OBRunLoopRunTimedOut);
    source->invalidate();
    // Invalidating took the only source off the mode, which leaves it empty.
    EXPECT_EQ(main->runInMode("TPrivateMode", 30, true), OBRunLoopRunFinished);
}

TEST_F(RunLoopTest, ASourceSignalledBeforeItIsAddedRunsOnceItsLoopRuns) {
    // Another thread may answer before the waiting one has added its source: the signal is kept.
    int performed = 0;
    auto source = OBRunLoopSource::make([&] { performed++; });
    // The join makes sure the signal is over before the source has a loop, so only the kept flag
    // can carry it.
    std::thread([&] { source->signal(); }).join();
    main->addSource_forMode(source.get(), "TPrivateMode");
    EXPECT_EQ(main->runInMode("TPrivateMode", 30, true), OBRunLoopRunHandledSource);
    EXPECT_EQ(performed, 1);
    // The first run cleared the flag, so the source is not performed a second time.
    EXPECT_EQ(main->runInMode("TPrivateMode", 30, true), OBRunLoopRunTimedOut) << "once";
    source->invalidate();
}
