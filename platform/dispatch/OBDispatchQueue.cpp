/*
 * Carries blocks to the threads that may run them. Each queue keeps its waiting items and run
 * state under one lock: enqueue() appends, schedule() decides what may start, and blocks then go
 * through the queue's strand, to the pool, into a target queue, or wait for runMainBlocks() on the
 * main queue. A caller may also claim an idle private queue, run blocks in place and hand it back
 * through releaseAcquired(), which starts whatever queued up meanwhile. A thread-local chain
 * records whose blocks a thread runs; current(), queue-specific look-ups and the check against
 * waiting on oneself read it.
 */
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchTargetQueue.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchGroup.h"
#include "platform/dispatch/OBDispatchPool.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"

#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

OB_REGISTERS(OBDispatchQueue);

namespace {

// The queues whose blocks the calling thread runs, outermost first. A block
// run for a synchronous caller carries the caller's chain, so look-ups of
// queue-specific values and the check for waiting on oneself see through it.
using Chain = std::vector<OBDispatchQueue*>;
thread_local Chain tChain;

// Puts a queue on the calling thread's chain for one block and restores the old chain on the way
// out, also when the block throws. Scopes nest, so they must end in reverse order, as locals do.
class ChainScope {
public:
    // With `inherited` the thread's own chain is replaced, without it extended. A block on A that
    // synchronously calls B hands over [A]; the worker running it sees [A, B], then its former
    // chain again.
    ChainScope(const Chain* inherited, OBDispatchQueue* queue) {
        _saved.swap(tChain);
        if (inherited) tChain = *inherited;
        else tChain = _saved;
        tChain.push_back(queue);
    }
    ~ChainScope() { tChain.swap(_saved); }

private:
    Chain _saved;
};

// Searches the whole chain, not just its end: with [A, B] a sync onto A is caught although B is
// innermost.
bool chainHolds(const OBDispatchQueue* queue) {
    return std::find(tChain.begin(), tChain.end(), queue) != tChain.end();
}

// How many blocks a serial queue runs before it lets other queues at the pool.
constexpr int kSerialBatch = 64;

// A caller waiting for its block to be run elsewhere.
struct Handshake {
    std::mutex lock;
    std::condition_variable cv;
    bool done = false;
    void finish() {
        std::lock_guard g(lock);
        done = true;
        cv.notify_all();
    }
    // The lock is held when Blocking is made, as its condition reads `done`. Once finish() sets
    // `done` the caller counts as busy, even before it wakes.
    void wait() {
        std::unique_lock g(lock);
        OBDispatchPool::Blocking blocking(&lock, [this] { return !done; });
        cv.wait(g, [&] { return done; });
    }
};

}  // namespace

struct OBDispatchQueue::Item {
    OBDispatchBlock block;
    // Set only for private concurrent queues; schedule() reads it only on its concurrent path.
    bool barrier = false;
    // Null for asynchronous blocks, whose queue is then added to the chain the running thread
    // already has.
    std::shared_ptr<const Chain> chain;  // a synchronous caller's
};

// `lock` guards the scheduling state; `strand` is set once in make(), before the queue is handed
// out. A serial queue uses `scheduled` as its single token of ownership, a concurrent one uses
// `running` and `barrierRunning`.
struct OBDispatchQueue::Impl {
    std::mutex lock;
    std::deque<Item> items;
    int suspended = 0;
    bool scheduled = false;  // serial: a drain is posted, running, or a sync caller holds the queue
    // Includes a running barrier and a sync caller that runs its block in place.
    int running = 0;         // concurrent: blocks running
    bool barrierRunning = false;
    OBDispatchBlock holdWanted;  // serial: the holder's wake-up while a thread holds the queue
    std::optional<asio::strand<asio::io_context::executor_type>> strand;
    Ref<OBDispatchQueue> target;  // none: the default global queue (the shared pool)
    // Guards only `specifics`, so value look-ups never contend with scheduling.
    std::mutex specificLock;
    std::map<const void*, std::pair<void*, Destructor>> specifics;
};

// Friend of OBDispatchQueue through which the free functions below reach Item and Impl.
struct OBDispatchQueueAccess {
    using Item = OBDispatchQueue::Item;

