/*
 * Keeps objects in memory in step with rows in persistent stores. A hash table keyed by store,
 * entity and key gives each stored row one object per context; a fault is filled when it is used
 * or when a fetch brings its row. A changed object carries a snapshot of its committed values, and
 * comparing against it decides what is unsaved and how a newer row merges. A save collects
 * changes, validates them, writes under the coordinator's store lock, then updates the objects.
 * The table and the change lists have no lock of their own, so work belongs on the context's queue
 * or thread.
 */
#include "platform/persist/OBManagedObjectContext.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBBatchDeleteRequest.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBPersistenceErrors.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBRelationshipDescription.h"
#include "platform/persist/OBSQLiteStoreEngine.h"
#include "platform/persist/OBSortDescriptor.h"
#include "platform/persist/OBStoreKeys.h"

#include <SQLiteCpp/Exception.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <unordered_set>
#include <utility>

OB_REGISTERS(OBManagedObjectContext);

namespace {

// The address matters, not the value: queue() tags its queue under this address and isOnOwnQueue()
// looks the tag up by it.
const char kQueueKey = 0;

// Null for an attribute, so callers can test the result and use it in one step.
const OBRelationshipDescription* asRelationship(const OBPropertyDescription* p) {
    return p->isRelationship() ? static_cast<const OBRelationshipDescription*>(p) : nullptr;
}

bool isToMany(const OBPropertyDescription* p) {
    auto* r = asRelationship(p);
    return r && r->isToMany();
}

// An unchecked cast: call it for values already known to hold a managed object, such as the
// members of a to-many slot.
OBManagedObject* heldObject(const OBValue& v) { return static_cast<OBManagedObject*>(v.object().get()); }

// Whether two arrays of identifiers hold the same members, in any order.
bool sameMembers(const OBValue& a, const OBValue& b) {
    // With equal sizes one direction of search is enough for lists without repeats: if each member
    // of a is in b, b has no room for another.
    if (a.array().size() != b.array().size()) return false;
    for (const auto& x : a.array())
        if (std::find(b.array().begin(), b.array().end(), x) == b.array().end()) return false;
    return true;
}

// The stored values an object ends with when its unsaved changes (`local`, against
// `snapshot`) meet the store's newer row (`fresh`). Under the error policy a merge keeps
// the changed properties, as a refresh that merges changes does.
std::vector<OBValue> mergedValues(OBMergePolicyType policy, const OBEntityDescription* entity,
                                  const std::vector<OBValue>& snapshot, const std::vector<OBValue>& local,
                                  const std::vector<OBValue>& fresh) {
    // Indexed by property index like its inputs. To-many entries stay null, since a row holds no
    // column for them.
    std::vector<OBValue> out(local.size());
    for (const auto& p : entity->properties()) {
        if (isToMany(p.get())) continue;
        size_t i = p->index();
        // An empty snapshot gives no base to compare with, so both sides count as changed and the
        // policy alone decides.
        bool changedHere = snapshot.empty() || local[i] != snapshot[i];
        bool changedThere = snapshot.empty() || fresh[i] != snapshot[i];
        switch (policy) {
            case OBOverwriteMergePolicyType: out[i] = local[i]; break;
            case OBRollbackMergePolicyType: out[i] = fresh[i]; break;
            case OBMergeByPropertyStoreTrumpMergePolicyType:
                // With a snapshot of 5, local 7 and fresh 5, the local 7 stays; with fresh 9 both
                // sides changed and the store's 9 wins. A property unchanged here takes the fresh
                // value in either case.
                out[i] = changedHere && !changedThere ? local[i] : fresh[i];
                break;
            // The object's change wins: snapshot 5, local 7, fresh 9 gives 7. With local still 5
            // the result is 9, so changes made elsewhere to other properties still come in.
            default: out[i] = changedHere ? local[i] : fresh[i]; break;
        }
    }
    return out;
}

Ref<OBError> noStore() {
    return obPersistenceError(OBCoreDataError, "The coordinator of the context has no store to save in");
}

OBArray objectsAsValues(const std::vector<Ref<OBManagedObject>>& list) {
    OBArray out;
    out.reserve(list.size());
    for (const auto& o : list) out.push_back(OBValue(o));
    return out;
}

// The same from a list spent here: each reference moves into its value.
OBArray objectsAsValues(std::vector<Ref<OBManagedObject>>&& list) {
    OBArray out;
    out.reserve(list.size());
    for (auto& o : list) out.emplace_back(std::move(o));
    return out;
}

OBArray idsAsValues(const std::vector<Ref<OBManagedObject>>& list) {
    OBArray out;
    out.reserve(list.size());
    for (const auto& o : list) out.push_back(OBValue(Ref<OBManagedObjectID>(o->objectID())));
    return out;
}

}  // namespace

// What one save writes and what it learns from the store on the way.
struct OBManagedObjectContext::SaveState {
    // An updated object whose row went to the store. finishSave gives it the new version and drops
    // its snapshot.
    struct Written {
        Ref<OBManagedObject> object;
        // Filled for a merged row only; a plain update leaves it empty because the slots already
        // hold what was written.
        std::vector<OBValue> values;  // as stored
        int64_t version;
        // True when the written row mixes in values from the store, which finishSave must then
        // copy into the object.
        bool merged;
    };
    // The forgotten ones were inserted and deleted without reaching a store, so there is no row to
    // remove and they only have to leave the context.
    std::vector<Ref<OBManagedObject>> inserted, updated, deleted, forgotten;
    std::vector<Written> written;
    // Objects that lost to a newer row under the rollback policy, each with the row it has to take
    // over after the commit.
    std::vector<std::pair<Ref<OBManagedObject>, OBStoreRow>> rolledBack;
    // Vanished objects were changed here while their row disappeared from the store. Any conflict
    // makes the whole save fail.
    std::vector<Ref<OBManagedObject>> vanished, conflicts;
    // Stores with a transaction begun by this save, each listed once; commit and rollback walk
    // this list.
    std::vector<Ref<OBPersistentStore>> open;
    // Their metadata is marked as written only after the commits, so a save that is rolled back
    // leaves it due for the next one.
    std::vector<Ref<OBPersistentStore>> metadataWritten;
    Ref<OBPersistentStore> defaultStore;
};

namespace {

// Looks at the whole model once, so that a save can skip the pass over every saved object's
// relationships when no pair table exists.
bool usesJoinTables(const OBManagedObjectModel* model) {
    for (const auto& entity : model->entities())
        for (auto* rel : entity->relationships())
            if (rel->usesJoinTable()) return true;
    return false;
}

// How many objects ahead a loop that registers many asks for their slots.
constexpr size_t kPrefetchAhead = 8;

// Spreads the three parts of a key over the table. Equal hashes are harmless, because slotFor
// compares the full key.
size_t hashKey(const uint64_t store, const void* entity, int64_t key) {
    // Keys are small consecutive numbers: mix them well before the table masks them.
    auto mix = [](uint64_t x) {
        x += 0x9e3779b97f4a7c15ULL;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
        return x ^ (x >> 31);
    };
    // The store's serial is shifted into the top 16 bits, away from the low bits of the entity's
    // address, so the same key in two stores hashes differently. Mixing the entity and store first
    // keeps their bits from cancelling against those of the key.
    return size_t(mix(uint64_t(key) ^ mix(reinterpret_cast<uintptr_t>(entity) ^ (store << 48))));
}

}  // namespace

// Linear probing. It needs a table that is not empty, whose size is a power of two for the mask,
// and which has at least one empty slot, since that is what ends the search for an absent key. The
// load limit in insert keeps such a slot.
size_t OBManagedObjectContext::ObjectTable::slotFor(const ObjectKey& key) const {
    // The slot holding the key, or the first free one where it would go.
    size_t mask = _slots.size() - 1;
    size_t i = hashKey(key.store, key.entity, key.key) & mask;
    // The first tombstone passed on the way, where an absent key can go.
    size_t reuse = SIZE_MAX;
    for (;; i = (i + 1) & mask) {
        const Slot& s = _slots[i];
        // Only an empty slot proves the key absent. Stopping at a tombstone would store the key
        // twice: if it hashes to slot 5, where another was erased, it may sit in slot 6.
        if (s.object == kEmpty) return reuse != SIZE_MAX ? reuse : i;
        if (s.object == kTombstone) {
            if (reuse == SIZE_MAX) reuse = i;
        } else if (s.key == key) {
            return i;
        }
    }
}

// Returns a borrowed pointer, or null. A caller that goes on to change the table takes its own
// reference first.
OBManagedObject* OBManagedObjectContext::ObjectTable::find(const ObjectKey& key) const {
    if (_slots.empty()) return nullptr;
    const Slot& s = _slots[slotFor(key)];
    // slotFor also returns free slots. Both markers are at or above kTombstone, so this one
    // comparison rules them out before the index is used.
    return s.object < kTombstone && s.key == key ? _objects[s.object] : nullptr;
}

// Only a hint to the processor for the first slot of the probe; it changes no state and no result.
void OBManagedObjectContext::ObjectTable::prefetch(const ObjectKey& key) const noexcept {
    if (!_slots.empty()) __builtin_prefetch(&_slots[hashKey(key.store, key.entity, key.key) & (_slots.size() - 1)]);
}

void OBManagedObjectContext::ObjectTable::grow() {
    // Tombstones fill a table as well as live entries do. With 64 slots and 17 live entries the
    // table doubles to 128; with 16 it is rebuilt at 64, which just sweeps the tombstones out. An
    // empty table starts at 64.
    rehash(std::max<size_t>(64, _count * 4 > _slots.size() ? _slots.size() * 2 : _slots.size()));
}

// Makes room for that many inserts in advance, so a loop of them does not rehash halfway.
void OBManagedObjectContext::ObjectTable::reserve(size_t more) {
    // Doubles until the load stays within three quarters. For 100 more in an empty table, 101
    // entries need 404 <= slots * 3: 64 and 128 are too small and 256 fits.
    size_t slots = std::max<size_t>(64, _slots.size());
    while ((_used + more + 1) * 4 > slots * 3) slots *= 2;
    if (slots > _slots.size()) rehash(slots);
    _objects.reserve(_objects.size() + more);
}

// Rebuilds the slots without tombstones and closes the gaps in the object list. Indexes into
// _objects change here, and references to slots taken earlier no longer hold.
void OBManagedObjectContext::ObjectTable::rehash(size_t slots) {
    std::vector<Slot> old = std::move(_slots);
    _slots.assign(slots, Slot());
    // Old index to new index: a list of A, gap, B gives 0, none, 1. The live slots are translated
    // through it below.
    std::vector<uint32_t> moved(_objects.size(), kEmpty);
    size_t kept = 0;
    for (size_t i = 0; i < _objects.size(); ++i)
        if (_objects[i]) {
            moved[i] = uint32_t(kept);
            // Moves within the same list; the target is never ahead of the source, so nothing
            // unread is overwritten, and the order of the objects is kept.
            _objects[kept++] = _objects[i];
        }
    _objects.resize(kept);
    // With the tombstones gone, the used slots are exactly the live ones.
    _used = _count;
    for (const auto& s : old)
        if (s.object < kTombstone) {
            // The keys are distinct and the new table has no tombstones, so each key lands in an
            // empty slot.
            Slot& to = _slots[slotFor(s.key)];
            to.key = s.key;
            to.object = moved[s.object];
        }
}

// The table takes a reference of its own to the object. A key already present gets the new object
// in place of the old one.
void OBManagedObjectContext::ObjectTable::insert(const ObjectKey& key, OBManagedObject* object) {
    // Has to come before slotFor: growing replaces the slots, and a table without slots cannot be
    // probed. For an empty table the test is 4 > 0, so the first insert makes the slots.
    if ((_used + 1) * 4 > _slots.size() * 3) grow();
    // Indexes from kTombstone up mean a free slot. Gaps in the list count towards this limit too.
    if (_objects.size() >= kTombstone) OBException::raise(OBInternalInconsistencyException, "Too many registered objects");
    Slot& s = _slots[slotFor(key)];
    // Retained before the old entry is released: when an object is registered again under its own
    // key, the two are the same, and the other order could free it.
    object->obRetain();
    if (s.object < kTombstone) {
        std::exchange(_objects[s.object], object)->obRelease();
    } else {
        // A reused tombstone was already counted as used; only a slot that was empty adds to the
        // count.
        if (s.object == kEmpty) ++_used;
        ++_count;
        s.object = uint32_t(_objects.size());
        _objects.push_back(object);
    }
    s.key = key;
}

