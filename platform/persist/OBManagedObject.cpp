/*
 * Implements a stored object whose property values lie in an array of slots, one for each property
 * of its entity, found by the property's index. Reads first fill a fault through the context, and
 * a to-many list is loaded separately when it is first needed. A write follows a fixed order: the
 * context keeps the committed values, observers are told, the slot changes, the context notes the
 * change, and observers are told again. Public relationship setters also update the inverse side,
 * built on raw steps that change one side only.
 */
#include "platform/persist/OBManagedObject.h"

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObjectBlocks.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/persist/OBRelationshipDescription.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

OB_REGISTERS(OBManagedObject);

namespace {

const OBRelationshipDescription* asRelationship(const OBPropertyDescription* p) {
    return p->isRelationship() ? static_cast<const OBRelationshipDescription*>(p) : nullptr;
}

// The cast is unchecked, so the value must already be known to hold a managed object or nothing.
OBManagedObject* heldObject(const OBValue& v) { return static_cast<OBManagedObject*>(v.objectPointer()); }

// Below this many members a scan is cheaper than keeping an index.
constexpr size_t kIndexedMembers = 32;

}  // namespace

// The members of a long to-many list by identity, for the list as it was when
// last seen (its storage and length): a list replaced as a whole is indexed again.
struct OBManagedObject::MemberIndex {
    // Only compared with the list's current data pointer, never read through, so a stale address
    // does no harm here.
    const OBValue* storage = nullptr;
    size_t length = 0;
    std::unordered_set<const OBObject*> members;
};

// Keyed by property index.
struct OBManagedObject::MemberIndexes : std::unordered_map<size_t, MemberIndex> {};

OBManagedObject::OBManagedObject() = default;

// The object owns one reference to its cached ID, taken over in objectID(), and gives it back
// here.
OBManagedObject::~OBManagedObject() {
    destroySlots();
    if (OBManagedObjectID* id = _id.load(std::memory_order_acquire)) id->obRelease();
}

// The memory comes from whichever blocks are current at the moment of creation, so a caller
// chooses them by opening a Scope beforehand.
void* OBManagedObject::operator new(size_t size) {
    return OBManagedObjectBlocks::allocate(OBManagedObjectBlocks::current(), size);
}

void OBManagedObject::operator delete(void* object) noexcept { OBManagedObjectBlocks::release(object); }

// The entity must be set before this is called, since its property count decides how many slots
// there are. Slots from an earlier call are destroyed first, values included.
void OBManagedObject::makeSlots(OBManagedObjectBlocks* blocks) {
    destroySlots();
    size_t n = _entity ? _entity->properties().size() : 0;
    if (!n) return;
    void* memory = OBManagedObjectBlocks::allocate(blocks, n * sizeof(OBManagedObjectSlot));
    _slots = static_cast<OBManagedObjectSlot*>(memory);
    // The blocks hand out raw memory, so each slot is constructed in place and destroySlots() has
    // to run each destructor by hand.
    for (size_t i = 0; i < n; ++i) new (&_slots[i]) OBManagedObjectSlot();
    _slotCount = n;
}

void OBManagedObject::destroySlots() noexcept {
    if (!_slots) return;
    // Cleared first and given back after: a value let go of here may end objects beside it.
    OBManagedObjectSlot* slots = std::exchange(_slots, nullptr);
    size_t n = std::exchange(_slotCount, 0);
    for (size_t i = 0; i < n; ++i) slots[i].~OBManagedObjectSlot();
    OBManagedObjectBlocks::release(slots);
}

OBManagedObjectID* OBManagedObject::objectID() const {
    OBManagedObjectID* id = _id.load(std::memory_order_acquire);
    if (id) return id;
    // A key above zero means the object has a place in a store: key 7 gives a permanent ID, key 0
    // a temporary one.
    Ref<OBManagedObjectID> made = _key > 0 ? OBManagedObjectID::makePermanent(_entity, _store.get(), _key)
                                           : OBManagedObjectID::makeTemporary(_entity);
    // Another thread may ask at the same moment: the first one made is the one kept.
    if (_id.compare_exchange_strong(id, made.get(), std::memory_order_acq_rel)) return made.leak();
    // The failed exchange has written the winner's pointer into id, so both threads return the
    // same ID; the one made here is released with its Ref.
    return id;
}

