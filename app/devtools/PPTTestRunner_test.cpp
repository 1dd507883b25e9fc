/*
 * Drives a whole runner through passing, failing, hanging and handlerless tests and checks the log
 * its hooks write. Time is moved by runFor, so the moment just before a deadline and the deadline
 * itself can both be checked. Appending, removing and terminating go through onQueue, while
 * start() is called from outside the queue.
 */
#include "app/devtools/PPTTestRunner.h"

#include "app/devtools/PPTTestRunnerSM.h"
#include "app/devtools/PPTTestRunnerTestingFixture.h"
#include "app/devtools/PPTTestSM.h"

using pptrunnertest::Heard;
using pptrunnertest::Log;
using pptrunnertest::StepTest;

namespace {

class PPTTestRunnerTest : public pptrunnertest::RunnerFixture {};

}  // namespace

TEST_F(PPTTestRunnerTest, TheTestsRunInOrderEachAfterItsPauseAndTheRunEndsIdle) {
    Ref<StepTest> a = add({{"label", "A"}});
    add({{"label", "B"}, {"timeBeforeTest", 0}});
    runner->start();
    EXPECT_EQ(heard(), Heard{"run"});
    EXPECT_EQ(runner->machine()->state(), PPTTestRunnerSM::Sleeping);
    // A sets no timeBeforeTest, so the default pause of 1 s applies: after 0.9 s the runner still
    // sleeps, and 0.1 s more starts A.
    OBTestPump::runFor(0.9);
    EXPECT_EQ(heard(), Heard{}) << "a second before the first test";
    OBTestPump::runFor(0.1);
    EXPECT_EQ(heard(), (Heard{"start A", "terminate A", "test finished", "start B", "terminate B", "test finished",
                              "success", "idle"}))
        << "no pause before B";
    EXPECT_EQ(runner->machine()->state(), PPTTestRunnerSM::Idle);
    EXPECT_TRUE(runner->isQueueEmpty());
    EXPECT_EQ(runner->testSequence(), 2);
    EXPECT_EQ(runner->testDelegate(), nullptr);
    EXPECT_EQ(runner->testMachine(), nullptr);
    EXPECT_FALSE(a->onTestFinished()) << "the runner took its hooks back";
    EXPECT_FALSE(a->onReceiveHandler());
}

TEST_F(PPTTestRunnerTest, TheFirstFailureEndsTheRunWithTheTestsClassAndTheReason) {
    struct Case {
        OBDictionary options;
        double wait;
        const char* message;
        Heard heard;
    };
    // The wait runs from start() to the end of the run: the 1 s pause plus any time-out. A hang
    // takes 1 + 5 = 6 s, a missing handler 1 + 3 = 4 s, and a plain failure ends as soon as the
    // pause is over.
    const Case cases[] = {
        {{{"outcome", "fail"}}, 1, "TPPTStepTest: failed", {"start A", "terminate A"}},
        {{{"outcome", "hang"}}, 6, "TPPTStepTest: time out", {"start A", "stop A", "terminate A"}},
        {{{"hasHandler", false}, {"handlerTimeout", 3}}, 4, "TPPTStepTest: time out waiting for handler", {}},
    };
    for (const Case& c : cases) {
        // A failed run leaves both A and B queued, so the queue is emptied before the next case.
        onQueue([&] { runner->removeAllTests(); });
        OBDictionary options = c.options;
        options.set("label", OBValue("A"));
        Ref<StepTest> a = add(options);
        Ref<StepTest> b = add({{"label", "B"}});
        runner->start();
        OBTestPump::runFor(c.wait - 0.5);
        EXPECT_NE(runner->machine()->state(), PPTTestRunnerSM::Idle) << c.message;
        OBTestPump::runFor(0.5);
        Heard expected = {"run"};
        expected.insert(expected.end(), c.heard.begin(), c.heard.end());
        expected.insert(expected.end(), {"test error", "fatal", "idle"});
        EXPECT_EQ(heard(), expected) << c.message;
        EXPECT_EQ(runner->errorMessage(), c.message);
        // B's own pause is only 1 s, so 30 s of silence shows that the run really ended.
        OBTestPump::runFor(30);
        EXPECT_EQ(heard(), Heard{}) << "B never starts";
        ASSERT_EQ(runner->testQueue().size(), 2u);
        EXPECT_EQ(runner->testQueue().front().get(), a.get()) << "the failed test stays at the head";
        EXPECT_EQ(runner->machine()->state(), PPTTestRunnerSM::Idle);
    }
}