// Removes the entry only when the key leads to this very object, so a late call for an object that
// was replaced leaves its successor registered.
void OBManagedObjectContext::ObjectTable::erase(const ObjectKey& key, const OBManagedObject* object) {
    if (_slots.empty() || !object) return;
    Slot& s = _slots[slotFor(key)];
    if (s.object >= kTombstone || _objects[s.object] != object || !(s.key == key)) return;
    // Leaves a gap instead of shifting the list, because other slots refer to their objects by
    // index.
    _objects[s.object] = nullptr;
    // A tombstone and not an empty slot: a key that was placed further along by probing must still
    // be reachable through here.
    s.object = kTombstone;
    --_count;
    // May be the last reference, so the object is not used after this.
    object->obRelease();
    // Gaps cost every walk: close them once they are most of the list.
    if (_objects.size() > 64 && _count * 2 < _objects.size()) rehash(_slots.size());
}

// Gives back no references: the objects have to be released before this, or they would stay alive
// with nobody holding them.
void OBManagedObjectContext::ObjectTable::forget() {
    _objects.clear();
    _slots.clear();
    _slots.shrink_to_fit();
    _count = _used = 0;
}

void OBManagedObjectContext::ObjectTable::release(OBManagedObject* object) { object->obRelease(); }

Ref<OBManagedObjectContext> OBManagedObjectContext::makeWithConcurrencyType(OBManagedObjectContextConcurrencyType type) {
    return adopt(new OBManagedObjectContext(type));
}

OBManagedObjectContext::OBManagedObjectContext(OBManagedObjectContextConcurrencyType type) : _concurrencyType(type) {}

// Objects held elsewhere may outlive the context; the reset clears their pointer back to it.
OBManagedObjectContext::~OBManagedObjectContext() { reset(); }

void OBManagedObjectContext::setPersistentStoreCoordinator(OBPersistentStoreCoordinator* coordinator) {
    // Registered objects belong to the stores of the old coordinator, so they are let go of before
    // it is replaced. Setting the same coordinator again keeps them and their unsaved changes.
    if (coordinator != _coordinator.get()) reset();
    _coordinator = coordinator;
}

Ref<OBManagedObjectModel> OBManagedObjectContext::managedObjectModel() const {
    return _coordinator ? _coordinator->managedObjectModel() : nullptr;
}

// --- Queues ---

OBDispatchQueue* OBManagedObjectContext::queue() {
    if (_concurrencyType == OBMainQueueConcurrencyType) return obDispatchGetMainQueue();
    // Made on first use, and once even when several threads ask together. The label takes the name
    // the context has at that moment.
    std::call_once(_queueMade, [this] {
        _queue = obDispatchQueueCreate("com.vyn.persist.context" + (_name.empty() ? std::string() : "." + _name));
        // Marks the queue as this context's, which is what isOnOwnQueue compares with.
        obDispatchQueueSetSpecific(_queue.get(), &kQueueKey, this);
    });
    return _queue.get();
}

bool OBManagedObjectContext::isOnOwnQueue() const {
    if (_concurrencyType == OBMainQueueConcurrencyType) return OBThread::isMainThread();
    // The tag is compared with this context, so running on another context's queue answers false.
    return obDispatchGetSpecific(&kQueueKey) == this;
}

// Runs the block later on the context's queue and then announces the changes it made. A
// confinement context has no queue to run it on, so the call raises.
void OBManagedObjectContext::performBlock(std::function<void()> block) {
    if (_concurrencyType == OBConfinementConcurrencyType)
        OBException::raise(OBInvalidArgumentException,
                           "Can only use performBlock: on a context that was created with a queue");
    // The captured reference keeps the context alive until the block has run, even if the caller
    // lets go of it at once.
    Ref<OBManagedObjectContext> self(this);
    obDispatchAsync(queue(), [self, block = std::move(block)] {
        block();
        self->processPendingChanges();
    });
}

// Unlike performBlock, this does not announce pending changes afterwards; they wait for the next
// processPendingChanges or save.
void OBManagedObjectContext::performBlockAndWait(const std::function<void()>& block) {
    // Already in the right place: the block runs directly, since waiting for the queue from a
    // block on that same queue would wait for itself.
    if (_concurrencyType == OBConfinementConcurrencyType || isOnOwnQueue()) {
        block();
        return;
    }
    obDispatchSync(queue(), block);
}

// --- The table of objects ---

OBEntityDescription* OBManagedObjectContext::ownEntity(const OBEntityDescription* entity) const {
    // The table compares entities by address, so an entity from another copy of the model is
    // exchanged for the one with the same name here. Without a model or a match the given one is
    // returned.
    Ref<OBManagedObjectModel> model = managedObjectModel();
    if (!model || !entity) return const_cast<OBEntityDescription*>(entity);
    OBEntityDescription* own = model->entityNamed(entity->name());
    return own ? own : const_cast<OBEntityDescription*>(entity);
}

// Follows the object's current identity. When the identity changes, the object has to be
// unregistered before and registered again after, or its old entry can no longer be found.
OBManagedObjectContext::ObjectKey OBManagedObjectContext::keyOf(const OBManagedObject* object) const {
    return ObjectKey{object->_store ? object->_store->_serial : 0, object->_entity, object->_key};
}

OBManagedObjectContext::ObjectKey OBManagedObjectContext::keyOf(const OBManagedObjectID* id) const {
    // Serial 0 stands for no store, as in the other keyOf, so both forms give the same key for the
    // same row.
    uint64_t store = 0;
    if (!id->isTemporaryID()) {
        // An identifier from another coordinator on the same file names our store by its UUID.
        Ref<OBPersistentStore> s = id->persistentStore();
        if ((!s || s->persistentStoreCoordinator().get() != _coordinator.get()) && _coordinator)
            s = _coordinator->storeWithIdentifier(id->storeIdentifier());
        if (s) store = s->_serial;
    }
    return ObjectKey{store, ownEntity(id->entity()), id->primaryKey()};
}

// The object and its slots both come from this context's blocks. It is not registered yet and has
// neither identity nor context; the callers add those.
Ref<OBManagedObject> OBManagedObjectContext::makeObject(OBEntityDescription* entity) {
    Ref<OBManagedObject> object = OBManagedObject::instanceOfEntity(entity, &_blocks);
    if (!object)
        OBException::raise(OBInternalInconsistencyException, "The class of the entity '%s' cannot make objects",
                           entity->name().c_str());
    object->_entity = entity;
    object->makeSlots(&_blocks);
    return object;
}

void OBManagedObjectContext::registerObject(OBManagedObject* object) {
    // New objects with temporary identifiers are found through the list of inserted objects.
    if (!object->isTemporary()) _registered.insert(keyOf(object), object);
    object->_context = this;
}

void OBManagedObjectContext::forEachObject(const std::function<void(OBManagedObject*)>& fn) const {
    // The list is copied first because fn may register or unregister objects, which can rebuild
    // the table. The copy holds plain pointers, so fn must not let go of the last reference to an
    // object still to come.
    std::vector<OBManagedObject*> all;
    all.reserve(_registered.size() + _inserted.size());
    _registered.forEach([&](OBManagedObject* o) { all.push_back(o); });
    // An inserted object that already has a permanent identifier is in the table as well; the test
    // keeps it from being visited twice.
    for (const auto& o : _inserted)
        if (o->isTemporary()) all.push_back(o.get());
    for (OBManagedObject* o : all) fn(o);
}

// The caller needs a reference of its own: erase gives back the table's, and the object is still
// written to afterwards. An object with a temporary identifier has no entry, so for it only the
// context is cleared.
void OBManagedObjectContext::unregisterObject(OBManagedObject* object) {
    _registered.erase(keyOf(object), object);
    object->_context = nullptr;
}

// Gives the one object for a row without reading the store. An unknown key becomes a fault, whose
// values are read when they are needed, so the row is not known to exist.
Ref<OBManagedObject> OBManagedObjectContext::objectForKey(OBEntityDescription* entity, OBPersistentStore* store, int64_t key) {
    ObjectKey k{store ? store->_serial : 0, entity, key};
    if (OBManagedObject* registered = _registered.find(k)) return Ref<OBManagedObject>(registered);
    Ref<OBManagedObject> fault = makeObject(entity);
    fault->setIdentity(store, key);
    fault->_fault = true;
    fault->_context = this;
    _registered.insert(k, fault.get());
    return fault;
}

// Expects one value per property in the row, at the property's index, and uses the row up. It does
// not call awakeFromFetch; that is left to the callers.
void OBManagedObjectContext::fill(OBManagedObject* object, OBPersistentStore* store, OBStoreRow row) {
    // The row's values become the object's: keys of to-ones turn into their objects.
    if (!object->_slots) object->makeSlots(&_blocks);
    object->forgetMemberIndexes();
    for (const auto& p : object->_entity->properties()) {
        size_t i = p->index();
        OBValue& v = row.values[i];
        auto* rel = asRelationship(p.get());
        if (!rel) {
            // Worked out before the value is moved into the slot on the next line, as it looks at
            // the value itself.
            const char encoding = OBManagedObjectSlot::encodingOf(static_cast<const OBAttributeDescription*>(p.get()), v);
            object->_slots[i].set(std::move(v), encoding);
        }
        else if (rel->isToMany()) object->_slots[i].clear();
        else if (v.isNull()) object->_slots[i].clear();
        else object->_slots[i].setObject(objectForKey(rel->destinationEntity(), store, v.longLongValue()).get());
    }
    // Values fresh from the store are the committed ones, so an empty snapshot is the right state.
    // To-many slots stay unloaded until loadToMany reads them, and to-ones may be faults, so
    // filling one object reads no other.
    object->_snapshot.clear();
    object->_version = row.version;
    object->_fault = false;
}

Ref<OBManagedObject> OBManagedObjectContext::objectForRow(OBEntityDescription* entity, OBPersistentStore* store,
                                                          OBStoreRow row) {
    ObjectKey k{store->_serial, entity, row.key};
    // Takes a reference, which keeps the object alive while its row is filled in.
    Ref<OBManagedObject> object(_registered.find(k));
    if (object) {
        // A registered object keeps its values (and its unsaved changes); a fault takes the row.
        if (!object->_fault) return object;
    } else {
        // Its slots take the row's values in fill.
        object = makeObject(entity);
        object->_fault = true;  // until fill gives it the row's values
        object->setIdentity(store, row.key);
        object->_context = this;
        // Registered before fill: a row that refers to itself then finds this object instead of
        // making a second one for the same key.
        _registered.insert(k, object.get());
    }
    fill(object.get(), store, std::move(row));
    object->awakeFromFetch();
    return object;
}

// Looks only in memory and returns null for what this context does not know.
Ref<OBManagedObject> OBManagedObjectContext::objectRegisteredForID(OBManagedObjectID* id) const {
    if (!id) return nullptr;
    if (id->isTemporaryID()) {
        // Temporary identifiers have no entry in the table, so the inserted objects are searched,
        // and the match is by the identifier's address.
        for (const auto& o : _inserted)
            if (o->_id.load(std::memory_order_acquire) == id) return o;
        return nullptr;
    }
    return Ref<OBManagedObject>(_registered.find(keyOf(id)));
}

// Does not check the store: for a permanent identifier the result may be a fault without a row,
// which raises when its values are read. A temporary identifier unknown here gives null.
Ref<OBManagedObject> OBManagedObjectContext::objectWithID(OBManagedObjectID* id) {
    if (!id) return nullptr;
    if (Ref<OBManagedObject> registered = objectRegisteredForID(id)) return registered;
    if (id->isTemporaryID()) return nullptr;
    Ref<OBPersistentStore> store = _coordinator ? _coordinator->storeWithIdentifier(id->storeIdentifier()) : nullptr;
    return objectForKey(ownEntity(id->entity()), store.get(), id->primaryKey());
}

