#pragma once
// The state machine of the test queue: start the head test (after its pause), move on when it finishes, end
// the run at the first failure, stop on request. Its events run on the delegate's serial queue.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>

class OBRegistry;
class PPTTestRunnerSMDelegate;

class PPTTestRunnerSM : public OBObject {
public:
    using Block = std::function<void()>;
    enum State : int32_t { Idle = 0, Sleeping = 1, Running = 2, Stopping = 3 };

    // "initWithDelegate:": the delegate is the runner, which owns this machine; held weakly.
    static Ref<PPTTestRunnerSM> makeWithDelegate(OBObject* delegate);

    // Events: each is handled on the delegate's queue; out of turn, they change nothing.
    void start();
    void stop();
    void testFinished();
    void testError();

    // On the delegate's queue.
    void runTest();
    void fromStoppingToIdle();
    // Ends the run when the failure is fatal; answers whether it did.
    bool checkFatalError();
    // `onEnd` runs after `seconds` unless the state or a later sleep moved on. Not above 0: never.
    void sleep_onEnd(int32_t seconds, Block onEnd);

    int32_t state() const noexcept { return _state; }
    int32_t sleepSeq() const noexcept { return _sleepSeq; }
    Ref<OBObject> delegate() const { return _delegate.lock(); }

    static void obRegister(OBRegistry&);

private:
    PPTTestRunnerSM() = default;
    void onQueue(void (PPTTestRunnerSM::*handler)());
    void handleStart();
    void handleStop();
    void handleTestFinished();
    void handleTestError();

    int32_t _state = Idle;
    // Weak: the runner owns its machines.
    Weak<OBObject> _delegate;
    PPTTestRunnerSMDelegate* _steps = nullptr;
    int32_t _sleepSeq = 0;
};
