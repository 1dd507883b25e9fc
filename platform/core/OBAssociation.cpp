/*
 * Keeps associated values as a list of entries in the object's side table, guarded by that table's
 * lock. Entries are built before the lock is taken and destroyed after it is released, so sending
 * "copy" or running a destructor cannot deadlock on it.
 */
#include "platform/core/OBAssociation.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBSideTable.h"

namespace {

OBValue copied(const OBValue& value) {
    if (!value.isObject()) return value.deepCopy();
    static const OBSel copy = obSel("copy");
    Ref<OBObject> object = value.object();
    if (obRespondsToSelector(object.get(), copy)) return obSendBoxed(object.get(), copy);
    return value;
}

}  // namespace

void obSetAssociatedObject(const OBObject* object, const void* key, const OBValue& value, OBAssociationPolicy policy) {
    if (!object || !key) return;
    // A null value passes false and gives up if no table comes back, since there is then nothing
    // to remove.
    OBSideTable* side = object->obSideTable(!value.isNull());
    if (!side) return;
    OBAssociationEntry entry{key, {}, nullptr, policy};
    if (policy == OBAssociationPolicy::Assign) entry.unretained = value.object().get();
    else entry.value = policy == OBAssociationPolicy::Copy ? copied(value) : value;
    OBAssociationEntry old{};
    {
        std::lock_guard lock(side->lock);
        auto& list = side->associations;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.key == key; });
        if (it != list.end()) {
            // Moved out first, so neither the erase nor the overwrite releases the old value under
            // the lock.
            old = std::move(*it);
            if (value.isNull()) list.erase(it);
            else *it = std::move(entry);
        } else if (!value.isNull()) {
            list.push_back(std::move(entry));
        }
    }
    // old's value is released here, outside the lock.
}

OBValue obGetAssociatedObject(const OBObject* object, const void* key) {
    if (!object) return OBValue();
    OBSideTable* side = object->obSideTable(false);
    if (!side) return OBValue();
    std::lock_guard lock(side->lock);
    // Keys compare by address: two equal strings at different addresses are different keys.
    for (const auto& e : side->associations)
        if (e.key == key) return e.policy == OBAssociationPolicy::Assign ? OBValue(e.unretained) : e.value;
    return OBValue();
}

void obRemoveAssociatedObjects(const OBObject* object) {
    if (!object) return;
    OBSideTable* side = object->obSideTable(false);
    if (!side) return;
    std::vector<OBAssociationEntry> old;
    {
        std::lock_guard lock(side->lock);
        // The swap empties the list in one step; the entries die when the function returns.
        old.swap(side->associations);
    }
}
