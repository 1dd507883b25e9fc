#include "app/devtools/PPTTestSM.h"

#include "app/devtools/PPTTestRunnerTesting.h"
#include "app/devtools/PPTTestSMDelegate.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

using pptrunnertest::Log;
using pptrunnertest::StepTest;

namespace {

// The runner as one test's machine sees it: a queue and the current test.
class TMachineOwner : public OBObject, public PPTTestSMDelegate {
public:
    OBDispatchQueue* queue() const override { return serial.get(); }
    OBObject* testDelegate() const override { return test.get(); }
    Ref<OBDispatchQueue> serial = obDispatchQueueCreate("com.orivane.TPPTTestSMOwner");
    Ref<OBObject> test;
};

class PPTTestSMTest : public testing::Test {
protected:
    void SetUp() override {
        static const bool registered = [] {
            OBRegistry::shared().def<TMachineOwner, OBObject>("TPPTTestSMOwner").adopts("PPTTestSMDelegate");
            return true;
        }();
        (void)registered;
        StepTest::registerClasses();
        Log::shared().taken();
    }
    void TearDown() override { OBTestPump::drain(); }

    // A machine for a test of these options, wired to it; its hooks note their names.
    Ref<PPTTestSM> machineFor(OBDictionary options) {
        test = StepTest::with(std::move(options), owner->queue());
        owner->test = test;
        Ref<PPTTestSM> machine = PPTTestSM::makeWithDelegate(owner.get());
        machine->setOnTestFinished([] { Log::shared().note("finished"); });
        machine->setOnTestError([] { Log::shared().note("error"); });
        machine->setOnTestTimeout([] { Log::shared().note("time out"); });
        machine->setOnHandlerTimeout([] { Log::shared().note("handler time out"); });
        // What the runner wires.
        test->setOnTestFinished([machine] { machine->testFinished(); });
        test->setOnReceiveHandler([machine] { machine->handlerReceived(); });
        return machine;
    }
    void onQueue(const std::function<void()>& fn) { obDispatchSync(owner->queue(), fn); }
    static std::vector<std::string> heard() {
        OBTestPump::drain();
        return Log::shared().taken();
    }

    OBManualClockScope clock{1000};
    Ref<TMachineOwner> owner = adopt(new TMachineOwner());
    Ref<StepTest> test;
};

using Heard = std::vector<std::string>;

}  // namespace

TEST_F(PPTTestSMTest, ASleepNotAboveZeroRunsAtOnceAndALaterSleepOrAStateChangeCancelsAnEarlierOne) {
    Ref<PPTTestSM> machine = machineFor({});
    onQueue([&] {
        machine->sleep_completion(0, [] { Log::shared().note("zero"); });
        machine->sleep_completion(-3, [] { Log::shared().note("below zero"); });
    });
    EXPECT_EQ(heard(), Heard{"below zero"}) << "the later sleep cancels the earlier, both due at once";
    onQueue([&] {
        machine->sleep_completion(3, [] { Log::shared().note("first"); });
        machine->sleep_completion(5, [] { Log::shared().note("second"); });
    });
    OBTestPump::runFor(3);
    EXPECT_EQ(heard(), Heard{});
    OBTestPump::runFor(2);
    EXPECT_EQ(heard(), Heard{"second"});
    EXPECT_EQ(machine->sleepSeq(), 4);

    // The test ends before its time-out: the state moved on, so the time-out never comes.
    Ref<PPTTestSM> ending = machineFor({{"outcome", "hang"}, {"label", "A"}});
    ending->start();
    EXPECT_EQ(heard(), Heard{"start A"});
    OBTestPump::runFor(2);
    test->finishOnQueue(0);
    EXPECT_EQ(heard(), (Heard{"terminate A", "finished"}));
    OBTestPump::runFor(10);
    EXPECT_EQ(heard(), Heard{});
    EXPECT_EQ(ending->state(), PPTTestSM::Idle);
}

TEST_F(PPTTestSMTest, AResultOrTheTimeOutEndsTheTestAndEachEndCallsItsHook) {
    struct Case {
        const char* outcome;
        int timeoutAtStart;  // 0: the default 5 s
        double wait;
        Heard heard;
    };
    const Case cases[] = {
        {"pass", 0, 0, {"start A", "terminate A", "finished"}},
        {"fail", 0, 0, {"start A", "terminate A", "error"}},
        {"hang", 0, 5, {"start A", "stop A", "terminate A", "time out"}},
        {"hang", 9, 9, {"start A", "stop A", "terminate A", "time out"}},  // set by the test as it starts
    };
    for (const Case& c : cases) {
        OBDictionary options{{"outcome", c.outcome}, {"label", "A"}};
        if (c.timeoutAtStart) options.set("testTimeoutAtStart", OBValue(c.timeoutAtStart));
        Ref<PPTTestSM> machine = machineFor(options);
        // Both asked from the machine's queue, so the second comes while the first is in flight
        // (asked from here, a quick test could end between the two and the second start a new run).
        onQueue([&] {
            machine->start();
            machine->start();  // out of turn
        });
        if (c.wait > 0) {
            OBTestPump::runFor(c.wait - 1);
            EXPECT_EQ(machine->state(), PPTTestSM::Running) << c.outcome;
            OBTestPump::runFor(1);
        }
        EXPECT_EQ(heard(), c.heard) << c.outcome << " " << c.timeoutAtStart;
        EXPECT_EQ(machine->state(), PPTTestSM::Idle);
        machine->testFinished();  // once idle, a finish changes nothing
        machine->handlerReceived();
        EXPECT_EQ(heard(), Heard{});
    }
}

TEST_F(PPTTestSMTest, WithoutAHandlerTheTestWaitsForOneAndTheWaitIsBounded) {
    const OBDictionary options{{"outcome", "hang"}, {"label", "A"}, {"hasHandler", false}};
    Ref<PPTTestSM> waiting = machineFor(options);
    waiting->testFinished();  // out of turn
    waiting->start();
    OBTestPump::runFor(1.9);
    EXPECT_EQ(waiting->state(), PPTTestSM::WaitingForHandler);
    OBTestPump::runFor(0.1);
    EXPECT_EQ(heard(), Heard{"handler time out"}) << "never started";
    EXPECT_EQ(waiting->state(), PPTTestSM::Idle);

    Ref<PPTTestSM> served = machineFor(options);
    served->start();
    OBTestPump::runFor(1);
    test->giveHandler();
    EXPECT_EQ(heard(), Heard{"start A"});
    EXPECT_EQ(served->state(), PPTTestSM::Running);
    test->giveHandler();  // a second one changes nothing
    OBTestPump::runFor(4.9);
    EXPECT_EQ(heard(), Heard{}) << "the handler's wait is over; the test's own time-out runs from its start";
    OBTestPump::runFor(0.1);
    EXPECT_EQ(heard(), (Heard{"stop A", "terminate A", "time out"}));
}
