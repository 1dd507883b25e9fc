/*
 * Holds the tests, keeps the current one and links two state machines to it. PPTTestRunnerSM calls
 * back into prepareTestToStart, startTest, terminateTest and removeTestFromQueue; between the
 * first and the third, a PPTTestSM follows the current test. What a test reports goes through a
 * safe block to the PPTTestSM, whose own hooks pass the outcome to the PPTTestRunnerSM as the next
 * event. _testSequence ties these blocks to one test, so it and the other run state belong to the
 * queue.
 */
#include "app/devtools/PPTTestRunner.h"

#include "app/devtools/PPTTestDelegate.h"
#include "app/devtools/PPTTestRunnerSM.h"
#include "app/devtools/PPTTestSM.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(PPTTestRunner);

namespace {

// Marks the queue of each runner, so a safe block called there runs at once.
const char kRunnerQueueKey = 0;

PPTTestDelegate* asTest(OBObject* object) { return dynamic_cast<PPTTestDelegate*>(object); }

}  // namespace

Ref<PPTTestRunner> PPTTestRunner::makeWithQueue(OBDispatchQueue* queue) {
    Ref<PPTTestRunner> runner = adopt(new PPTTestRunner());
    runner->_queue = Ref<OBDispatchQueue>(queue);
    runner->_machine = PPTTestRunnerSM::makeWithDelegate(runner.get());
    // The key is the variable's address, not its value; the stored runner pointer lets
    // createSafeBlock recognise the queue.
    if (queue) obDispatchQueueSetSpecific(queue, &kRunnerQueueKey, runner.get());
    return runner;
}

void PPTTestRunner::start() { _machine->start(); }
void PPTTestRunner::stop() { _machine->stop(); }

void PPTTestRunner::startTest() {
    if (_testMachine) _testMachine->start();
}

void PPTTestRunner::removeTestFromQueue() {
    if (!_testQueue.empty()) _testQueue.erase(_testQueue.begin());
}

int32_t PPTTestRunner::timeBeforeTest() const {
    PPTTestDelegate* test = asTest(_testDelegate.get());
    return test ? test->timeBeforeTest() : 0;
}

bool PPTTestRunner::appendTest(OBObject* test) {
    if (!asTest(test)) return false;
    _testQueue.emplace_back(test);
    return true;
}

OBArray PPTTestRunner::testQueueArray() const {
    OBArray tests;
    for (const Ref<OBObject>& test : _testQueue) tests.push_back(OBValue(test));
    return tests;
}

PPTTestRunner::Block PPTTestRunner::createSafeBlock(RunnerBlock block) {
    Weak<PPTTestRunner> weak(this);
    // Taken when the block is made, not when it runs: a block made at 0 is dropped once
    // terminateTest has raised the sequence to 1.
    const int32_t sequence = _testSequence;
    auto guarded = [weak, sequence, block] {
        Ref<PPTTestRunner> runner = weak.lock();
        if (runner && runner->_testSequence == sequence && block) block(runner.get());
    };
    Ref<OBDispatchQueue> queue = _queue;
    // On the runner's own queue the block runs before the call returns. If the runner is gone and
    // the calling queue has no mark, both sides compare as null and guarded runs, but does
    // nothing.
    return [weak, queue, guarded] {
        // The sequence belongs to the queue: a call from elsewhere is checked there.
        if (obDispatchGetSpecific(&kRunnerQueueKey) == weak.lock().get()) return guarded();
        obDispatchAsync(queue.get(), guarded);
    };
}

// Only the pointer to reason is captured, so the text must outlive the block; the callers pass
// string literals.
PPTTestRunner::RunnerBlock PPTTestRunner::failure(const char* reason) {
    return [reason](PPTTestRunner* runner) {
        // Built before the event is posted, because handling it leads to terminateTest, which
        // clears _testDelegate. A time-out in PPTShowDVCTest reads "PPTShowDVCTest: time out".
        runner->_errorMessage = obClassNameOf(runner->_testDelegate.get()) + ": " + reason;
        runner->_machine->testError();
    };
}

void PPTTestRunner::prepareTestToStart() {
    // The head is only read here and leaves the queue in removeTestFromQueue, so a test stopped
    // during its pause can run again.
    _testDelegate = _testQueue.empty() ? nullptr : _testQueue.front();
    PPTTestDelegate* test = asTest(_testDelegate.get());
    _testMachine = PPTTestSM::makeWithDelegate(this);
    if (!test) return;
    test->setOnTestFinished(createSafeBlock([](PPTTestRunner* runner) {
        if (runner->_testMachine) runner->_testMachine->testFinished();
    }));
    test->setOnReceiveHandler(createSafeBlock([](PPTTestRunner* runner) {
        if (runner->_testMachine) runner->_testMachine->handlerReceived();
    }));
    // These hooks only post an event, so the PPTTestSM isn't released by terminateTest while its
    // own hook is still running.
    _testMachine->setOnTestFinished(createSafeBlock([](PPTTestRunner* runner) { runner->_machine->testFinished(); }));
    _testMachine->setOnTestError(createSafeBlock(failure("failed")));
    _testMachine->setOnTestTimeout(createSafeBlock(failure("time out")));
    _testMachine->setOnHandlerTimeout(createSafeBlock(failure("time out waiting for handler")));
}

void PPTTestRunner::terminateTest() {
    // Clearing the hooks below can't recall blocks already copied or waiting on the queue; the new
    // number makes those do nothing.
    ++_testSequence;
    _testMachine = nullptr;
    if (PPTTestDelegate* test = asTest(_testDelegate.get())) {
        test->setOnTestFinished(nullptr);
        test->setOnReceiveHandler(nullptr);
    }
    _testDelegate = nullptr;
}

void PPTTestRunner::obRegister(OBRegistry& r) {
    using C = PPTTestRunner;
    r.def<C, OBObject>("PPTTestRunner")
        .adopts("PPTTestRunnerSMDelegate")
        .adopts("PPTTestSMDelegate")
        .classMethod("initWithQueue:", +[](OBDispatchQueue* queue) { return makeWithQueue(queue); })
        .exposed("start", &C::start)
        .exposed("stop", &C::stop)
        .exposed("startTest", &C::startTest)
        .exposed("removeTestFromQueue", &C::removeTestFromQueue)
        .exposed("prepareTestToStart", &C::prepareTestToStart)
        .exposed("terminateTest", &C::terminateTest)
        .exposed("isFatalError", &C::isFatalError)
        .exposed("isQueueEmpty", &C::isQueueEmpty)
        .exposed("shouldSleepBeforeTest", &C::shouldSleepBeforeTest)
        .exposed("createSafeBlock:", &C::createSafeBlock)
        .property("testSequence", &C::testSequence)
        .property("errorMessage", &C::errorMessage, &C::setErrorMessage)
        .property("testQueue", &C::testQueueArray)
        .property("queue", &C::queue)
        .property("testMachine", &C::testMachine)
        .property("machine", &C::machine)
        .property("testDelegate", &C::testDelegate)
        .property("timeBeforeTest", &C::timeBeforeTest)
        .property("onFatalError", &C::onFatalError, &C::setOnFatalError)
        .property("onIdle", &C::onIdle, &C::setOnIdle)
        .property("onStopped", &C::onStopped, &C::setOnStopped)
        .property("onStart", &C::onStart, &C::setOnStart)
        .property("onSuccess", &C::onSuccess, &C::setOnSuccess)
        .property("onTestFinished", &C::onTestFinished, &C::setOnTestFinished)
        .property("onTestError", &C::onTestError, &C::setOnTestError);
}
