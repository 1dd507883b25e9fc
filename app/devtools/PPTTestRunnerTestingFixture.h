/*
 * Sets up a runner whose hooks and step tests write to one shared log, so a test can check the
 * order of events as a single list. SetUp empties the log before wiring the hooks, add() queues
 * tests, and heard() drains the dispatched work before it takes the notes. A call of heard()
 * therefore returns only what came since the log was last taken.
 */
#pragma once
// A runner on a queue of its own under manual time, its hooks noted in the tests' log.

#include "app/devtools/PPTTestRunner.h"
#include "app/devtools/PPTTestRunnerTesting.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

namespace pptrunnertest {

using Heard = std::vector<std::string>;

class RunnerFixture : public testing::Test {
protected:
    void SetUp() override {
        StepTest::registerClasses();
        Log::shared().taken();
        runner->setOnFatalError([] { Log::shared().note("fatal"); });
        runner->setOnIdle([] { Log::shared().note("idle"); });
        runner->setOnStopped([] { Log::shared().note("stopped"); });
        runner->setOnStart([] { Log::shared().note("run"); });
        runner->setOnSuccess([] { Log::shared().note("success"); });
        runner->setOnTestFinished([] { Log::shared().note("test finished"); });
        runner->setOnTestError([] { Log::shared().note("test error"); });
    }
    void TearDown() override { OBTestPump::drain(); }

    // Queued behind the tests already there.
    Ref<StepTest> add(OBDictionary options) {
        Ref<StepTest> test = StepTest::with(std::move(options), runner->queue());
        onQueue([&] { runner->appendTest(test.get()); });
        return test;
    }
    void onQueue(const std::function<void()>& fn) { obDispatchSync(runner->queue(), fn); }
    static Heard heard() {
        OBTestPump::drain();
        return Log::shared().taken();
    }

    // Declared first so that manual time is in place before the queue and runner are built, and is
    // destroyed after them.
    OBManualClockScope clock{1000};
    Ref<OBDispatchQueue> queue = obDispatchQueueCreate("com.orivane.TPPTTests");
    Ref<PPTTestRunner> runner = PPTTestRunner::makeWithQueue(queue.get());
};

}  // namespace pptrunnertest