// Unlike objectWithID, this returns an object only when its values are in memory or its row has
// just been read.
Ref<OBManagedObject> OBManagedObjectContext::existingObjectWithID_error(OBManagedObjectID* id, Ref<OBError>* outError) {
    auto missing = [&] {
        obSetError(outError, obPersistenceError(OBManagedObjectReferentialIntegrityError,
                                                "The object does not exist: it was deleted or never saved",
                                                {{"objectID", OBValue(Ref<OBManagedObjectID>(id))}}));
        return Ref<OBManagedObject>();
    };
    if (!id) return missing();
    Ref<OBManagedObject> object = objectRegisteredForID(id);
    // An object with values answers without a read. A fault is no proof that the row exists, so it
    // goes on to the store.
    if (object && (!object->_fault)) return object->_deleted ? missing() : object;
    if (id->isTemporaryID() || !_coordinator) return missing();
    Ref<OBPersistentStore> store = _coordinator->storeWithIdentifier(id->storeIdentifier());
    if (!store) return missing();
    std::optional<OBStoreRow> row;
    {
        // The lock covers only the read; the object is made and awoken after it is given back.
        std::lock_guard lock(_coordinator->storeLock());
        if (!store->_engine || !store->_engine->rowForKey(ownEntity(id->entity()), id->primaryKey(), row, outError))
            return nullptr;
    }
    if (!row) return missing();
    return objectForRow(ownEntity(id->entity()), store.get(), *row);
}

// Reads the row of a fault when its values are needed. Callers expect values and have no error to
// return, so a missing row or a failed read raises.
void OBManagedObjectContext::fulfillFault(OBManagedObject* object) {
    Ref<OBPersistentStore> store = storeFor(object);
    std::optional<OBStoreRow> row;
    Ref<OBError> error;
    bool read = false;
    if (store && _coordinator) {
        // Given back before fill and awakeFromFetch, so the object's own code does not run under
        // the store lock.
        std::lock_guard lock(_coordinator->storeLock());
        read = store->_engine && store->_engine->rowForKey(object->_entity, object->_key, row, &error);
    }
    if (!read || !row)
        OBException::raise("OBObjectInaccessibleException", "Could not read the object %s: %s",
                           object->objectID()->URIRepresentation().c_str(),
                           error ? error->localizedDescription().c_str() : "its row is gone");
    fill(object, store.get(), *row);
    object->awakeFromFetch();
}

// Reads a to-many list on its first use and puts it in the slot as objects, which are faults
// unless already registered.
void OBManagedObjectContext::loadToMany(OBManagedObject* object, const OBRelationshipDescription* toMany) {
    size_t i = toMany->index();
    std::vector<int64_t> keys;
    Ref<OBPersistentStore> store = storeFor(object);
    // An object that was never saved has no rows pointing at it, so its list simply becomes empty.
    if (!object->isTemporary() && store && _coordinator) {
        Ref<OBError> error;
        std::lock_guard lock(_coordinator->storeLock());
        if (!store->_engine || !store->_engine->destinationKeys(toMany, object->_key, keys, &error))
            OBException::raise("OBObjectInaccessibleException", "Could not read the relationship '%s' of %s: %s",
                               toMany->name().c_str(), object->objectID()->URIRepresentation().c_str(),
                               error ? error->localizedDescription().c_str() : "its store is gone");
    }
    OBArray members, ids;
    for (int64_t key : keys) {
        Ref<OBManagedObject> m = objectForKey(toMany->destinationEntity(), store.get(), key);
        ids.push_back(OBValue(Ref<OBManagedObjectID>(m->objectID())));
        members.push_back(OBValue(m));
    }
    object->replaceToMany(i, OBValue(std::move(members)));
    // An object changed before this list was read has a snapshot with a gap here. Filling it with
    // the stored members gives later comparisons and the pair table update a base.
    if (!object->_snapshot.empty()) object->_snapshot[i] = OBValue(std::move(ids));
}

// --- Changes ---

void OBManagedObjectContext::noteChanged(OBManagedObject* object) {
    // Counts every change, so that save can tell whether willSave altered anything.
    ++_mutations;
    notePending(object, Pending::Updated);
    // New and deleted objects are in lists of their own, and the flag keeps an object from
    // entering _touched twice.
    if (object->_inserted || object->_deleted || object->_touched) return;
    object->_touched = true;
    _touched.push_back(Ref<OBManagedObject>(object));
}

// The form that snapshots and comparisons use: an attribute as its value, a to-one as the key of
// its object, a to-many as an array of identifiers. No related object has to be held to remember
// the old state.
OBValue OBManagedObjectContext::storedValue(const OBManagedObject* object, size_t index) const {
    const OBPropertyDescription* p = object->_entity->properties()[index].get();
    const OBManagedObjectSlot& slot = object->_slots[index];
    auto* rel = asRelationship(p);
    if (!rel) return slot.value();
    if (rel->isToMany()) {
        OBArray ids;
        for (const auto& m : slot.array()) ids.push_back(OBValue(Ref<OBManagedObjectID>(heldObject(m)->objectID())));
        return OBValue(std::move(ids));
    }
    if (!slot.object()) return OBValue();
    return OBValue(static_cast<long long>(slot.object()->storedKey()));
}

std::vector<OBValue> OBManagedObjectContext::committedForm(const OBManagedObject* object) const {
    // No snapshot means no recorded change, so the current values are the committed ones.
    return object->_snapshot.empty() ? storedForm(object) : object->_snapshot;
}

// Has to run before a slot is written; afterwards the new value would be recorded as the committed
// one.
void OBManagedObjectContext::keepCommittedValues(OBManagedObject* object) {
    // Values arriving from the store are not user changes, a new object has nothing committed, a
    // fault has no values, and an existing snapshot is older and therefore the right one.
    if (_applyingStoreChanges || object->_inserted || object->_fault || !object->_snapshot.empty()) return;
    object->_snapshot = storedForm(object);
}

std::vector<OBValue> OBManagedObjectContext::storedForm(const OBManagedObject* object) const {
    // The entry of a to-many that was not read stays null, which storedFormDiffers takes as having
    // no base to compare with.
    std::vector<OBValue> out(object->_slotCount);
    for (size_t i = 0; i < out.size(); ++i)
        if (!isToMany(object->_entity->properties()[i].get()) || object->isLoaded(i)) out[i] = storedValue(object, i);
    return out;
}

// Compares real values, not whether setters were called: a property changed from 5 to 7 and back
// to 5 does not count as a change.
bool OBManagedObjectContext::storedFormDiffers(OBManagedObject* object) const {
    if (object->_fault || object->_snapshot.empty()) return false;
    for (const auto& p : object->_entity->properties()) {
        size_t i = p->index();
        // Order does not matter in a to-many. A list that is not loaded, or has no array in the
        // snapshot, cannot have been found to differ and is passed over.
        if (isToMany(p.get())) {
            if (object->isLoaded(i) && object->_snapshot[i].isArray() &&
                !sameMembers(storedValue(object, i), object->_snapshot[i]))
                return true;
        } else if (storedValue(object, i) != object->_snapshot[i]) {
            return true;
        }
    }
    return false;
}

void OBManagedObjectContext::applyStoredValues(OBManagedObject* object, OBPersistentStore* store,
                                               const std::vector<OBValue>& values) {
    // The old state is put back at the end instead of false, because this also runs inside
    // applyMergedIDs, which has the flag set for its whole pass.
    bool was = _applyingStoreChanges;
    // While this is set, keepCommittedValues takes no snapshot, so values from the store are not
    // mistaken for unsaved changes.
    _applyingStoreChanges = true;
    for (const auto& p : object->_entity->properties()) {
        size_t i = p->index();
        auto* rel = asRelationship(p.get());
        if (!rel) {
            // Equal values are skipped, so unchanged properties do not go through the setter.
            if (!object->_slots[i].equals(values[i])) object->setValue(p.get(), values[i], true);
        } else if (!rel->isToMany()) {
            Ref<OBManagedObject> target = values[i].isNull()
                                              ? nullptr
                                              : objectForKey(rel->destinationEntity(), store, values[i].longLongValue());
            object->relateToOne(rel, target.get(), true);
        }
    }
    _applyingStoreChanges = was;
}

// Takes two lists: the merged values the object is to show, and the store's row as its new
// committed state. With snapshot 5, local 7 and store 9, an object that keeps its 7 gets a
// snapshot of 9 and still counts as changed.
void OBManagedObjectContext::adoptRow(OBManagedObject* object, OBPersistentStore* store,
                                      const std::vector<OBValue>& values, const std::vector<OBValue>& committed,
                                      int64_t version) {
    applyStoredValues(object, store, values);
    // The store's row is the committed state; the object keeps a snapshot only while it still differs.
    if (!object->_snapshot.empty())
        for (const auto& p : object->_entity->properties())
            if (!isToMany(p.get())) object->_snapshot[p->index()] = committed[p->index()];
    // The next save expects the version of the row just merged, so it does not meet the same
    // conflict again.
    object->_version = version;
    // When the merge left nothing that differs from the store, there is nothing more to save and
    // the base can go.
    if (!object->_snapshot.empty() && !storedFormDiffers(object)) object->_snapshot.clear();
}

// Removes an object whose row is gone from the store. It stays usable for those who hold it,
// marked as deleted and without a context.
void OBManagedObjectContext::forgetDeleted(OBManagedObject* object) {
    // The lists and the table may hold the last references, and the object is used to the end of
    // this method.
    Ref<OBManagedObject> keep(object);
    bool was = _applyingStoreChanges;
    _applyingStoreChanges = true;
    // Objects here that point at it let go of it, as the store's rows did.
    forEachObject([&](OBManagedObject* other) {
        // A fault holds no relationships; it reads the store's current rows when it is used.
        if (other == object || other->_fault) return;
        for (auto* rel : other->_entity->relationships()) {
            if (rel->destinationEntityName() != object->_entity->name()) continue;
            if (rel->isToMany()) {
                // Only lists already read can contain the object; the others will be read without
                // it.
                if (other->isLoaded(rel->index())) other->changeToManyRaw(rel, object, false);
            } else if (other->toOne(rel->index()) == object) {
                other->setToOneRaw(rel, nullptr);
            }
        }
    });
    _applyingStoreChanges = was;
    // Removed from all three lists, so a later save does not try to write or delete a row that no
    // longer exists.
    std::erase(_inserted, object);
    std::erase(_touched, object);
    std::erase(_deleted, object);
    object->_touched = false;
    object->_inserted = false;
    object->_deleted = true;
    unregisterObject(object);
}

// Being in _touched is not enough, since a change may have been undone; each such object is
// compared with its snapshot.
bool OBManagedObjectContext::hasChanges() const {
    if (!_inserted.empty() || !_deleted.empty()) return true;
    return std::any_of(_touched.begin(), _touched.end(),
                       [this](const Ref<OBManagedObject>& o) { return storedFormDiffers(o.get()); });
}

std::vector<Ref<OBManagedObject>> OBManagedObjectContext::insertedObjects() const { return _inserted; }

std::vector<Ref<OBManagedObject>> OBManagedObjectContext::updatedObjects() const {
    std::vector<Ref<OBManagedObject>> out;
    // An object can be deleted after it was changed; it is then reported as deleted and not here.
    for (const auto& o : _touched)
        if (!o->_inserted && !o->_deleted && storedFormDiffers(o.get())) out.push_back(o);
    return out;
}

std::vector<Ref<OBManagedObject>> OBManagedObjectContext::deletedObjects() const {
    std::vector<Ref<OBManagedObject>> out;
    // Objects deleted before their first save have no row, so they are left out.
    for (const auto& o : _deleted)
        if (!o->isTemporary()) out.push_back(o);
    return out;
}

std::vector<Ref<OBManagedObject>> OBManagedObjectContext::registeredObjects() const {
    std::vector<Ref<OBManagedObject>> out;
    forEachObject([&](OBManagedObject* o) { out.push_back(Ref<OBManagedObject>(o)); });
    return out;
}

// Brings a new object into the context. For one that is already here, the call only takes back a
// deletion.
void OBManagedObjectContext::insertObject(OBManagedObject* object) {
    if (!object) return;
    if (object->_context == this) {
        if (object->_deleted) {
            object->_deleted = false;
            std::erase(_deleted, object);
            // A never-saved object becomes an insertion again. One with a row just leaves
            // _deleted, as its row still exists.
            if (object->isTemporary()) {
                object->_inserted = true;
                _inserted.push_back(Ref<OBManagedObject>(object));
            }
        }
        return;
    }
    // Without a context here, an object must be new: a permanent identifier ties it to a row that
    // another context may also represent.
    if (object->_context || !object->isTemporary())
        OBException::raise(OBInvalidArgumentException, "An object can be inserted into one context only: %s",
                           object->objectID()->URIRepresentation().c_str());
    object->_inserted = true;
    registerObject(object);
    _inserted.push_back(Ref<OBManagedObject>(object));
    ++_mutations;
    notePending(object, Pending::Inserted);
    // Comes last, so that the object's own code finds it registered, listed as inserted and able
    // to record its changes.
    object->awakeFromInsert();
}