// The cached ID describes the old store and key, so it is dropped and the next objectID() makes a
// new one. A pointer obtained earlier is not kept alive by this object any longer.
void OBManagedObject::setIdentity(OBPersistentStore* store, int64_t key) {
    _store = store;
    _key = key;
    if (OBManagedObjectID* old = _id.exchange(nullptr, std::memory_order_acq_rel)) old->obRelease();
}

Ref<OBManagedObject> OBManagedObject::instanceOfEntity(OBEntityDescription* entity) {
    // Made in the current blocks (the context's, when it makes the object).
    Ref<OBObject> made = entity->instanceClass()->makeInstance();
    auto* object = dynamic_cast<OBManagedObject*>(made.get());
    // The entity may name a class that does not make managed objects; the instance is then
    // released by its Ref and the caller gets null.
    if (!object) return nullptr;
    // The new object's one reference moves over as it is: no retain and release per object.
    made.leak();
    return Ref<OBManagedObject>::adopt(object);
}

Ref<OBManagedObject> OBManagedObject::initWithEntity_insertIntoManagedObjectContext(OBEntityDescription* entity,
                                                                                    OBManagedObjectContext* context) {
    if (!entity) OBException::raise(OBInvalidArgumentException, "An object needs an entity");
    // Stays open to the end of the method, so that the object and its slots both come from the
    // context's blocks.
    OBManagedObjectBlocks::Scope scope(context ? &context->_blocks : nullptr);
    Ref<OBManagedObject> object = instanceOfEntity(entity);
    if (!object)
        OBException::raise(OBInvalidArgumentException, "The class of the entity '%s' cannot make objects",
                           entity->name().c_str());
    // The entity goes in before the slots are made, because makeSlots() sizes them from it.
    object->_entity = entity;
    object->makeSlots(OBManagedObjectBlocks::current());
    // Defaults are written straight into the slots: nothing is noted as a change and no observer
    // is told, as these are starting values.
    for (auto* a : entity->attributes()) object->_slots[a->index()].set(a->defaultValue());
    for (auto* r : entity->relationships())
        if (r->isToMany()) object->_slots[r->index()].set(OBValue(OBArray()));
    // Inserted last, so the context receives an object whose slots are already filled.
    if (context) context->insertObject(object.get());
    return object;
}

Ref<OBManagedObject> OBManagedObject::insertNewObjectOfClass_inManagedObjectContext(const OBClass* cls,
                                                                                    OBManagedObjectContext* context) {
    Ref<OBManagedObjectModel> model = context ? context->managedObjectModel() : nullptr;
    // A missing context, a missing model and a class without an entity all end in the same
    // exception below.
    OBEntityDescription* entity = model ? model->entityForClass(cls) : nullptr;
    if (!entity)
        OBException::raise(OBInvalidArgumentException, "No entity of the context's model has the class %s",
                           cls ? cls->name().c_str() : "(null)");
    return initWithEntity_insertIntoManagedObjectContext(entity, context);
}

bool OBManagedObject::isUpdated() const {
    // The cheap flags come first, and the comparison is made only for a touched object. Being
    // touched is not enough, since the context must also find that the stored form differs.
    return !_inserted && !_deleted && _touched && _context && _context->storedFormDiffers(const_cast<OBManagedObject*>(this));
}

// Never returns null, so callers use the result without a test. The key is printed with its length
// because a string view need not end in a zero byte.
const OBPropertyDescription* OBManagedObject::propertyOrRaise(std::string_view key) const {
    const OBPropertyDescription* p = _entity ? _entity->propertyNamed(key) : nullptr;
    if (!p)
        OBException::raise(OBUndefinedKeyException,
                           "[<%s %p> valueForUndefinedKey:]: the entity %s is not key value coding-compliant for the key \"%.*s\".",
                           obClassNameOf(this).c_str(), static_cast<const void*>(this),
                           _entity ? _entity->name().c_str() : "(none)", int(key.size()), key.data());
    return p;
}

