/*
 * Runs a thread's timers, signalled sources and queued blocks, grouped by mode name. A run settles
 * its mode, then repeats a pass over what is ready, decides under the lock whether to end, and
 * otherwise sleeps until a wake sets a flag. The lock guards the mode lists, performs, mode stacks
 * and flags, and it is let go before performs, sources and timers run, so these may call back into
 * the loop or start a nested run. On the main thread under manual time, an idle run moves the
 * clock instead of sleeping.
 */
#include "platform/dispatch/OBRunLoop.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/dispatch/OBTimer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <map>
#include <mutex>

OB_REGISTERS(OBRunLoop);
OB_REGISTERS(OBRunLoopSource);

namespace {

struct Perform {
    std::vector<std::string> modes;  // empty: the common modes
    std::function<void()> block;
};

// The references are strong: an added item lives at least until it is taken off the lists.
struct ModeItems {
    std::vector<Ref<OBTimer>> timers;
    std::vector<Ref<OBRunLoopSource>> sources;
    bool empty() const { return timers.empty() && sources.empty(); }
};

// Adding a timer to a common mode by name and again through the common modes leaves one entry in
// that mode's list.
template <class T>
void addOnce(std::vector<Ref<T>>& list, T* item) {
    if (std::find(list.begin(), list.end(), Ref<T>(item)) == list.end()) list.emplace_back(item);
}

template <class T>
void removeFrom(std::vector<Ref<T>>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), Ref<T>(item)), list.end());
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// runInMode treats a longer time as endless; exactly 1e8 still gets a deadline.
constexpr double kNoDeadline = 1e8;  // seconds, about three years

}  // namespace

struct OBRunLoop::Impl {
    mutable std::mutex lock;
    std::condition_variable cv;
    // Remembers a wake that comes between a pass and the wait, which the condition variable alone
    // would lose.
    bool woken = false;
    // Stays set until a run consumes it, which is how a stop made while nothing runs reaches the
    // next run.
    bool stopRequested = false;
    // The transparent comparison lets find take a string_view without building a string.
    std::map<std::string, ModeItems, std::less<>> modes;
    std::vector<std::string> common{std::string(OBDefaultRunLoopMode)};
    // What was added to the common modes, kept apart so that a mode made common later can be given
    // the same items.
    ModeItems commonItems;
    std::deque<Perform> performs;
    std::vector<std::string> runStack;
    std::vector<std::string> modal;  // entered modes, innermost last

    // The mode a run asked for runs: the innermost entered mode in place of the default one.
    std::string effectiveMode(std::string_view mode) const {
        // With "TModalMode" entered, a run asked for the default mode gets "TModalMode", while a
        // run asked for "TTrackingMode" keeps its own.
        return mode == OBDefaultRunLoopMode && !modal.empty() ? modal.back() : std::string(mode);
    }

    bool isCommon(std::string_view mode) const {
        return std::find(common.begin(), common.end(), mode) != common.end();
    }
    // The common modes' placeholder may stand in a perform's list beside real names; it matches
    // whichever modes are common at the time of the pass, not when the block was queued.
    bool performMatches(const Perform& p, std::string_view mode) const {
        if (p.modes.empty()) return isCommon(mode);
        for (const auto& m : p.modes)
            if (m == mode || (m == OBRunLoopCommonModes && isCommon(mode))) return true;
        return false;
    }
    bool hasPerformFor(std::string_view mode) const {
        return std::any_of(performs.begin(), performs.end(), [&](const Perform& p) { return performMatches(p, mode); });
    }
    // Applies fn to the items of the mode, or of every common mode plus the common set.
    template <class F>
    void forModes(std::string_view mode, F fn) {
        // The caller holds the lock. Indexing creates an empty entry for an unknown mode, which
        // does no harm because modeIsEmpty looks at the contents and not at the key.
        if (mode == OBRunLoopCommonModes) {
            fn(commonItems);
            for (const auto& m : common) fn(modes[m]);
        } else {
            fn(modes[std::string(mode)]);
        }
    }
};