TEST_F(PPTTestRunnerTest, ACallbackOfATerminatedTestChangesNothing) {
    Ref<StepTest> a = add({{"label", "A"}, {"outcome", "hang"}});
    runner->start();
    OBTestPump::runFor(6);
    EXPECT_EQ(runner->errorMessage(), "TPPTStepTest: time out");
    // Discards the first run's notes, so the next check sees C's run alone.
    heard();

    // The next run: A's late completion and handler must not touch C.
    onQueue([&] { runner->removeAllTests(); });
    // The 10 s time-out keeps C running while A's late calls arrive, so a call taken for C's would
    // show in the log or the state.
    add({{"label", "C"}, {"outcome", "hang"}, {"testTimeout", 10}});
    runner->start();
    OBTestPump::runFor(1);
    EXPECT_EQ(heard(), (Heard{"run", "start C"}));
    a->callStaleFinish();
    a->giveHandler();
    OBTestPump::drain();
    EXPECT_EQ(heard(), Heard{});
    ASSERT_NE(runner->testMachine(), nullptr);
    EXPECT_EQ(runner->testMachine()->state(), PPTTestSM::Running);
    OBTestPump::runFor(10);
    EXPECT_EQ(heard(), (Heard{"stop C", "terminate C", "test error", "fatal", "idle"}));

    // A safe block dies with its test, and with its runner.
    PPTTestRunner::Block safe;
    onQueue([&] { safe = runner->createSafeBlock([](PPTTestRunner*) { Log::shared().note("safe"); }); });
    safe();  // from here, off the queue: it is checked there
    EXPECT_EQ(heard(), Heard{"safe"});
    onQueue([&] {
        // Terminated first, in the same block, so the call that follows finds its test gone and
        // notes nothing.
        runner->terminateTest();
        safe();
    });
    EXPECT_EQ(heard(), Heard{});
    onQueue([&] { safe = runner->createSafeBlock([](PPTTestRunner*) { Log::shared().note("safe"); }); });
    // The block doesn't keep the runner alive: dropping this reference ends it, and the call then
    // does nothing.
    runner = nullptr;
    safe();
    EXPECT_EQ(heard(), Heard{});
}

TEST_F(PPTTestRunnerTest, OnlyTestsJoinTheQueueAndItsHeadGivesThePause) {
    onQueue([&] {
        EXPECT_FALSE(runner->appendTest(make<OBObject>().get()));
        EXPECT_FALSE(runner->appendTest(nullptr));
        EXPECT_EQ(runner->timeBeforeTest(), 0) << "no test: no pause";
        EXPECT_FALSE(runner->shouldSleepBeforeTest());
    });
    add({{"timeBeforeTest", 4}});
    onQueue([&] {
        runner->prepareTestToStart();
        EXPECT_EQ(runner->timeBeforeTest(), 4);
        EXPECT_TRUE(runner->shouldSleepBeforeTest());
        // A test that is prepared but has not run already counts as a fatal error.
        EXPECT_TRUE(runner->isFatalError());
        EXPECT_NE(runner->testMachine(), nullptr);
        runner->terminateTest();
    });
    // terminateTest leaves the test in the queue.
    EXPECT_EQ(obSendBoxed(runner.get(), obSel("testQueue")).array().size(), 1u);
}
