/*
 * Keeps a timer's due time on the dispatch clock and runs its block, or sends its selector, when a
 * run loop finds it due. The factory methods only fill in state; attach hands the timer its run
 * loop, and reschedule then has the clock wake that loop at the fire date. The loop calls
 * fireIfDue, which invokes the callback and then either moves the date on and reschedules or
 * invalidates the timer. State that changes is guarded by _lock, and callbacks run with the lock
 * released, so they may call back into the timer.
 */
#include "platform/dispatch/OBTimer.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBRunLoop.h"

#include <cmath>

OB_REGISTERS(OBTimer);

namespace {

// A repeating timer never fires more often than this.
constexpr double kMinimumInterval = 0.0001;

}  // namespace

Ref<OBTimer> OBTimer::makeWithFireDate(OBDate fireDate, double interval, bool repeats, Block block) {
    // fireIfDue divides by the interval, so a repeating timer must not keep zero or a negative
    // one.
    if (repeats && interval <= 0) interval = kMinimumInterval;
    Ref<OBTimer> timer = adopt(new OBTimer(fireDate.timeIntervalSinceReferenceDate(), repeats ? interval : 0, repeats));
    timer->_block = std::move(block);
    return timer;
}

Ref<OBTimer> OBTimer::timerWithTimeInterval_repeats_block(double interval, bool repeats, Block block) {
    // The first firing is one interval from now; a negative interval counts as zero, so the timer
    // is due at once.
    return makeWithFireDate(OBClock::shared().date().dateByAddingTimeInterval(std::max(0.0, interval)), interval, repeats,
                            std::move(block));
}

Ref<OBTimer> OBTimer::makeTarget(double interval, OBObject* target, OBSel selector, OBValue userInfo, bool repeats) {
    // The null block is what makes invoke turn to the target and selector.
    Ref<OBTimer> timer = timerWithTimeInterval_repeats_block(interval, repeats, nullptr);
    timer->_target = target;
    timer->_selector = selector;
    timer->_userInfo = std::move(userInfo);
    return timer;
}

Ref<OBTimer> OBTimer::timerWithTimeInterval_target_selector_userInfo_repeats(double interval, OBObject* target,
                                                                              OBSel selector, OBValue userInfo,
                                                                              bool repeats) {
    return makeTarget(interval, target, selector, std::move(userInfo), repeats);
}

Ref<OBTimer> OBTimer::scheduledTimerWithTimeInterval_repeats_block(double interval, bool repeats, Block block) {
    Ref<OBTimer> timer = timerWithTimeInterval_repeats_block(interval, repeats, std::move(block));
    OBRunLoop::currentRunLoop()->addTimer_forMode(timer.get(), OBDefaultRunLoopMode);
    return timer;
}

Ref<OBTimer> OBTimer::scheduledTimerWithTimeInterval_target_selector_userInfo_repeats(double interval, OBObject* target,
                                                                                       OBSel selector,
                                                                                       OBValue userInfo, bool repeats) {
    Ref<OBTimer> timer = makeTarget(interval, target, selector, std::move(userInfo), repeats);
    OBRunLoop::currentRunLoop()->addTimer_forMode(timer.get(), OBDefaultRunLoopMode);
    return timer;
}

void OBTimer::invoke() {
    // Keeps the timer alive if the callback drops the last outside reference to it.
    Ref<OBTimer> self(this);
    Block block;
    Ref<OBObject> target;
    OBSel selector;
    {
        std::lock_guard g(_lock);
        if (!_valid) return;
        // Copies are taken so that a callback that invalidates the timer does not destroy the
        // block or target it is running in.
        block = _block;
        target = _target;
        selector = _selector;
    }
    // A block wins over a target; the selector gets the timer itself as its argument.
    if (block) block(this);
    else if (target && selector) obPerformSelector(target.get(), selector, OBValue(self));
}

void OBTimer::fire() {
    invoke();
    if (!_repeats) invalidate();
}