struct OBRunLoop::Access {
    // The two flags differ on purpose: a timer or a main queue block sets only ran, so it does not
    // end a run that returns after a handled source.
    struct Pass {
        bool ran = false;
        bool handledSource = false;
    };
    static Pass pass(OBRunLoop* rl, std::string_view mode);
    // Needs the lock held. An unsignalled source or a timer not yet due is enough to keep the mode
    // from being empty, and so is a waiting perform that matches it.
    static bool modeIsEmpty(const OBRunLoop* rl, std::string_view mode) {
        auto* d = rl->_impl;
        if (rl->isMain() && d->isCommon(mode)) return false;  // the main queue is always a source
        auto it = d->modes.find(mode);
        if (it != d->modes.end() && !it->second.empty()) return false;
        return !d->hasPerformFor(mode);
    }
};

// ---- sources

Ref<OBRunLoopSource> OBRunLoopSource::make(std::function<void()> perform) {
    return adopt(new OBRunLoopSource(std::move(perform)));
}

// The owner lock and the loop's lock are taken one after the other, never nested. Signals that
// arrive before the next pass merge into one flag, so the source performs once for them.
void OBRunLoopSource::signal() {
    Ref<OBRunLoop> rl;
    {
        std::lock_guard owner(_ownerLock);
        rl = _runLoop.lock();
        // Kept for the loop it is added to: a signal from another thread may come first.
        if (!rl) {
            if (_valid) _signalled = true;
            return;
        }
    }
    {
        std::lock_guard g(rl->_impl->lock);
        if (!_valid) return;
        _signalled = true;
    }
    // Called with the lock released, because wakeUp takes the same mutex, which is not recursive.
    rl->wakeUp();
}

void OBRunLoopSource::invalidate() {
    Ref<OBRunLoop> rl = _runLoop.lock();
    if (!rl) {
        _valid = false;
        return;
    }
    std::lock_guard g(rl->_impl->lock);
    _valid = false;
    // The mode lists may hold the last references; without this one, the object could be freed
    // while the loop below still uses it.
    Ref<OBRunLoopSource> self(this);
    removeFrom(rl->_impl->commonItems.sources, this);
    for (auto& [name, items] : rl->_impl->modes) removeFrom(items.sources, this);
}

bool OBRunLoopSource::isValid() const { return _valid; }

void OBRunLoopSource::obRegister(OBRegistry& r) {
    r.def<OBRunLoopSource, OBObject>("OBRunLoopSource")
        .exposed("signal", &OBRunLoopSource::signal)
        .exposed("invalidate", &OBRunLoopSource::invalidate)
        .factory({});
}

// ---- the run loop

OBRunLoop::OBRunLoop() : _impl(new Impl) {}
OBRunLoop::~OBRunLoop() { delete _impl; }

Ref<OBRunLoop> OBRunLoop::makeForThread() { return adopt(new OBRunLoop()); }

OBRunLoop* OBRunLoop::currentRunLoop() { return OBThread::currentThread()->runLoop(); }
OBRunLoop* OBRunLoop::mainRunLoop() { return OBThread::mainThread()->runLoop(); }
bool OBRunLoop::isMain() const { return this == mainRunLoop(); }

void OBRunLoop::wakeUp() {
    {
        std::lock_guard g(_impl->lock);
        // Set under the lock, so a run cannot check the flag, miss the change and then go to
        // sleep.
        _impl->woken = true;
        _impl->cv.notify_all();
    }
    if (isMain()) OBTestPump::noteActivity();
}

void OBRunLoop::stop() {
    std::lock_guard g(_impl->lock);
    _impl->stopRequested = true;
    _impl->woken = true;
    _impl->cv.notify_all();
}

std::string OBRunLoop::currentMode() const {
    std::lock_guard g(_impl->lock);
    return _impl->runStack.empty() ? std::string() : _impl->runStack.back();
}

