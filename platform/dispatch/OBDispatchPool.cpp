#include "platform/dispatch/OBDispatchPool.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBException.h"
#include "platform/dispatch/OBTestPump.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <map>
#include <optional>
#include <thread>
#include <utility>

namespace {

thread_local bool tInWork = false;

// Enough for every thread the system blocks at once, with room to spare; the
// pool never shrinks, so the cap also bounds what an idle process keeps.
// Asked of the system when first needed: a process that starts no thread never reads the CPU count.
size_t poolCap() {
    static const size_t cap = std::max<size_t>(64, 4 * std::max(1u, std::thread::hardware_concurrency()));
    return cap;
}

void runGuarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const OBException& e) {
        OB_REPORT("obDispatch", "uncaught exception %s in a block: %s", e.name().c_str(), e.reason().c_str());
    } catch (const std::exception& e) {
        OB_REPORT("obDispatch", "uncaught exception in a block: %s", e.what());
    }
}

}  // namespace

struct OBDispatchPool::State {
    asio::io_context context;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guard{context.get_executor()};
    std::mutex growLock;
    std::atomic<size_t> threads{0};
    std::atomic<int64_t> outstanding{0};
    struct Waiter {
        std::mutex* mutex;
        std::function<bool()> waiting;
    };
    std::mutex waitersLock;
    std::map<const void*, Waiter> waiters;
    // Set once asio objects wait on the context: their completions count as no
    // work, so a thread stays free beyond the work outstanding.
    std::atomic<bool> keepsSpare{false};

    // Work counted as outstanding while it runs, on whichever thread runs it.
    void run(const std::function<void()>& work) {
        bool was = std::exchange(tInWork, true);
        runGuarded(work);
        tInWork = was;
        --outstanding;
        OBTestPump::noteActivity();
    }
};

OBDispatchPool& OBDispatchPool::shared() {
    static OBDispatchPool* pool = new OBDispatchPool();
    return *pool;
}

OBDispatchPool::OBDispatchPool() : _s(new State) {}

asio::io_context& OBDispatchPool::context() {
    if (!_s->keepsSpare.exchange(true)) {
        // Two threads from now on: one for work, one for the completions while the first is taken.
        size_t want = std::max<size_t>(2, size_t(std::max<int64_t>(0, _s->outstanding.load())) + 1);
        while (_s->threads.load() < std::min(want, poolCap())) grow();
    }
    return _s->context;
}

asio::io_context& OBDispatchPool::workContext() { return _s->context; }

void OBDispatchPool::grow() {
    std::lock_guard lock(_s->growLock);
    if (_s->threads >= poolCap()) return;
    _s->threads++;
    std::thread([s = _s] {
        for (;;) {
            try {
                s->context.run();
                return;
            } catch (...) {
                // A completion handler threw; the thread keeps serving.
            }
        }
    }).detach();
}

// Each piece of work outstanding has a thread when it is posted, even while
// every other thread waits (and, once asio objects wait on the pool, one more).
void OBDispatchPool::growFor(int64_t outstanding) {
    size_t want = size_t(std::max<int64_t>(0, outstanding)) + (_s->keepsSpare.load() ? 1 : 0);
    if (want > _s->threads.load() && _s->threads.load() < poolCap()) grow();
}

std::function<void()> OBDispatchPool::tracked(std::function<void()> work) {
    growFor(++_s->outstanding);
    return [s = _s, work = std::move(work)] { s->run(work); };
}

void OBDispatchPool::runCounted(const std::function<void()>& work) {
    ++_s->outstanding;
    _s->run(work);
}

void OBDispatchPool::post(std::function<void()> work) { asio::post(_s->context, tracked(std::move(work))); }

size_t OBDispatchPool::threadCount() const { return _s->threads; }
size_t OBDispatchPool::cap() const { return poolCap(); }
bool OBDispatchPool::isQuiet() const {
    int64_t outstanding = _s->outstanding.load();
    if (outstanding == 0) return true;
    int64_t blocked = 0;
    std::lock_guard g(_s->waitersLock);
    for (auto& [key, w] : _s->waiters) {
        // A waiter's lock we cannot take is in use: count it as busy.
        if (!w.mutex->try_lock()) continue;
        bool still = w.waiting();
        w.mutex->unlock();
        blocked += still;
    }
    return outstanding <= blocked;
}
bool OBDispatchPool::isWorkerThread() { return tInWork; }

OBDispatchPool::Blocking::Blocking(std::mutex* mutex, std::function<bool()> waiting) : _counted(tInWork) {
    if (!_counted) return;
    auto& pool = shared();
    {
        std::lock_guard g(pool._s->waitersLock);
        pool._s->waiters[this] = {mutex, std::move(waiting)};
    }
    pool.growFor(pool._s->outstanding.load());
    OBTestPump::noteActivity();
}

OBDispatchPool::Blocking::~Blocking() {
    if (!_counted) return;
    auto& pool = shared();
    std::lock_guard g(pool._s->waitersLock);
    pool._s->waiters.erase(this);
}