// Does nothing on an object already filled, so any method may call it first. A fault without a
// context has nowhere to read from and raises.
void OBManagedObject::fireFault() {
    if (!_fault) return;
    if (!_context)
        OBException::raise("OBObjectInaccessibleException", "The object %s has no context to read its values from",
                           objectID()->URIRepresentation().c_str());
    _context->fulfillFault(this);
}

void OBManagedObject::ensureLoaded(const OBRelationshipDescription* toMany) {
    // Two stages: filling the fault does not have to bring in the to-many list, so its loaded
    // state is tested afterwards.
    fireFault();
    size_t i = toMany->index();
    if (isLoaded(i)) return;
    if (!_context)
        OBException::raise("OBObjectInaccessibleException",
                           "The relationship '%s' of %s cannot be read: the object's context let go of it",
                           toMany->name().c_str(), objectID()->URIRepresentation().c_str());
    _context->loadToMany(this, toMany);
}

// Reads the slot as it stands and does not fire a fault; a caller that needs the stored value
// fires it beforehand.
OBManagedObject* OBManagedObject::toOne(size_t index) const { return _slots[index].object(); }

// Must be called before the slot is written, or the values kept as committed would already contain
// the change.
void OBManagedObject::willChange() {
    if (_context) _context->keepCommittedValues(this);
}

void OBManagedObject::noteChange(size_t index) {
    if (!_context) return;
    // A change that came from the store is what the store holds: it is committed, not pending.
    if (_context->_applyingStoreChanges) {
        // Only this property's entry is renewed. The others keep their committed values, so
        // pending changes to other properties still show up as changes.
        if (!_snapshot.empty()) _snapshot[index] = _context->storedValue(this, index);
    } else {
        _context->noteChanged(this);
    }
}

OBValue OBManagedObject::valueForKey(std::string_view key) { return valueForProperty(propertyOrRaise(key)); }

OBValue OBManagedObject::valueForProperty(const OBPropertyDescription* p) {
    fireFault();
    if (auto* rel = asRelationship(p); rel && rel->isToMany()) ensureLoaded(rel);
    return _slots[p->index()].value();
}

// Takes the same path as valueForKey, so it too may fill a fault or load a list.
OBValue OBManagedObject::primitiveValueForKey(std::string_view key) { return valueForKey(key); }

// Returns a copy with strong references, which lets a caller unlink members while walking through
// it, as setValue() does.
std::vector<Ref<OBManagedObject>> OBManagedObject::objectsForKey(std::string_view key) {
    std::vector<Ref<OBManagedObject>> out;
    // Held in a local because the loop walks the array inside it; the array of a temporary would
    // be gone before the first round.
    OBValue objects = valueForKey(key);
    for (const auto& v : objects.array()) out.push_back(Ref<OBManagedObject>(heldObject(v)));
    return out;
}

void OBManagedObject::setValue_forKey(const OBValue& value, std::string_view key) { setValue(propertyOrRaise(key), value, true); }

void OBManagedObject::setValue_forProperty(const OBValue& value, const OBPropertyDescription* property) {
    setValue(property, value, true);
}

// Only the observers are passed over: the change is still noted with the context and the inverse
// side still follows.
void OBManagedObject::setValueWithoutNotifying(const OBValue& value, std::string_view key) {
    setValue(propertyOrRaise(key), value, false);
}

// Writes this side only, without telling observers. The inverse relationship is not adjusted here,
// unlike in setValue_forKey.
void OBManagedObject::setPrimitiveValue_forKey(const OBValue& value, std::string_view key) {
    const OBPropertyDescription* p = propertyOrRaise(key);
    fireFault();
    const OBRelationshipDescription* rel = asRelationship(p);
    if (!rel) {
        attributeChanged(p->index(), value, false);
        return;
    }
    if (rel->isToMany())
        OBException::raise(OBInvalidArgumentException, "A to-many relationship has no primitive setter: %s",
                           rel->name().c_str());
    OBManagedObject* target = heldObject(value);
    checkPartner(rel, target);
    setToOneRaw(rel, target, false);
}