    // The queue a private queue's blocks go through instead of the pool: a target that is no global queue.
    static Ref<OBDispatchQueue> serialTarget(OBDispatchQueue* q) {
        // The mutex is not recursive, so callers must have released the queue's lock before they
        // come here.
        std::lock_guard g(q->_impl->lock);
        const Ref<OBDispatchQueue>& t = q->_impl->target;
        return t && t->_kind != OBDispatchQueue::Kind::Global ? t : nullptr;
    }

    static void run(OBDispatchQueue* q, Item& item) {
        ChainScope scope(item.chain.get(), q);
        item.block();
    }

    // Common entry for every queued block, synchronous or not. The main queue is never scheduled
    // here: its items stay in the list until its run loop calls runMainBlocks().
    static void enqueue(OBDispatchQueue* q, Item item) {
        auto* impl = q->_impl;
        std::unique_lock g(impl->lock);
        impl->items.push_back(std::move(item));
        if (q->_kind == OBDispatchQueue::Kind::Main) {
            g.unlock();
            OBRunLoop::mainRunLoop()->wakeUp();
            OBTestPump::noteActivity();
            return;
        }
        // Called after the push and under the lock, so a holder that wakes and asks isWanted()
        // finds the item. The queue stays `scheduled` while held, so schedule() then starts
        // nothing.
        if (impl->holdWanted) impl->holdWanted();
        schedule(q, g);
    }

    // Starts what may start now; called with the queue's lock held.
    static void schedule(OBDispatchQueue* q, std::unique_lock<std::mutex>& g) {
        // May return with `g` released, so callers must not touch guarded state afterwards.
        auto* impl = q->_impl;
        if (impl->suspended > 0) return;
        if (q->isSerial()) {
            if (impl->scheduled || impl->items.empty()) return;
            // Set before the lock is let go, so a second enqueue in between posts no second drain.
            impl->scheduled = true;
            g.unlock();
            postDrain(q);
            return;
        }
        std::vector<Item> start;
        // Takes items strictly from the front, so nothing overtakes a barrier. With A, B, barrier
        // C and D queued, A and B start (running = 2) and C stops the loop; when both have
        // finished C starts alone, and D waits until C clears barrierRunning.
        while (!impl->items.empty() && !impl->barrierRunning) {
            Item& front = impl->items.front();
            if (front.barrier) {
                if (impl->running > 0) break;
                impl->barrierRunning = true;
            }
            impl->running++;
            start.push_back(std::move(front));
            impl->items.pop_front();
            if (impl->barrierRunning) break;
        }
        Ref<OBDispatchQueue> target = impl->target && impl->target->_kind != OBDispatchQueue::Kind::Global ? impl->target : nullptr;
        // Posting happens unlocked: enqueue() takes the target's lock, and finishConcurrent()
        // needs this one.
        g.unlock();
        for (auto& item : start) {
            // Keeps the queue alive until its block has run and finishConcurrent() is through with
            // it.
            Ref<OBDispatchQueue> keep(q);
            auto work = [keep, item = std::move(item)]() mutable {
                run(keep.get(), item);
                finishConcurrent(keep.get(), item.barrier);
            };
            // Passed on as a plain item, because the barrier was already honoured here. It counts
            // in this queue's `running` until the target has run it.
            if (target) enqueue(target.get(), Item{std::move(work), false, nullptr});
            else OBDispatchPool::shared().post(std::move(work));
        }
    }

    // Each finished block looks again for work, so the last one before a waiting barrier is what
    // starts it.
    static void finishConcurrent(OBDispatchQueue* q, bool barrier) {
        std::unique_lock g(q->_impl->lock);
        q->_impl->running--;
        if (barrier) q->_impl->barrierRunning = false;
        schedule(q, g);
    }

    // A serial queue's drain goes through its strand, so two drains never overlap.
    static void postDrain(OBDispatchQueue* q) {
        Ref<OBDispatchQueue> keep(q);
        // On a target the whole drain is one item, so up to kSerialBatch blocks run there before
        // the target's next item.
        if (Ref<OBDispatchQueue> target = serialTarget(q)) return enqueue(target.get(), Item{[keep] { drain(keep.get()); }, false, nullptr});
        // tracked() counts the drain as outstanding from this moment, not from when a thread picks
        // it up.
        asio::post(*q->_impl->strand, OBDispatchPool::shared().tracked([keep] { drain(keep.get()); }));
    }