// Marks the object for deletion and applies its nullify and cascade rules in memory. The row goes
// with the next save.
void OBManagedObjectContext::deleteObject(OBManagedObject* object) {
    if (!object || object->_deleted) return;
    if (object->_context != this)
        OBException::raise(OBInvalidArgumentException, "An object can be deleted only from its own context: %s",
                           object->objectID()->URIRepresentation().c_str());
    // The object leaves lists below that may hold its last reference.
    Ref<OBManagedObject> keep(object);
    // The values are read first: the rules below need the relationships of the object.
    object->fireFault();
    object->prepareForDeletion();
    // Set before the rules are followed, so a cycle ends: if A cascades to B and B back to A, the
    // second call for A returns at once.
    object->_deleted = true;
    ++_mutations;
    notePending(object, Pending::Deleted);
    // A new object moves from one list to the other. If its identifier is still temporary, save
    // merely forgets it.
    if (object->_inserted) {
        object->_inserted = false;
        std::erase(_inserted, object);
    }
    _deleted.push_back(keep);
    for (auto* rel : object->_entity->relationships()) {
        OBDeleteRule rule = rel->deleteRule();
        // The deny rule is not applied here but in validate, when it is known what else has been
        // deleted.
        if (rule != OBNullifyDeleteRule && rule != OBCascadeDeleteRule) continue;
        // A list of its own with references, because cutting the links below changes the
        // relationship being walked.
        std::vector<Ref<OBManagedObject>> members;
        if (rel->isToMany()) members = object->objectsForKey(rel->name());
        else if (OBManagedObject* m = object->toOne(rel->index())) members.push_back(Ref<OBManagedObject>(m));
        const OBRelationshipDescription* inverse = rel->inverseRelationship();
        for (const auto& m : members) {
            if (rule == OBCascadeDeleteRule) deleteObject(m.get());
            if (!inverse) continue;
            // The other side lets go of the object. A to-one is cleared only if it still points
            // here, so one that was already set to another object keeps it.
            if (inverse->isToMany()) m->changeToManyRaw(inverse, object, false);
            else if (m->toOne(inverse->index()) == object) m->setToOneRaw(inverse, nullptr);
        }
    }
}

void OBManagedObjectContext::assignObject_toPersistentStore(OBManagedObject* object, OBPersistentStore* store) {
    // Only a new object can choose its store; a stored one stays where its row is. The reference
    // is weak, so the choice does not keep a store alive.
    if (object && object->_inserted) object->_assignedStore = Weak<OBPersistentStore>(store);
}

Ref<OBPersistentStore> OBManagedObjectContext::defaultStore() const {
    if (!_coordinator) return nullptr;
    // The first writable store in the coordinator's order takes new objects that were not assigned
    // to one.
    for (const auto& s : _coordinator->persistentStores())
        if (!s->isReadOnly()) return s;
    return nullptr;
}

// For an object with a row, its own store, or null once that store's engine is gone. A new object
// gets its assigned store if that still exists, otherwise the default one.
Ref<OBPersistentStore> OBManagedObjectContext::storeFor(const OBManagedObject* object) const {
    if (!object->isTemporary()) return object->_store && object->_store->_engine ? object->_store : nullptr;
    if (Ref<OBPersistentStore> assigned = object->_assignedStore.lock()) return assigned;
    return defaultStore();
}

// --- Saving ---

namespace {

Ref<OBError> validationError(int64_t code, const std::string& text, OBManagedObject* object, const std::string& key,
                             const OBValue& value) {
    return obPersistenceError(code, text,
                              {{std::string(OBValidationObjectErrorKey), OBValue(Ref<OBManagedObject>(object))},
                               {std::string(OBValidationKeyErrorKey), OBValue(key)},
                               {std::string(OBValidationValueErrorKey), value}});
}

}  // namespace

// Checks new objects, changed objects and deletions, and gathers all problems before it returns,
// so a caller can show them together.
bool OBManagedObjectContext::validate(Ref<OBError>* outError) const {
    std::vector<Ref<OBError>> errors;
    auto check = [&](OBManagedObject* o) {
        for (const auto& p : o->_entity->properties()) {
            const OBManagedObjectSlot& slot = o->_slots[p->index()];
            auto* rel = asRelationship(p.get());
            if (!rel) {
                // For an attribute, only its presence is checked here.
                if (!p->isOptional() && slot.isNull())
                    errors.push_back(validationError(OBValidationMissingMandatoryPropertyError,
                                                     p->name() + " is a required value.", o, p->name(), OBValue()));
                continue;
            }
            const OBValue v = slot.value();
            if (!rel->isToMany()) {
                OBManagedObject* target = slot.object();
                if (!target && !p->isOptional())
                    errors.push_back(validationError(OBValidationMissingMandatoryPropertyError,
                                                     p->name() + " is a required value.", o, p->name(), v));
                // The target is to lose its row in this same save, so the stored reference would
                // lead nowhere.
                if (target && target->_deleted)
                    errors.push_back(validationError(OBManagedObjectValidationError,
                                                     p->name() + " refers to a deleted object.", o, p->name(), v));
                // A row stores only the key of its target, and a key has meaning only within one
                // store.
                if (target && storeFor(target) != storeFor(o))
                    errors.push_back(validationError(OBManagedObjectExternalRelationshipError,
                                                     p->name() + " refers to an object of another store.", o,
                                                     p->name(), v));
                continue;
            }
            // A list that was not read was not changed here, and counting it would mean reading
            // the store.
            if (!o->isLoaded(p->index())) continue;
            uint64_t n = v.array().size();
            // A minimum of 2 refuses 0 or 1 members even when the relationship is optional. A
            // mandatory relationship without a minimum needs at least one.
            if ((rel->minCount() && n < rel->minCount()) || (!p->isOptional() && n == 0))
                errors.push_back(validationError(OBValidationRelationshipLacksMinimumCountError,
                                                 p->name() + " has too few objects.", o, p->name(), v));
            if (rel->maxCount() && n > rel->maxCount())
                errors.push_back(validationError(OBValidationRelationshipExceedsMaximumCountError,
                                                 p->name() + " has too many objects.", o, p->name(), v));
        }
    };
    for (const auto& o : _inserted) check(o.get());
    for (const auto& o : _touched)
        if (!o->_inserted && !o->_deleted && storedFormDiffers(o.get())) check(o.get());
    // Deny rules are tested against the final state: an owner may be deleted together with all of
    // its members, because only members that stay block it.
    for (const auto& o : _deleted) {
        for (auto* rel : o->_entity->relationships()) {
            if (rel->deleteRule() != OBDenyDeleteRule) continue;
            bool blocked = false;
            if (rel->isToMany()) {
                for (const auto& m : o->objectsForKey(rel->name())) blocked = blocked || !m->_deleted;
            } else if (OBManagedObject* m = o->toOne(rel->index())) {
                blocked = !m->_deleted;
            }
            if (blocked)
                errors.push_back(validationError(OBValidationRelationshipDeniedDeleteError,
                                                 rel->name() + " still has objects, so the object cannot be deleted.",
                                                 o.get(), rel->name(), OBValue()));
        }
    }
    if (errors.empty()) return true;
    // A single error is returned as it is; two or more are wrapped in one error that lists them.
    if (errors.size() == 1) return obSetError(outError, errors.front());
    OBArray detailed;
    for (const auto& e : errors) detailed.push_back(OBValue(e));
    return obSetError(outError, obPersistenceError(OBValidationMultipleErrorsError, "Multiple validation errors occurred.",
                                                   {{std::string(OBDetailedErrorsKey), OBValue(std::move(detailed))}}));
}

// Announces pending changes, collects what changed, lets the objects react, validates, writes in
// transactions and then updates the objects. If nothing is written, the changes stay in the
// context and can be saved again.
bool OBManagedObjectContext::save(Ref<OBError>* outError) {
    processPendingChanges();
    // A separate step because it may run twice: before willSave and once more if willSave changed
    // something.
    auto collect = [this](SaveState& s) {
        s.inserted = _inserted;
        s.updated = updatedObjects();
        s.deleted.clear();
        s.forgotten.clear();
        for (const auto& o : _deleted) (o->isTemporary() ? s.forgotten : s.deleted).push_back(o);
    };
    // Asks only whether some store has metadata to write; the contents are taken in writeChanges.
    auto pendingMetadata = [this] {
        if (!_coordinator) return false;
        OBDictionary ignored;
        for (const auto& s : _coordinator->persistentStores())
            if (s->takeDirtyMetadata(ignored)) return true;
        return false;
    };
    SaveState state;
    collect(state);
    bool nothing = state.inserted.empty() && state.updated.empty() && state.deleted.empty() && state.forgotten.empty();
    // Nothing to do counts as success, even without a store, and posts no notification.
    if (nothing && !pendingMetadata()) return true;
    state.defaultStore = defaultStore();
    if (!state.defaultStore) return obSetError(outError, noStore());
    OBNotificationCenter::defaultCenter()->postNotificationName_object(OBManagedObjectContextWillSaveNotification, this);
    // Compared after the willSave calls to see whether they made, changed or deleted objects.
    uint64_t mutations = _mutations;
    // Walks the copies in state, so willSave may insert or delete objects without disturbing the
    // loop.
    for (auto* list : {&state.inserted, &state.updated, &state.deleted})
        for (const auto& o : *list) o->willSave();
    // Collected again so those late changes are written too. The objects added this way do not get
    // a willSave of their own.
    if (mutations != _mutations) collect(state);
    // Comes before any transaction, so an invalid object costs no rollback.
    if (!validate(outError)) return false;
    bool written;
    {
        // Held for the writing alone; finishSave, with its didSave calls and notification, runs
        // after it is given back.
        std::lock_guard lock(_coordinator->storeLock());
        written = writeChanges(state, outError);
    }
    if (written) finishSave(state);  // which lets go of each new object's saving store as it registers it
    else
        for (const auto& o : state.inserted) o->_savingStore = nullptr;
    return written;
}