// No partner is always acceptable, as it clears the relationship. The entity names must be equal,
// and contexts are compared only when both objects have one, so an object without a context can
// still be linked.
void OBManagedObject::checkPartner(const OBRelationshipDescription* rel, const OBManagedObject* partner) const {
    if (!partner) return;
    if (partner->_entity->name() != rel->destinationEntityName())
        OBException::raise(OBInvalidArgumentException,
                           "Unacceptable type of value for to-one relationship: property = \"%s\"; desired type = %s; "
                           "given type = %s",
                           rel->name().c_str(), rel->destinationEntityName().c_str(), partner->_entity->name().c_str());
    if (partner->_context && _context && partner->_context != _context)
        OBException::raise(OBInvalidArgumentException,
                           "Illegal attempt to establish a relationship '%s' between objects in different contexts",
                           rel->name().c_str());
}

void OBManagedObject::attributeChanged(size_t index, const OBValue& value, bool notify) {
    const OBPropertyDescription* p = _entity->properties()[index].get();
    // The cast relies on the callers, which have already ruled out relationships for this index.
    auto* a = static_cast<const OBAttributeDescription*>(p);
    // A value already of the attribute's kind is taken as it is, without a coerced copy.
    const bool asIs = (a->attributeType() == OBStringAttributeType && value.isString()) ||
                      (a->attributeType() == OBDateAttributeType && value.isDate()) ||
                      (a->attributeType() == OBBinaryDataAttributeType && value.isData());
    OBValue coerced;
    // Fails before the slot, the snapshot or any observer has been touched, so a refused value
    // leaves the object unchanged.
    if (!asIs && !a->coerceValue(value, coerced))
        OBException::raise(OBInvalidArgumentException,
                           "Unacceptable type of value for attribute: property = \"%s\"; desired type = %s; given type = "
                           "%s; value = %s.",
                           p->name().c_str(), std::string(OBAttributeDescription::typeName(a->attributeType())).c_str(),
                           value.kindName(), value.description().c_str());
    const OBValue& taken = asIs ? value : coerced;
    // Setting the value already held ends here: it is not noted as a change and observers hear
    // nothing.
    if (_slots[index].holds(taken)) return;
    willChange();
    // Asked once: an object nobody observes (most of them) skips both notices.
    notify = notify && obHasObservers(this);
    if (notify) obWillChangeValueForKey(this, p->name());
    if (asIs) _slots[index].set(value);
    else _slots[index].set(std::move(coerced), OBManagedObjectSlot::encodingOf(a, coerced));
    noteChange(index);
    if (notify) obDidChangeValueForKey(this, p->name());
}

void OBManagedObject::setValue(const OBPropertyDescription* p, const OBValue& value, bool notify) {
    fireFault();
    const OBRelationshipDescription* rel = asRelationship(p);
    if (!rel) {
        attributeChanged(p->index(), value, notify);
        return;
    }
    if (!rel->isToMany()) {
        // Has to come before heldObject(), whose cast would accept any object.
        if (!value.isNull() && !value.objectAs<OBManagedObject>())
            OBException::raise(OBInvalidArgumentException, "The value for the relationship '%s' is not a stored object",
                               rel->name().c_str());
        OBManagedObject* target = heldObject(value);
        checkPartner(rel, target);
        relateToOne(rel, target, notify);
        return;
    }
    if (!value.isNull() && !value.isArray())
        OBException::raise(OBInvalidArgumentException, "The value for the to-many relationship '%s' is not an array",
                           rel->name().c_str());
    // All members are checked before the first link changes, so one bad member raises with the
    // relationship intact. Repeats are dropped, the first one counting: a, b, a becomes a, b.
    std::vector<Ref<OBManagedObject>> wanted;
    for (const auto& v : value.array()) {
        Ref<OBManagedObject> m = v.objectAs<OBManagedObject>();
        if (!m)
            OBException::raise(OBInvalidArgumentException, "A member for the relationship '%s' is not a stored object",
                               rel->name().c_str());
        checkPartner(rel, m.get());
        if (std::find(wanted.begin(), wanted.end(), m) == wanted.end()) wanted.push_back(m);
    }
    ensureLoaded(rel);
    // One pair of notices encloses the whole replacement, which is why the single links below are
    // told not to notify.
    if (notify) obWillChangeValueForKey(this, rel->name());
    // Members in both lists stay where they are and new ones are appended, so the result need not
    // follow the order of the given array: with a, b stored and c, b wanted, a is removed and c
    // added, leaving b, c.
    for (const auto& m : objectsForKey(rel->name()))
        if (std::find(wanted.begin(), wanted.end(), m) == wanted.end()) linkToMany(rel, m.get(), false, false);
    for (const auto& m : wanted) linkToMany(rel, m.get(), true, false);
    if (notify) obDidChangeValueForKey(this, rel->name());
}