    // Runs items one by one, taking the lock only to fetch each, so a block may queue more onto
    // its own queue. Entered only with `scheduled` set.
    static void drain(OBDispatchQueue* q) {
        auto* impl = q->_impl;
        for (int n = 0;; ++n) {
            Item item;
            {
                std::unique_lock g(impl->lock);
                // Suspension takes effect between blocks, never within one. The flag is cleared
                // under the same lock as the check, so an item added just after finds it false and
                // posts a new drain.
                if (impl->suspended > 0 || impl->items.empty()) {
                    impl->scheduled = false;
                    return;
                }
                // After 64 blocks (n = 0 to 63) with more waiting, the rest goes to a new drain.
                // `scheduled` stays true, so nobody else can start one in between.
                if (n == kSerialBatch) {
                    g.unlock();
                    postDrain(q);
                    return;
                }
                item = std::move(impl->items.front());
                impl->items.pop_front();
            }
            run(q, item);
        }
    }

    // A sync caller takes an idle serial queue for itself and runs the block in place.
    static bool tryAcquireIdle(OBDispatchQueue* q) {
        auto* impl = q->_impl;
        std::lock_guard g(impl->lock);
        // Run in place, a block would overlap those of a serial target.
        if (impl->target && impl->target->_kind != OBDispatchQueue::Kind::Global) return false;
        if (q->isSerial()) {
            // Anything queued, running or suspended means the caller must line up, or its block
            // would overtake or overlap others.
            if (impl->scheduled || impl->suspended > 0 || !impl->items.empty()) return false;
            impl->scheduled = true;
            return true;
        }
        // Running blocks do not matter here, since a plain block may run beside them; a waiting
        // item does, as it may be a barrier.
        if (impl->suspended > 0 || !impl->items.empty() || impl->barrierRunning) return false;
        impl->running++;
        return true;
    }

    // Claims the queue, runs the block under an empty inherited chain, so it sees only this queue,
    // and gives the queue back. When it answers false the block has not run.
    static bool runHereIfIdle(OBDispatchQueue* q, const OBDispatchBlock& block) {
        if (!q || q->_kind != OBDispatchQueue::Kind::Serial || !tryAcquireIdle(q)) return false;
        static const Chain none;
        // Counted as the pool's work, as a drain of the queue would be.
        OBDispatchPool::shared().runCounted([q, &block] {
            ChainScope scope(&none, q);
            block();
        });
        releaseAcquired(q);
        return true;
    }

    // Ends a successful tryAcquireIdle() or hold(), exactly once for each. It clears the claim
    // without checking who made it, so a call without one could let two drains overlap. The
    // wake-up is dropped before schedule() starts what arrived meanwhile.
    static void releaseAcquired(OBDispatchQueue* q) {
        auto* impl = q->_impl;
        std::unique_lock g(impl->lock);
        if (q->isSerial()) impl->scheduled = false;
        else impl->running--;
        impl->holdWanted = nullptr;
        schedule(q, g);
    }

    // Same idle test as tryAcquireIdle(), but for serial queues only and with the wake-up stored
    // under the same lock, so no block can slip in unannounced.
    static bool hold(OBDispatchQueue* q, OBDispatchBlock wanted) {
        if (!q || q->_kind != OBDispatchQueue::Kind::Serial) return false;
        auto* impl = q->_impl;
        std::lock_guard g(impl->lock);
        if (impl->target && impl->target->_kind != OBDispatchQueue::Kind::Global) return false;
        if (impl->scheduled || impl->suspended > 0 || !impl->items.empty()) return false;
        impl->scheduled = true;
        impl->holdWanted = std::move(wanted);
        return true;
    }

    static bool isWanted(OBDispatchQueue* q) {
        std::lock_guard g(q->_impl->lock);
        return !q->_impl->items.empty();
    }

    static Ref<OBDispatchQueue> make(std::string label, OBDispatchQueue::Kind kind, long qos) {
        auto q = adopt(new OBDispatchQueue(std::move(label), kind, qos));
        q->_impl->strand.emplace(asio::make_strand(OBDispatchPool::shared().workContext()));
        return q;
    }