// Writes everything but leaves the objects' values, versions and identities alone. What has to
// change in them is gathered in state, and finishSave applies it after the commits.
bool OBManagedObjectContext::writeChanges(SaveState& state, Ref<OBError>* outError) {
    // Begins a store's transaction when the save first needs it, so stores without changes are
    // left alone.
    auto open = [&](OBPersistentStore* store) {
        if (std::find(state.open.begin(), state.open.end(), store) != state.open.end()) return;
        store->_engine->begin();
        state.open.push_back(Ref<OBPersistentStore>(store));
    };
    auto rollbackAll = [&] {
        for (const auto& s : state.open)
            if (s->_engine) s->_engine->rollback();
    };
    // New objects do not have their final identity yet. During the save their key is _savingKey,
    // which is used wherever a row refers to them.
    OBSQLiteStoreEngine::SlotKey keyOfObject = [](const OBManagedObject* o) -> int64_t {
        return o->_savingStore ? o->_savingKey : o->_key;
    };
    // The object's values as the store keeps them (to-ones as keys), for a row merged with the store's.
    auto rowOf = [&](const OBManagedObject* o, int64_t key, int64_t version) {
        // To-many entries stay null here; they live in other rows or in the pair tables.
        OBStoreRow row;
        row.key = key;
        row.version = version;
        row.values.resize(o->_slotCount);
        for (const auto& p : o->_entity->properties()) {
            const OBManagedObjectSlot& slot = o->_slots[p->index()];
            auto* rel = asRelationship(p.get());
            if (!rel) row.values[p->index()] = slot.value();
            else if (!rel->isToMany() && slot.object())
                row.values[p->index()] = OBValue(static_cast<long long>(keyOfObject(slot.object())));
        }
        return row;
    };
    try {
        // Keys for the new objects, per store and entity.
        std::map<std::pair<OBPersistentStore*, const OBEntityDescription*>, std::vector<OBManagedObject*>> needKeys;
        for (const auto& o : state.inserted) {
            Ref<OBPersistentStore> assigned = o->_assignedStore.lock();
            // An assigned store that has no engine any more is passed over for the default one.
            OBPersistentStore* store = assigned && assigned->_engine ? assigned.get() : state.defaultStore.get();
            // An object that got its permanent identifier early already has a key in a certain
            // store and keeps both.
            if (!o->isTemporary()) store = storeFor(o.get()).get();
            if (!store) return obSetError(outError, noStore());
            o->_savingStore = store;
            o->_savingKey = o->_key;
            // Grouped so that each store and entity is asked for keys once, whatever the number of
            // objects.
            if (o->isTemporary()) needKeys[{store, o->_entity}].push_back(o.get());
        }
        for (auto& [where, objects] : needKeys) {
            open(where.first);
            // The keys form a run: for three objects and a first key of 41 they become 41, 42 and
            // 43.
            int64_t first = where.first->_engine->allocateKeys(where.second, int64_t(objects.size()));
            for (size_t i = 0; i < objects.size(); ++i) objects[i]->_savingKey = first + int64_t(i);
        }
        // Each row bound straight from the object's slots (every new object has its key by now).
        for (const auto& o : state.inserted) {
            open(o->_savingStore);
            // Rows may refer to each other in any order. If new objects get keys 41 and 42, row 41
            // can store 42 before that row is written. Version 1 is also what finishSave gives the
            // object.
            o->_savingStore->_engine->insertRow(o->_entity, o->_savingKey, 1, o->_slots, keyOfObject);
        }
        for (const auto& o : state.updated) {
            Ref<OBPersistentStore> store = storeFor(o.get());
            if (!store) return obSetError(outError, noStore());
            open(store.get());
            // Succeeds only while the row still has the version that was read. An object at
            // version 4 writes 5 and expects to find 4; after another save the row holds 5 and the
            // update is refused.
            if (store->_engine->updateRow(o->_entity, o->_key, o->_version + 1, o->_slots, keyOfObject, o->_version)) {
                state.written.push_back({o, {}, o->_version + 1, false});
                continue;
            }
            // Someone else saved the object since we read it.
            OBStoreRow row = rowOf(o.get(), o->_key, o->_version + 1);
            std::optional<OBStoreRow> fresh;
            store->_engine->rowForKey(o->_entity, row.key, fresh, nullptr);
            // The refused row is settled by the policy. The error policy records a conflict, a
            // missing row makes the object vanish, and the rollback policy keeps the store's row.
            if (_mergePolicy == OBErrorMergePolicyType) state.conflicts.push_back(o);
            else if (!fresh) state.vanished.push_back(o);
            else if (_mergePolicy == OBRollbackMergePolicyType) state.rolledBack.push_back({o, *fresh});
            else {
                row.values = mergedValues(_mergePolicy, o->_entity, committedForm(o.get()), row.values, fresh->values);
                // Counts on from the store's version and not from the object's: with the store at
                // 7, the merged row becomes 8.
                row.version = fresh->version + 1;
                // No version is expected this time: the row was read a moment ago under the same
                // lock and transaction.
                store->_engine->updateRow(o->_entity, row, -1);
                state.written.push_back({o, row.values, row.version, true});
            }
        }
        for (const auto& o : state.deleted) {
            Ref<OBPersistentStore> store = storeFor(o.get());
            if (!store) continue;
            open(store.get());
            // Only the error policy insists on the version that was read. The others delete the
            // row whatever its version, and a row already gone is no conflict for them.
            int64_t expected = _mergePolicy == OBErrorMergePolicyType ? o->_version : -1;
            if (!store->_engine->deleteRow(o->_entity, o->_key, expected) && expected >= 0)
                state.conflicts.push_back(o);
            // Pairs in the join tables that name this row go with it, so no list read later
            // contains its key.
            store->_engine->removePairsOf(o->_entity, o->_key);
        }
        // Many-to-many members, from the side whose table of pairs it is (a model without such
        // relationships skips the pass over every saved object).
        const bool joins = usesJoinTables(_coordinator->managedObjectModel().get());
        for (auto* list : {&state.inserted, &state.updated}) {
            if (!joins) break;
            for (const auto& o : *list) {
                for (auto* rel : o->_entity->relationships()) {
                    if (!rel->usesJoinTable() || !o->isLoaded(rel->index())) continue;
                    const OBRelationshipDescription* inverse = rel->inverseRelationship();
                    // Both sides of a many-to-many share one table, so just one writes it: the
                    // side whose name sorts first. Of "Group.members" and "Person.groups" the
                    // group's side writes and the person's side is skipped.
                    if (inverse && inverse->isToMany() &&
                        rel->entity()->name() + "." + rel->name() > inverse->entity()->name() + "." + inverse->name())
                        continue;
                    // A new object still has its store in _savingStore, since its identity is set
                    // only after the commit.
                    Ref<OBPersistentStore> store = o->_savingStore ? Ref<OBPersistentStore>(o->_savingStore) : storeFor(o.get());
                    open(store.get());
                    // Only the difference is written: with 1, 2, 3 before and 2, 3, 4 now, the
                    // pair for 4 is added and the one for 1 removed.
                    std::set<int64_t> now, before;
                    for (const auto& m : o->_slots[rel->index()].array()) now.insert(keyOfObject(heldObject(m)));
                    // A new object has no snapshot, so the old set stays empty and each of its
                    // members is added.
                    if (!o->_snapshot.empty())
                        for (const auto& id : o->_snapshot[rel->index()].array())
                            before.insert(id.objectAs<OBManagedObjectID>()->primaryKey());
                    int64_t self = keyOfObject(o.get());
                    for (int64_t k : now)
                        if (!before.count(k)) store->_engine->addPair(rel, self, k);
                    for (int64_t k : before)
                        if (!now.count(k)) store->_engine->removePair(rel, self, k);
                }
            }
        }
        // Written in the same transaction as the rows, so metadata and data change together. This
        // also opens a store that has nothing but metadata to save.
        for (const auto& s : _coordinator->persistentStores()) {
            OBDictionary metadata;
            if (s->_readOnly || !s->takeDirtyMetadata(metadata)) continue;
            open(s.get());
            s->_engine->writeMetadata(metadata);
            state.metadataWritten.push_back(s);
        }
        // Checked after all rows were tried, so the error names every object in conflict and not
        // just the first.
        if (!state.conflicts.empty()) {
            rollbackAll();
            OBArray conflicting;
            for (const auto& o : state.conflicts) conflicting.push_back(OBValue(o));
            return obSetError(outError, obPersistenceError(OBManagedObjectMergeError,
                                                           "The store changed since the objects were read: could not merge changes.",
                                                           {{std::string(OBPersistentStoreSaveConflictsErrorKey),
                                                             OBValue(std::move(conflicting))}}));
        }
        for (const auto& s : state.open) s->_engine->commit();
        // Done after the commits, because a rollback would undo the writing while the mark stayed.
        for (const auto& s : state.metadataWritten) s->markMetadataWritten();
        return true;
    } catch (const SQLite::Exception& e) {
        rollbackAll();
        Ref<OBPersistentStore> first = state.open.empty() ? nullptr : state.open.front();
        return obSetError(outError, OBSQLiteStoreEngine::errorFrom(e, OBPersistentStoreSaveError, first ? first->URL() : ""));
    }
}

// Brings the objects in line with what was committed: identities, versions, snapshots and lists.
// It writes nothing to the stores.
void OBManagedObjectContext::finishSave(SaveState& state) {
    // Room for all new entries at once, so the loop does not rebuild the table halfway and the
    // prefetched slots stay where they are.
    _registered.reserve(state.inserted.size());
    for (size_t i = 0; i < state.inserted.size(); ++i) {
        if (i + kPrefetchAhead < state.inserted.size()) {
            const OBManagedObject* next = state.inserted[i + kPrefetchAhead].get();
            // Uses the key the object is about to get, so that its slot is likely in the cache
            // when its turn comes eight objects later.
            _registered.prefetch(ObjectKey{next->_savingStore->_serial, next->_entity, next->_savingKey});
        }
        OBManagedObject* o = state.inserted[i].get();
        // The identity has to be set before registerObject, which files the object under it. An
        // object that got its permanent identifier earlier is simply put in place of itself.
        o->setIdentity(o->_savingStore, o->_savingKey);
        o->_savingStore = nullptr;
        registerObject(o);
        o->_inserted = false;
        // The version its row was inserted with, so the next update finds a match.
        o->_version = 1;
        // What was written is now committed: the current values are the committed ones.
        o->_snapshot.clear();
    }
    for (auto& w : state.written) {
        // Only a merged row can differ from what the object shows.
        if (w.merged) applyStoredValues(w.object.get(), storeFor(w.object.get()).get(), w.values);
        w.object->_version = w.version;
        w.object->_snapshot.clear();
    }
    for (auto& [o, row] : state.rolledBack) {
        // The local changes lost to the store: the base goes first, then the row's values replace
        // them.
        o->_snapshot.clear();
        applyStoredValues(o.get(), storeFor(o.get()).get(), row.values);
        o->_version = row.version;
        // Its own to-many changes go too: they are read again from the store.
        for (auto* rel : o->_entity->relationships())
            if (rel->isToMany()) o->replaceToMany(rel->index(), OBValue());
    }
    // The row had already been removed by someone else, so the object leaves the context as if its
    // deletion had been merged.
    for (const auto& o : state.vanished) forgetDeleted(o.get());
    // The lists in state still hold these objects, so they survive being unregistered until the
    // didSave calls and the notification are done.
    for (auto* list : {&state.deleted, &state.forgotten})
        for (const auto& o : *list) {
            unregisterObject(o.get());
            o->_touched = false;
        }
    for (const auto& o : _touched) o->_touched = false;
    _touched.clear();
    _inserted.clear();
    _deleted.clear();
    std::vector<Ref<OBManagedObject>> updated;
    // Only objects whose row was really written are reported as updated; those that took the
    // store's row or vanished are not.
    for (const auto& w : state.written) updated.push_back(w.object);
    // Called once the change lists are empty, so a change made in didSave belongs to the next save
    // and is not lost.
    for (auto* list : {&state.inserted, &updated, &state.deleted})
        for (const auto& o : *list) o->didSave();
    // A save of nothing but metadata or forgotten objects posts no notice.
    if (state.inserted.empty() && updated.empty() && state.deleted.empty()) return;
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // Without listeners the arrays of saved objects are not built at all.
    if (!center->hasObserversForName_object(OBManagedObjectContextDidSaveNotification, this)) return;
    OBDictionary info{{std::string(OBInsertedObjectsKey), OBValue(objectsAsValues(state.inserted))},
                      {std::string(OBUpdatedObjectsKey), OBValue(objectsAsValues(updated))},
                      {std::string(OBDeletedObjectsKey), OBValue(objectsAsValues(state.deleted))}};
    center->postNotificationName_object_userInfo(OBManagedObjectContextDidSaveNotification, this, std::move(info));
}

// Gives new objects their final keys ahead of the save. They remain inserted, and writeChanges
// later uses the key they already have.
bool OBManagedObjectContext::obtainPermanentIDsForObjects_error(const std::vector<Ref<OBManagedObject>>& objects,
                                                                Ref<OBError>* outError) {
    std::map<std::pair<OBPersistentStore*, const OBEntityDescription*>, std::vector<OBManagedObject*>> need;
    for (const auto& o : objects) {
        // Objects that are null, from another context, already saved or already given a permanent
        // identifier are passed over.
        if (!o || o->_context != this || !o->_inserted || !o->isTemporary()) continue;
        Ref<OBPersistentStore> store = storeFor(o.get());
        if (!store) return obSetError(outError, noStore());
        need[{store.get(), o->_entity}].push_back(o.get());
    }
    if (need.empty()) return true;
    std::lock_guard lock(_coordinator->storeLock());
    for (auto& [where, list] : need) {
        OBSQLiteStoreEngine* engine = where.first->_engine.get();
        try {
            engine->begin();
            int64_t first = engine->allocateKeys(where.second, int64_t(list.size()));
            // Committed at once, because the identifiers may be handed out before any save. Keys
            // of objects that are never saved stay unused.
            engine->commit();
            for (size_t i = 0; i < list.size(); ++i) {
                // The order matters: unregistering looks the object up by its old identity,
                // registering files it under the new one. The caller's list keeps the object alive
                // in between.
                unregisterObject(list[i]);
                list[i]->setIdentity(where.first, first + int64_t(i));
                registerObject(list[i]);
            }
        } catch (const SQLite::Exception& e) {
            engine->rollback();
            return obSetError(outError, OBSQLiteStoreEngine::errorFrom(e, OBPersistentStoreSaveError, where.first->URL()));
        }
    }
    return true;
}

// --- Refreshing, resetting, merging ---

