#include "platform/dispatch/OBClock.h"

#include "platform/dispatch/OBDispatchPool.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace {

// Deadlines that went through nanosecond dispatch times can land a rounding step
// past the moment they were meant for; manual time takes them as due.
constexpr double kEpsilon = 1e-6;

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double wallSecondsSinceReferenceDate() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count() - OBTimeIntervalSince1970;
}

}  // namespace

struct OBClock::State {
    mutable std::mutex lock;
    std::condition_variable wake;
    // Real time is the wall clock at start-up carried on by the steady clock, so
    // it never jumps back while timers wait.
    const double offset = wallSecondsSinceReferenceDate() - steadySeconds();
    bool manual = false;
    double manualNow = 0;
    std::atomic<bool> advancesWhenIdle{true};
    Token nextToken = 1;
    std::map<std::pair<double, Token>, std::function<void()>> entries;
    std::unordered_map<Token, double> deadlines;
    bool threadStarted = false;

    double nowLocked() const { return manual ? manualNow : steadySeconds() + offset; }

    void startThreadLocked() {
        if (std::exchange(threadStarted, true)) return;
        std::thread([this] { run(); }).detach();
    }

    // Takes the first entry due at or before `limit`, if any.
    bool takeDue(double limit, std::function<void()>& fn, double& deadline) {
        if (entries.empty() || entries.begin()->first.first > limit) return false;
        auto it = entries.begin();
        deadline = it->first.first;
        fn = std::move(it->second);
        deadlines.erase(it->first.second);
        entries.erase(it);
        return true;
    }

    // Fires real-time entries as they fall due; idle while time is manual.
    void run() {
        std::unique_lock guard(lock);
        for (;;) {
            if (manual || entries.empty()) {
                wake.wait(guard);
                continue;
            }
            double wait = entries.begin()->first.first - nowLocked();
            if (wait > 0) {
                wake.wait_for(guard, std::chrono::duration<double>(std::min(wait, 3600.0)));
                continue;
            }
            std::function<void()> fn;
            double deadline;
            if (!takeDue(nowLocked(), fn, deadline)) continue;
            guard.unlock();
            fn();
            fn = nullptr;
            guard.lock();
        }
    }
};

OBClock& OBClock::shared() {
    static OBClock* clock = new OBClock();
    return *clock;
}

OBClock::OBClock() : _s(new State) {}

double OBClock::now() const {
    std::lock_guard guard(_s->lock);
    return _s->nowLocked();
}

bool OBClock::isManual() const {
    std::lock_guard guard(_s->lock);
    return _s->manual;
}

void OBClock::useManualTime() { useManualTime(std::numeric_limits<double>::quiet_NaN()); }

void OBClock::useManualTime(double start) {
    std::lock_guard guard(_s->lock);
    double current = _s->nowLocked();
    _s->manual = true;
    _s->manualNow = start == start ? start : current;
    _s->advancesWhenIdle = true;
    _s->wake.notify_all();
}

void OBClock::useRealTime() {
    std::lock_guard guard(_s->lock);
    _s->manual = false;
    // Waiters that went to sleep under manual time wait for their entries to fire.
    if (!_s->entries.empty()) _s->startThreadLocked();
    _s->wake.notify_all();
}

void OBClock::advance(double seconds) { advanceTo(now() + seconds, true); }
void OBClock::advanceTo(double time) { advanceTo(time, true); }

void OBClock::advanceTo(double time, bool settle) {
    settle = settle && OBThread::isMainThread();
    for (;;) {
        std::function<void()> fn;
        double deadline;
        {
            std::lock_guard guard(_s->lock);
            if (!_s->manual) return;
            if (!_s->takeDue(time + kEpsilon, fn, deadline)) {
                if (time > _s->manualNow) _s->manualNow = time;
                break;
            }
            if (deadline > _s->manualNow) _s->manualNow = deadline;
        }
        fn();
        if (settle) OBTestPump::settle();
    }
    if (settle) OBTestPump::settle();
}

OBClock::Token OBClock::schedule(double deadline, std::function<void()> fn) { return add(deadline, std::move(fn), true); }

OBClock::Token OBClock::scheduleForWaiter(double deadline, std::function<void()> fn) {
    return add(deadline, std::move(fn), false);
}

