#pragma once
// A set of objects by identity, not equality. Members are held weakly: one that
// dies leaves the set.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvutility/RVUIdentityTable.h"

#include <vector>

class OBRegistry;

class RVUMutablePointerSet : public OBObject {
public:
    static Ref<RVUMutablePointerSet> make() { return adopt(new RVUMutablePointerSet(false)); }

    void addObject(OBObject* object) { _table.set(object, true); }
    void removeObject(OBObject* object) { _table.remove(object); }
    bool containsObject(OBObject* object) { return _table.find(object) != nullptr; }
    void removeAllObjects() { _table.clear(); }
    size_t count() { return _table.count(); }
    std::vector<Ref<OBObject>> allObjects() { return _table.keys(); }

    static void obRegister(OBRegistry&);

protected:
    explicit RVUMutablePointerSet(bool retains) : _table(retains) {}

private:
    RVUIdentityTable<bool> _table;
};
