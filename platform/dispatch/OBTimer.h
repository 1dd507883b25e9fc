#pragma once
// Run-loop timers, one-shot and repeating, on the dispatch clock. A scheduled
// timer holds its target (and its block) until it is invalidated.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBClock.h"

#include <functional>
#include <mutex>

class OBRegistry;
class OBRunLoop;

class OBTimer : public OBObject {
public:
    using Block = std::function<void(OBTimer*)>;

    static Ref<OBTimer> timerWithTimeInterval_repeats_block(double interval, bool repeats, Block block);
    static Ref<OBTimer> timerWithTimeInterval_target_selector_userInfo_repeats(double interval, OBObject* target,
                                                                               OBSel selector, OBValue userInfo,
                                                                               bool repeats);
    // The same, added to the current run loop in the default mode.
    static Ref<OBTimer> scheduledTimerWithTimeInterval_repeats_block(double interval, bool repeats, Block block);
    static Ref<OBTimer> scheduledTimerWithTimeInterval_target_selector_userInfo_repeats(double interval,
                                                                                        OBObject* target,
                                                                                        OBSel selector,
                                                                                        OBValue userInfo,
                                                                                        bool repeats);
    static Ref<OBTimer> makeWithFireDate(OBDate fireDate, double interval, bool repeats, Block block);

    // Fires now, without changing the schedule of a repeating timer; a one-shot
    // timer is invalidated after it.
    void fire();
    // Removes the timer from its run loop and lets go of its target and block.
    void invalidate();
    bool isValid() const;
    OBDate fireDate() const;
    void setFireDate(OBDate date);
    // 0 for a one-shot timer.
    double timeInterval() const;
    OBValue userInfo() const;
    double tolerance() const;
    void setTolerance(double tolerance);

    static void obRegister(OBRegistry&);

private:
    friend class OBRunLoop;
    OBTimer(double fireDate, double interval, bool repeats) : _fireDate(fireDate), _interval(interval), _repeats(repeats) {}
    static Ref<OBTimer> makeTarget(double interval, OBObject* target, OBSel selector, OBValue userInfo, bool repeats);
    void invoke();
    // Called by the run loop: fires when due and reschedules or invalidates.
    bool fireIfDue(double now);
    void attach(OBRunLoop* runLoop);
    void reschedule();

    mutable std::mutex _lock;
    double _fireDate;
    double _interval;
    bool _repeats;
    double _tolerance = 0;
    Block _block;
    Ref<OBObject> _target;
    OBSel _selector;
    OBValue _userInfo;
    bool _valid = true;
    bool _firing = false;
    Weak<OBRunLoop> _runLoop;
    OBClock::Token _token = 0;
};
