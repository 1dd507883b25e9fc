/*
 * Counts work entered and left, and holds notification blocks until the count returns to zero.
 * Waiters and stored blocks are both released by the leave that empties the group.
 */
#include "platform/dispatch/OBDispatchGroup.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"

OB_REGISTERS(OBDispatchGroup);

Ref<OBDispatchGroup> OBDispatchGroup::make() { return adopt(new OBDispatchGroup()); }

void OBDispatchGroup::enter() {
    std::lock_guard guard(_lock);
    ++_count;
}

void OBDispatchGroup::leave() {
    std::vector<std::pair<Ref<OBDispatchQueue>, OBDispatchBlock>> ready;
    {
        std::lock_guard guard(_lock);
        if (_count == 0) {
            OB_REPORT("obDispatchGroupLeave", "unbalanced leave of a dispatch group");
            return;
        }
        // After two enters, the first leave goes from 2 to 1 and stops here; the second reaches 0
        // and goes on.
        if (--_count > 0) return;
        // Emptying the list makes each block go out once, even if the group is used again, and
        // lets the dispatching happen outside the lock.
        ready.swap(_notifications);
        _cv.notify_all();
    }
    for (auto& [queue, block] : ready) obDispatchAsync(queue.get(), std::move(block));
}

long OBDispatchGroup::wait(OBDispatchTime timeout) {
    std::unique_lock guard(_lock);
    return obClockWait(guard, _cv, obDispatchTimeSeconds(timeout), [this] { return _count == 0; }) ? 0 : 1;
}

void OBDispatchGroup::notify(OBDispatchQueue* queue, OBDispatchBlock block) {
    if (!queue || !block) return;
    {
        std::lock_guard guard(_lock);
        if (_count > 0) {
            // The Ref keeps the queue alive until the block is handed over.
            _notifications.emplace_back(Ref<OBDispatchQueue>(queue), std::move(block));
            return;
        }
    }
    obDispatchAsync(queue, std::move(block));
}

void OBDispatchGroup::obRegister(OBRegistry& r) { r.def<OBDispatchGroup, OBObject>("OBDispatchGroup").factory({}); }
