#pragma once
// A dictionary keyed by the keys' identity, not their equality, and without
// copying them: the key is held weakly (a key that dies leaves the dictionary),
// the value strongly.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvutility/RVUIdentityTable.h"

#include <vector>

class OBRegistry;

class RVUPointerKeyDictionary : public OBObject {
public:
    static Ref<RVUPointerKeyDictionary> make() { return adopt(new RVUPointerKeyDictionary(false)); }

    Ref<OBObject> objectForKey(OBObject* key);                   // "objectForKey:"
    void setObject_forKey(const Ref<OBObject>& object, OBObject* key);  // a null object removes the key
    void removeObjectForKey(OBObject* key);
    void removeAllObjects() { _table.clear(); }
    size_t count() { return _table.count(); }
    std::vector<Ref<OBObject>> allKeys() { return _table.keys(); }
    std::vector<Ref<OBObject>> allValues() { return _table.values(); }

    static void obRegister(OBRegistry&);

protected:
    explicit RVUPointerKeyDictionary(bool retainsKeys) : _table(retainsKeys) {}

private:
    RVUIdentityTable<Ref<OBObject>> _table;
};
