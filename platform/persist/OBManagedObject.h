#pragma once
// A stored object: the values of its entity's properties, kept by its context.
// Properties answer key-value coding and observation through the runtime (the
// entity's class has an accessor per property: "title", "setTitle:",
// "addItemsObject:" …), and C++ reads and writes them with valueForKey and
// setValue_forKey. Setting a relationship keeps its inverse in step. An object
// whose values were not read yet (a fault) reads them on first use.
//
// Entity classes of the system derive from OBManagedObject, register with the
// runtime and have a public default constructor; their own accessors win over
// the generated ones.
//
// Each value lives in a typed slot (OBManagedObjectSlot), one per property of the
// entity. Objects a context makes, and their slots, come from the context's blocks
// (OBManagedObjectBlocks); an object outlives its context's reset safely, since
// every object counts on its block.

#include "platform/core/OBBoxing.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBValue.h"
#include "platform/persist/OBManagedObjectSlot.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class OBClass;
class OBEntityDescription;
class OBManagedObjectBlocks;
class OBManagedObjectContext;
class OBManagedObjectID;
class OBPersistentStore;
class OBPropertyDescription;
class OBRegistry;
class OBRelationshipDescription;

class OBManagedObject : public OBObject {
public:
    OBManagedObject();
    ~OBManagedObject() override;

    // A new object of the entity, inserted into the context (and sent awakeFromInsert).
    static Ref<OBManagedObject> initWithEntity_insertIntoManagedObjectContext(OBEntityDescription* entity,
                                                                              OBManagedObjectContext* context);
    // A new object of the entity whose class is `cls` in the context's model; raises
    // "OBInvalidArgumentException" when no entity has that class.
    static Ref<OBManagedObject> insertNewObjectOfClass_inManagedObjectContext(const OBClass* cls,
                                                                              OBManagedObjectContext* context);
    template <class T>
    static Ref<T> insertNewObjectInContext(OBManagedObjectContext* context);

    OBEntityDescription* entity() const noexcept { return _entity; }
    // Made on first use; an object saved for the first time gets its permanent one.
    OBManagedObjectID* objectID() const;
    // Null once the context let go of the object (reset, deleted and saved, context gone).
    OBManagedObjectContext* managedObjectContext() const noexcept { return _context; }
    bool isInserted() const noexcept { return _inserted; }
    bool isDeleted() const noexcept { return _deleted; }
    bool isUpdated() const;
    bool isFault() const noexcept { return _fault; }
    bool hasChanges() const { return _inserted || _deleted || isUpdated(); }

    // An unknown key raises "OBUndefinedKeyException". A to-many answers an array of its objects.
    OBValue valueForKey(std::string_view key);
    // A value of a kind the attribute cannot hold raises "OBInvalidArgumentException".
    void setValue_forKey(const OBValue& value, std::string_view key);
    // The same by a property of the object's entity, for a caller that looked it up once.
    OBValue valueForProperty(const OBPropertyDescription* property);
    void setValue_forProperty(const OBValue& value, const OBPropertyDescription* property);
    template <class T>
    T valueForKeyAs(std::string_view key) {
        static_assert(!std::is_same_v<T, std::string_view> && !std::is_same_v<T, const char*>,
                      "the value read is a temporary: take its text as std::string");
        return obUnbox<T>(valueForKey(key));
    }
    std::vector<Ref<OBManagedObject>> objectsForKey(std::string_view key);
    void addObject_toRelationship(OBManagedObject* object, std::string_view key);
    void removeObject_fromRelationship(OBManagedObject* object, std::string_view key);
    // The stored value without observation or inverse upkeep, for custom accessors.
    OBValue primitiveValueForKey(std::string_view key);
    void setPrimitiveValue_forKey(const OBValue& value, std::string_view key);
    // The runtime's generated setter: observers of the key hear the runtime, not this.
    void setValueWithoutNotifying(const OBValue& value, std::string_view key);

    // Attributes and to-one relationships changed since the last save or fetch, with their values.
    OBDictionary changedValues();
    // The values as last saved or fetched (all of them for no keys).
    OBDictionary committedValuesForKeys(const std::vector<std::string>& keys);

    // Dispatched: override points of entity classes.
    void awakeFromInsert();
    void awakeFromFetch();
    void willSave();
    void didSave();
    void prepareForDeletion();

    std::string description() const override;

    static void obRegister(OBRegistry&);

