#pragma once
// The state machine of one performance test: wait for the test's handler (bounded), start the test, and end it
// by its result or its time-out. Made fresh for each test; its events run on the delegate's serial queue.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>

class OBRegistry;
class PPTTestDelegate;
class PPTTestSMDelegate;

class PPTTestSM : public OBObject {
public:
    using Block = std::function<void()>;
    enum State : int32_t { Idle = 0, WaitingForHandler = 1, Running = 2 };

    // "initWithDelegate:": the delegate is the runner, which owns this machine; held weakly.
    static Ref<PPTTestSM> makeWithDelegate(OBObject* delegate);

    // Events: each is handled on the delegate's queue; out of turn, they change nothing.
    void start();
    void handlerReceived();
    void testFinished();

    // On the delegate's queue: the test's own start, then its time-out.
    void startTest();
    // On the delegate's queue: `completion` runs after `seconds` unless the state or a later sleep moved on.
    // Not above 0: at once (queued).
    void sleep_completion(int32_t seconds, Block completion);

    int32_t state() const noexcept { return _state; }
    int32_t sleepSeq() const noexcept { return _sleepSeq; }
    Ref<OBObject> delegate() const { return _delegate.lock(); }

    const Block& onTestFinished() const noexcept { return _onTestFinished; }
    void setOnTestFinished(Block block) { _onTestFinished = std::move(block); }
    const Block& onTestError() const noexcept { return _onTestError; }
    void setOnTestError(Block block) { _onTestError = std::move(block); }
    const Block& onTestTimeout() const noexcept { return _onTestTimeout; }
    void setOnTestTimeout(Block block) { _onTestTimeout = std::move(block); }
    const Block& onHandlerTimeout() const noexcept { return _onHandlerTimeout; }
    void setOnHandlerTimeout(Block block) { _onHandlerTimeout = std::move(block); }

    static void obRegister(OBRegistry&);

private:
    PPTTestSM() = default;
    // Runs the handler on the delegate's queue while the delegate lives.
    void onQueue(void (PPTTestSM::*handler)());
    PPTTestDelegate* test() const;
    void handleStart();
    void handleHandlerReceived();
    void handleTestFinished();
    void handleTimeout();

    int32_t _state = Idle;
    // Weak: the runner owns its machines.
    Weak<OBObject> _delegate;
    PPTTestSMDelegate* _steps = nullptr;
    int32_t _sleepSeq = 0;
    Block _onTestFinished, _onTestError, _onTestTimeout, _onHandlerTimeout;
};