    // Tries three ways in turn: run at once when the thread is already on the queue, run in place
    // when the queue is idle, else queue the block and wait for another thread to run it.
    static void sync(OBDispatchQueue* q, const OBDispatchBlock& block, bool barrier) {
        if (!q || !block) return;
        bool main = q->_kind == OBDispatchQueue::Kind::Main;
        // A concurrent queue is treated alike, without a report: a block queued behind a waiting
        // barrier would never start, as the barrier waits for the very block that is calling.
        if (chainHolds(q) || (main && OBThread::isMainThread())) {
            if (q->isSerial())
                OB_REPORT("obDispatchSync", "synchronous dispatch onto %s from a block it is running would wait forever; running it at once",
                          q->_label.c_str());
            ChainScope scope(nullptr, q);
            block();
            return;
        }
        // Barriers always go through the list, where schedule() holds them until nothing else
        // runs. The main queue's blocks must run on the main thread, never here.
        if (!main && !barrier && tryAcquireIdle(q)) {
            {
                ChainScope scope(nullptr, q);
                block();
            }
            releaseAcquired(q);
            return;
        }
        // Shared, because the running thread may still be inside finish() when the caller wakes
        // and returns.
        auto handshake = std::make_shared<Handshake>();
        Item item;
        item.barrier = barrier;
        item.chain = std::make_shared<const Chain>(tChain);
        // Capturing `block` by reference is enough, as the caller does not return before it has
        // run.
        item.block = [&block, handshake] {
            // Finishes from a destructor, so the caller is released even when the block throws.
            struct Finish {
                Handshake* h;
                ~Finish() { h->finish(); }
            } finish{handshake.get()};
            block();
        };
        enqueue(q, std::move(item));
        handshake->wait();
    }

    // A null context only removes the entry; otherwise the old value is replaced.
    static void setSpecific(OBDispatchQueue* queue, const void* key, void* context, OBDispatchQueue::Destructor destructor) {
        if (!queue || !key) return;
        std::pair<void*, OBDispatchQueue::Destructor> old{nullptr, nullptr};
        {
            std::lock_guard g(queue->_impl->specificLock);
            auto& specifics = queue->_impl->specifics;
            auto it = specifics.find(key);
            if (it != specifics.end()) {
                old = it->second;
                specifics.erase(it);
            }
            if (context) specifics[key] = {context, destructor};
        }
        // Runs outside the lock, so the destructor may itself use the queue's specific values.
        if (old.second) old.second(old.first);
    }

    static void* getSpecific(OBDispatchQueue* queue, const void* key) {
        if (!queue || !key) return nullptr;
        std::lock_guard g(queue->_impl->specificLock);
        auto it = queue->_impl->specifics.find(key);
        return it == queue->_impl->specifics.end() ? nullptr : it->second.first;
    }

    // Applies to drains posted and blocks started from now on; those already on their way stay
    // where they were sent.
    static void setTarget(OBDispatchQueue* q, OBDispatchQueue* target) {
        if (!q) return;
        if (q->_kind == OBDispatchQueue::Kind::Main || q->_kind == OBDispatchQueue::Kind::Global) {
            OB_REPORT("obDispatchSetTargetQueue", "%s takes no target", q->_label.c_str());
            return;
        }
        if (!target) target = obDispatchGetGlobalQueue(OBDispatchQueuePriorityDefault);
        // Walks from the new target outwards, which ends at a main or global queue since those
        // have no target. Naming the queue as its own target is caught at the first step.
        for (const OBDispatchQueue* t = target; t; t = targetOf(t))
            if (t == q) {
                OB_REPORT("obDispatchSetTargetQueue", "targeting %s at %s would make a cycle; the target stays", q->_label.c_str(),
                          target->_label.c_str());
                return;
            }
        std::lock_guard g(q->_impl->lock);
        q->_impl->target = Ref<OBDispatchQueue>(target);
        q->_qos = target->_qos;
    }

    // A private queue without a target answers the default global queue, while main and global
    // queues answer null.
    static OBDispatchQueue* targetOf(const OBDispatchQueue* q) {
        if (!q || q->_kind == OBDispatchQueue::Kind::Main || q->_kind == OBDispatchQueue::Kind::Global) return nullptr;
        std::lock_guard g(q->_impl->lock);
        return q->_impl->target ? q->_impl->target.get() : obDispatchGetGlobalQueue(OBDispatchQueuePriorityDefault);
    }

