/*
 * Takes one test from Idle, through WaitingForHandler if it has no handler yet, to Running and
 * back. The public events only queue a handler, which checks the state when it runs and drops an
 * event out of turn. Both waits go through sleep_completion, so leaving the state a wait began in
 * is enough to cancel it.
 */
#include "app/devtools/PPTTestSM.h"

#include "app/devtools/PPTTestDelegate.h"
#include "app/devtools/PPTTestSMDelegate.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(PPTTestSM);

namespace {

// A copy: the hook may be set again while it runs.
void callHook(PPTTestSM::Block hook) {
    if (hook) hook();
}

}  // namespace

Ref<PPTTestSM> PPTTestSM::makeWithDelegate(OBObject* delegate) {
    Ref<PPTTestSM> machine = adopt(new PPTTestSM());
    machine->_delegate = Weak<OBObject>(delegate);
    // A raw pointer into the object that _delegate holds weakly, so lock _delegate before relying
    // on it. It is null when the delegate is not a PPTTestSMDelegate.
    machine->_steps = dynamic_cast<PPTTestSMDelegate*>(delegate);
    return machine;
}

void PPTTestSM::onQueue(void (PPTTestSM::*handler)()) {
    Ref<OBObject> delegate = _delegate.lock();
    if (!delegate || !_steps) return;
    Ref<PPTTestSM> self(this);
    Weak<OBObject> weak(delegate.get());
    // The block keeps the machine alive but not the delegate; if the delegate has gone by the time
    // the block runs, the event is dropped.
    obDispatchAsync(_steps->queue(), [self, weak, handler] {
        if (Ref<OBObject> held = weak.lock()) ((*self).*handler)();
    });
}

PPTTestDelegate* PPTTestSM::test() const {
    return _steps ? dynamic_cast<PPTTestDelegate*>(_steps->testDelegate()) : nullptr;
}

void PPTTestSM::start() { onQueue(&PPTTestSM::handleStart); }
void PPTTestSM::handlerReceived() { onQueue(&PPTTestSM::handleHandlerReceived); }
void PPTTestSM::testFinished() { onQueue(&PPTTestSM::handleTestFinished); }

void PPTTestSM::handleStart() {
    PPTTestDelegate* current = test();
    if (_state != Idle || !current) return;
    if (current->hasHandler()) return startTest();
    // Set before the sleep, which records the current state and runs its completion only if that
    // state still holds.
    _state = WaitingForHandler;
    Ref<PPTTestSM> self(this);
    sleep_completion(current->handlerTimeout(), [self] {
        callHook(self->_onHandlerTimeout);
        self->_state = Idle;
    });
}

void PPTTestSM::handleHandlerReceived() {
    if (_state == WaitingForHandler) startTest();
}

void PPTTestSM::startTest() {
    PPTTestDelegate* current = test();
    if (!current) return;
    // The test may set its own time-out as it starts.
    current->startTest();
    // A finish reported to the machine from within the test's own start is only queued, so it is
    // handled after Running is set.
    _state = Running;
    Ref<PPTTestSM> self(this);
    sleep_completion(current->testTimeout(), [self] { self->handleTimeout(); });
}

void PPTTestSM::handleTestFinished() {
    PPTTestDelegate* current = test();
    if (_state != Running || !current) return;
    current->terminate();
    // Leaving Running also disarms the pending time-out, and a second finish finds Idle and
    // returns.
    _state = Idle;
    callHook(current->didTestFail() ? _onTestError : _onTestFinished);
}

void PPTTestSM::handleTimeout() {
    PPTTestDelegate* current = test();
    if (_state != Running || !current) return;
    current->stopTestWithTimeout();
    current->terminate();
    _state = Idle;
    callHook(_onTestTimeout);
}

void PPTTestSM::sleep_completion(int32_t seconds, Block completion) {
    Ref<OBObject> delegate = _delegate.lock();
    if (!delegate || !_steps) return;
    // On a fresh machine, sleeps of 3 s and then 5 s in one state get 1 and 2; at 3 s the check
    // finds 1 against 2 and drops the first.
    const int32_t seq = ++_sleepSeq, state = _state;
    Ref<PPTTestSM> self(this);
    Weak<OBObject> weak(delegate.get());
    auto check = [self, weak, seq, state, completion = std::move(completion)] {
        Ref<OBObject> held = weak.lock();
        if (held && self->_state == state && self->_sleepSeq == seq && completion) completion();
    };
    // Even a wait of 0 or less is queued, so a later sleep in the same turn can still cancel it.
    if (seconds <= 0) return obDispatchAsync(_steps->queue(), std::move(check));
    obDispatchAfterSeconds(seconds, _steps->queue(), std::move(check));
}

void PPTTestSM::obRegister(OBRegistry& r) {
    using C = PPTTestSM;
    r.def<C, OBObject>("PPTTestSM")
        .classMethod("initWithDelegate:", +[](OBObject* delegate) { return makeWithDelegate(delegate); })
        .exposed("start", &C::start)
        .exposed("handlerReceived", &C::handlerReceived)
        .exposed("testFinished", &C::testFinished)
        .exposed("startTest", &C::startTest)
        .exposed("sleep:completion:", &C::sleep_completion)
        .property("state", &C::state)
        .property("delegate", &C::delegate)
        .property("sleepSeq", &C::sleepSeq)
        .property("onTestFinished", &C::onTestFinished, &C::setOnTestFinished)
        .property("onTestError", &C::onTestError, &C::setOnTestError)
        .property("onTestTimeout", &C::onTestTimeout, &C::setOnTestTimeout)
        .property("onHandlerTimeout", &C::onHandlerTimeout, &C::setOnHandlerTimeout);
}