    // From the blocks of the context making the object, or the heap (subclasses inherit these).
    static void* operator new(size_t size);
    static void operator delete(void* object) noexcept;
    // From the given blocks (null: the heap).
    static void* operator new(size_t size, OBManagedObjectBlocks* blocks);
    static void operator delete(void* object, OBManagedObjectBlocks*) noexcept;

private:
    friend class OBManagedObjectContext;

    // A fresh instance of the entity's class made in `blocks`, or null when that class makes no managed objects.
    static Ref<OBManagedObject> instanceOfEntity(OBEntityDescription* entity, OBManagedObjectBlocks* blocks);
    const OBPropertyDescription* propertyOrRaise(std::string_view key) const;
    void fireFault();
    void ensureLoaded(const OBRelationshipDescription* toMany);
    void setValue(const OBPropertyDescription* property, const OBValue& value, bool notify);
    // Relationship upkeep. The raw forms change one side and tell that key's observers.
    void setToOneRaw(const OBRelationshipDescription* rel, OBManagedObject* target, bool notify = true);
    bool changeToManyRaw(const OBRelationshipDescription* rel, OBManagedObject* member, bool add, bool notify = true);
    void relateToOne(const OBRelationshipDescription* rel, OBManagedObject* target, bool notify);
    void linkToMany(const OBRelationshipDescription* rel, OBManagedObject* member, bool add, bool notify);
    OBManagedObject* toOne(size_t index) const;
    bool isLoaded(size_t index) const noexcept { return _slots[index].isArray(); }
    // Its slots, all null, one per property of its entity: from the blocks, or the heap when none.
    void makeSlots(OBManagedObjectBlocks* blocks);
    void destroySlots() noexcept;
    // Membership of a loaded to-many list, in constant time for a long one.
    struct MemberIndex;
    struct MemberIndexes;
    MemberIndex* memberIndex(size_t index);
    bool hasMember(size_t index, const OBManagedObject* member);
    void noteMembership(size_t index, const OBManagedObject* member, bool added);
    // Sets a relationship's list (or none, to be read again) as a whole.
    void replaceToMany(size_t index, OBValue list);
    void forgetMemberIndexes();
    bool isTemporary() const noexcept { return _key <= 0; }
    // The key in the store; -1 for an unsaved object, unlike every stored key.
    int64_t storedKey() const noexcept { return _key > 0 ? _key : -1; }
    void setIdentity(OBPersistentStore* store, int64_t key);
    void checkPartner(const OBRelationshipDescription* rel, const OBManagedObject* partner) const;
    void attributeChanged(size_t index, const OBValue& value, bool notify);
    // Stores a changed attribute's value with `store`, with the notices and change tracking around it.
    template <class Store>
    void changeAttribute(size_t index, bool notify, Store&& store);
    void noteChange(size_t index);
    // Keeps the committed values before a first change; a new object has none.
    void willChange() {
        if (_context && !_inserted) keepCommittedValues();
    }
    void keepCommittedValues();

    void impl_awakeFromInsert() {}
    void impl_awakeFromFetch() {}
    void impl_willSave() {}
    void impl_didSave() {}
    void impl_prepareForDeletion() {}

    OBEntityDescription* _entity = nullptr;
    // Identity: the store and key of a saved object (key 0 before), and the identifier once asked for.
    Ref<OBPersistentStore> _store;
    int64_t _key = 0;
    mutable std::atomic<OBManagedObjectID*> _id{nullptr};
    OBManagedObjectContext* _context = nullptr;
    // By property index; to-one as the object, to-many as an array of its objects once read (null before).
    OBManagedObjectSlot* _slots = nullptr;
    size_t _slotCount = 0;
    // Indexes of the long to-many lists, by property index; made when first needed.
    std::unique_ptr<MemberIndexes> _memberIndexes;
    // The committed values as stored (to-one as the key, to-many as an array of identifiers),
    // kept only once the object changes: empty means they are the current values.
    std::vector<OBValue> _snapshot;
    int64_t _version = 0;
    Weak<OBPersistentStore> _assignedStore;
    OBPersistentStore* _savingStore = nullptr;  // during a save, for a new object: its store and key
    int64_t _savingKey = 0;
    bool _fault = false;
    bool _inserted = false;
    bool _deleted = false;
    bool _touched = false;
    // How its context's next change notice names it (OBManagedObjectContext::Pending), 0 for not at all.
    char _pendingKind = 0;
};

template <class T>
Ref<T> OBManagedObject::insertNewObjectInContext(OBManagedObjectContext* context) {
    return obCast<T>(insertNewObjectOfClass_inManagedObjectContext(obClassOf<T>(), context));
}
