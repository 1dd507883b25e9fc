/*
 * Keeps an owner count and an access flag for each object, and from the two decides whether a
 * flushing pass may unload it. Holds, releases and accesses change them under the flushing
 * manager's lock, which the pass also holds while it reads them. Unloading itself goes through the
 * runtime, so that a subclass's registered methods are the ones that run.
 */
#include "platform/frameworks/rvutility/RVUFlushableObject.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUFlushingManager.h"

OB_REGISTERS(RVUFlushableObject);

namespace {
std::recursive_mutex& managerLock() { return RVUFlushingManager::sharedManager()->lock(); }
}  // namespace

Ref<RVUFlushableObject> RVUFlushableObject::make() { return makeRegistered<RVUFlushableObject>(); }

void RVUFlushableObject::registerWithManager(RVUFlushableObject* object) {
    RVUFlushingManager::sharedManager()->addObject(object);
}

void RVUFlushableObject::ownerRetain() {
    std::lock_guard hold(managerLock());
    ++_ownerCount;
}

void RVUFlushableObject::ownerRelease() {
    std::lock_guard hold(managerLock());
    // Returning before the decrement keeps the count from reaching -1, where the next retain would
    // bring it only to 0 and leave a held object open to unloading.
    if (_ownerCount == 0) {
        OB_REPORT("-[RVUFlushableObject ownerRelease]", "owner release without a matching owner retain");
        return;
    }
    // The owner's last use counts as an access, so its content outlives this period.
    if (--_ownerCount == 0) _accessed = true;
}

void RVUFlushableObject::ownerAutoreleasedAccess() {
    std::lock_guard hold(managerLock());
    _accessed = true;
}

bool RVUFlushableObject::isOwned() const {
    std::lock_guard hold(managerLock());
    return _ownerCount > 0;
}

// Reads the state and resets the flag in one step, so a pass must ask once per object. An object
// accessed and not owned answers false to the first pass and true to the second. The flag is
// cleared for an owned object too.
bool RVUFlushableObject::takeUnloadable() {
    const bool unloadable = _ownerCount == 0 && !_accessed;
    _accessed = false;
    return unloadable;
}

// Not virtual: the selector finds the "unload" registered for the object's class. The static looks
// the selector up once.
void RVUFlushableObject::unload() {
    static const OBSel sel = obSel("unload");
    obSend<void>(this, sel);
}

bool RVUFlushableObject::hasFlushableContent() {
    static const OBSel sel = obSel("hasFlushableContent");
    return obSend<bool>(this, sel);
}

void RVUFlushableObject::obRegister(OBRegistry& r) {
    r.def<RVUFlushableObject, OBObject>("RVUFlushableObject")
        .exposed("ownerRetain", &RVUFlushableObject::ownerRetain)
        .exposed("ownerRelease", &RVUFlushableObject::ownerRelease)
        .exposed("ownerAutoreleasedAccess", &RVUFlushableObject::ownerAutoreleasedAccess)
        .dispatched("unload", &RVUFlushableObject::impl_unload)
        .dispatched("hasFlushableContent", &RVUFlushableObject::impl_hasFlushableContent);
}
