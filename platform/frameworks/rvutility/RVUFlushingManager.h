#pragma once
// Decides when flushable objects let go of content they can read again: on a
// memory warning, when the application enters the background, or when a test
// says "flush now". A pass unloads every living object that is neither held by an
// owner nor accessed since the previous pass, then starts a new access period.
//
// The pass and every owner hold or access take the manager's one lock, so an
// object a reader has just accessed is never unloaded under it: the access waits
// for a pass that is running, and the pass that follows spares the object.

#include "platform/core/OBObject.h"

#include <mutex>
#include <vector>

class OBRegistry;
class RVUFlushableObject;

class RVUFlushingManager : public OBObject {
public:
    static RVUFlushingManager* sharedManager();

    // "flush": one pass now; answers how many objects unloaded.
    size_t flush();
    size_t registeredObjectCount();

    // Taken by the pass and by the flushable objects' holds and accesses. Recursive,
    // so an `unload` may touch other flushable objects.
    std::recursive_mutex& lock() noexcept { return _lock; }

    static void obRegister(OBRegistry&);

private:
    friend class RVUFlushableObject;
    RVUFlushingManager() = default;
    void observeApplication();
    void addObject(RVUFlushableObject* object);

    std::recursive_mutex _lock;
    std::vector<Weak<RVUFlushableObject>> _objects;
    std::vector<Ref<OBObject>> _observers;
};
