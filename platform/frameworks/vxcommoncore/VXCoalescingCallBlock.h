#pragma once
// Merges requests for one piece of work into runs of it. A signal starts a run
// after the coalescing delay; signals that come while a run is pending share it,
// and signals that come while one is running share the next run, which starts a
// delay after the running one ends. Each signal's completion is called after a
// run that began after the signal. The notify block is handed a completion that
// it calls, on any thread, when its run is done.

#include "platform/core/OBObject.h"

#include <functional>
#include <mutex>
#include <vector>

class OBDispatchQueue;
class OBRegistry;

class VXCoalescingCallBlock : public OBObject {
public:
    using Completion = std::function<void()>;
    using NotifyBlock = std::function<void(Completion)>;

    // "initWithNotifyBlock:"
    static Ref<VXCoalescingCallBlock> makeWithNotifyBlock(NotifyBlock notifyBlock);
    ~VXCoalescingCallBlock() override;

    // Seconds on the dispatch clock between a first signal and its run (0 by default).
    double coalescingDelay() const;
    void setCoalescingDelay(double seconds);

    // "signalWithCompletion:"; the completion may be empty.
    void signalWithCompletion(Completion completion);
    void signal() { signalWithCompletion({}); }

    static void obRegister(OBRegistry&);

private:
    enum class State { Idle, Pending, Running };
    explicit VXCoalescingCallBlock(NotifyBlock notifyBlock);
    void schedulePendingRun();  // with _lock held
    void beginRun();
    void runDidFinish();

    NotifyBlock _notifyBlock;
    Ref<OBDispatchQueue> _queue;
    mutable std::mutex _lock;
    double _delay = 0;
    State _state = State::Idle;
    bool _signalledDuringRun = false;
    std::vector<Completion> _waiting;  // completions of the signals since the last run began
};
