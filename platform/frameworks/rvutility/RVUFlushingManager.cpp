/*
 * Holds a weak reference to each registered object and runs the flushing passes over them. A pass
 * first drops the dead entries, then asks each living object whether its period allows unloading
 * and whether it has content. Application notifications start passes through the same method that
 * callers use directly.
 */
#include "platform/frameworks/rvutility/RVUFlushingManager.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUFlushableObject.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXView.h"

#include <algorithm>

OB_REGISTERS(RVUFlushingManager);

RVUFlushingManager* RVUFlushingManager::sharedManager() {
    static RVUFlushingManager* shared = [] {
        RVUFlushingManager* manager = adopt(new RVUFlushingManager()).leak();
        manager->observeApplication();
        return manager;
    }();
    return shared;
}

void RVUFlushingManager::observeApplication() {
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    for (std::string_view name : {UXApplicationDidReceiveMemoryWarningNotification,
                                  UXApplicationDidEnterBackgroundNotification}) {
        // The manager lives for the process, so the closure may hold it plainly.
        _observers.push_back(center->addObserverForName_object_queue_usingBlock(
            name, nullptr, nullptr, [this](OBNotification*) { flush(); }));
    }
}

// Does not look for duplicates, so add an object once: a second entry would be visited in the same
// pass, after the first visit had cleared the access flag.
void RVUFlushingManager::addObject(RVUFlushableObject* object) {
    std::lock_guard hold(_lock);
    _objects.emplace_back(object);
}

size_t RVUFlushingManager::flush() {
    std::lock_guard hold(_lock);
    // Strong references keep the objects alive through the pass. Looping over this copy also lets
    // an unload that makes new flushable objects append to _objects without upsetting the loop.
    std::vector<Ref<RVUFlushableObject>> living;
    living.reserve(_objects.size());
    for (auto& weak : _objects)
        if (Ref<RVUFlushableObject> object = weak.lock()) living.push_back(std::move(object));
    _objects.assign(living.begin(), living.end());
    size_t unloaded = 0;
    for (auto& object : living) {
        // takeUnloadable comes first because it must run for each object, even an empty one, to
        // start the new period.
        if (object->takeUnloadable() && object->hasFlushableContent()) {
            object->unload();
            ++unloaded;
        }
    }
    return unloaded;
}

size_t RVUFlushingManager::registeredObjectCount() {
    std::lock_guard hold(_lock);
    // Counts the living entries without removing the dead ones; that is left to the next pass.
    return size_t(std::count_if(_objects.begin(), _objects.end(), [](auto& w) { return bool(w.lock()); }));
}

void RVUFlushingManager::obRegister(OBRegistry& r) {
    r.def<RVUFlushingManager, OBObject>("RVUFlushingManager")
        .classMethod("sharedManager", &RVUFlushingManager::sharedManager)
        .exposed("flush", &RVUFlushingManager::flush)
        .factory({});
}
