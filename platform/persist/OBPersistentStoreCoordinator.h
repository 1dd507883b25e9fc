#pragma once
// Joins a model to its stores: adds SQLite stores at paths (creating their
// folders), removes and destroys them, keeps their metadata, and serialises all
// access to them. Posts "stores did change" after stores are added or removed.
// Shared by any number of contexts on any threads.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class OBDispatchQueue;
class OBError;
class OBManagedObjectID;
class OBManagedObjectModel;
class OBPersistentStore;
class OBRegistry;

class OBPersistentStoreCoordinator : public OBObject {
public:
    // Validates (and so fixes) the model; an invalid model raises "OBInvalidArgumentException".
    static Ref<OBPersistentStoreCoordinator> makeWithManagedObjectModel(Ref<OBManagedObjectModel> model);
    ~OBPersistentStoreCoordinator() override;

    Ref<OBManagedObjectModel> managedObjectModel() const;
    std::vector<Ref<OBPersistentStore>> persistentStores() const;

    // Types: OBSQLiteStoreType (at a file path) or OBInMemoryStoreType. Options in OBStoreKeys.h.
    // Null with an error for a file that is damaged, truncated or not a store
    // (OBFileReadCorruptFileError), for a store of another model that may not or
    // cannot be migrated (OBPersistentStoreIncompatibleVersionHashError, OBMigrationError),
    // or a store already added.
    Ref<OBPersistentStore> addPersistentStoreWithType_configuration_URL_options_error(std::string_view type,
                                                                                    std::string_view configuration,
                                                                                    const std::string& url,
                                                                                    const OBDictionary& options,
                                                                                    Ref<OBError>* outError);
    // Writes the store's pending metadata and lets go of its file.
    bool removePersistentStore_error(OBPersistentStore* store, Ref<OBError>* outError);
    // Removes the store at the path if it was added, then deletes its file and
    // SQLite's journal files; damaged files included. A missing file is no error.
    bool destroyPersistentStoreAtURL_withType_options_error(const std::string& url, std::string_view type,
                                                           const OBDictionary& options, Ref<OBError>* outError);
    Ref<OBPersistentStore> persistentStoreForURL(const std::string& url) const;
    std::string URLForPersistentStore(const OBPersistentStore* store) const;

    OBDictionary metadataForPersistentStore(const OBPersistentStore* store) const;
    // Kept with the store and written with the next save of a context on this coordinator.
    void setMetadata_forPersistentStore(OBDictionary metadata, OBPersistentStore* store);
    // The metadata of a store file without adding it: a dictionary, or null with an error.
    static OBValue metadataForPersistentStoreOfType_URL_options_error(std::string_view type, const std::string& url,
                                                                      const OBDictionary& options, Ref<OBError>* outError);

    // The identifier of a URI representation, or null when it names no store or entity here.
    Ref<OBManagedObjectID> managedObjectIDForURIRepresentation(std::string_view uri) const;

    // Runs the block with the coordinator to itself: now on this thread, or later on its queue.
    void performBlockAndWait(const std::function<void()>& block);
    void performBlock(std::function<void()> block);
    // Itself, for observers of "stores did change" that ask the sender for its coordinator.
    OBPersistentStoreCoordinator* persistentStoreCoordinator() { return this; }

    // For contexts: the lock every store access runs under.
    std::recursive_mutex& storeLock() const { return _lock; }
    Ref<OBPersistentStore> storeWithIdentifier(std::string_view identifier) const;

    static void obRegister(OBRegistry&);

private:
    OBPersistentStoreCoordinator();
    void postStoresDidChange(std::string_view key, OBPersistentStore* store);
    bool detach(OBPersistentStore* store, Ref<OBError>* outError);

    Ref<OBManagedObjectModel> _model;
    mutable std::recursive_mutex _lock;
    std::vector<Ref<OBPersistentStore>> _stores;
    std::once_flag _queueOnce;
    Ref<OBDispatchQueue> _queue;
};