void OBManagedObject::addObject_toRelationship(OBManagedObject* object, std::string_view key) {
    const OBRelationshipDescription* rel = asRelationship(propertyOrRaise(key));
    if (!rel || !rel->isToMany() || !object)
        OBException::raise(OBInvalidArgumentException, "'%.*s' is not a to-many relationship", int(key.size()), key.data());
    // Adding checks the partner's entity and context. Removing needs no such check, since an
    // object that is not a member changes nothing.
    checkPartner(rel, object);
    linkToMany(rel, object, true, true);
}

void OBManagedObject::removeObject_fromRelationship(OBManagedObject* object, std::string_view key) {
    const OBRelationshipDescription* rel = asRelationship(propertyOrRaise(key));
    if (!rel || !rel->isToMany() || !object)
        OBException::raise(OBInvalidArgumentException, "'%.*s' is not a to-many relationship", int(key.size()), key.data());
    linkToMany(rel, object, false, true);
}

// Changes this side only and leaves the inverse to the caller. The same target again returns
// early, without a note or a notice.
void OBManagedObject::setToOneRaw(const OBRelationshipDescription* rel, OBManagedObject* target, bool notify) {
    size_t i = rel->index();
    if (toOne(i) == target) return;
    willChange();
    if (notify) obWillChangeValueForKey(this, rel->name());
    _slots[i].setObject(target);
    noteChange(i);
    if (notify) obDidChangeValueForKey(this, rel->name());
}

// Changes one side of a to-many relationship and returns true only if the list really changed.
// linkToMany() depends on that answer to decide whether the other side has to follow.
bool OBManagedObject::changeToManyRaw(const OBRelationshipDescription* rel, OBManagedObject* member, bool add, bool notify) {
    size_t i = rel->index();
    fireFault();
    if (!isLoaded(i)) {
        // A change from the store reaches an unread to-many when it is first read.
        if (_context && _context->_applyingStoreChanges) return false;
        ensureLoaded(rel);
    }
    // Adding a present member or removing an absent one stops here. It also guarantees that the
    // search before the erase below finds its member, as erasing at the end of the list would be
    // undefined.
    if (hasMember(i, member) == add) return false;
    willChange();
    if (notify) obWillChangeValueForKey(this, rel->name());
    OBArray& list = _slots[i].mutableArray();
    if (add) list.push_back(OBValue(member));
    else list.erase(std::find_if(list.begin(), list.end(), [&](const OBValue& v) { return heldObject(v) == member; }));
    // Comes after the list has changed, because it records the list's new storage and length.
    noteMembership(i, member, add);
    noteChange(i);
    if (notify) obDidChangeValueForKey(this, rel->name());
    return true;
}

// Returns null for a list short enough to scan. With 31 members there is no index; once there are
// 32, the next lookup builds one.
OBManagedObject::MemberIndex* OBManagedObject::memberIndex(size_t i) {
    const OBArray& list = _slots[i].array();
    if (list.size() < kIndexedMembers) {
        // A list that has shrunk below the limit gives up the index it had while it was longer.
        if (_memberIndexes) _memberIndexes->erase(i);
        return nullptr;
    }
    if (!_memberIndexes) _memberIndexes = std::make_unique<MemberIndexes>();
    MemberIndex& index = (*_memberIndexes)[i];
    // A different address or length means the list changed without the index being told, so the
    // index is filled again from the start.
    if (index.storage != list.data() || index.length != list.size()) {
        index.members.clear();
        for (const auto& v : list) index.members.insert(v.objectPointer());
        index.storage = list.data();
        index.length = list.size();
    }
    return &index;
}

bool OBManagedObject::hasMember(size_t i, const OBManagedObject* member) {
    if (MemberIndex* index = memberIndex(i)) return index->members.count(member) != 0;
    const OBArray& list = _slots[i].array();
    return std::any_of(list.begin(), list.end(), [&](const OBValue& v) { return heldObject(v) == member; });
}

