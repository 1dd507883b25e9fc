/*
 * Runs a closure on a dispatch queue after a delay, without ever taking a queued one back. A
 * replaced or cancelled request still fires, but finds that its number no longer equals
 * _generation and does nothing. afterDelay gives each accepted request a new number, and
 * reallyCancel moves the number on.
 */
#include "app/accessibility/engine/RVAccessibilityTimer.h"

#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(RVAccessibilityTimer);

void RVAccessibilityTimer::obRegister(OBRegistry& r) {
    r.def<RVAccessibilityTimer, OBObject>("RVAccessibilityTimer")
        .exposed("automaticallyCancelPendingBlockUponSchedulingNewBlock",
                 &RVAccessibilityTimer::automaticallyCancelPendingBlockUponSchedulingNewBlock)
        .exposed("setAutomaticallyCancelPendingBlockUponSchedulingNewBlock:",
                 &RVAccessibilityTimer::setAutomaticallyCancelPendingBlockUponSchedulingNewBlock)
        .exposed("cancel", &RVAccessibilityTimer::cancel)
        .ivar("_cancelled", &RVAccessibilityTimer::_cancelled)
        .ivar("_dispatchQueue", &RVAccessibilityTimer::_dispatchQueue);
}

Ref<RVAccessibilityTimer> RVAccessibilityTimer::makeWithTargetSerialQueue(OBDispatchQueue* queue) {
    Ref<RVAccessibilityTimer> timer = adopt(new RVAccessibilityTimer());
    if (queue) {
        timer->_dispatchQueue = queue;
    } else {
        // Without a main bundle the label starts with an empty identifier, and the queue is
        // created all the same.
        OBBundle* main = OBBundle::mainBundle();
        std::string label =
            obStringWithFormat("%@.%@.TimerQueue", main ? main->bundleIdentifier() : std::string(), "RVAccessibilityTimer");
        timer->_dispatchQueue = obDispatchQueueCreate(label);
    }
    return timer;
}

RVAccessibilityTimer::~RVAccessibilityTimer() { reallyCancel(); }

void RVAccessibilityTimer::afterDelay(double seconds, std::function<void()> block) {
    _cancelled = false;
    if (_pending) {
        if (!_autoCancel) {
            RVAccessibilityLogLine(obStringWithFormat("[warning]: %@: Ignoring block scheduled for execution %.2f "
                                                      "seconds from now.",
                                                      description(), seconds));
            return;
        }
        reallyCancel();
    }
    _pending = true;
    // With automatic cancellation, a first request gets 1; a second moves the count to 2 in
    // reallyCancel and takes 3 here. The first firing then compares 1 with 3 and stops.
    const uint64_t generation = ++_generation;
    // A weak reference lets the timer be destroyed while a firing is still queued; that firing
    // then finds no timer and returns.
    Weak<RVAccessibilityTimer> weak(this);
    obDispatchAfterSeconds(seconds, _dispatchQueue.get(), [weak, generation, block = std::move(block)] {
        Ref<RVAccessibilityTimer> timer = weak.lock();
        if (!timer || !timer->_pending || timer->_generation != generation || timer->_cancelled) return;
        // Cleared before the block runs, so the block can schedule the next request on this timer
        // without having it dropped as a second one.
        timer->_pending = false;
        if (block) block();
    });
}

void RVAccessibilityTimer::cancel() {
    _cancelled = true;
    reallyCancel();
}

void RVAccessibilityTimer::reallyCancel() {
    _pending = false;
    ++_generation;
}

std::string RVAccessibilityTimer::description() const {
    return obStringWithFormat("<RVAccessibilityTimer: %p>", static_cast<const void*>(this));
}