    // `delta` is 1 to suspend and -1 to resume. After two suspends the first resume leaves the
    // count at 1 and starts nothing; the second reaches 0 and schedules the waiting items.
    static void suspend(OBDispatchQueue* q, int delta) {
        if (!q || q->_kind == OBDispatchQueue::Kind::Main || q->_kind == OBDispatchQueue::Kind::Global) return;
        std::unique_lock g(q->_impl->lock);
        if (delta < 0 && q->_impl->suspended == 0) {
            g.unlock();
            OB_REPORT("obDispatchResume", "resuming %s, which is not suspended", q->_label.c_str());
            return;
        }
        q->_impl->suspended += delta;
        if (q->_impl->suspended == 0) schedule(q, g);
    }
};

OBDispatchQueue::OBDispatchQueue(std::string label, Kind kind, long qos)
    : _label(std::move(label)), _kind(kind), _qos(qos), _impl(new Impl) {}

// Values still set at the end get their destructor here, as no later setSpecific() can replace
// them.
OBDispatchQueue::~OBDispatchQueue() {
    for (auto& [key, value] : _impl->specifics)
        if (value.second) value.second(value.first);
    delete _impl;
}

std::string OBDispatchQueue::description() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "<OBDispatchQueue: %p>", static_cast<const void*>(this));
    return std::string(buf) + " " + _label;
}

OBDispatchQueue* OBDispatchQueue::current() { return tChain.empty() ? nullptr : tChain.back(); }

size_t OBDispatchQueue::pendingMainBlocks() const {
    std::lock_guard g(_impl->lock);
    return _impl->items.size();
}

// Only as many blocks run as were waiting at the start, so blocks that keep queuing themselves
// cannot hold up the run loop.
size_t OBDispatchQueue::runMainBlocks() {
    size_t count;
    {
        std::lock_guard g(_impl->lock);
        count = _impl->items.size();
    }
    size_t ran = 0;
    for (; ran < count; ++ran) {
        Item item;
        {
            std::lock_guard g(_impl->lock);
            // A block may run the main queue itself. With three waiting, if the first runs the
            // other two through a nested call, the outer call stops here and answers 1.
            if (_impl->items.empty()) break;
            item = std::move(_impl->items.front());
            _impl->items.pop_front();
        }
        OBDispatchQueueAccess::run(this, item);
    }
    return ran;
}

void OBDispatchQueue::obRegister(OBRegistry& r) {
    r.def<OBDispatchQueue, OBObject>("OBDispatchQueue").property("label", &OBDispatchQueue::label).factory({});
}

OBDispatchTime obDispatchTime(OBDispatchTime when, int64_t delta) {
    if (when == OBDispatchTimeForever) return OBDispatchTimeForever;
    double base = when == OBDispatchTimeNow ? OBClock::shared().now() * 1e9 : double(when);
    double t = base + double(delta);
    // 0 stands for OBDispatchTimeNow, so an earlier or zero moment becomes 1: `when` 5 with delta
    // -10 gives -5, hence 1.
    if (t <= 1) return 1;
    return OBDispatchTime(t);
}

OBDispatchTime obDispatchTimeAfterSeconds(double seconds) {
    double ns = std::trunc(seconds * double(OBNanosecondsPerSecond));
    // 9.0e18 ns lies just below the int64_t limit of about 9.22e18, so the cast below cannot
    // overflow. The negated comparison also catches NaN, for which every comparison is false.
    if (!(ns < 9.0e18)) return OBDispatchTimeForever;  // also NaN
    return obDispatchTime(OBDispatchTimeNow, int64_t(std::max(ns, 0.0)));
}

double obDispatchTimeSeconds(OBDispatchTime when) {
    if (when == OBDispatchTimeForever) return INFINITY;
    if (when == OBDispatchTimeNow) return OBClock::shared().now();
    return double(when) / 1e9;
}

Ref<OBDispatchQueue> obDispatchQueueCreate(std::string_view label, OBDispatchQueueAttribute attribute) {
    auto kind = attribute == OBDispatchQueueConcurrent ? OBDispatchQueue::Kind::Concurrent : OBDispatchQueue::Kind::Serial;
    return OBDispatchQueueAccess::make(std::string(label), kind, OBQOSClassDefault);
}

// Made on first use and held by a plain pointer, so it is not destroyed at exit while other
// threads may still use it.
OBDispatchQueue* obDispatchGetMainQueue() {
    static OBDispatchQueue* main =
        OBDispatchQueueAccess::make("com.orivane.main-thread", OBDispatchQueue::Kind::Main, OBQOSClassUserInteractive).leak();
    return main;
}

