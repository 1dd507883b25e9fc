/*
 * Keeps a weak list of observers and forwards a storage's changes to them through the runtime. The
 * public broadcast method sends a selector to the broadcaster itself, obRegister binds that
 * selector to impl_broadcast, and impl_broadcast messages the observers in the order they were
 * added. The class must be registered before the first broadcast, or the selector has no
 * implementation to reach.
 */
#include "platform/frameworks/rvreading/storage/RVWPStorageBroadcaster.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

OB_REGISTERS(RVWPStorageBroadcaster);

void RVWPStorageBroadcaster::addObserver(OBObject* observer) {
    if (observer) _observers.emplace_back(observer);
}

void RVWPStorageBroadcaster::removeObserver(OBObject* observer) {
    // Entries whose object has died go along with the given one, and an observer added twice loses
    // both entries.
    std::erase_if(_observers, [&](const Weak<OBObject>& w) {
        Ref<OBObject> o = w.lock();
        return !o || o.get() == observer;
    });
}

void RVWPStorageBroadcaster::broadcastStorage_didChangeRange_delta_broadcastKind(RVWPStorage* storage, OBRange range,
                                                                                 int64_t delta, int32_t kind) {
    // Sent through the runtime instead of calling impl_broadcast directly, so a method replaced
    // under this selector is the one that runs.
    static const OBSel broadcast = obSel("broadcastStorage:didChangeRange:delta:broadcastKind:");
    obSend<void>(this, broadcast, storage, range, delta, kind);
}

void RVWPStorageBroadcaster::impl_broadcast(RVWPStorage* storage, OBRange range, int64_t delta, int32_t kind) {
    static const OBSel sel = obSel("storage:didChangeRange:delta:broadcastKind:");
    const std::vector<Weak<OBObject>> observers = _observers;  // observers may leave while hearing
    // An observer that dies during the loop no longer locks and is skipped; one that is removed
    // but still alive hears this change, because the copy keeps it.
    for (const auto& weak : observers)
        if (Ref<OBObject> observer = weak.lock()) obSend<void>(observer.get(), sel, storage, range, delta, kind);
}

void RVWPStorageBroadcaster::obRegister(OBRegistry& r) {
    r.def<RVWPStorageBroadcaster, OBObject>("RVWPStorageBroadcaster")
        .dispatched("broadcastStorage:didChangeRange:delta:broadcastKind:", &RVWPStorageBroadcaster::impl_broadcast);
}