void OBRunLoop::addTimer_forMode(OBTimer* timer, std::string_view mode) {
    if (!timer || !timer->isValid()) return;
    Ref<OBRunLoop> owner = timer->_runLoop.lock();
    if (owner && owner.get() != this) {
        OB_REPORT("-[OBRunLoop addTimer:forMode:]", "a timer belongs to one run loop");
        return;
    }
    {
        std::lock_guard g(_impl->lock);
        _impl->forModes(mode, [&](ModeItems& items) { addOnce(items.timers, timer); });
    }
    // A timer this loop already owns is only listed in further modes; attaching happens once, on
    // the first add and outside the lock.
    if (!owner) timer->attach(this);
    wakeUp();
}

void OBRunLoop::removeTimer(OBTimer* timer) {
    Ref<OBTimer> keep(timer);  // the lists may hold the last reference
    std::lock_guard g(_impl->lock);
    removeFrom(_impl->commonItems.timers, timer);
    for (auto& [name, items] : _impl->modes) removeFrom(items.timers, timer);
}

void OBRunLoop::addSource_forMode(OBRunLoopSource* source, std::string_view mode) {
    if (!source || !source->isValid()) return;
    {
        std::lock_guard owner(source->_ownerLock);
        // The owner is set before the flag is read below. A signal that came earlier left its flag
        // to be found there, and one that comes later finds the loop and wakes it, so neither is
        // lost.
        source->_runLoop = Weak<OBRunLoop>(this);
    }
    bool signalled;
    {
        std::lock_guard g(_impl->lock);
        _impl->forModes(mode, [&](ModeItems& items) { addOnce(items.sources, source); });
        signalled = source->_signalled;
    }
    // A source without a signal gives a sleeping run nothing to do, so the run is left asleep.
    if (signalled) wakeUp();
}

void OBRunLoop::removeSource_forMode(OBRunLoopSource* source, std::string_view mode) {
    if (!source) return;
    Ref<OBRunLoopSource> keep(source);
    std::lock_guard g(_impl->lock);
    _impl->forModes(mode, [&](ModeItems& items) { removeFrom(items.sources, source); });
}

void OBRunLoop::addCommonMode(std::string_view mode) {
    std::lock_guard g(_impl->lock);
    // A mode already in the set is not added twice, and the placeholder name cannot become a
    // member of the set it stands for.
    if (_impl->isCommon(mode) || mode == OBRunLoopCommonModes) return;
    _impl->common.emplace_back(mode);
    auto& items = _impl->modes[std::string(mode)];
    // Items added to the common modes earlier must run in the new mode too, so they are copied
    // into its list.
    for (auto& t : _impl->commonItems.timers) addOnce(items.timers, t.get());
    for (auto& s : _impl->commonItems.sources) addOnce(items.sources, s.get());
}

std::vector<std::string> OBRunLoop::commonModes() const {
    std::lock_guard g(_impl->lock);
    return _impl->common;
}

void OBRunLoop::performInModes(std::vector<std::string> modes, std::function<void()> block) {
    if (!block) return;
    {
        std::lock_guard g(_impl->lock);
        _impl->performs.push_back({std::move(modes), std::move(block)});
    }
    wakeUp();
}

