/*
 * Sends selectors later or on other threads. A delayed perform is a one-shot timer on the current
 * run loop plus a record in a per-thread list; firing or cancelling takes the record out, so the
 * list holds what is still pending. A perform on another thread is a block put on that thread's
 * run loop, with a shared flag the caller can wait on. Cancelling works on the calling thread's
 * list and does not reach those blocks.
 */
#include "platform/dispatch/OBObject+OBPerforming.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBThread.h"
#include "platform/dispatch/OBTimer.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>

namespace {

// The record owns its timer, and the timer's block holds the record weakly; a strong hold there
// would form a cycle.
struct DelayedPerform {
    Ref<OBObject> target;
    OBSel selector;
    OBValue argument;
    Ref<OBTimer> timer;
};

// Delayed performs run on the thread that asked for them, so each thread keeps its own.
thread_local std::vector<std::shared_ptr<DelayedPerform>> tDelayed;

void forget(const DelayedPerform* perform) {
    tDelayed.erase(std::remove_if(tDelayed.begin(), tDelayed.end(),
                                  [&](const std::shared_ptr<DelayedPerform>& p) { return p.get() == perform; }),
                   tDelayed.end());
}

template <class Match>
void cancelMatching(Match match) {
    // Matches are kept here until the walk is over. Dropping the last hold on a target could run
    // its destructor, which may change the list under the iterator.
    std::vector<std::shared_ptr<DelayedPerform>> cancelled;
    for (auto it = tDelayed.begin(); it != tDelayed.end();) {
        if (match(**it)) {
            cancelled.push_back(*it);
            it = tDelayed.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : cancelled) p->timer->invalidate();
}

}  // namespace

void obPerformSelectorAfterDelay(OBObject* target, OBSel selector, OBValue argument, double delay,
                                 std::vector<std::string> modes) {
    if (!target || !selector) return;
    auto perform = std::make_shared<DelayedPerform>();
    perform->target = target;
    perform->selector = selector;
    perform->argument = std::move(argument);
    std::weak_ptr<DelayedPerform> weak = perform;
    perform->timer = OBTimer::timerWithTimeInterval_repeats_block(std::max(0.0, delay), false, [weak](OBTimer*) {
        std::shared_ptr<DelayedPerform> p = weak.lock();
        // The record is gone once cancelled, or once fired through another mode, so a late firing
        // does nothing.
        if (!p) return;
        // Forgotten before the send, so the selector can ask for the same perform again without
        // its new record being mixed up with this one. The local pointer keeps target and argument
        // alive meanwhile.
        forget(p.get());
        obPerformSelector(p->target.get(), p->selector, p->argument);
    });
    tDelayed.push_back(perform);
    OBRunLoop* runLoop = OBRunLoop::currentRunLoop();
    if (modes.empty()) modes.emplace_back(OBDefaultRunLoopMode);
    for (const auto& mode : modes) runLoop->addTimer_forMode(perform->timer.get(), mode);
}

void obCancelPreviousPerformRequests(OBObject* target, OBSel selector, const OBValue& argument) {
    cancelMatching([&](const DelayedPerform& p) {
        return p.target.get() == target && p.selector == selector && p.argument == argument;
    });
}

void obCancelPreviousPerformRequests(OBObject* target) {
    cancelMatching([&](const DelayedPerform& p) { return p.target.get() == target; });
}

size_t obPendingPerformRequestCount() { return tDelayed.size(); }

void obPerformSelectorOnThread(OBObject* target, OBSel selector, OBThread* thread, OBValue argument, bool wait,
                               std::vector<std::string> modes) {
    if (!target || !selector || !thread) return;
    Ref<OBObject> keep(target);
    // Waiting for a block queued on one's own run loop would stop the loop that has to run it, so
    // the send happens directly.
    if (wait && thread == OBThread::currentThread()) {
        obPerformSelector(target, selector, argument);
        return;
    }
    struct Done {
        std::mutex lock;
        std::condition_variable cv;
        bool done = false;
    };
    auto done = wait ? std::make_shared<Done>() : nullptr;
    thread->runLoop()->performInModes(std::move(modes), [keep, selector, argument, done] {
        // Signals from a destructor, so the waiting thread wakes even when the selector leaves by
        // an exception.
        struct Signal {
            Done* d;
            ~Signal() {
                if (!d) return;
                std::lock_guard g(d->lock);
                d->done = true;
                d->cv.notify_all();
            }
        } signal{done.get()};
        obPerformSelector(keep.get(), selector, argument);
    });
    if (!done) return;
    std::unique_lock g(done->lock);
    // The flag is tested under the lock, so a perform that ended before this wait began is not
    // missed.
    obClockWait(g, done->cv, std::numeric_limits<double>::infinity(), [&] { return done->done; });
}

void obPerformSelectorOnMainThread(OBObject* target, OBSel selector, OBValue argument, bool wait,
                                   std::vector<std::string> modes) {
    obPerformSelectorOnThread(target, selector, OBThread::mainThread(), std::move(argument), wait, std::move(modes));
}

void obPerformSelectorInBackground(OBObject* target, OBSel selector, OBValue argument) {
    OBThread::detachNewThreadSelector_toTarget_withObject(selector, target, std::move(argument));
}
