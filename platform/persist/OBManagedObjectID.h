#pragma once
// The identity of a stored object: its entity, its store and its primary key.
// Immutable, so identifiers cross threads and contexts; two identifiers of the
// same object are equal. An object inserted and not yet saved has a temporary
// identifier, replaced by a permanent one when it is saved.

#include "platform/core/OBObject.h"

#include <memory>
#include <string>

class OBEntityDescription;
class OBPersistentStore;
class OBRegistry;

class OBManagedObjectID : public OBObject {
public:
    static Ref<OBManagedObjectID> makePermanent(OBEntityDescription* entity, OBPersistentStore* store, int64_t primaryKey);
    static Ref<OBManagedObjectID> makeTemporary(OBEntityDescription* entity);
    ~OBManagedObjectID() override;

    OBEntityDescription* entity() const noexcept { return _entity; }
    // Null for a temporary identifier, or once the store was removed.
    Ref<OBPersistentStore> persistentStore() const;
    bool isTemporaryID() const noexcept { return _primaryKey <= 0; }
    // The primary key of a permanent identifier; temporary ones answer their (negative) serial.
    int64_t primaryKey() const noexcept { return _primaryKey; }
    const std::string& storeIdentifier() const noexcept { return *_storeIdentifier; }
    // "x-obgraph://<store UUID>/<entity>/p<key>"; temporary: "x-obgraph:///<entity>/t<serial>".
    std::string URIRepresentation() const;

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    OBManagedObjectID(OBEntityDescription* entity, OBPersistentStore* store, int64_t primaryKey);

    OBEntityDescription* _entity;  // held (retained) for the identifier's life
    Weak<OBPersistentStore> _store;
    std::shared_ptr<const std::string> _storeIdentifier;
    int64_t _primaryKey;
};
