#pragma once
// Runs a queue of performance tests, one at a time, on a serial queue: the queue's state machine decides what
// comes next, a fresh state machine per test waits for the test's handler and its end. A test's callbacks are
// bound to its number in the run, so whatever it reports after it was terminated is dropped.

#include "app/devtools/PPTTestRunnerSMDelegate.h"
#include "app/devtools/PPTTestSMDelegate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class OBDispatchQueue;
class OBRegistry;
class PPTTestRunnerSM;
class PPTTestSM;

class PPTTestRunner : public OBObject, public PPTTestRunnerSMDelegate, public PPTTestSMDelegate {
public:
    using Block = std::function<void()>;
    using RunnerBlock = std::function<void(PPTTestRunner*)>;

    // "initWithQueue:": an empty queue of tests, idle.
    static Ref<PPTTestRunner> makeWithQueue(OBDispatchQueue* queue);

    void start();
    void stop();

    // --- The queue's state machine's steps (on the queue) ---------------------------------------------------
    void startTest() override;
    void removeTestFromQueue() override;
    void prepareTestToStart() override;
    void terminateTest() override;
    // Every failure ends the run.
    bool isFatalError() override { return true; }
    bool isQueueEmpty() override { return _testQueue.empty(); }
    bool shouldSleepBeforeTest() override { return timeBeforeTest() > 0; }
    OBDispatchQueue* queue() const override { return _queue.get(); }
    int32_t timeBeforeTest() const override;
    OBObject* testDelegate() const override { return _testDelegate.get(); }

    // A block that runs `block` on the queue with this runner while it lives and is still on the test it was
    // made for; otherwise it does nothing.
    Block createSafeBlock(RunnerBlock block);

    // --- The tests ---------------------------------------------------------------------------------------
    const std::vector<Ref<OBObject>>& testQueue() const noexcept { return _testQueue; }
    OBArray testQueueArray() const;
    // Only objects that answer to PPTTestDelegate are taken.
    bool appendTest(OBObject* test);
    void removeAllTests() { _testQueue.clear(); }

    int32_t testSequence() const noexcept { return _testSequence; }
    const std::string& errorMessage() const noexcept { return _errorMessage; }
    void setErrorMessage(std::string message) { _errorMessage = std::move(message); }
    PPTTestSM* testMachine() const noexcept { return _testMachine.get(); }
    PPTTestRunnerSM* machine() const noexcept { return _machine.get(); }

    // --- Hooks (copied when set) -------------------------------------------------------------------------
    const Block& onFatalError() const override { return _onFatalError; }
    void setOnFatalError(Block block) { _onFatalError = std::move(block); }
    const Block& onIdle() const override { return _onIdle; }
    void setOnIdle(Block block) { _onIdle = std::move(block); }
    const Block& onStopped() const override { return _onStopped; }
    void setOnStopped(Block block) { _onStopped = std::move(block); }
    const Block& onStart() const override { return _onStart; }
    void setOnStart(Block block) { _onStart = std::move(block); }
    const Block& onSuccess() const override { return _onSuccess; }
    void setOnSuccess(Block block) { _onSuccess = std::move(block); }
    const Block& onTestFinished() const override { return _onTestFinished; }
    void setOnTestFinished(Block block) { _onTestFinished = std::move(block); }
    const Block& onTestError() const override { return _onTestError; }
    void setOnTestError(Block block) { _onTestError = std::move(block); }

    static void obRegister(OBRegistry&);

private:
    PPTTestRunner() = default;
    // The test machine's failure hooks: the failing test's class and the reason, then the queue's error event.
    RunnerBlock failure(const char* reason);

    int32_t _testSequence = 0;
    Block _onFatalError, _onIdle, _onStopped, _onStart, _onSuccess, _onTestFinished, _onTestError;
    std::string _errorMessage;
    std::vector<Ref<OBObject>> _testQueue;
    Ref<OBDispatchQueue> _queue;
    Ref<PPTTestSM> _testMachine;
    Ref<PPTTestRunnerSM> _machine;
    Ref<OBObject> _testDelegate;
};
