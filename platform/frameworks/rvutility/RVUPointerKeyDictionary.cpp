/*
 * Forwards lookups, stores and removals to an identity table, adding the rule that a null object
 * means removal. Whether keys are retained is settled by the constructor's flag, so this code
 * serves both the weak and the retaining kind.
 */
#include "platform/frameworks/rvutility/RVUPointerKeyDictionary.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVUPointerKeyDictionary);

Ref<OBObject> RVUPointerKeyDictionary::objectForKey(OBObject* key) {
    // The table returns a pointer to its own slot; copying the reference out gives the caller a
    // hold that outlasts a later change to the table.
    Ref<OBObject>* found = _table.find(key);
    return found ? *found : Ref<OBObject>();
}

void RVUPointerKeyDictionary::setObject_forKey(const Ref<OBObject>& object, OBObject* key) {
    // Storing null would make an entry that counts but reads the same as a missing key.
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    _table.set(key, object);
}

void RVUPointerKeyDictionary::removeObjectForKey(OBObject* key) { _table.remove(key); }

void RVUPointerKeyDictionary::obRegister(OBRegistry& r) {
    r.def<RVUPointerKeyDictionary, OBObject>("RVUPointerKeyDictionary")
        .exposed("objectForKey:", &RVUPointerKeyDictionary::objectForKey)
        .exposed("setObject:forKey:", &RVUPointerKeyDictionary::setObject_forKey)
        .exposed("removeObjectForKey:", &RVUPointerKeyDictionary::removeObjectForKey)
        .exposed("count", &RVUPointerKeyDictionary::count);
}