void OBManagedObjectContext::makeFault(OBManagedObject* object) {
    // Letting go of the values also lets go of the related objects. The version stays until fill
    // replaces it, and taking the object out of _touched is left to the caller.
    for (size_t i = 0; i < object->_slotCount; ++i) object->_slots[i].clear();
    object->_snapshot.clear();
    object->_fault = true;
    object->_touched = false;
}

// Corrects the to-many lists of other objects after a member was filled with a new row.
void OBManagedObjectContext::relinkMember(OBManagedObject* member) {
    // Lists of other objects here that were read before the member moved.
    for (auto* rel : member->_entity->relationships()) {
        const OBRelationshipDescription* inverse = rel->inverseRelationship();
        // Only a to-one whose other side is a to-many can put the member into such a list.
        if (rel->isToMany() || !inverse || !inverse->isToMany()) continue;
        OBManagedObject* owner = member->toOne(rel->index());
        forEachObject([&](OBManagedObject* other) {
            if (other->_entity != rel->destinationEntity() || other->_fault || !other->isLoaded(inverse->index())) return;
            // The current owner's list gains the member and every other one loses it: after a move
            // from A to B, a loaded list of A drops it and a loaded list of B takes it in.
            other->changeToManyRaw(inverse, member, other == owner);
        });
    }
}

// Without merging, unsaved changes are thrown away and the values are read again on next use. With
// merging, the store's row is read now and the object's own changes are laid over it.
void OBManagedObjectContext::refreshObject_mergeChanges(OBManagedObject* object, bool mergeChanges) {
    if (!object || object->_context != this || object->_inserted || object->_fault) return;
    Ref<OBManagedObject> keep(object);
    if (!mergeChanges) {
        if (object->_deleted) return;
        makeFault(object);
        // makeFault resets the flag only; the entry in the list has to go as well.
        std::erase(_touched, object);
        return;
    }
    Ref<OBPersistentStore> store = storeFor(object);
    std::optional<OBStoreRow> row;
    if (store) {
        std::lock_guard lock(_coordinator->storeLock());
        store->_engine->rowForKey(object->_entity, object->_key, row, nullptr);
    }
    // No row to merge with: the object is treated as deleted in the store.
    if (!row) {
        forgetDeleted(object);
        return;
    }
    // The object's changes win here whatever the context's own merge policy says, because the
    // caller asked to keep them.
    std::vector<OBValue> merged = mergedValues(OBMergeByPropertyObjectTrumpMergePolicyType, object->_entity,
                                               committedForm(object), storedForm(object), row->values);
    adoptRow(object, store.get(), merged, row->values, row->version);
}

// Drops all unsaved changes. New objects leave the context, and changed and deleted ones become
// faults that read their stored state on next use.
void OBManagedObjectContext::rollback() {
    // Taken out of the members first; the local lists keep the objects alive while they are
    // unregistered.
    std::vector<Ref<OBManagedObject>> inserted = std::move(_inserted), touched = std::move(_touched),
                                      deleted = std::move(_deleted);
    _inserted.clear();
    _touched.clear();
    _deleted.clear();
    for (const auto& o : inserted) {
        o->_inserted = false;
        unregisterObject(o.get());
    }
    for (auto* list : {&touched, &deleted})
        for (const auto& o : *list) {
            o->_touched = false;
            o->_deleted = false;
            // An object inserted and then deleted has no row to go back to, so it leaves the
            // context too.
            if (o->isTemporary()) {
                unregisterObject(o.get());
                continue;
            }
            makeFault(o.get());
        }
}

// Records at most one kind of change per object until the next announcement, with _pendingKind
// telling which list it is in.
void OBManagedObjectContext::notePending(OBManagedObject* object, Pending kind) {
    auto drop = [&](std::vector<Ref<OBManagedObject>>& list) { std::erase(list, object); };
    auto listOf = [&](Pending k) -> std::vector<Ref<OBManagedObject>>& {
        return k == Pending::Inserted ? _pending.inserted : k == Pending::Updated ? _pending.updated : _pending.deleted;
    };
    const Pending noted = Pending(object->_pendingKind);
    if (noted == Pending::None) {
        object->_pendingKind = char(kind);
        listOf(kind).push_back(Ref<OBManagedObject>(object));
        return;
    }
    // An update adds nothing to an object already noted as inserted or updated, and a deletion is
    // final. Only a deletion can still replace an earlier note.
    if (kind != Pending::Deleted || noted == Pending::Deleted) return;
    // Inserted and deleted again before anyone heard: nothing happened.
    if (noted == Pending::Inserted) {
        drop(_pending.inserted);
        object->_pendingKind = char(Pending::None);
        return;
    }
    // The deletion replaces the update, so listeners do not hear of the object twice.
    drop(_pending.updated);
    object->_pendingKind = char(Pending::Deleted);
    _pending.deleted.push_back(Ref<OBManagedObject>(object));
}

OBManagedObjectContext::PendingChanges OBManagedObjectContext::takePending() {
    PendingChanges pending = std::move(_pending);
    _pending = {};
    // Resetting the kinds lets the same objects be noted again in the next round.
    for (auto* list : {&pending.inserted, &pending.updated, &pending.deleted})
        for (const auto& o : *list) o->_pendingKind = char(Pending::None);
    return pending;
}

// Tells listeners about the changes since the last call. If nobody listens, they are dropped and
// not kept for later.
void OBManagedObjectContext::processPendingChanges() {
    if (_pending.empty()) return;
    // Taken before the notice is posted, so that changes made by a listener start a new list and
    // do not alter the one being announced.
    PendingChanges pending = takePending();
    // The notice names every object changed: built only when someone listens.
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    if (!center->hasObserversForName_object(OBManagedObjectContextObjectsDidChangeNotification, this)) return;
    OBDictionary info;
    auto put = [&](std::string_view key, const std::vector<Ref<OBManagedObject>>& list) {
        if (list.empty()) return;
        OBArray objects;
        objects.reserve(list.size());
        for (const auto& o : list) objects.push_back(OBValue(o));
        info.set(std::string(key), OBValue(std::move(objects)));
    };
    put(OBInsertedObjectsKey, pending.inserted);
    put(OBUpdatedObjectsKey, pending.updated);
    put(OBDeletedObjectsKey, pending.deleted);
    if (!pending.insertedIDs.empty()) info.set(std::string(OBInsertedObjectIDsKey), OBValue(std::move(pending.insertedIDs)));
    center->postNotificationName_object_userInfo(OBManagedObjectContextObjectsDidChangeNotification, this, std::move(info));
}

// Lets go of every object, unsaved changes included. Changes not yet announced are dropped without
// notice.
void OBManagedObjectContext::reset() {
    takePending();
    auto detach = [](OBManagedObject* o) {
        // Objects hold their relationships' objects: letting go of those breaks the cycles.
        for (auto* rel : o->_entity->relationships()) o->_slots[rel->index()].clear();
        o->forgetMemberIndexes();
        o->_context = nullptr;
        o->_touched = false;
        o->_inserted = false;
    };
    // The table holds every object it names until its turn, so one let go of here frees none of the others.
    _registered.clear(detach);
    // New objects with temporary identifiers are not in the table. One with a permanent identifier
    // is detached a second time, which changes nothing.
    for (const auto& o : _inserted) detach(o.get());
    _inserted.clear();
    _touched.clear();
    _deleted.clear();
    // The blocks of the objects let go of here go with their last object; new ones start a block.
    _blocks.letGo();
}

void OBManagedObjectContext::mergeChangesFromContextDidSaveNotification(OBNotification* notification) {
    // The sender already has these changes.
    if (!notification || notification->object() == this) return;
    const OBDictionary& info = notification->userInfo();
    // Identifiers are preferred when given. Otherwise they are taken from the objects of the
    // saving context, whose values are not read here.
    auto ids = [&](std::string_view idsKey, std::string_view objectsKey) {
        if (const OBValue* v = info.find(idsKey)) return v->array();
        OBArray out;
        for (const auto& o : info[objectsKey].array())
            if (auto m = o.objectAs<OBManagedObject>()) out.push_back(OBValue(Ref<OBManagedObjectID>(m->objectID())));
        return out;
    };
    mergeIDs(ids(OBInsertedObjectIDsKey, OBInsertedObjectsKey), ids(OBUpdatedObjectIDsKey, OBUpdatedObjectsKey),
             ids(OBDeletedObjectIDsKey, OBDeletedObjectsKey));
}

// Passes one set of changes to several contexts, each on its own queue. It waits for each in turn,
// so the three arrays outlive their use.
void OBManagedObjectContext::mergeChangesFromRemoteContextSave_intoContexts(
    const OBDictionary& changes, const std::vector<Ref<OBManagedObjectContext>>& contexts) {
    auto list = [&](std::string_view idsKey, std::string_view objectsKey) {
        const OBValue* v = changes.find(idsKey);
        return v ? v->array() : changes[objectsKey].array();
    };
    OBArray inserted = list(OBInsertedObjectIDsKey, OBInsertedObjectsKey);
    OBArray updated = list(OBUpdatedObjectIDsKey, OBUpdatedObjectsKey);
    OBArray deleted = list(OBDeletedObjectIDsKey, OBDeletedObjectsKey);
    for (const auto& c : contexts)
        if (c) c->performBlockAndWait([&] { c->mergeIDs(inserted, updated, deleted); });
}

// Takes identifiers or their URI strings. It notes what will be announced, applies the changes and
// then posts one notice for all.
void OBManagedObjectContext::mergeIDs(const OBArray& inserted, const OBArray& updated, const OBArray& deleted) {
    if (!_coordinator) return;
    // What is registered here is announced as changed (or gone); new objects by their identifiers.
    auto registered = [this](const OBValue& v) -> Ref<OBManagedObject> {
        Ref<OBManagedObjectID> id = v.objectAs<OBManagedObjectID>();
        if (!id && v.isString()) id = _coordinator->managedObjectIDForURIRepresentation(v.string());
        return id ? objectRegisteredForID(id.get()) : nullptr;
    };
    // Noted before anything is applied: applyMergedIDs unregisters deleted objects, and after that
    // they could not be found by their identifiers. Deletions come first, so an object listed as
    // updated too stays noted as deleted.
    for (const auto& v : deleted)
        if (Ref<OBManagedObject> o = registered(v)) notePending(o.get(), Pending::Deleted);
    for (const auto& v : updated)
        if (Ref<OBManagedObject> o = registered(v)) notePending(o.get(), Pending::Updated);
    for (const auto& v : inserted) _pending.insertedIDs.push_back(v);
    applyMergedIDs(inserted, updated, deleted);
    processPendingChanges();
}

