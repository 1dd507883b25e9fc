#pragma once
// A one-shot timer that coalesces requests: with automatic cancellation a new
// request replaces the pending one, so only the last of a burst runs, its delay
// counted from its own request; without it a request made while one is pending
// is logged and dropped. Closures run on the timer's queue.
#include "platform/core/OBObject.h"

#include <functional>

class OBDispatchQueue;
class OBRegistry;

class RVAccessibilityTimer : public OBObject {
public:
    // Runs on the queue; with none, on a serial queue of its own.
    static Ref<RVAccessibilityTimer> makeWithTargetSerialQueue(OBDispatchQueue* queue);
    static Ref<RVAccessibilityTimer> make() { return makeWithTargetSerialQueue(nullptr); }
    ~RVAccessibilityTimer() override;

    void afterDelay(double seconds, std::function<void()> block);
    // The pending request, if any, never runs.
    void cancel();
    bool isPending() const noexcept { return _pending; }

    bool automaticallyCancelPendingBlockUponSchedulingNewBlock() const noexcept { return _autoCancel; }
    void setAutomaticallyCancelPendingBlockUponSchedulingNewBlock(bool on) noexcept { _autoCancel = on; }
    OBDispatchQueue* dispatchQueue() const noexcept { return _dispatchQueue.get(); }

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    RVAccessibilityTimer() = default;
    void reallyCancel();

    bool _autoCancel = false;
    bool _cancelled = false;
    bool _pending = false;
    uint64_t _generation = 0;  // the request a firing belongs to
    Ref<OBDispatchQueue> _dispatchQueue;
};
