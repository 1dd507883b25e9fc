/*
 * Makes and compares the identities of stored objects. Both factories go through one constructor,
 * which retains the entity, holds the store only weakly and shares the store's identifier string,
 * so URIs and comparisons still work once the store is gone. The sign of the key tells the kinds
 * apart: zero or less means temporary.
 */
#include "platform/persist/OBManagedObjectID.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBPersistentStore.h"

#include <atomic>

OB_REGISTERS(OBManagedObjectID);

namespace {
std::atomic<int64_t> gTemporarySerial{0};

// Gives an identifier without a store a string to dereference. It is never freed, so it outlasts
// static destruction.
const std::shared_ptr<const std::string>& emptyIdentifier() {
    static const auto* empty = new std::shared_ptr<const std::string>(std::make_shared<const std::string>());
    return *empty;
}

}  // namespace

OBManagedObjectID::OBManagedObjectID(OBEntityDescription* entity, OBPersistentStore* store, int64_t primaryKey)
    : _entity(entity), _store(store), _storeIdentifier(store ? store->sharedIdentifier() : emptyIdentifier()),
      _primaryKey(primaryKey) {
    if (_entity) _entity->obRetain();
}

OBManagedObjectID::~OBManagedObjectID() {
    if (_entity) _entity->obRelease();
}

Ref<OBManagedObjectID> OBManagedObjectID::makePermanent(OBEntityDescription* entity, OBPersistentStore* store,
                                                        int64_t primaryKey) {
    return adopt(new OBManagedObjectID(entity, store, primaryKey));
}

Ref<OBManagedObjectID> OBManagedObjectID::makeTemporary(OBEntityDescription* entity) {
    // The first serial is 0 + 1, kept as -1 and shown as "t1". Adding one keeps zero out of use.
    return adopt(new OBManagedObjectID(entity, nullptr, -(gTemporarySerial.fetch_add(1) + 1)));
}

Ref<OBPersistentStore> OBManagedObjectID::persistentStore() const { return _store.lock(); }

std::string OBManagedObjectID::URIRepresentation() const {
    if (isTemporaryID()) return "x-obgraph:///" + _entity->name() + "/t" + std::to_string(-_primaryKey);
    return "x-obgraph://" + *_storeIdentifier + "/" + _entity->name() + "/p" + std::to_string(_primaryKey);
}

bool OBManagedObjectID::isEqual(const OBObject* other) const {
    if (other == this) return true;
    auto* o = dynamic_cast<const OBManagedObjectID*>(other);
    // The keys match by here, so testing one side for temporary covers both. A temporary
    // identifier equals only itself.
    if (!o || o->_primaryKey != _primaryKey || isTemporaryID()) return false;
    // Entities compare by name, so identifiers made from two copies of a model can be equal.
    return (o->_storeIdentifier == _storeIdentifier || *o->_storeIdentifier == *_storeIdentifier) &&
           o->_entity->name() == _entity->name();
}

size_t OBManagedObjectID::hash() const {
    // The store is left out. Equal identifiers share key and entity name, so they still hash
    // alike.
    return std::hash<int64_t>{}(_primaryKey) ^ (std::hash<std::string>{}(_entity->name()) << 1);
}

std::string OBManagedObjectID::description() const { return "<" + URIRepresentation() + ">"; }

void OBManagedObjectID::obRegister(OBRegistry& r) {
    r.def<OBManagedObjectID, OBObject>("OBManagedObjectID")
        .exposed("entity", &OBManagedObjectID::entity)
        .exposed("isTemporaryID", &OBManagedObjectID::isTemporaryID)
        .exposed("URIRepresentation", &OBManagedObjectID::URIRepresentation)
        .factory({});
}
