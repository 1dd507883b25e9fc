#pragma once
// A scratch pad of objects on one store coordinator, used on one thread
// (confinement), on its own private queue, or on the main queue; performBlock:
// and performBlockAndWait: run work where the context lives. It fetches,
// inserts, deletes and saves (one transaction per store), and merges what other
// contexts saved. Conflicts between its changes and the store's are settled by
// its merge policy.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"  // OBNotFound, which counts answer on failure
#include "platform/core/OBValue.h"
#include "platform/persist/OBManagedObjectBlocks.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class OBBatchDeleteRequest;
class OBBatchDeleteResult;
class OBDispatchQueue;
class OBEntityDescription;
class OBError;
class OBFetchRequest;
class OBManagedObject;
class OBManagedObjectID;
class OBManagedObjectModel;
class OBNotification;
class OBPersistentStore;
class OBPersistentStoreCoordinator;
class OBRegistry;
class OBRelationshipDescription;
struct OBStoreRow;

enum OBManagedObjectContextConcurrencyType : uint64_t {
    OBConfinementConcurrencyType = 0,
    OBPrivateQueueConcurrencyType = 1,
    OBMainQueueConcurrencyType = 2,
};

// How a conflict between unsaved changes and the store's newer values ends.
enum OBMergePolicyType : uint64_t {
    // The save fails with OBManagedObjectMergeError.
    OBErrorMergePolicyType = 0x00,
    // Properties changed both here and in the store take the store's value; others keep ours.
    OBMergeByPropertyStoreTrumpMergePolicyType = 0x01,
    // Properties changed here keep our value (the in-memory changed properties win); others take the store's.
    OBMergeByPropertyObjectTrumpMergePolicyType = 0x02,
    // Our object replaces the stored one entirely.
    OBOverwriteMergePolicyType = 0x03,
    // Our changes to the object are dropped: the store wins.
    OBRollbackMergePolicyType = 0x04,
};

class OBManagedObjectContext : public OBObject {
public:
    static Ref<OBManagedObjectContext> makeWithConcurrencyType(OBManagedObjectContextConcurrencyType type);
    ~OBManagedObjectContext() override;

    OBManagedObjectContextConcurrencyType concurrencyType() const noexcept { return _concurrencyType; }
    OBPersistentStoreCoordinator* persistentStoreCoordinator() const noexcept { return _coordinator.get(); }
    void setPersistentStoreCoordinator(OBPersistentStoreCoordinator* coordinator);
    Ref<OBManagedObjectModel> managedObjectModel() const;
    OBMergePolicyType mergePolicy() const noexcept { return _mergePolicy; }
    void setMergePolicy(OBMergePolicyType policy) { _mergePolicy = policy; }
    const std::string& name() const noexcept { return _name; }
    void setName(std::string name) { _name = std::move(name); }

    // Private queue: the block runs on the context's queue; main queue: on the
    // main queue. A confinement context runs performBlockAndWait: at once and
    // refuses performBlock: with "OBInvalidArgumentException". A wait from the
    // context's own queue runs the block at once.
    void performBlock(std::function<void()> block);
    void performBlockAndWait(const std::function<void()>& block);

    void insertObject(OBManagedObject* object);
    // Applies the delete rules at once (nullify, cascade; deny is checked by save).
    void deleteObject(OBManagedObject* object);
    void assignObject_toPersistentStore(OBManagedObject* object, OBPersistentStore* store);

    // The registered object, or a fault for it (whose row is read on first use).
    Ref<OBManagedObject> objectWithID(OBManagedObjectID* objectID);
    // The object with its values, or null with OBManagedObjectReferentialIntegrityError when it does not exist.
    Ref<OBManagedObject> existingObjectWithID_error(OBManagedObjectID* objectID, Ref<OBError>* outError);
    Ref<OBManagedObject> objectRegisteredForID(OBManagedObjectID* objectID) const;

    // An array (objects, identifiers, dictionaries, or one count) or null with an error.
    OBValue executeFetchRequest_error(OBFetchRequest* request, Ref<OBError>* outError);
    // The count, or OBNotFound with an error.
    uint64_t countForFetchRequest_error(OBFetchRequest* request, Ref<OBError>* outError);
    // Deletes the matching rows in the store at once, applying the delete rules
    // there; this context forgets the deleted objects. Null with an error.
    Ref<OBBatchDeleteResult> executeRequest_error(OBBatchDeleteRequest* request, Ref<OBError>* outError);

