/*
 * Turns four events into steps of the runner and hook calls. Each event is posted to the runner's
 * queue and handled there, so _state and _sleepSeq are changed without locks. A start runs the
 * head test at once or after its pause; a finished test is terminated, removed and followed by the
 * next until the queue is empty. A stop during a test waits for that test, while a fatal failure
 * ends the run with the failed test still queued.
 */
#include "app/devtools/PPTTestRunnerSM.h"

#include "app/devtools/PPTTestRunnerSMDelegate.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(PPTTestRunnerSM);

namespace {

// A copy: the hook may be set again once it has run.
void callHook(PPTTestRunnerSM::Block hook) {
    if (hook) hook();
}

}  // namespace

Ref<PPTTestRunnerSM> PPTTestRunnerSM::makeWithDelegate(OBObject* delegate) {
    Ref<PPTTestRunnerSM> machine = adopt(new PPTTestRunnerSM());
    machine->_delegate = Weak<OBObject>(delegate);
    // Points into the object _delegate refers to, so it may be used only while a lock of _delegate
    // is held.
    machine->_steps = dynamic_cast<PPTTestRunnerSMDelegate*>(delegate);
    return machine;
}

void PPTTestRunnerSM::onQueue(void (PPTTestRunnerSM::*handler)()) {
    Ref<OBObject> delegate = _delegate.lock();
    if (!delegate || !_steps) return;
    Ref<PPTTestRunnerSM> self(this);
    Weak<OBObject> weak(delegate.get());
    // Posted even when the caller is already on the queue, so an event raised inside a hook or
    // step is handled after the current handler has set its final state. The lock keeps the runner
    // alive during the handler.
    obDispatchAsync(_steps->queue(), [self, weak, handler] {
        if (Ref<OBObject> held = weak.lock()) ((*self).*handler)();
    });
}

void PPTTestRunnerSM::start() { onQueue(&PPTTestRunnerSM::handleStart); }
void PPTTestRunnerSM::stop() { onQueue(&PPTTestRunnerSM::handleStop); }
void PPTTestRunnerSM::testFinished() { onQueue(&PPTTestRunnerSM::handleTestFinished); }
void PPTTestRunnerSM::testError() { onQueue(&PPTTestRunnerSM::handleTestError); }

void PPTTestRunnerSM::handleStart() {
    if (_state == Stopping) {
        _state = Running;  // the stop is withdrawn
    } else if (_state == Idle) {
        callHook(_steps->onStart());
        runTest();
    }
}

void PPTTestRunnerSM::handleStop() {
    if (_state == Running) {
        _state = Stopping;
    } else if (_state == Sleeping) {
        _steps->terminateTest();  // the test stays at the head of the queue
        callHook(_steps->onIdle());
        _state = Idle;
    }
}

void PPTTestRunnerSM::handleTestFinished() {
    if (_state != Running && _state != Stopping) return;
    _steps->terminateTest();
    callHook(_steps->onTestFinished());
    if (_state == Stopping) return fromStoppingToIdle();
    _steps->removeTestFromQueue();
    runTest();
}

void PPTTestRunnerSM::handleTestError() {
    if (_state != Running && _state != Stopping) return;
    const bool stopping = _state == Stopping;
    _steps->terminateTest();
    callHook(_steps->onTestError());
    // Checked before stopping, so a fatal failure calls onFatalError rather than onStopped and
    // skips removeTestFromQueue.
    if (checkFatalError()) return;
    if (stopping) return fromStoppingToIdle();
    _steps->removeTestFromQueue();
    runTest();
}

void PPTTestRunnerSM::runTest() {
    Ref<OBObject> held = _delegate.lock();
    if (!held || !_steps) return;
    if (_steps->isQueueEmpty()) {
        callHook(_steps->onSuccess());
        callHook(_steps->onIdle());
        _state = Idle;
        return;
    }
    // Must come first: the runner reads the pause from the test that this step makes current.
    _steps->prepareTestToStart();
    if (!_steps->shouldSleepBeforeTest()) {
        _state = Running;
        return _steps->startTest();
    }
    // Set before sleep_onEnd, which records the state and lets onEnd run only if it is unchanged.
    _state = Sleeping;
    Ref<PPTTestRunnerSM> self(this);
    sleep_onEnd(_steps->timeBeforeTest(), [self] {
        self->_state = Running;
        self->_steps->startTest();
    });
}

void PPTTestRunnerSM::fromStoppingToIdle() {
    Ref<OBObject> held = _delegate.lock();
    if (!held || !_steps) return;
    // The awaited test has ended, so the next start begins with the one after it.
    _steps->removeTestFromQueue();
    callHook(_steps->onStopped());
    callHook(_steps->onIdle());
    _state = Idle;
}

bool PPTTestRunnerSM::checkFatalError() {
    Ref<OBObject> held = _delegate.lock();
    if (!held || !_steps || !_steps->isFatalError()) return false;
    callHook(_steps->onFatalError());
    callHook(_steps->onIdle());
    _state = Idle;
    return true;
}

void PPTTestRunnerSM::sleep_onEnd(int32_t seconds, Block onEnd) {
    Ref<OBObject> delegate = _delegate.lock();
    if (!delegate || !_steps) return;
    // Counted even when seconds isn't above 0, so such a call also cancels a pending sleep. State
    // alone wouldn't do: after a stop and a new start it is Sleeping again, but the old timer
    // holds 1 while _sleepSeq is 2.
    const int32_t seq = ++_sleepSeq, state = _state;
    if (seconds <= 0) return;
    Ref<PPTTestRunnerSM> self(this);
    Weak<OBObject> weak(delegate.get());
    obDispatchAfterSeconds(seconds, _steps->queue(), [self, weak, seq, state, onEnd = std::move(onEnd)] {
        Ref<OBObject> held = weak.lock();
        if (held && self->_state == state && self->_sleepSeq == seq && onEnd) onEnd();
    });
}

void PPTTestRunnerSM::obRegister(OBRegistry& r) {
    using C = PPTTestRunnerSM;
    r.def<C, OBObject>("PPTTestRunnerSM")
        .classMethod("initWithDelegate:", +[](OBObject* delegate) { return makeWithDelegate(delegate); })
        .exposed("start", &C::start)
        .exposed("stop", &C::stop)
        .exposed("testFinished", &C::testFinished)
        .exposed("testError", &C::testError)
        .exposed("runTest", &C::runTest)
        .exposed("fromStoppingToIdle", &C::fromStoppingToIdle)
        .exposed("checkFatalError", &C::checkFatalError)
        .exposed("sleep:onEnd:", &C::sleep_onEnd)
        .property("state", &C::state)
        .property("delegate", &C::delegate)
        .property("sleepSeq", &C::sleepSeq);
}