// Accepts a classic priority or a quality-of-service class; priorities are turned into classes
// first. The flags are ignored.
OBDispatchQueue* obDispatchGetGlobalQueue(long identifier, unsigned long) {
    struct Global {
        long qos;
        const char* label;
    };
    static const Global globals[] = {{OBQOSClassUserInteractive, "com.orivane.root.user-interactive-qos"},
                                     {OBQOSClassUserInitiated, "com.orivane.root.user-initiated-qos"},
                                     {OBQOSClassDefault, "com.orivane.root.default-qos"},
                                     {OBQOSClassUtility, "com.orivane.root.utility-qos"},
                                     {OBQOSClassBackground, "com.orivane.root.background-qos"}};
    static OBDispatchQueue* queues[5] = {};
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < 5; ++i)
            queues[i] = OBDispatchQueueAccess::make(globals[i].label, OBDispatchQueue::Kind::Global, globals[i].qos).leak();
    });
    long qos;
    switch (identifier) {
    case OBDispatchQueuePriorityHigh: qos = OBQOSClassUserInitiated; break;
    case OBDispatchQueuePriorityDefault: qos = OBQOSClassDefault; break;
    case OBDispatchQueuePriorityLow: qos = OBQOSClassUtility; break;
    case OBDispatchQueuePriorityBackground: qos = OBQOSClassBackground; break;
    default: qos = identifier;
    }
    for (int i = 0; i < 5; ++i)
        if (globals[i].qos == qos) return queues[i];
    // An unknown identifier gets the default class, which is index 2 of `globals`; reordering that
    // table would change this.
    return queues[2];
}

void obDispatchSetTargetQueue(OBDispatchQueue* queue, OBDispatchQueue* target) { OBDispatchQueueAccess::setTarget(queue, target); }

OBDispatchQueue* obDispatchQueueGetTargetQueue(const OBDispatchQueue* queue) { return OBDispatchQueueAccess::targetOf(queue); }

OBDispatchQueue* obDispatchGetGlobalQueueForQualityOfService(OBQualityOfService qos) {
    switch (qos) {
    case OBQualityOfServiceUserInteractive: return obDispatchGetGlobalQueue(OBQOSClassUserInteractive);
    case OBQualityOfServiceUserInitiated: return obDispatchGetGlobalQueue(OBQOSClassUserInitiated);
    case OBQualityOfServiceUtility: return obDispatchGetGlobalQueue(OBQOSClassUtility);
    case OBQualityOfServiceBackground: return obDispatchGetGlobalQueue(OBQOSClassBackground);
    default: return obDispatchGetGlobalQueue(OBQOSClassDefault);
    }
}

const std::string& obDispatchQueueGetLabel(const OBDispatchQueue* queue) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string empty;
    return queue ? queue->label() : empty;
}

void obDispatchAsync(OBDispatchQueue* queue, OBDispatchBlock block) {
    if (!queue || !block) return;
    OBDispatchQueueAccess::enqueue(queue, {std::move(block), false, nullptr});
}

void obDispatchBarrierAsync(OBDispatchQueue* queue, OBDispatchBlock block) {
    if (!queue || !block) return;
    // On global queues the flag stays off, so one caller's barrier cannot hold up everyone sharing
    // them.
    bool barrier = queue->kind() == OBDispatchQueue::Kind::Concurrent;
    OBDispatchQueueAccess::enqueue(queue, {std::move(block), barrier, nullptr});
}

bool obDispatchRunHereIfIdle(OBDispatchQueue* queue, const OBDispatchBlock& block) {
    return block && OBDispatchQueueAccess::runHereIfIdle(queue, block);
}

bool obDispatchQueueHold(OBDispatchQueue* queue, OBDispatchBlock wanted) {
    return OBDispatchQueueAccess::hold(queue, std::move(wanted));
}

bool obDispatchQueueHoldIsWanted(OBDispatchQueue* queue) { return queue && OBDispatchQueueAccess::isWanted(queue); }

// Call only between a successful obDispatchQueueHold() and its release; nothing here checks the
// claim. The queue is added on top of the thread's own chain.
void obDispatchQueueRunHeld(OBDispatchQueue* queue, const OBDispatchBlock& block) {
    ChainScope scope(nullptr, queue);
    block();
}

void obDispatchQueueReleaseHold(OBDispatchQueue* queue) {
    if (queue) OBDispatchQueueAccess::releaseAcquired(queue);
}

