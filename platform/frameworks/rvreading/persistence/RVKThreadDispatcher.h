#pragma once
// Runs the engine's background work one block at a time, in order, on its own
// serial queue. Suspension is counted (as often resumed as suspended); a
// suspended dispatcher keeps what it is given and starts none of it. Tests drain
// it with the test pump or `waitUntilIdle`.

#include "platform/core/OBObject.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>

class OBDispatchQueue;
class OBRegistry;

class RVKThreadDispatcher : public OBObject {
public:
    static RVKThreadDispatcher* sharedDispatcher();
    static Ref<RVKThreadDispatcher> make() { return adopt(new RVKThreadDispatcher("com.vyn.rvreading.dispatcher")); }
    ~RVKThreadDispatcher() override;

    // "dispatch:"
    void dispatch(std::function<void()> block);
    void suspend();
    // An unmatched resume is reported and ignored.
    void resume();
    bool isSuspended() const noexcept { return _suspensions.load() > 0; }
    // Blocks given and not yet finished.
    size_t pendingCount() const noexcept { return _pending->load(); }
    // Waits for what was given to finish; a suspended dispatcher is reported and not waited for.
    void waitUntilIdle();

    static void obRegister(OBRegistry&);

protected:
    explicit RVKThreadDispatcher(std::string_view label);

private:
    Ref<OBDispatchQueue> _queue;
    std::atomic<int64_t> _suspensions{0};
    // Shared with the blocks, which must not hold the dispatcher: a suspended one would never be freed.
    std::shared_ptr<std::atomic<size_t>> _pending = std::make_shared<std::atomic<size_t>>(0);
};
