#pragma once
// The one source of time for every delay, timer, time-out and animation. Time
// is seconds since the reference date. Programs run on the real clock; tests
// switch to manual time, which moves only when told and then fires what falls
// due in order.

#include "platform/core/OBDate.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

using OBTimeInterval = double;

class OBClock {
public:
    using Token = uint64_t;

    static OBClock& shared();

    double now() const;
    OBDate date() const { return OBDate::withTimeIntervalSinceReferenceDate(now()); }

    bool isManual() const;
    // Freezes time at the current moment (or at `start`); it then moves only by advance().
    void useManualTime();
    void useManualTime(double start);
    // Back to real time; entries scheduled meanwhile keep their deadlines.
    void useRealTime();

    // Manual time: moves on by `seconds`, firing each entry that falls due at its
    // own moment, in deadline order. Called on the main thread, it lets the main
    // run loop and the queues settle after each firing, so work that the firing
    // schedules inside the span fires in order too.
    void advance(double seconds);
    void advanceTo(double time);

    // Calls fn once the clock reaches `deadline`: on the real clock from the
    // clock's own thread, on the manual clock from the thread that advances it.
    // Callbacks only hand work on (post a block, wake a run loop or a waiter).
    Token schedule(double deadline, std::function<void()> fn);
    // The same for a waiter that keeps real time itself (it wakes at realDeadline() and cancels
    // the entry): the entry starts no thread of the clock's, so it fires under manual time, or
    // on the clock's thread once another entry started it.
    Token scheduleForWaiter(double deadline, std::function<void()> fn);
    // The steady-clock moment of `deadline` while time is real; false under manual time.
    bool realDeadline(double deadline, std::chrono::steady_clock::time_point& at) const;
    // False when the entry already fired or was cancelled.
    bool cancel(Token token);
    // The earliest scheduled deadline, or +infinity.
    double nextDeadline() const;
    // Manual time: fires the entries already due; answers how many fired.
    size_t fireDue();

    // Manual time: a run loop on the main thread that has nothing left to do
    // before its deadline may jump the clock to the next deadline (on by default).
    void setAdvancesWhenIdle(bool on);
    bool advancesWhenIdle() const;
    // The jump itself: moves manual time to min(next deadline, limit) and fires
    // what is due then, without settling anything. False when nothing is scheduled
    // before the limit and the limit is not finite.
    bool jumpToNextDeadline(double limit);

private:
    OBClock();
    struct State;
    State* _s;
    void advanceTo(double time, bool settle);
    Token add(double deadline, std::function<void()> fn, bool startsThread);
};

// Waits on `cv`, with `guard` held, until pred() holds or the clock reaches
// `deadline` (seconds; +infinity waits for ever). The deadline is measured on the
// dispatch clock, so under manual time only advancing it times the wait out.
// A pool thread that waits here does not hold up drain(). Answers pred().
bool obClockWait(std::unique_lock<std::mutex>& guard, std::condition_variable& cv, double deadline,
                 const std::function<bool()>& pred);

// Manual time for the life of a test (or a fixture).
class OBManualClockScope {
public:
    OBManualClockScope() { OBClock::shared().useManualTime(); }
    explicit OBManualClockScope(double start) { OBClock::shared().useManualTime(start); }
    ~OBManualClockScope() { OBClock::shared().useRealTime(); }
    OBManualClockScope(const OBManualClockScope&) = delete;
    OBManualClockScope& operator=(const OBManualClockScope&) = delete;
};