namespace {

// poll(2) counted as one of this layer's waits: a pumping test's drain() does not wait for it.
int pollBlocked(struct pollfd* descriptors, unsigned long count, int timeout) {
    // The condition is constant, so this mutex guards no data. The thread counts as waiting until
    // poll returns and `blocking` goes.
    std::mutex unused;
    OBDispatchPool::Blocking blocking(&unused, [] { return true; });
    return ::poll(descriptors, nfds_t(count), timeout);
}

// Under manual time the clock's entry ends the poll at the deadline through an eventfd of the
// wait's own, which the entry holds: it may fire while the waiter is leaving. Once it rang the
// waiter counts as busy again, so a drain after the firing waits for it to go on.
struct Ring {
    std::mutex lock;
    bool rang = false;
    int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Runs when the last owner lets go, so a clock entry that fires late never writes to a closed
    // or reused descriptor.
    ~Ring() {
        if (fd >= 0) ::close(fd);
    }
};

// A deadline this close is due: the clock runs its entries so far ahead of the time it is moved to.
constexpr double kDueWithin = 1e-6;

// Answers as poll(2) does, with 0 for the deadline; the caller then asks the clock again. A
// failure to create the eventfd gives -1.
int pollUntilManualDeadline(struct pollfd* descriptors, unsigned long count, double deadline) {
    auto ring = std::make_shared<Ring>();
    if (ring->fd < 0) return -1;
    // `rang` is set before the write, so by the time poll sees the descriptor readable the waiter
    // already counts as busy.
    auto token = OBClock::shared().schedule(deadline, [ring] {
        std::lock_guard g(ring->lock);
        ring->rang = true;
        uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(ring->fd, &one, sizeof one);
    });
    // A clock moved past the deadline before the entry was added never runs it: that wait is over already.
    if (OBClock::shared().now() + kDueWithin >= deadline) {
        OBClock::shared().cancel(token);
        for (unsigned long i = 0; i < count; ++i) descriptors[i].revents = 0;
        return 0;
    }
    // Polls a copy with the ring's descriptor added at the end, as the caller's array has no room
    // for it.
    std::vector<pollfd> waits(descriptors, descriptors + count);
    waits.push_back({ring->fd, POLLIN, 0});
    int n;
    {
        OBDispatchPool::Blocking blocking(&ring->lock, [&ring] { return !ring->rang; });
        n = ::poll(waits.data(), nfds_t(waits.size()), -1);
    }
    OBClock::shared().cancel(token);
    if (n < 0) return n;
    // Copies the results back without the ring. If one descriptor and the ring are both ready, n
    // is 2 and the answer 1; the ring alone gives 0.
    std::copy_n(waits.begin(), count, descriptors);
    return n - (waits.back().revents != 0);
}

}  // namespace

int obDispatchPollDescriptors(struct pollfd* descriptors, unsigned long count) {
    return pollBlocked(descriptors, count, -1);
}

int obDispatchPollDescriptorsUntil(struct pollfd* descriptors, unsigned long count, OBDispatchTime deadline) {
    if (deadline == OBDispatchTimeForever) return pollBlocked(descriptors, count, -1);
    auto& clock = OBClock::shared();
    double seconds = obDispatchTimeSeconds(deadline);
    for (;;) {
        // Checked first on each round, so a deadline already past returns without polling.
        // `revents` is cleared because no poll may have filled it.
        if (clock.now() + kDueWithin >= seconds) {
            for (unsigned long i = 0; i < count; ++i) descriptors[i].revents = 0;
            return 0;
        }
        std::chrono::steady_clock::time_point at;
        if (!clock.realDeadline(seconds, at)) {
            int n = pollUntilManualDeadline(descriptors, count, seconds);
            // 0 means the ring rang or the deadline had passed; the clock decides at the top of
            // the loop.
            if (n != 0) return n;
            continue;
        }
        // On the real clock the poll times itself out; the clock is asked again after it.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(at - std::chrono::steady_clock::now()).count();
        // Rounding up keeps the last fraction of a millisecond from becoming a busy loop of zero
        // time-outs: 0.4 ms left polls for 1. A negative value would make poll wait forever, hence
        // the 0. Waits above 1 << 30 ms, about 12 days, take several rounds.
        int n = pollBlocked(descriptors, count, int(std::clamp<int64_t>(left, 0, 1 << 30)));
        if (n != 0) return n;
    }
}