    bool hasChanges() const;
    std::vector<Ref<OBManagedObject>> insertedObjects() const;
    std::vector<Ref<OBManagedObject>> updatedObjects() const;
    std::vector<Ref<OBManagedObject>> deletedObjects() const;
    std::vector<Ref<OBManagedObject>> registeredObjects() const;

    // Validates, then writes every change in one transaction and posts the did-save notification.
    bool save(Ref<OBError>* outError);
    bool obtainPermanentIDsForObjects_error(const std::vector<Ref<OBManagedObject>>& objects, Ref<OBError>* outError);
    // Without merging: drops the object's changes and makes it a fault; with: reads
    // the store's values and keeps its changed properties on top.
    void refreshObject_mergeChanges(OBManagedObject* object, bool mergeChanges);
    void rollback();
    // Forgets every object.
    void reset();
    // Delete rules apply at once; what is pending is the notice of the changes:
    // posts the objects-did-change notification for the inserts, updates and
    // deletes made since the last call, when there were any. Saves, merges and
    // the end of each performBlock: call it too.
    void processPendingChanges();

    // Brings this context up to date with another context's save (call it where this context lives).
    void mergeChangesFromContextDidSaveNotification(OBNotification* notification);
    // The same from identifiers (arrays under OBInserted/Updated/DeletedObjectIDsKey,
    // or the objects' keys), for saves and batch deletions made elsewhere.
    static void mergeChangesFromRemoteContextSave_intoContexts(const OBDictionary& changes,
                                                               const std::vector<Ref<OBManagedObjectContext>>& contexts);

    static void obRegister(OBRegistry&);

private:
    friend class OBManagedObject;
    struct ObjectKey {
        uint64_t store;
        const OBEntityDescription* entity;
        int64_t key;
        bool operator==(const ObjectKey&) const = default;
    };
    // Registered objects by key (open addressing) and in the order they were registered: walking
    // them and letting them go visit memory about the way it was handed out, with no sort.
    class ObjectTable {
    public:
        ObjectTable() = default;
        ObjectTable(const ObjectTable&) = delete;
        ObjectTable& operator=(const ObjectTable&) = delete;
        ~ObjectTable() { clear(); }
        OBManagedObject* find(const ObjectKey& key) const;
        // Holds the object (in place of any other under the key).
        void insert(const ObjectKey& key, OBManagedObject* object);
        // Lets go of the object when it is the one under the key.
        void erase(const ObjectKey& key, const OBManagedObject* object);
        size_t size() const noexcept { return _count; }
        // Makes room for that many more objects at once, so registering them never rehashes.
        void reserve(size_t more);
        // Starts reading the key's first slot: a loop over many keys asks a few keys ahead,
        // so the slot is at hand when its turn comes.
        void prefetch(const ObjectKey& key) const noexcept;
        template <class F>
        void forEach(F&& f) const {
            for (OBManagedObject* o : _objects)
                if (o) f(o);
        }
        void clear() {
            clear([](OBManagedObject*) {});
        }
        // Empties the table, showing each object to `lastLook` just before letting go of it:
        // one walk over the objects rather than a walk and then a release.
        template <class F>
        void clear(F&& lastLook) {
            std::vector<OBManagedObject*> live = std::move(_objects);
            forget();
            for (OBManagedObject* o : live)
                if (o) {
                    lastLook(o);
                    release(o);
                }
        }

    private:
        void forget();
        static void release(OBManagedObject* object);
        static constexpr uint32_t kEmpty = UINT32_MAX, kTombstone = UINT32_MAX - 1;
        struct Slot {
            ObjectKey key;
            uint32_t object = kEmpty;  // its place in _objects
        };
        size_t slotFor(const ObjectKey& key) const;
        void grow();
        // Rebuilds the slots at that size, closing the gaps erasing left in _objects.
        void rehash(size_t slots);
        std::vector<Slot> _slots;
        std::vector<OBManagedObject*> _objects;  // held; null where one was erased
        size_t _count = 0;
        size_t _used = 0;  // live and tombstones
    };
    struct SaveState;