// Needs a coordinator, which mergeIDs has checked. Objects unknown to this context are not made
// for updates and deletions, as a later read gets the current row anyway.
void OBManagedObjectContext::applyMergedIDs(const OBArray& inserted, const OBArray& updated, const OBArray& deleted) {
    auto objectOf = [this](const OBValue& v) -> Ref<OBManagedObject> {
        Ref<OBManagedObjectID> id = v.objectAs<OBManagedObjectID>();
        if (!id && v.isString()) id = _coordinator->managedObjectIDForURIRepresentation(v.string());
        return id ? objectRegisteredForID(id.get()) : nullptr;
    };
    auto rowOf = [this](const OBManagedObjectID* id, Ref<OBPersistentStore>& store) {
        std::optional<OBStoreRow> row;
        store = _coordinator->storeWithIdentifier(id->storeIdentifier());
        if (store && store->_engine) store->_engine->rowForKey(ownEntity(id->entity()), id->primaryKey(), row, nullptr);
        return row;
    };
    std::lock_guard lock(_coordinator->storeLock());
    bool was = _applyingStoreChanges;
    // Holds for the whole pass, so changes to relationship lists made on behalf of the store do
    // not produce snapshots.
    _applyingStoreChanges = true;
    for (const auto& v : deleted)
        if (Ref<OBManagedObject> o = objectOf(v)) forgetDeleted(o.get());
    for (const auto& v : updated) {
        Ref<OBManagedObject> o = objectOf(v);
        // An object still waiting for its first save here has no row to merge with.
        if (!o || o->_inserted) continue;
        Ref<OBPersistentStore> store;
        std::optional<OBStoreRow> fresh = rowOf(o->objectID(), store);
        // The row went away after the notice was sent, so the update turns into a deletion.
        if (!fresh) {
            forgetDeleted(o.get());
            continue;
        }
        if (o->_fault) {
            // No values to merge, but lists here that hold it may have to move it.
            fill(o.get(), store.get(), *fresh);
            // Comes after fill, because the member's new owner is known only from the fresh row.
            relinkMember(o.get());
            o->awakeFromFetch();
            continue;
        }
        // The same version means the object already has these values.
        if (fresh->version == o->_version) continue;
        std::vector<OBValue> merged = mergedValues(_mergePolicy, o->_entity, committedForm(o.get()), storedForm(o.get()),
                                                   fresh->values);
        // Read before adoptRow, which may clear the snapshot.
        bool hadChanges = !o->_snapshot.empty();
        adoptRow(o.get(), store.get(), merged, fresh->values, fresh->version);
        // A change in a pair table does not show in the row's values, so these lists are emptied
        // to be read again, unless the object had unsaved changes. Under the rollback policy all
        // loaded lists are read again.
        for (auto* rel : o->_entity->relationships())
            if (rel->isToMany() && o->isLoaded(rel->index()) &&
                (_mergePolicy == OBRollbackMergePolicyType || (rel->usesJoinTable() && !hadChanges)))
                o->replaceToMany(rel->index(), OBValue());  // read again from the store
    }
    for (const auto& v : inserted) {
        Ref<OBManagedObjectID> id = v.objectAs<OBManagedObjectID>();
        if (!id && v.isString()) id = _coordinator->managedObjectIDForURIRepresentation(v.string());
        if (!id || objectRegisteredForID(id.get())) continue;
        OBEntityDescription* entity = ownEntity(id->entity());
        // A new object joins the to-many lists here that were already read.
        bool wanted = false;
        for (auto* rel : entity->relationships()) {
            const OBRelationshipDescription* inverse = rel->inverseRelationship();
            wanted = wanted || (inverse && inverse->isToMany());
        }
        if (!wanted) continue;
        Ref<OBPersistentStore> store;
        std::optional<OBStoreRow> fresh = rowOf(id.get(), store);
        if (!fresh) continue;
        // Made only when some loaded list needs it; one notice may name many rows that nobody here
        // looks at.
        Ref<OBManagedObject> object;
        for (auto* rel : entity->relationships()) {
            const OBRelationshipDescription* inverse = rel->inverseRelationship();
            if (!inverse || !inverse->isToMany()) continue;
            std::vector<int64_t> owners;
            if (!rel->isToMany()) {
                // The row itself holds the owner's key; a null means it has no owner.
                if (fresh->values[rel->index()].isNumber()) owners.push_back(fresh->values[rel->index()].longLongValue());
            } else {
                // For a many-to-many the owners are in the pair table and not in the row.
                store->_engine->destinationKeys(rel, id->primaryKey(), owners, nullptr);
            }
            for (int64_t key : owners) {
                // Looks up without creating: an owner that is not registered, is a fault or has
                // not read its list will find the new member when it reads.
                OBManagedObject* owner = _registered.find(ObjectKey{store->_serial, rel->destinationEntity(), key});
                if (!owner || owner->_fault || !owner->isLoaded(inverse->index())) continue;
                if (!object) object = objectForRow(entity, store.get(), *fresh);
                owner->changeToManyRaw(inverse, object.get(), true);
            }
        }
    }
    _applyingStoreChanges = was;
}

// --- Fetching ---

OBEntityDescription* OBManagedObjectContext::entityOf(OBFetchRequest* request) const {
    // A missing request or an unknown entity raises, instead of being returned through the error
    // of the fetch.
    if (!request)
        OBException::raise(OBInvalidArgumentException, "executeFetchRequest:error: needs a fetch request");
    Ref<OBManagedObjectModel> model = managedObjectModel();
    OBEntityDescription* entity = model ? model->entityNamed(request->entityName()) : nullptr;
    if (!entity)
        OBException::raise(OBInvalidArgumentException, "executeFetchRequest:error: A fetch request must have an entity "
                           "of the context's model ('%s').", request->entityName().c_str());
    return entity;
}

// Counts touched objects even if their change was undone. That can only send a fetch the slower
// way through memory and does not alter its result.
bool OBManagedObjectContext::hasPendingChangesFor(const OBEntityDescription* entity) const {
    auto of = [entity](const Ref<OBManagedObject>& o) { return o->_entity == entity; };
    return std::any_of(_inserted.begin(), _inserted.end(), of) || std::any_of(_deleted.begin(), _deleted.end(), of) ||
           std::any_of(_touched.begin(), _touched.end(), of);
}

// Lets the store do as much as it can and finishes the rest in memory, in this order: unsaved
// changes, filter, sort, window.
bool OBManagedObjectContext::fetchObjects(OBFetchRequest* request, OBEntityDescription* entity,
                                          std::vector<Ref<OBManagedObject>>& out, Ref<OBError>* outError) {
    std::vector<Ref<OBPersistentStore>> stores = _coordinator ? _coordinator->persistentStores()
                                                              : std::vector<Ref<OBPersistentStore>>();
    bool pending = request->includesPendingChanges() && hasPendingChangesFor(entity);
    // The store may cut the result only when its answer is final. With a limit of 10 and one of
    // the first ten deleted here, it would return ten rows and leave nine, although an eleventh
    // exists.
    bool windowInStore = !pending && stores.size() == 1;
    // Rows of several stores, or objects joined in from memory, are not in one common order, so
    // they are sorted here.
    bool filterInMemory = false, sortInMemory = pending || stores.size() > 1;
    OBPredicate* predicate = request->predicate();
    std::vector<Ref<OBManagedObject>> found;
    std::vector<std::pair<Ref<OBPersistentStore>, std::vector<OBStoreRow>>> read;
    if (_coordinator) {
        // Held only while the rows are read; the objects are made from them after.
        std::lock_guard lock(_coordinator->storeLock());
        for (const auto& store : stores) {
            OBStoreQuery query{entity, predicate, &request->sortDescriptors(),
                               windowInStore ? request->fetchLimit() : 0, windowInStore ? request->fetchOffset() : 0};
            // A registered object keeps its own values (objectForRow): its row's are not read.
            auto held = [&](int64_t key) {
                OBManagedObject* o = _registered.find(ObjectKey{store->_serial, entity, key});
                // A fault has no values of its own, so its row is still wanted.
                return o && !o->_fault;
            };
            std::vector<OBStoreRow> rows;
            bool translated = false;
            if (!store->_engine->fetchRows(query, translated, rows, outError, held)) return false;
            // Falls back in steps: first without the sort order and window, and if the predicate
            // is the obstacle, without that as well.
            if (!translated) {
                // Memory orders (and perhaps filters) what SQL cannot.
                windowInStore = false;
                sortInMemory = true;
                query.sortDescriptors = nullptr;
                query.limit = query.offset = 0;
                if (!store->_engine->fetchRows(query, translated, rows, outError, held)) return false;
                if (!translated) {
                    filterInMemory = true;
                    // Every row of the entity is read now, and the predicate is applied to the
                    // objects further down.
                    query.predicate = nullptr;
                    if (!store->_engine->fetchRows(query, translated, rows, outError, held)) return false;
                }
            }
            read.emplace_back(store, std::move(rows));
        }
    }
    for (auto& [store, rows] : read) {
        found.reserve(found.size() + rows.size());
        // Avoids rebuilding the table while the rows are registered, which would also make the
        // prefetches below useless.
        _registered.reserve(rows.size());
        // The rows are spent here: each moves into its object rather than being copied.
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i + kPrefetchAhead < rows.size())
                _registered.prefetch(ObjectKey{store->_serial, entity, rows[i + kPrefetchAhead].key});
            found.push_back(objectForRow(entity, store.get(), std::move(rows[i])));
        }
    }
    auto matches = [&](OBManagedObject* o) { return !predicate || predicate->evaluateWithObject(OBValue(o)); };
    if (pending) {
        // Unsaved changes count: deleted objects go, changed ones are judged by their values here, new ones join.
        std::unordered_set<const OBManagedObject*> present;
        for (const auto& o : found) present.insert(o.get());
        std::vector<Ref<OBManagedObject>> kept;
        // An untouched object matched by its row already. A touched one is judged again by its
        // values here, which the store does not know.
        for (const auto& o : found)
            if (!o->_deleted && (!o->_touched || matches(o.get()))) kept.push_back(o);
        // A change may make an object match although its stored row does not, so the store did not
        // return it.
        for (const auto& o : _touched)
            if (o->_entity == entity && !o->_deleted && !present.count(o.get()) && matches(o.get())) kept.push_back(o);
        for (const auto& o : _inserted)
            if (o->_entity == entity && matches(o.get())) kept.push_back(o);
        found = std::move(kept);
    }
    if (filterInMemory) {
        std::vector<Ref<OBManagedObject>> kept;
        for (const auto& o : found)
            if (matches(o.get())) kept.push_back(o);
        found = std::move(kept);
    }
    if (sortInMemory && !request->sortDescriptors().empty()) {
        // Comes after merging and filtering, and before the window, which needs the final order.
        OBArray sorted = obSortedArrayUsingDescriptors(objectsAsValues(found), request->sortDescriptors());
        found.clear();
        for (const auto& v : sorted) found.push_back(v.objectAs<OBManagedObject>());
    }
    if (!windowInStore) {
        // Both ends are kept within the list: for 7 objects, offset 5 and limit 10 give the last
        // two, and offset 9 gives none. A limit of 0 means no limit.
        size_t offset = std::min<size_t>(size_t(request->fetchOffset()), found.size());
        size_t end = request->fetchLimit() ? std::min<size_t>(found.size(), offset + size_t(request->fetchLimit())) : found.size();
        found = std::vector<Ref<OBManagedObject>>(found.begin() + long(offset), found.begin() + long(end));
    }
    out = std::move(found);
    return true;
}

// Fetches identifiers without making objects. A true result with done still false is no failure:
// the caller then has to fetch the objects and take theirs.
bool OBManagedObjectContext::fetchIDsFromStore(OBFetchRequest* request, OBEntityDescription* entity, OBArray& out,
                                               bool& done, Ref<OBError>* outError) {
    done = false;
    // Unsaved changes could add or remove results, which the store alone cannot tell.
    if (!_coordinator || (request->includesPendingChanges() && hasPendingChangesFor(entity))) return true;
    std::vector<Ref<OBPersistentStore>> stores = _coordinator->persistentStores();
    if (stores.size() != 1) return true;
    std::lock_guard lock(_coordinator->storeLock());
    OBStoreQuery query{entity, request->predicate(), &request->sortDescriptors(), request->fetchLimit(),
                       request->fetchOffset()};
    std::vector<int64_t> keys;
    if (!stores[0]->_engine->fetchKeys(query, done, keys, outError)) return false;
    for (int64_t key : keys)
        out.push_back(OBValue(OBManagedObjectID::makePermanent(entity, stores[0].get(), key)));
    return true;
}