// One pass: performs and signalled sources (which count as handled sources),
// due timers, and on the main run loop in a common mode the main queue.
OBRunLoop::Access::Pass OBRunLoop::Access::pass(OBRunLoop* rl, std::string_view mode) {
    auto* d = rl->_impl;
    std::vector<std::function<void()>> performs;
    std::vector<Ref<OBRunLoopSource>> sources;
    std::vector<Ref<OBTimer>> timers;
    bool serveMain;
    {
        std::lock_guard g(d->lock);
        for (auto it = d->performs.begin(); it != d->performs.end();) {
            if (d->performMatches(*it, mode)) {
                // Matching blocks leave the queue in order before any of them runs. One queued by
                // a running block waits for a later pass, and a nested run does not see those
                // already taken.
                performs.push_back(std::move(it->block));
                it = d->performs.erase(it);
            } else {
                ++it;
            }
        }
        auto found = d->modes.find(mode);
        if (found != d->modes.end()) {
            for (auto& s : found->second.sources)
                if (s->_signalled && s->_valid) {
                    // Cleared before the source performs, so a signal made during its own callback
                    // counts for a later pass.
                    s->_signalled = false;
                    sources.push_back(s);
                }
            // A copy, so a callback may add or remove timers while the pass goes through them, and
            // each one stays alive until the pass ends.
            timers = found->second.timers;
        }
        serveMain = rl->isMain() && d->isCommon(mode);
    }
    for (auto& p : performs) p();
    for (auto& s : sources)
        if (s->_perform) s->_perform();
    Pass result;
    result.handledSource = !performs.empty() || !sources.empty();
    result.ran = result.handledSource;
    if (!timers.empty()) {
        double now = OBClock::shared().now();
        // Earlier fire dates go first, all measured against one reading of the clock, so time
        // spent in a callback does not make further timers due in this pass.
        std::sort(timers.begin(), timers.end(),
                  [](const Ref<OBTimer>& a, const Ref<OBTimer>& b) { return a->fireDate() < b->fireDate(); });
        for (auto& t : timers) result.ran |= t->fireIfDue(now);
    }
    // The main queue comes last, after the performs, sources and timers of the same pass.
    if (serveMain) result.ran |= obDispatchGetMainQueue()->runMainBlocks() > 0;
    return result;
}

bool OBRunLoop::runReady(std::string_view asked) {
    std::string mode;
    {
        std::lock_guard g(_impl->lock);
        mode = _impl->effectiveMode(asked);
        // Pushed so that callbacks see this mode as the current one. A pending stop is neither
        // looked at nor cleared here; it stays for the next runInMode.
        _impl->runStack.push_back(mode);
    }
    const bool ran = Access::pass(this, mode).ran;
    std::lock_guard g(_impl->lock);
    _impl->runStack.pop_back();
    return ran;
}

void OBRunLoop::enterModalMode(std::string_view mode) {
    std::lock_guard g(_impl->lock);
    _impl->modal.emplace_back(mode);
}

void OBRunLoop::leaveModalMode(std::string_view mode) {
    std::lock_guard g(_impl->lock);
    auto it = std::find(_impl->modal.rbegin(), _impl->modal.rend(), mode);
    // Only the innermost matching entry goes. With A, B, A entered, leaving A gives A, B. The step
    // by one is needed because a reverse iterator's base lies one past the element it refers to.
    if (it != _impl->modal.rend()) _impl->modal.erase(std::next(it).base());
}

