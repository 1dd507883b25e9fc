/*
 * Runs pending work for tests by repeating one round: the main run loop's ready work, then the
 * clock's due timers. When a round runs nothing, the caller sleeps on a shared activity signal
 * until noteActivity wakes it or 20 ms pass. Loops are bounded in real seconds, so they also end
 * when manual time stands still.
 */
#include "platform/dispatch/OBTestPump.h"

#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchPool.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSource.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

struct Activity {
    std::mutex lock;
    std::condition_variable cv;
    std::atomic<int> waiters{0};
    uint64_t generation = 0;
};

Activity& activity() {
    // Never deleted, so threads still running while the process exits can go on using the lock.
    static Activity* a = new Activity;
    return *a;
}

// Waits briefly for anything to happen anywhere (work finishing, main-queue work arriving).
void waitForActivity(uint64_t seen) {
    auto& a = activity();
    std::unique_lock g(a.lock);
    a.waiters++;
    // noteActivity leaves the count alone when nobody waits, so something that happened just
    // before this wait may go unseen; the 20 ms limit keeps that to a short delay.
    a.cv.wait_for(g, std::chrono::milliseconds(20), [&] { return a.generation != seen; });
    a.waiters--;
}

uint64_t generation() {
    auto& a = activity();
    std::lock_guard g(a.lock);
    return a.generation;
}

double realSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// One round: what is ready on the main run loop and the clock; answers whether anything ran.
bool pumpOnce() {
    bool ran = false;
    if (OBThread::isMainThread()) ran |= OBRunLoop::mainRunLoop()->runReady(OBDefaultRunLoopMode);
    // Runs on whichever thread pumps, unlike the main loop's work above, and even if that work
    // already ran something.
    ran |= OBClock::shared().fireDue() > 0;
    return ran;
}

constexpr double kSettleGuard = 30;  // real seconds

}  // namespace

void OBTestPump::noteActivity() {
    auto& a = activity();
    if (a.waiters.load(std::memory_order_relaxed) == 0) return;
    std::lock_guard g(a.lock);
    a.generation++;
    a.cv.notify_all();
}

bool OBTestPump::systemIsIdle() {
    return OBDispatchPool::shared().isQuiet() && obDispatchGetMainQueue()->pendingMainBlocks() == 0 &&
           OBDispatchSource::armedExternalSources() == 0;
}

void OBTestPump::drain() {
    double start = realSeconds();
    for (;;) {
        // Read before pumping, so activity counted during the round makes the wait below return at
        // once.
        uint64_t seen = generation();
        bool ran = pumpOnce();
        bool busy = !OBDispatchPool::shared().isQuiet();
        if (!ran && !busy) {
            // Look once more after the pool went quiet: its last work may have posted to main.
            if (!pumpOnce()) return;
            continue;
        }
        if (realSeconds() - start > kSettleGuard) {
            OB_REPORT("+[OBTestPump drain]", "the queues did not settle within %.0f seconds", kSettleGuard);
            return;
        }
        // After a round that ran something the next follows directly, as that work may have queued
        // more.
        if (!ran) waitForActivity(seen);
    }
}

void OBTestPump::settle() { drain(); }

bool OBTestPump::runUntil(const std::function<bool()>& pred, double bound) {
    double start = realSeconds();
    for (;;) {
        uint64_t seen = generation();
        bool ran = pumpOnce();
        // Checked after a round and before the time, so even a bound of 0 gives one round and one
        // look at the predicate.
        if (pred()) return true;
        if (realSeconds() - start > bound) return false;
        if (!ran) waitForActivity(seen);
    }
}

void OBTestPump::runFor(double seconds) {
    auto& clock = OBClock::shared();
    if (clock.isManual()) {
        // Work already due runs at the old time, before the clock moves; the second drain handles
        // what the firings left behind.
        drain();
        clock.advance(seconds);
        drain();
        return;
    }
    OBRunLoop::currentRunLoop()->runInMode(OBDefaultRunLoopMode, seconds, false);
}
