/*
 * Finds, stores and removes entries in a hash map that calls the key object's own hash and
 * isEqual. A key's hash and equality must therefore stay the same while it is stored, or its entry
 * can no longer be found.
 */
#include "platform/frameworks/rvutility/RVUNoCopyDictionary.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVUNoCopyDictionary);

Ref<OBObject> RVUNoCopyDictionary::objectForKey(OBObject* key) const {
    if (!key) return {};
    auto it = _entries.find(Ref<OBObject>(key));
    return it == _entries.end() ? Ref<OBObject>() : it->second;
}

void RVUNoCopyDictionary::setObject_forKey(const Ref<OBObject>& object, OBObject* key) {
    // A null key is ignored, since hashing it would dereference null.
    if (!key) return;
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    // The first key object stays; a later equal key only replaces the value.
    auto [it, added] = _entries.try_emplace(Ref<OBObject>(key), object);
    // With an equal key present, try_emplace changes nothing, so the value is assigned by hand.
    // Storing v1 under a and then v2 under an equal twin leaves one entry, a with v2.
    if (!added) it->second = object;
}

void RVUNoCopyDictionary::removeObjectForKey(OBObject* key) {
    if (key) _entries.erase(Ref<OBObject>(key));
}

std::vector<Ref<OBObject>> RVUNoCopyDictionary::allKeys() const {
    std::vector<Ref<OBObject>> keys;
    // The order is that of the hash map and carries no meaning.
    for (const auto& [k, v] : _entries) keys.push_back(k);
    return keys;
}

void RVUNoCopyDictionary::obRegister(OBRegistry& r) {
    r.def<RVUNoCopyDictionary, OBObject>("RVUNoCopyDictionary")
        .exposed("objectForKey:", &RVUNoCopyDictionary::objectForKey)
        .exposed("setObject:forKey:", &RVUNoCopyDictionary::setObject_forKey)
        .exposed("removeObjectForKey:", &RVUNoCopyDictionary::removeObjectForKey)
        .exposed("count", &RVUNoCopyDictionary::count);
}