bool OBManagedObjectContext::fetchDictionaries(OBFetchRequest* request, OBEntityDescription* entity, OBArray& out,
                                               Ref<OBError>* outError) {
    std::vector<std::string> names = request->propertiesToFetch();
    // Without a choice by the caller, every attribute and to-one is fetched; a to-many has no
    // single value to put in a row.
    if (names.empty())
        for (const auto& p : entity->properties())
            if (!isToMany(p.get())) names.push_back(p->name());
    std::vector<Ref<OBPersistentStore>> stores = _coordinator ? _coordinator->persistentStores()
                                                              : std::vector<Ref<OBPersistentStore>>();
    for (const auto& store : stores) {
        std::vector<const OBPropertyDescription*> properties;
        std::vector<OBArray> rows;
        bool translated = false;
        {
            std::lock_guard lock(_coordinator->storeLock());
            if (!store->_engine->fetchProperties(request, entity, translated, properties, rows, outError)) return false;
        }
        // The columns of each row follow the order of names, so keys[i], properties[i] and row[i]
        // belong together.
        if (translated) {
            // Made once: every row's dictionary holds the same keys.
            std::vector<OBDictionaryKey> keys;
            keys.reserve(names.size());
            for (const auto& name : names) keys.push_back(OBDictionaryKey::makeShared(name));
            for (const auto& row : rows) {
                OBDictionary d;
                d.reserve(row.size());
                for (size_t i = 0; i < row.size(); ++i) {
                    // Null values are left out of the dictionary instead of being stored in it.
                    if (row[i].isNull()) continue;
                    // An entry without a property stands for the object itself and yields its own
                    // identifier; a to-one yields the identifier of its target.
                    auto* rel = properties[i] ? asRelationship(properties[i]) : nullptr;
                    if (properties[i] && !rel) d.set(keys[i], row[i]);
                    else d.set(keys[i], OBValue(OBManagedObjectID::makePermanent(rel ? rel->destinationEntity() : entity,
                                                                                   store.get(), row[i].longLongValue())));
                }
                out.push_back(OBValue(std::move(d)));
            }
            continue;
        }
        // Memory builds the dictionaries from the matching objects of this store.
        Ref<OBFetchRequest> all = OBFetchRequest::fetchRequestWithEntityName(entity->name());
        all->setPredicate(Ref<OBPredicate>(request->predicate()));
        all->setSortDescriptors(request->sortDescriptors());
        // Keeps this way in line with the direct one above, which sees only what is stored.
        all->setIncludesPendingChanges(false);
        std::vector<Ref<OBManagedObject>> objects;
        if (!fetchObjects(all.get(), entity, objects, outError)) return false;
        std::vector<OBDictionary> seen;
        const std::vector<std::string>& groups = request->propertiesToGroupBy();
        for (const auto& o : objects) {
            // fetchObjects reads all stores, so the objects of the others are passed over here and
            // taken in their own turn.
            if (storeFor(o.get()) != store) continue;
            OBDictionary d;
            for (const auto& name : names) {
                OBValue v = name == OBFetchRequestObjectIDProperty ? OBValue(Ref<OBManagedObjectID>(o->objectID()))
                                                                   : obValueForKeyPath(OBValue(o), name);
                // A to-one is given as an identifier, as in the direct way, so no object ends up
                // in the result.
                if (auto m = v.objectAs<OBManagedObject>()) v = OBValue(Ref<OBManagedObjectID>(m->objectID()));
                if (!v.isNull()) d.set(name, v);
            }
            // What makes a result unique: the whole dictionary, or just the grouping values when
            // there are some. The first object of each group then supplies the dictionary.
            OBDictionary identity = d;
            if (!groups.empty()) {
                identity = OBDictionary();
                for (const auto& g : groups) identity.set(g, d[g]);
            }
            if (request->returnsDistinctResults() || !groups.empty()) {
                if (std::find(seen.begin(), seen.end(), identity) != seen.end()) continue;
                seen.push_back(identity);
            }
            out.push_back(OBValue(std::move(d)));
        }
        size_t offset = std::min<size_t>(size_t(request->fetchOffset()), out.size());
        size_t end = request->fetchLimit() ? std::min<size_t>(out.size(), offset + size_t(request->fetchLimit())) : out.size();
        out = OBArray(out.begin() + long(offset), out.begin() + long(end));
    }
    return true;
}

// A null value means failure; a fetch that finds nothing returns an empty array.
OBValue OBManagedObjectContext::executeFetchRequest_error(OBFetchRequest* request, Ref<OBError>* outError) {
    OBEntityDescription* entity = entityOf(request);
    switch (request->resultType()) {
        case OBCountResultType: {
            uint64_t n = countForFetchRequest_error(request, outError);
            // The count comes back as an array with one number, so each result type yields an
            // array.
            return n == OBNotFound ? OBValue() : OBValue(OBArray{OBValue(static_cast<unsigned long long>(n))});
        }
        case OBDictionaryResultType: {
            OBArray out;
            if (!fetchDictionaries(request, entity, out, outError)) return OBValue();
            return OBValue(std::move(out));
        }
        case OBManagedObjectIDResultType: {
            OBArray out;
            bool done = false;
            if (!fetchIDsFromStore(request, entity, out, done, outError)) return OBValue();
            // Otherwise the identifiers are taken from fetched objects below.
            if (done) return OBValue(std::move(out));
            break;
        }
        default: break;
    }
    std::vector<Ref<OBManagedObject>> objects;
    if (!fetchObjects(request, entity, objects, outError)) return OBValue();
    if (request->resultType() == OBManagedObjectIDResultType) return OBValue(idsAsValues(objects));
    return OBValue(objectsAsValues(std::move(objects)));
}

// Returns OBNotFound on failure, since 0 is a valid count.
uint64_t OBManagedObjectContext::countForFetchRequest_error(OBFetchRequest* request, Ref<OBError>* outError) {
    OBEntityDescription* entity = entityOf(request);
    std::vector<Ref<OBPersistentStore>> stores = _coordinator ? _coordinator->persistentStores()
                                                              : std::vector<Ref<OBPersistentStore>>();
    bool pending = request->includesPendingChanges() && hasPendingChangesFor(entity);
    // SQL counts only when its answer is complete. Dictionary results may be grouped or made
    // distinct, so their number is known only once they are built.
    if (!pending && stores.size() == 1 && request->resultType() != OBDictionaryResultType) {
        std::lock_guard lock(_coordinator->storeLock());
        OBStoreQuery query{entity, request->predicate(), nullptr, request->fetchLimit(), request->fetchOffset()};
        uint64_t n = 0;
        bool translated = false;
        if (!stores[0]->_engine->count(query, translated, n, outError)) return OBNotFound;
        if (translated) return n;
    }
    if (request->resultType() == OBDictionaryResultType) {
        OBArray rows;
        if (!fetchDictionaries(request, entity, rows, outError)) return OBNotFound;
        return rows.size();
    }
    std::vector<Ref<OBManagedObject>> objects;
    // Reached with unsaved changes, several stores or a predicate SQL cannot express: the objects
    // are fetched and counted.
    if (!fetchObjects(request, entity, objects, outError)) return OBNotFound;
    return objects.size();
}

// --- Batch deletion ---

Ref<OBBatchDeleteResult> OBManagedObjectContext::executeRequest_error(OBBatchDeleteRequest* request,
                                                                      Ref<OBError>* outError) {
    // Deletes rows directly in each store, without loading the objects they cascade to, and then
    // merges the outcome into this context. A null request raises here, before it is used below.
    OBEntityDescription* entity = entityOf(request ? request->fetchRequest() : nullptr);
    OBFetchRequest* fetch = request->fetchRequest();
    OBArray deletedIDs, updatedIDs;
    // entityOf has found the entity in the coordinator's model, so there is a coordinator at this
    // point.
    std::vector<Ref<OBPersistentStore>> stores = _coordinator->persistentStores();
    for (const auto& store : stores) {
        // The keys to delete: from SQL, or from the objects memory judges.
        std::vector<int64_t> keys;
        bool translated = false;
        {
            std::lock_guard lock(_coordinator->storeLock());
            OBStoreQuery query{entity, fetch->predicate(), nullptr, fetch->fetchLimit(), fetch->fetchOffset()};
            if (!store->_engine->fetchKeys(query, translated, keys, outError)) return nullptr;
        }
        if (!translated) {
            Ref<OBFetchRequest> plain = OBFetchRequest::fetchRequestWithEntityName(entity->name());
            plain->setPredicate(Ref<OBPredicate>(fetch->predicate()));
            // A batch deletion works on stored rows, so unsaved changes have no say in which of
            // them are chosen.
            plain->setIncludesPendingChanges(false);
            std::vector<Ref<OBManagedObject>> objects;
            if (!fetchObjects(plain.get(), entity, objects, outError)) return nullptr;
            for (const auto& o : objects)
                if (storeFor(o.get()) == store) keys.push_back(o->_key);
        }
        std::lock_guard lock(_coordinator->storeLock());
        OBSQLiteStoreEngine* engine = store->_engine.get();
        // Doomed holds the keys to delete per entity. Touched holds the rows that stay but lose a
        // reference, to be reported as updated.
        std::map<const OBEntityDescription*, std::set<int64_t>> doomed, touched;
        Ref<OBError> denied;
        // Follows the cascade rules to everything that goes, and notes what the deny rules forbid.
        std::function<void(const OBEntityDescription*, std::vector<int64_t>)> collect =
            [&](const OBEntityDescription* e, std::vector<int64_t> ks) {
                // Only keys not seen before are followed. This ends cycles: if row 1 cascades to 2
                // and 2 back to 1, the second visit to 1 adds nothing and returns.
                std::vector<int64_t> fresh;
                for (int64_t k : ks)
                    if (doomed[e].insert(k).second) fresh.push_back(k);
                if (fresh.empty()) return;
                for (auto* rel : e->relationships()) {
                    if (rel->deleteRule() != OBCascadeDeleteRule && rel->deleteRule() != OBDenyDeleteRule) continue;
                    std::vector<int64_t> related = engine->relatedKeys(rel, fresh);
                    if (related.empty()) continue;
                    if (rel->deleteRule() == OBDenyDeleteRule && !denied)
                        denied = obPersistenceError(OBValidationRelationshipDeniedDeleteError,
                                                    rel->name() + " still has objects, so the objects cannot be deleted.");
                    if (rel->deleteRule() == OBCascadeDeleteRule) collect(rel->destinationEntity(), related);
                }
            };
        try {
            // Opened before the rows are collected, so that collecting and deleting happen in the
            // same transaction.
            engine->begin();
            collect(entity, keys);
            // Tested after the whole cascade and before the first row of this store is changed.
            if (denied) {
                engine->rollback();
                obSetError(outError, denied);
                return nullptr;
            }
            for (const auto& [e, ks] : doomed) {
                std::vector<int64_t> list(ks.begin(), ks.end());
                // References from rows that stay are cleared, as nullify would.
                Ref<OBManagedObjectModel> model = _coordinator->managedObjectModel();
                for (const auto& other : model->entities())
                    for (auto* rel : other->relationships()) {
                        // Only a to-one keeps its target's key in the row; a to-many has no column
                        // to clear.
                        if (rel->isToMany() || rel->destinationEntity() != e) continue;
                        auto gone = doomed.find(other.get());
                        // Has to run before the references are cleared, as afterwards nothing
                        // shows which rows had them. Rows that are deleted themselves are not
                        // reported as updated.
                        for (int64_t k : engine->keysReferencing(rel, list))
                            if (gone == doomed.end() || !gone->second.count(k)) touched[other.get()].insert(k);
                        engine->nullifyReferences(rel, list);
                    }
                engine->deleteRows(e, list);
                for (int64_t k : list)
                    deletedIDs.push_back(OBValue(OBManagedObjectID::makePermanent(const_cast<OBEntityDescription*>(e),
                                                                                   store.get(), k)));
            }
            engine->commit();
        } catch (const SQLite::Exception& ex) {
            engine->rollback();
            obSetError(outError, OBSQLiteStoreEngine::errorFrom(ex, OBPersistentStoreSaveError, store->URL()));
            return nullptr;
        }
        // Reached only after the commit, so the reported identifiers match what is in the store.
        for (const auto& [e, ks] : touched)
            for (int64_t k : ks)
                updatedIDs.push_back(OBValue(OBManagedObjectID::makePermanent(const_cast<OBEntityDescription*>(e),
                                                                                   store.get(), k)));
    }
    // The rows were changed behind the objects' backs. This forgets registered objects that were
    // deleted, refreshes those that lost a reference and announces both.
    mergeIDs(OBArray(), updatedIDs, deletedIDs);
    OBValue result;
    switch (request->resultType()) {
        // Copied here, because the list itself is moved into the result below.
        case OBBatchDeleteResultTypeObjectIDs: result = OBValue(deletedIDs); break;
        case OBBatchDeleteResultTypeCount: result = OBValue(static_cast<unsigned long long>(deletedIDs.size())); break;
        default: result = OBValue(true); break;
    }
    return OBBatchDeleteResult::make(std::move(result), std::move(deletedIDs), std::move(updatedIDs));
}

// Makes the context's methods reachable by name. An instance made through the factory is confined
// to its user's thread and has no queue, so performBlock raises on it.
void OBManagedObjectContext::obRegister(OBRegistry& r) {
    r.def<OBManagedObjectContext, OBObject>("OBManagedObjectContext")
        .exposed("persistentStoreCoordinator", &OBManagedObjectContext::persistentStoreCoordinator)
        .exposed("hasChanges", &OBManagedObjectContext::hasChanges)
        .exposed("save:", &OBManagedObjectContext::save)
        .exposed("reset", &OBManagedObjectContext::reset)
        .exposed("rollback", &OBManagedObjectContext::rollback)
        .exposed("insertObject:", &OBManagedObjectContext::insertObject)
        .exposed("deleteObject:", &OBManagedObjectContext::deleteObject)
        .exposed("mergeChangesFromContextDidSaveNotification:",
                 &OBManagedObjectContext::mergeChangesFromContextDidSaveNotification)
        .factory([] { return Ref<OBObject>(makeWithConcurrencyType(OBConfinementConcurrencyType)); });
}