void obDispatchSync(OBDispatchQueue* queue, const OBDispatchBlock& block) {
    OBDispatchQueueAccess::sync(queue, block, false);
}

void obDispatchBarrierSync(OBDispatchQueue* queue, const OBDispatchBlock& block) {
    OBDispatchQueueAccess::sync(queue, block, queue && queue->kind() == OBDispatchQueue::Kind::Concurrent);
}

// The clock entry only queues the block, so it still waits its turn there. The entry keeps the
// queue alive until then; a time of forever drops the block.
void obDispatchAfter(OBDispatchTime when, OBDispatchQueue* queue, OBDispatchBlock block) {
    if (!queue || !block || when == OBDispatchTimeForever) return;
    Ref<OBDispatchQueue> keep(queue);
    OBClock::shared().schedule(obDispatchTimeSeconds(when),
                               [keep, block = std::move(block)]() mutable { obDispatchAsync(keep.get(), std::move(block)); });
}

void obDispatchAfterSeconds(double seconds, OBDispatchQueue* queue, OBDispatchBlock block) {
    obDispatchAfter(obDispatchTimeAfterSeconds(seconds), queue, std::move(block));
}

void obDispatchApply(size_t iterations, OBDispatchQueue* queue, const std::function<void(size_t)>& block) {
    if (!queue || !block || iterations == 0) return;
    if (queue->isSerial()) {
        // One synchronous block covers all iterations, so they run in order with nothing from the
        // queue in between.
        obDispatchSync(queue, [&] {
            for (size_t i = 0; i < iterations; ++i) block(i);
        });
        return;
    }
    struct Shared {
        std::atomic<size_t> next{0};
        size_t total;
        const std::function<void(size_t)>* block;
        void work() {
            // fetch_add hands out each index once. A helper that starts late finds `next` at or
            // past `total` and leaves without touching `block`.
            for (size_t i; (i = next.fetch_add(1)) < total;) (*block)(i);
        }
    };
    auto shared = std::make_shared<Shared>();
    shared->total = iterations;
    shared->block = &block;
    // The caller works too, hence the minus one: 10 iterations on 4 cores use 3 helpers.
    // hardware_concurrency() may answer 0, which max() turns into 1, leaving no helpers.
    size_t helpers = std::min<size_t>(iterations, std::max(1u, std::thread::hardware_concurrency())) - 1;
    auto group = OBDispatchGroup::make();
    for (size_t h = 0; h < helpers; ++h) obDispatchGroupAsync(group.get(), queue, [shared] { shared->work(); });
    shared->work();
    // Waits for every helper, even one with nothing left to do, as `shared` points to the caller's
    // `block`.
    group->wait(OBDispatchTimeForever);
}

void obDispatchSuspend(OBDispatchQueue* queue) { OBDispatchQueueAccess::suspend(queue, 1); }
void obDispatchResume(OBDispatchQueue* queue) { OBDispatchQueueAccess::suspend(queue, -1); }

void obDispatchQueueSetSpecific(OBDispatchQueue* queue, const void* key, void* context,
                                OBDispatchQueue::Destructor destructor) {
    OBDispatchQueueAccess::setSpecific(queue, key, context, destructor);
}

void* obDispatchQueueGetSpecific(OBDispatchQueue* queue, const void* key) {
    return OBDispatchQueueAccess::getSpecific(queue, key);
}

// A queue without a value for the key is passed over for the next one outwards, so the innermost
// value wins.
void* obDispatchGetSpecific(const void* key) {
    for (auto it = tChain.rbegin(); it != tChain.rend(); ++it)
        if (void* value = obDispatchQueueGetSpecific(*it, key)) return value;
    return nullptr;
}

void obDispatchGroupAsync(OBDispatchGroup* group, OBDispatchQueue* queue, OBDispatchBlock block) {
    if (!group || !queue || !block) return;
    // Entered before the block is queued, so a wait that starts right after this call already sees
    // it.
    group->enter();
    Ref<OBDispatchGroup> keep(group);
    obDispatchAsync(queue, [keep, block = std::move(block)] {
        // Leaves from a destructor, so a throwing block cannot keep the group's waiters forever;
        // `keep` holds the group until then.
        struct Leave {
            OBDispatchGroup* g;
            ~Leave() { g->leave(); }
        } leave{keep.get()};
        block();
    });
}
