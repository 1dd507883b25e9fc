/*
 * Runs the notify block once for a burst of signals by means of three states: Idle goes to Pending
 * on a signal, Pending to Running when the delayed block fires, and Running back to Pending or
 * Idle when the run's completion is called. One mutex guards the state, the delay and the waiting
 * completions. Neither the notify block nor a signal's completion is called with it held, so both
 * may signal again.
 */
#include "platform/frameworks/vxcommoncore/VXCoalescingCallBlock.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <atomic>
#include <memory>

OB_REGISTERS(VXCoalescingCallBlock);

VXCoalescingCallBlock::VXCoalescingCallBlock(NotifyBlock notifyBlock)
    : _notifyBlock(std::move(notifyBlock)), _queue(obDispatchQueueCreate("com.orivane.VXCoalescingCallBlock")) {}

VXCoalescingCallBlock::~VXCoalescingCallBlock() = default;

Ref<VXCoalescingCallBlock> VXCoalescingCallBlock::makeWithNotifyBlock(NotifyBlock notifyBlock) {
    return adopt(new VXCoalescingCallBlock(std::move(notifyBlock)));
}

double VXCoalescingCallBlock::coalescingDelay() const {
    std::lock_guard guard(_lock);
    return _delay;
}

void VXCoalescingCallBlock::setCoalescingDelay(double seconds) {
    std::lock_guard guard(_lock);
    _delay = seconds;
}

void VXCoalescingCallBlock::signalWithCompletion(Completion completion) {
    std::lock_guard guard(_lock);
    if (completion) _waiting.push_back(std::move(completion));
    switch (_state) {
    case State::Idle: schedulePendingRun(); break;
    case State::Pending: break;
    // The waiting list alone cannot show this signal when it came without a completion, so the
    // flag records it.
    case State::Running: _signalledDuringRun = true; break;
    }
}

void VXCoalescingCallBlock::schedulePendingRun() {
    _state = State::Pending;
    // Weak, so that a scheduled run does not keep its owner alive.
    Weak<VXCoalescingCallBlock> weakSelf(this);
    obDispatchAfterSeconds(_delay, _queue.get(), [weakSelf] {
        if (auto self = weakSelf.lock()) self->beginRun();
    });
}

void VXCoalescingCallBlock::beginRun() {
    auto completions = std::make_shared<std::vector<Completion>>();
    {
        std::lock_guard guard(_lock);
        _state = State::Running;
        _signalledDuringRun = false;
        // Taken in the same locked step as the change to Running, so a signal's completion belongs
        // either to this run or to the next, never to both.
        completions->swap(_waiting);
    }
    // The run's completion may be called from any thread, and only its first call
    // counts. The signals' completions are called even when the owner has gone.
    Weak<VXCoalescingCallBlock> weakSelf(this);
    auto called = std::make_shared<std::atomic<bool>>(false);
    Completion end = [weakSelf, completions, called] {
        if (called->exchange(true)) return;
        // The state is settled before the completions are called, so one that signals again finds
        // Idle or Pending and gets a later run.
        if (auto self = weakSelf.lock()) self->runDidFinish();
        for (auto& completion : *completions) completion();
    };
    // The notify block has to call its completion at some time: until then the state stays Running
    // and new signals only wait.
    if (_notifyBlock)
        _notifyBlock(std::move(end));
    else
        end();  // nothing to run: the run is over at once
}

void VXCoalescingCallBlock::runDidFinish() {
    std::lock_guard guard(_lock);
    if (_signalledDuringRun || !_waiting.empty()) {
        schedulePendingRun();
    } else {
        _state = State::Idle;
    }
}

void VXCoalescingCallBlock::obRegister(OBRegistry& r) {
    r.def<VXCoalescingCallBlock, OBObject>("VXCoalescingCallBlock")
        .exposed("signalWithCompletion:", &VXCoalescingCallBlock::signalWithCompletion)
        .property("coalescingDelay", &VXCoalescingCallBlock::coalescingDelay, &VXCoalescingCallBlock::setCoalescingDelay);
}