// Keeps an existing index in step so that one change does not cause a full rebuild: when 40
// members become 41, one pointer is added and the length 41 recorded, and the next lookup finds
// the index current. It builds none itself.
void OBManagedObject::noteMembership(size_t i, const OBManagedObject* member, bool added) {
    if (!_memberIndexes) return;
    auto it = _memberIndexes->find(i);
    if (it == _memberIndexes->end()) return;
    const OBArray& list = _slots[i].array();
    MemberIndex& index = it->second;
    if (added) index.members.insert(member);
    else index.members.erase(member);
    index.storage = list.data();
    index.length = list.size();
}

void OBManagedObject::forgetMemberIndexes() { _memberIndexes.reset(); }

void OBManagedObject::replaceToMany(size_t i, OBValue list) {
    // Dropped explicitly, because a new list could happen to have the same address and length as
    // the old one and would then pass for it.
    if (_memberIndexes) _memberIndexes->erase(i);
    _slots[i].set(std::move(list));
}

void OBManagedObject::relateToOne(const OBRelationshipDescription* rel, OBManagedObject* target, bool notify) {
    // Held strongly: the slot may have the last reference to the old partner, which is still
    // needed for the inverse side.
    Ref<OBManagedObject> old(toOne(rel->index()));
    if (old.get() == target) return;
    Ref<OBManagedObject> keep(target);
    setToOneRaw(rel, target, notify);
    const OBRelationshipDescription* inverse = rel->inverseRelationship();
    if (!inverse) return;
    // The old partner lets go first. In the one-to-one case it does so only if it still points
    // back here.
    if (old) {
        if (inverse->isToMany()) old->changeToManyRaw(inverse, this, false);
        else if (old->toOne(inverse->index()) == this) old->setToOneRaw(inverse, nullptr);
    }
    if (!target) return;
    // The raw method changes just the target's list, so the call does not come back to this
    // object.
    if (inverse->isToMany()) {
        target->changeToManyRaw(inverse, this, true);
        return;
    }
    // One to one: the target's former partner lets go of it.
    target->fireFault();
    // With pairs A-X and B-Y, giving A the target Y first frees X above; here B is found as Y's
    // former partner and loses its link, and then Y points to A. Without this step B and A would
    // both claim Y.
    Ref<OBManagedObject> former(target->toOne(inverse->index()));
    if (former && former.get() != this) former->setToOneRaw(rel, nullptr);
    target->setToOneRaw(inverse, this);
}

void OBManagedObject::linkToMany(const OBRelationshipDescription* rel, OBManagedObject* member, bool add, bool notify) {
    // Removing the member may drop the last other reference to it, and its inverse side is still
    // to be changed.
    Ref<OBManagedObject> keep(member);
    // If this side did not change, the inverse is left alone as well.
    if (!changeToManyRaw(rel, member, add, notify)) return;
    const OBRelationshipDescription* inverse = rel->inverseRelationship();
    if (!inverse) return;
    if (inverse->isToMany()) {
        member->changeToManyRaw(inverse, this, add);
        return;
    }
    // The next line reads the member's slot directly, so a fault has to be filled first.
    member->fireFault();
    OBManagedObject* owner = member->toOne(inverse->index());
    if (add) {
        // The member has one owner at a time, so the former owner's list loses it before the
        // member points here. The temporary reference keeps that owner alive during the call.
        if (owner && owner != this) Ref<OBManagedObject>(owner)->changeToManyRaw(rel, member, false);
        member->setToOneRaw(inverse, this);
    } else if (owner == this) {
        // Cleared only when the member still points to this object; a link to another owner is
        // left as it is.
        member->setToOneRaw(inverse, nullptr);
    }
}

// A fault has no pending values, so it is answered without being filled. To-many relationships are
// left out.
OBDictionary OBManagedObject::changedValues() {
    OBDictionary out;
    if (_fault || !_context) return out;
    for (const auto& p : _entity->properties()) {
        auto* rel = asRelationship(p.get());
        if (rel && rel->isToMany()) continue;
        size_t i = p->index();
        // A new object has nothing committed to compare with, so each value that is not null
        // counts, defaults included. Otherwise the stored form is compared with the snapshot, and
        // an empty snapshot means no changes.
        bool changed = _inserted ? !_slots[i].isNull() : !_snapshot.empty() && _context->storedValue(this, i) != _snapshot[i];
        if (changed) out.set(p->name(), _slots[i].value());
    }
    return out;
}