bool OBTimer::fireIfDue(double now) {
    {
        std::lock_guard g(_lock);
        // _firing stops a run loop that is run from inside the callback from firing the same timer
        // again.
        if (!_valid || _firing || _fireDate > now) return false;
        _firing = true;
    }
    Ref<OBTimer> self(this);
    invoke();
    bool again;
    {
        std::lock_guard g(_lock);
        _firing = false;
        // Validity is read again because the callback may have invalidated the timer.
        again = _repeats && _valid;
        if (again) {
            // Missed firings are not made up: the next one is the first slot after now.
            double next = _fireDate + _interval;
            // With a fire date of 10, an interval of 2 and now at 15, next starts at 12, ceil(1.5)
            // gives 2 slots, and the result is 16. The small term pushes a slot that falls exactly
            // on now to the one after: at 14 the result is also 16.
            if (next <= now) next += std::ceil((now - next) / _interval + 1e-9) * _interval;
            // Catches rounding that still leaves the date at or before now.
            if (next <= now) next = now + _interval;
            _fireDate = next;
        }
    }
    // Both calls take _lock themselves, so they must come after the block above has released it.
    if (again) reschedule();
    else invalidate();
    return true;
}

void OBTimer::attach(OBRunLoop* runLoop) {
    {
        std::lock_guard g(_lock);
        _runLoop = Weak<OBRunLoop>(runLoop);
    }
    reschedule();
}

// The clock wakes the run loop when the timer falls due; the run loop fires it.
void OBTimer::reschedule() {
    OBClock::Token old;
    double when;
    Weak<OBRunLoop> loop;
    {
        std::lock_guard g(_lock);
        if (!_valid) return;
        old = _token;
        when = _fireDate;
        loop = _runLoop;
    }
    if (old) OBClock::shared().cancel(old);
    // The closure holds just a weak run loop, so a pending clock entry keeps neither the loop nor
    // the timer alive.
    OBClock::Token token = OBClock::shared().schedule(when, [loop] {
        if (Ref<OBRunLoop> rl = loop.lock()) rl->wakeUp();
    });
    std::lock_guard g(_lock);
    // The timer may have been invalidated while the lock was released; invalidate could not see
    // this new token, so it is cancelled here.
    if (_valid) _token = token;
    else OBClock::shared().cancel(token);
}

// A second call returns early, so a callback and the firing code may both invalidate. The block
// and target are moved into locals and destroyed after the lock is released, since their
// destructors may reach this timer again. The user info is not cleared and stays readable.
void OBTimer::invalidate() {
    Ref<OBTimer> self(this);
    Ref<OBRunLoop> loop;
    OBClock::Token token;
    Block block;
    Ref<OBObject> target;
    {
        std::lock_guard g(_lock);
        if (!_valid) return;
        _valid = false;
        loop = _runLoop.lock();
        token = std::exchange(_token, 0);
        block = std::move(_block);
        target = std::move(_target);
    }
    if (token) OBClock::shared().cancel(token);
    if (loop) loop->removeTimer(this);
}

bool OBTimer::isValid() const {
    std::lock_guard g(_lock);
    return _valid;
}

OBDate OBTimer::fireDate() const {
    std::lock_guard g(_lock);
    return OBDate::withTimeIntervalSinceReferenceDate(_fireDate);
}

void OBTimer::setFireDate(OBDate date) {
    bool attached;
    {
        std::lock_guard g(_lock);
        _fireDate = date.timeIntervalSinceReferenceDate();
        // Without a run loop just the date is stored; attach schedules it later.
        attached = !_runLoop.expired();
    }
    if (attached) reschedule();
}

double OBTimer::timeInterval() const { return _interval; }

OBValue OBTimer::userInfo() const {
    std::lock_guard g(_lock);
    return _userInfo;
}

double OBTimer::tolerance() const {
    std::lock_guard g(_lock);
    return _tolerance;
}

void OBTimer::setTolerance(double tolerance) {
    std::lock_guard g(_lock);
    _tolerance = std::max(0.0, tolerance);
}

void OBTimer::obRegister(OBRegistry& r) {
    r.def<OBTimer, OBObject>("OBTimer")
        .exposed("fire", &OBTimer::fire)
        .exposed("invalidate", &OBTimer::invalidate)
        .exposed("isValid", &OBTimer::isValid)
        .property("fireDate", &OBTimer::fireDate, &OBTimer::setFireDate)
        .exposed("timeInterval", &OBTimer::timeInterval)
        .exposed("userInfo", &OBTimer::userInfo)
        .property("tolerance", &OBTimer::tolerance, &OBTimer::setTolerance)
        .factory({});
}
