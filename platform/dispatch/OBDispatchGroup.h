#pragma once
// Dispatch groups: work entered and left, waited for on the dispatch clock, and
// blocks run on a queue once the group empties.

#include "platform/core/OBObject.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

class OBRegistry;

class OBDispatchGroup : public OBObject {
public:
    static Ref<OBDispatchGroup> make();

    void enter();
    // A leave without its enter is reported and ignored.
    void leave();
    // 0 once the group is empty, non-zero when the time-out came first.
    long wait(OBDispatchTime timeout);
    // Runs the block on the queue once the group is empty (at once when it is).
    void notify(OBDispatchQueue* queue, OBDispatchBlock block);

    static void obRegister(OBRegistry&);

private:
    OBDispatchGroup() = default;
    std::mutex _lock;
    std::condition_variable _cv;
    long _count = 0;
    std::vector<std::pair<Ref<OBDispatchQueue>, OBDispatchBlock>> _notifications;
};

inline Ref<OBDispatchGroup> obDispatchGroupCreate() { return OBDispatchGroup::make(); }
inline void obDispatchGroupEnter(OBDispatchGroup* g) { if (g) g->enter(); }
inline void obDispatchGroupLeave(OBDispatchGroup* g) { if (g) g->leave(); }
inline long obDispatchGroupWait(OBDispatchGroup* g, OBDispatchTime timeout) { return g ? g->wait(timeout) : 0; }
inline void obDispatchGroupNotify(OBDispatchGroup* g, OBDispatchQueue* queue, OBDispatchBlock block) {
    if (g) g->notify(queue, std::move(block));
}
