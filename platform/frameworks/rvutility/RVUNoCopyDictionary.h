#pragma once
// A dictionary whose keys are compared by equality but retained, never copied,
// so a mutable key object stays the very object the caller gave.

#include "platform/core/OBObject.h"

#include <unordered_map>
#include <vector>

class OBRegistry;

class RVUNoCopyDictionary : public OBObject {
public:
    static Ref<RVUNoCopyDictionary> make() { return adopt(new RVUNoCopyDictionary()); }

    Ref<OBObject> objectForKey(OBObject* key) const;
    void setObject_forKey(const Ref<OBObject>& object, OBObject* key);  // a null object removes the key
    void removeObjectForKey(OBObject* key);
    size_t count() const { return _entries.size(); }
    std::vector<Ref<OBObject>> allKeys() const;

    static void obRegister(OBRegistry&);

private:
    RVUNoCopyDictionary() = default;
    struct Hash {
        size_t operator()(const Ref<OBObject>& k) const { return k->hash(); }
    };
    struct Equal {
        bool operator()(const Ref<OBObject>& a, const Ref<OBObject>& b) const { return a->isEqual(b.get()); }
    };
    std::unordered_map<Ref<OBObject>, Ref<OBObject>, Hash, Equal> _entries;
};