    explicit OBManagedObjectContext(OBManagedObjectContextConcurrencyType type);
    ObjectKey keyOf(const OBManagedObjectID* id) const;
    ObjectKey keyOf(const OBManagedObject* object) const;
    OBEntityDescription* ownEntity(const OBEntityDescription* entity) const;
    // An object of the entity in this context's blocks, its slots (one per property) empty.
    Ref<OBManagedObject> makeObject(OBEntityDescription* entity);
    void registerObject(OBManagedObject* object);
    // Every object of the context: registered ones and new ones.
    void forEachObject(const std::function<void(OBManagedObject*)>& fn) const;
    void unregisterObject(OBManagedObject* object);
    Ref<OBManagedObject> objectForKey(OBEntityDescription* entity, OBPersistentStore* store, int64_t key);
    Ref<OBManagedObject> objectForRow(OBEntityDescription* entity, OBPersistentStore* store, OBStoreRow row);
    void fill(OBManagedObject* object, OBPersistentStore* store, OBStoreRow row);
    void fulfillFault(OBManagedObject* object);
    void loadToMany(OBManagedObject* object, const OBRelationshipDescription* toMany);
    void noteChanged(OBManagedObject* object);
    bool storedFormDiffers(OBManagedObject* object) const;
    OBValue storedValue(const OBManagedObject* object, size_t index) const;
    std::vector<OBValue> storedForm(const OBManagedObject* object) const;
    // The committed values: the snapshot, or the current values when the object has not changed.
    std::vector<OBValue> committedForm(const OBManagedObject* object) const;
    // Before an object's first change: keeps what it had.
    void keepCommittedValues(OBManagedObject* object);
    void applyStoredValues(OBManagedObject* object, OBPersistentStore* store, const std::vector<OBValue>& values);
    // Takes values that came from (or were settled with) the store, and the store's row as committed.
    void adoptRow(OBManagedObject* object, OBPersistentStore* store, const std::vector<OBValue>& values,
                  const std::vector<OBValue>& committed, int64_t version);
    void forgetDeleted(OBManagedObject* object);
    void makeFault(OBManagedObject* object);
    void relinkMember(OBManagedObject* member);
    void mergeIDs(const OBArray& inserted, const OBArray& updated, const OBArray& deleted);
    void applyMergedIDs(const OBArray& inserted, const OBArray& updated, const OBArray& deleted);
    enum class Pending : char { None, Inserted, Updated, Deleted };
    void notePending(OBManagedObject* object, Pending kind);
    // Forgets what is pending, answering it; its objects are no longer marked.
    struct PendingChanges;
    PendingChanges takePending();
    Ref<OBPersistentStore> storeFor(const OBManagedObject* object) const;
    Ref<OBPersistentStore> defaultStore() const;
    bool validate(Ref<OBError>* outError) const;
    bool writeChanges(SaveState& state, Ref<OBError>* outError);
    void finishSave(SaveState& state);
    bool fetchObjects(OBFetchRequest* request, OBEntityDescription* entity, std::vector<Ref<OBManagedObject>>& out,
                      Ref<OBError>* outError);
    bool fetchIDsFromStore(OBFetchRequest* request, OBEntityDescription* entity, OBArray& out, bool& done,
                           Ref<OBError>* outError);
    bool fetchDictionaries(OBFetchRequest* request, OBEntityDescription* entity, OBArray& out, Ref<OBError>* outError);
    bool hasPendingChangesFor(const OBEntityDescription* entity) const;
    OBEntityDescription* entityOf(OBFetchRequest* request) const;
    OBDispatchQueue* queue();
    bool isOnOwnQueue() const;

    OBManagedObjectContextConcurrencyType _concurrencyType;
    Ref<OBPersistentStoreCoordinator> _coordinator;
    OBMergePolicyType _mergePolicy = OBErrorMergePolicyType;
    std::string _name;
    Ref<OBDispatchQueue> _queue;
    std::once_flag _queueMade;  // a private context's queue is made once, whichever thread asks first
    // Where its objects and their slots are made; declared before the objects' holders, so it
    // lets go of its block after they let go of the objects.
    OBManagedObjectBlocks _blocks;
    ObjectTable _registered;
    std::vector<Ref<OBManagedObject>> _inserted;
    std::vector<Ref<OBManagedObject>> _deleted;
    std::vector<Ref<OBManagedObject>> _touched;
    // While changes that came from the store are applied: they change the committed values, not the pending ones.
    bool _applyingStoreChanges = false;
    uint64_t _mutations = 0;  // changes made, to see whether willSave changed anything
    // Changes not yet announced by processPendingChanges (each object marked
    // with its kind), and the merged inserts' identifiers.
    struct PendingChanges {
        std::vector<Ref<OBManagedObject>> inserted, updated, deleted;
        OBArray insertedIDs;
        bool empty() const { return inserted.empty() && updated.empty() && deleted.empty() && insertedIDs.empty(); }
    } _pending;
};

