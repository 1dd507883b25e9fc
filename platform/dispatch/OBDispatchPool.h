#pragma once
// The worker pool behind every queue, source and timer: one asio io_context
// run by threads that are added on demand, up to a cap. System work blocks (a
// worker waiting for the main thread, on a semaphore or a pulse), so the pool
// grows whenever all its threads are taken rather than keeping one per core.
// No thread starts before the first work: a command that sends one message
// starts only what it uses. Private to platform/dispatch.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace asio {
class io_context;
}

class OBDispatchPool {
public:
    static OBDispatchPool& shared();

    // For asio objects that complete on the pool (signal sets, descriptors):
    // from the first ask two threads run and one always stays spare for their
    // completions, which count as no work.
    asio::io_context& context();
    // For executors of our own that only ever post tracked() work (a serial
    // queue's strand): asking for it starts no thread.
    asio::io_context& workContext();

    // Runs work on a pool thread. It counts as outstanding until it returns, so
    // drain() waits for it.
    void post(std::function<void()> work);
    // The same work, counted as outstanding from now, for posting through an
    // executor of our own (a serial queue's strand, a source's completion).
    std::function<void()> tracked(std::function<void()> work);
    // Runs work on the calling thread, counted as outstanding while it runs (a
    // block run in place, as a drain of its queue would be); it needs no thread.
    void runCounted(const std::function<void()>& work);

    size_t threadCount() const;
    size_t cap() const;
    // Outstanding work that is not blocked in one of our waits.
    bool isQuiet() const;
    // Is the calling thread one of the pool's, inside a piece of work?
    static bool isWorkerThread();

    // Marks the calling pool thread as waiting for someone else (a semaphore, a
    // group, a condition, the main thread), so drain() does not wait for it.
    // `mutex` guards what `waiting` reads; the caller holds it around its wait.
    // A waiter whose condition already holds counts as busy again at once, even
    // before its thread wakes, so drain() never returns between a signal and
    // the waiter going on.
    class Blocking {
    public:
        Blocking(std::mutex* mutex, std::function<bool()> waiting);
        ~Blocking();
        Blocking(const Blocking&) = delete;
        Blocking& operator=(const Blocking&) = delete;

    private:
        bool _counted;
    };

private:
    OBDispatchPool();
    struct State;
    State* _s;
    void grow();
    void growFor(int64_t outstanding);
};
