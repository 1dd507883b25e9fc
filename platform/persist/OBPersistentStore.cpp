/*
 * Keeps a store's metadata behind a mutex, with a flag for changes not yet written. setMetadata
 * raises the flag, takeDirtyMetadata hands out a copy without lowering it, and markMetadataWritten
 * lowers it after the write, so it stays raised when a write fails. The coordinator fills in the
 * other fields when it adds the store.
 */
#include "platform/persist/OBPersistentStore.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBSQLiteStoreEngine.h"

OB_REGISTERS(OBPersistentStore);

// Defined here, where OBSQLiteStoreEngine is a complete type, because the unique_ptr to it needs
// that to delete the engine.
OBPersistentStore::OBPersistentStore() = default;
OBPersistentStore::~OBPersistentStore() = default;

// Null once the store has been removed or the coordinator is gone, as the store holds it weakly.
Ref<OBPersistentStoreCoordinator> OBPersistentStore::persistentStoreCoordinator() const { return _coordinator.lock(); }

OBDictionary OBPersistentStore::metadata() const {
    std::lock_guard lock(_metadataLock);
    return _metadata;
}

void OBPersistentStore::setMetadata(OBDictionary metadata) {
    std::lock_guard lock(_metadataLock);
    _metadata = std::move(metadata);
    _metadataDirty = true;
}

bool OBPersistentStore::takeDirtyMetadata(OBDictionary& out) {
    std::lock_guard lock(_metadataLock);
    if (!_metadataDirty) return false;
    out = _metadata;
    return true;
}

void OBPersistentStore::markMetadataWritten() {
    std::lock_guard lock(_metadataLock);
    _metadataDirty = false;
}

std::string OBPersistentStore::description() const {
    return "<OBPersistentStore " + _type + " " + (_url.empty() ? std::string("(in memory)") : _url) + " " + *_identifier + ">";
}

void OBPersistentStore::obRegister(OBRegistry& r) {
    r.def<OBPersistentStore, OBObject>("OBPersistentStore")
        .exposed("type", &OBPersistentStore::type)
        .exposed("URL", &OBPersistentStore::URL)
        .exposed("identifier", &OBPersistentStore::identifier)
        .exposed("metadata", &OBPersistentStore::metadata)
        .exposed("persistentStoreCoordinator", &OBPersistentStore::persistentStoreCoordinator)
        .factory({});
}
