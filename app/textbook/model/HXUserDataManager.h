#pragma once
// The per-book store of the reader's own data that does not live in the shared
// annotation store (the review widgets' answers): an object-graph store in the
// book's context folder, with a small dictionary of store-level metadata kept
// inside the store file. The document root makes one when its document has
// loaded and keeps it while the book is open.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class HXBookDescription;
class OBError;
class OBManagedObjectContext;
class OBManagedObjectModel;
class OBPersistentStore;
class OBPersistentStoreCoordinator;
class OBRegistry;

// The key of the store's metadata under which the manager keeps its own dictionary.
inline constexpr std::string_view HXUserDataMetadataKey = "HXUserData-Metadata";

class HXUserDataManager : public OBObject {
public:
    // "managedObjectModel": the model resource "UserDataManager" ("mom") of the engine's bundle, loaded
    // once; a missing or unreadable resource raises "[HXUserDataManager managedObjectModel]".
    static Ref<OBManagedObjectModel> managedObjectModel();
    // "persistentStoreCoordinatorOptions": SQLite writes without waiting for the disk, and an older store
    // migrates to the current model by an inferred mapping.
    static OBDictionary persistentStoreCoordinatorOptions();

    // "initWithBookDescription:" in one: opens or creates the book's "userdata_v0.sqlite". A file that
    // cannot be added is moved aside (with its journals) and a new store is made; when that fails too,
    // raises "[HXUserDataManager init]". A book without a context folder gets a manager without a store.
    static Ref<HXUserDataManager> makeWithBookDescription(HXBookDescription* description);
    HXUserDataManager() = default;
    ~HXUserDataManager() override;
    void initWithBookDescription(HXBookDescription* description);

    // "newManagedObjectContext": a confinement context on the store, without undo; none without a store.
    Ref<OBManagedObjectContext> newManagedObjectContext();
    // "save:": pending metadata into the store, then the context's save; a failing save is reported.
    // Any object is taken, as callers hand the root's context on by name.
    void save(OBObject* context);
    // "setMetadataObject:forKey:": a null object removes the key. Without a store, nothing happens.
    void setMetadataObject_forKey(OBValue object, const std::string& key);
    // "metadataObjectForKey:": null for a key never set, and without a store.
    OBValue metadataObjectForKey(const std::string& key);
    // "logError:": an error to the assertion handler; none is ignored.
    void logError(OBError* error);

    OBPersistentStoreCoordinator* persistentStoreCoordinator() const noexcept { return mPSC.get(); }
    OBPersistentStore* persistentStore() const noexcept { return mPersistentStore.get(); }
    // Where an unreadable store was moved this time; "" when none was.
    const std::string& movedAsidePath() const noexcept { return _movedAsidePath; }

    static void obRegister(OBRegistry&);

private:
    Ref<OBPersistentStore> addStore(const std::string& path, Ref<OBError>* outError);
    bool moveStoreAside(const std::string& path, OBError* cause);
    void loadMetadataDictionaryLocked();

    Ref<OBPersistentStoreCoordinator> mPSC;
    Ref<OBPersistentStore> mPersistentStore;
    OBDictionary mMetadataDictionary;
    bool mMetadataDictionaryLoaded = false;
    bool mMetadataDictionaryDirty = false;
    std::string _movedAsidePath;
};
