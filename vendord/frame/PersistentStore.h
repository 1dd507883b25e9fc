#pragma once
// One of the daemon's object-graph stores: its file under the shared resources
// ("Library/com.orivane.vendord"), its model from the daemon's bundle, loading
// with a reset and one lightweight migration from a legacy model version, and
// the per-thread context sessions through which the subsystems reach it.
//
// A damaged file is set aside as "<file>.bad" with its SQLite journals (so an
// old log is never replayed into a fresh store); a migration builds
// "<file>.migrated" beside it and renames it over the original only once it
// is complete and closed, so a failure keeps the original.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>

class OBError;
class OBManagedObjectContext;
class OBManagedObjectModel;
class OBPersistentStoreCoordinator;
class OBRegistry;
class PersistentStoreConfiguration;

class PersistentStore : public OBObject {
public:
    // Null (with the last error) when the store cannot be loaded, even after a reset.
    static Ref<PersistentStore> initWithConfiguration_error(PersistentStoreConfiguration* configuration,
                                                            Ref<OBError>* outError);

    // The calling thread's context (made on its first session); pair each with an end on the same thread.
    OBManagedObjectContext* beginThreadContextSession();
    void endThreadContextSession();
    void checkIntegrityWithInitializationBlock(const std::function<void()>& block);

    Ref<PersistentStoreConfiguration> configuration() const;
    std::string databaseFileURL() const;
    std::string modelFileURL() const;
    bool performLightweightMigration(Ref<OBError>* outError);
    bool resetStore(Ref<OBError>* outError);
    bool loadStoreCoordinatorWithOptions_error(const OBDictionary& options, Ref<OBError>* outError);
    OBManagedObjectModel* managedObjectModel();
    OBPersistentStoreCoordinator* storeCoordinator() const { return _storeCoordinator.get(); }
    const std::string& threadContextKey() const { return _threadContextKey; }
    const std::string& threadCountKey() const { return _threadCountKey; }

    // The daemon's folder of stores on the host.
    static std::string baseDirectoryPath();
    std::string _baseFilePath() const;
    bool _loadStoreCoordinatorWithIntegrityCheck_error(bool integrityCheck, Ref<OBError>* outError);
    Ref<OBManagedObjectModel> _newLegacyManagedObjectModel();

    static void obRegister(OBRegistry&);

private:
    PersistentStore() = default;
    bool addStore(OBPersistentStoreCoordinator* coordinator, const OBDictionary& options, Ref<OBError>* outError);
    bool replaceWithMigratedStore(const std::string& migrated, Ref<OBError>* outError);

    Ref<PersistentStoreConfiguration> _configuration;
    Ref<OBManagedObjectModel> _model;
    Ref<OBPersistentStoreCoordinator> _storeCoordinator;
    std::string _threadContextKey;
    std::string _threadCountKey;
};

// The shared store of a type (0 main, 1 private) of the current device root, made
// on first use; null for another type or while it cannot be loaded (the next call
// tries again).
PersistentStore* SharedPersistentStoreForType(int storeType);
// Saves; a failure is logged with each of its validation errors and answers false.
bool SaveManagedObjectContext(OBManagedObjectContext* context);