OBRunLoopRunResult OBRunLoop::runInMode(std::string_view asked, double seconds, bool returnAfterSourceHandled) {
    std::string mode;
    {
        std::lock_guard g(_impl->lock);
        // Settled once for the whole run: a mode entered or left by a callback changes later runs,
        // not this one.
        mode = _impl->effectiveMode(asked);
    }
    auto& clock = OBClock::shared();
    // A negative or NaN time counts as 0, which still gives one pass before the run times out.
    double deadline = clock.now() + (std::isnan(seconds) ? 0.0 : std::max(0.0, seconds));
    // A run "until the distant future" has no deadline to wake for, nor to jump to.
    if (seconds > kNoDeadline) deadline = kInfinity;
    {
        std::lock_guard g(_impl->lock);
        if (_impl->stopRequested) {
            _impl->stopRequested = false;
            return OBRunLoopRunStopped;
        }
        if (Access::modeIsEmpty(this, mode)) return OBRunLoopRunFinished;
        _impl->runStack.emplace_back(mode);
    }
    // Keeps the loop alive if a callback lets go of the last other reference.
    Ref<OBRunLoop> self(this);
    Weak<OBRunLoop> weakSelf(this);
    OBClock::Token wake = 0;
    // Wakes a sleeping run at its deadline. A run of 0 seconds never sleeps and an endless one has
    // no deadline, so neither needs it. The callback holds the loop weakly and does not prolong
    // its life.
    if (deadline < kInfinity && seconds > 0)
        wake = clock.schedule(deadline, [weakSelf] {
            if (Ref<OBRunLoop> rl = weakSelf.lock()) rl->wakeUp();
        });
    bool mayAdvance = isMain() && OBThread::isMainThread();
    OBRunLoopRunResult result = OBRunLoopRunTimedOut;
    // Taken only after each pass, which locks the mutex itself; every path back to the top must
    // therefore leave it unlocked.
    std::unique_lock g(_impl->lock, std::defer_lock);
    for (;;) {
        Access::Pass pass = Access::pass(this, mode);
        g.lock();
        // The order of these checks sets the result: when a source's callback calls stop, the run
        // reports stopped and not handled source.
        if (_impl->stopRequested) {
            _impl->stopRequested = false;
            result = OBRunLoopRunStopped;
            break;
        }
        if (pass.handledSource && returnAfterSourceHandled) {
            result = OBRunLoopRunHandledSource;
            break;
        }
        if (clock.now() >= deadline) {
            result = OBRunLoopRunTimedOut;
            break;
        }
        // Checked again after each pass, since a callback may have removed the last item.
        if (Access::modeIsEmpty(this, mode)) {
            result = OBRunLoopRunFinished;
            break;
        }
        // What just ran may have made more work ready, and a wake may have come during the pass,
        // so look once more before sleeping.
        if (pass.ran || _impl->woken) {
            _impl->woken = false;
            g.unlock();
            continue;
        }
        if (mayAdvance && clock.isManual() && clock.advancesWhenIdle()) {
            // Manual time on the main thread: when nothing anywhere can make
            // progress, time moves to the next thing that is due.
            g.unlock();
            // In a 90 second run with nothing due sooner, the clock moves to the deadline and the
            // next round times out.
            if (OBTestPump::systemIsIdle() && clock.jumpToNextDeadline(deadline)) continue;
            g.lock();
            // Work elsewhere may go quiet without waking us: look again shortly.
            if (!_impl->woken) _impl->cv.wait_for(g, std::chrono::milliseconds(10));
            _impl->woken = false;
            g.unlock();
            continue;
        }
        // The predicate returns at once for a wake that is already noted, and goes back to sleep
        // after a spurious one.
        _impl->cv.wait(g, [&] { return _impl->woken; });
        _impl->woken = false;
        g.unlock();
    }
    // Every break leaves with the lock held, which this pop relies on.
    _impl->runStack.pop_back();
    g.unlock();
    // Cancelled with the lock released, because the scheduled callback takes it through wakeUp. A
    // token of 0 means nothing was scheduled.
    if (wake) clock.cancel(wake);
    return result;
}

bool OBRunLoop::runMode_beforeDate(std::string_view mode, OBDate limitDate) {
    double seconds = limitDate.timeIntervalSinceDate(OBClock::shared().date());
    // A stop or a timeout also answers true; only a mode with nothing to run gives false.
    return runInMode(mode, seconds, true) != OBRunLoopRunFinished;
}

void OBRunLoop::runUntilDate(OBDate limitDate) {
    // Each turn returns after one handled source, so the remaining time is worked out afresh until
    // the date is reached.
    while (OBClock::shared().date() < limitDate && runMode_beforeDate(OBDefaultRunLoopMode, limitDate)) {
    }
}

void OBRunLoop::run() {
    // A stop ends one turn and the next begins. On the main loop the default mode is never empty,
    // so this does not return unless an empty entered mode takes its place.
    while (runMode_beforeDate(OBDefaultRunLoopMode, OBDate::distantFuture())) {
    }
}

namespace {
OBRunLoop* classCurrentRunLoop() { return OBRunLoop::currentRunLoop(); }
OBRunLoop* classMainRunLoop() { return OBRunLoop::mainRunLoop(); }
}  // namespace

void OBRunLoop::obRegister(OBRegistry& r) {
    r.def<OBRunLoop, OBObject>("OBRunLoop")
        .exposed("run", &OBRunLoop::run)
        .exposed("runUntilDate:", &OBRunLoop::runUntilDate)
        .exposed("stop", &OBRunLoop::stop)
        .exposed("currentMode", &OBRunLoop::currentMode)
        .classMethod("currentRunLoop", &classCurrentRunLoop)
        .classMethod("mainRunLoop", &classMainRunLoop)
        .factory({});
}
