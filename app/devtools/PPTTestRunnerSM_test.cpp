/*
 * Drives the queue's state machine through a runner with logging tests, checking its state, the
 * logged order and the tests left. Events are posted to a queue, so their effects show only once
 * it has run. Each heard() expectation lists what came since the previous one.
 */
#include "app/devtools/PPTTestRunnerSM.h"

#include "app/devtools/PPTTestRunnerTestingFixture.h"

using pptrunnertest::Heard;
using pptrunnertest::Log;
using pptrunnertest::StepTest;

namespace {

class PPTTestRunnerSMTest : public pptrunnertest::RunnerFixture {
protected:
    PPTTestRunnerSM* machine() { return runner->machine(); }
};

}  // namespace

TEST_F(PPTTestRunnerSMTest, ASleepNotAboveZeroNeverEndsAndALaterSleepCancelsAnEarlierOne) {
    onQueue([&] {
        machine()->sleep_onEnd(0, [] { Log::shared().note("zero"); });
        machine()->sleep_onEnd(-1, [] { Log::shared().note("below zero"); });
    });
    OBTestPump::runFor(100);
    EXPECT_EQ(heard(), Heard{});
    onQueue([&] {
        // Both sleeps start together in the same state, so only _sleepSeq tells them apart: at 2
        // seconds the first finds a newer number, at 3 the second still matches.
        machine()->sleep_onEnd(2, [] { Log::shared().note("first"); });
        machine()->sleep_onEnd(3, [] { Log::shared().note("second"); });
    });
    OBTestPump::runFor(2);
    EXPECT_EQ(heard(), Heard{});
    OBTestPump::runFor(1);
    EXPECT_EQ(heard(), Heard{"second"});
}

TEST_F(PPTTestRunnerSMTest, AStopWaitsForTheRunningTestAndAStartMeanwhileWithdrawsIt) {
    struct Case {
        bool startAgain;
        int32_t result;
        Heard heard;
        size_t left;
    };
    // A finished test is removed and a fatally failed one isn't: of A and B, none is left when the
    // stop is withdrawn, B when it holds, both when A fails.
    const Case cases[] = {
        {true, 0, {"terminate A", "test finished", "start B", "terminate B", "test finished", "success", "idle"}, 0},
        {false, 0, {"terminate A", "test finished", "stopped", "idle"}, 1},
        {false, 1, {"terminate A", "test error", "fatal", "idle"}, 2},  // every failure is fatal, stopping or not
    };
    for (const Case& c : cases) {
        onQueue([&] { runner->removeAllTests(); });
        // A pause of 0 skips Sleeping, so the stop below meets a running test; "hang" keeps A open
        // until finishOnQueue.
        Ref<StepTest> a = add({{"label", "A"}, {"outcome", "hang"}, {"timeBeforeTest", 0}});
        add({{"label", "B"}, {"timeBeforeTest", 0}});
        runner->start();
        EXPECT_EQ(heard(), (Heard{"run", "start A"}));
        runner->stop();
        OBTestPump::drain();
        EXPECT_EQ(machine()->state(), PPTTestRunnerSM::Stopping);
        runner->stop();  // again: nothing
        if (c.startAgain) runner->start();
        OBTestPump::drain();
        EXPECT_EQ(machine()->state(), c.startAgain ? PPTTestRunnerSM::Running : PPTTestRunnerSM::Stopping);
        a->finishOnQueue(c.result);
        EXPECT_EQ(heard(), c.heard) << c.startAgain << " " << c.result;
        EXPECT_EQ(machine()->state(), PPTTestRunnerSM::Idle);
        EXPECT_EQ(runner->testQueue().size(), c.left);
    }
}

TEST_F(PPTTestRunnerSMTest, AStopDuringThePauseLeavesTheTestAtTheHeadAndEventsOutOfTurnChangeNothing) {
    Ref<StepTest> a = add({{"label", "A"}});
    machine()->testFinished();
    machine()->testError();
    runner->stop();
    EXPECT_EQ(heard(), Heard{}) << "idle: nothing to finish or stop";
    runner->start();
    runner->start();  // sleeping: nothing
    OBTestPump::runFor(0.5);
    EXPECT_EQ(machine()->state(), PPTTestRunnerSM::Sleeping);
    machine()->testFinished();
    runner->stop();
    EXPECT_EQ(heard(), (Heard{"run", "idle"}));
    OBTestPump::runFor(5);
    EXPECT_EQ(heard(), Heard{}) << "the pause's end finds the machine idle";
    ASSERT_EQ(runner->testQueue().size(), 1u);
    EXPECT_EQ(runner->testQueue().front().get(), a.get());
    // Only the stop during the pause called terminateTest, raising the number from 0 to 1; the
    // events out of turn didn't reach it.
    EXPECT_EQ(runner->testSequence(), 1);
    runner->start();
    OBTestPump::runFor(1);
    EXPECT_EQ(heard(), (Heard{"run", "start A", "terminate A", "test finished", "success", "idle"})) << "it runs again";
}