OBDictionary OBManagedObject::committedValuesForKeys(const std::vector<std::string>& keys) {
    OBDictionary out;
    fireFault();
    // An inserted object has no committed values yet, so the answer is empty.
    if (_inserted || !_context) return out;
    std::vector<OBValue> committed = _context->committedForm(this);
    for (const auto& p : _entity->properties()) {
        // An empty list of keys asks for all properties; names the entity does not have are
        // ignored without an error.
        if (!keys.empty() && std::find(keys.begin(), keys.end(), p->name()) == keys.end()) continue;
        auto* rel = asRelationship(p.get());
        if (rel && rel->isToMany()) continue;
        const OBValue& stored = committed[p->index()];
        // Attributes are given as stored. A to-one relationship is stored as the partner's key, a
        // number, which the context turns back into an object; anything else there becomes a null
        // value.
        if (!rel) out.set(p->name(), stored);
        else if (stored.isNumber() && _context)
            out.set(p->name(), OBValue(_context->objectForKey(rel->destinationEntity(), _context->storeFor(this).get(),
                                                               stored.longLongValue())));
        else out.set(p->name(), OBValue());
    }
    return out;
}

// These five send their selector through the runtime, so a subclass's handler runs in place of the
// impl_ methods registered at the end.
void OBManagedObject::awakeFromInsert() { obSend<void>(this, OB_SEL("awakeFromInsert")); }
void OBManagedObject::awakeFromFetch() { obSend<void>(this, OB_SEL("awakeFromFetch")); }
void OBManagedObject::willSave() { obSend<void>(this, OB_SEL("willSave")); }
void OBManagedObject::didSave() { obSend<void>(this, OB_SEL("didSave")); }
void OBManagedObject::prepareForDeletion() { obSend<void>(this, OB_SEL("prepareForDeletion")); }

std::string OBManagedObject::description() const {
    std::string out = "<" + obClassNameOf(this) + ": entity " + (_entity ? _entity->name() : std::string("?")) + "; id " +
                      objectID()->URIRepresentation();
    // Stops before the values, so describing a fault does not make it read from the store.
    if (_fault) return out + "; fault>";
    out += "; data {";
    bool first = true;
    for (const auto& p : _entity ? _entity->properties() : std::vector<Ref<OBPropertyDescription>>()) {
        auto* rel = asRelationship(p.get());
        if (rel && rel->isToMany()) continue;
        const OBValue v = _slots[p->index()].value();
        // A partner is shown by its ID and not its own description, since two objects that point
        // to each other would otherwise describe one another without end.
        std::string text = rel ? (v.isNull() ? "nil" : heldObject(v)->objectID()->URIRepresentation()) : v.description();
        out += (first ? " " : "; ") + p->name() + " = " + text;
        first = false;
    }
    return out + " }>";
}

void OBManagedObject::obRegister(OBRegistry& r) {
    r.def<OBManagedObject, OBObject>("OBManagedObject")
        .exposed("entity", &OBManagedObject::entity)
        .exposed("objectID", &OBManagedObject::objectID)
        .exposed("managedObjectContext", &OBManagedObject::managedObjectContext)
        .exposed("isInserted", &OBManagedObject::isInserted)
        .exposed("isUpdated", &OBManagedObject::isUpdated)
        .exposed("isDeleted", &OBManagedObject::isDeleted)
        .exposed("isFault", &OBManagedObject::isFault)
        .exposed("hasChanges", &OBManagedObject::hasChanges)
        .exposed("changedValues", &OBManagedObject::changedValues)
        .dispatched("awakeFromInsert", &OBManagedObject::impl_awakeFromInsert)
        .dispatched("awakeFromFetch", &OBManagedObject::impl_awakeFromFetch)
        .dispatched("willSave", &OBManagedObject::impl_willSave)
        .dispatched("didSave", &OBManagedObject::impl_didSave)
        .dispatched("prepareForDeletion", &OBManagedObject::impl_prepareForDeletion);
}