bool OBClock::realDeadline(double deadline, std::chrono::steady_clock::time_point& at) const {
    using namespace std::chrono;
    std::lock_guard guard(_s->lock);
    if (_s->manual) return false;
    // Far deadlines stay far without overflowing the clock's representation.
    double seconds = std::min(deadline - _s->offset, steadySeconds() + 1e9);
    at = steady_clock::time_point(duration_cast<steady_clock::duration>(duration<double>(seconds)));
    return true;
}

OBClock::Token OBClock::add(double deadline, std::function<void()> fn, bool startsThread) {
    std::lock_guard guard(_s->lock);
    Token token = _s->nextToken++;
    bool first = _s->entries.empty() || std::make_pair(deadline, token) < _s->entries.begin()->first;
    _s->entries.emplace(std::make_pair(deadline, token), std::move(fn));
    _s->deadlines.emplace(token, deadline);
    if (startsThread) _s->startThreadLocked();
    if (first) _s->wake.notify_all();
    if (_s->manual) OBTestPump::noteActivity();
    return token;
}

bool OBClock::cancel(Token token) {
    std::function<void()> dropped;  // destroyed outside the lock: it may hold objects
    std::lock_guard guard(_s->lock);
    auto it = _s->deadlines.find(token);
    if (it == _s->deadlines.end()) return false;
    auto entry = _s->entries.find({it->second, token});
    dropped = std::move(entry->second);
    _s->entries.erase(entry);
    _s->deadlines.erase(it);
    return true;
}

double OBClock::nextDeadline() const {
    std::lock_guard guard(_s->lock);
    return _s->entries.empty() ? std::numeric_limits<double>::infinity() : _s->entries.begin()->first.first;
}

size_t OBClock::fireDue() {
    size_t fired = 0;
    for (;;) {
        std::function<void()> fn;
        double deadline;
        {
            std::lock_guard guard(_s->lock);
            if (!_s->manual || !_s->takeDue(_s->manualNow + kEpsilon, fn, deadline)) return fired;
            if (deadline > _s->manualNow) _s->manualNow = deadline;
        }
        fn();
        ++fired;
    }
}

void OBClock::setAdvancesWhenIdle(bool on) { _s->advancesWhenIdle = on; }
bool OBClock::advancesWhenIdle() const { return _s->advancesWhenIdle; }

bool OBClock::jumpToNextDeadline(double limit) {
    double target;
    {
        std::lock_guard guard(_s->lock);
        if (!_s->manual) return false;
        double next = _s->entries.empty() ? std::numeric_limits<double>::infinity() : _s->entries.begin()->first.first;
        target = std::min(next, limit);
        if (!(target < std::numeric_limits<double>::infinity())) return false;
        if (target < _s->manualNow) target = _s->manualNow;
        _s->manualNow = target;
    }
    fireDue();
    return true;
}

bool obClockWait(std::unique_lock<std::mutex>& guard, std::condition_variable& cv, double deadline,
                 const std::function<bool()>& pred) {
    if (pred()) return true;
    if (deadline <= OBClock::shared().now()) return false;
    if (!(deadline < std::numeric_limits<double>::infinity())) {
        OBDispatchPool::Blocking blocking(guard.mutex(), [&] { return !pred(); });
        cv.wait(guard, pred);
        return true;
    }
    // Under manual time the clock wakes the waiter at the deadline; on the real clock the waiter
    // times itself out, so a wait starts no thread. The flag lives as long as the entry; the
    // mutex and condition are touched only under the mutex, while the waiter is still here.
    auto& clock = OBClock::shared();
    auto fired = std::make_shared<bool>(false);
    std::mutex* m = guard.mutex();
    auto token = clock.scheduleForWaiter(deadline, [fired, m, &cv] {
        std::lock_guard g(*m);
        *fired = true;
        cv.notify_all();
    });
    {
        OBDispatchPool::Blocking blocking(guard.mutex(), [&] { return !*fired && !pred(); });
        std::chrono::steady_clock::time_point at;
        while (!*fired && !pred()) {
            if (!clock.realDeadline(deadline, at)) cv.wait(guard);
            else if (cv.wait_until(guard, at) == std::cv_status::timeout && clock.now() >= deadline) break;
        }
    }
    bool result = pred();
    if (!*fired) {
        guard.unlock();
        bool cancelled = OBClock::shared().cancel(token);
        guard.lock();
        // Already taken by the clock: let it finish with our mutex before we go.
        if (!cancelled) cv.wait(guard, [&] { return *fired; });
    }
    return result || pred();
}
