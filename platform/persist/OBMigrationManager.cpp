/*
 * Migrates a SQLite store by copying it and letting a coordinator migrate the copy. The store's
 * version hashes are checked against the source model first. Then the destination's files are
 * cleared, the copy is made, migrated by opening and removing it as a store, and folded into a
 * single file. A failure after the clearing removes the destination's files again.
 */
#include "platform/persist/OBMigrationManager.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBMappingModel.h"
#include "platform/persist/OBPersistenceErrors.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBStoreKeys.h"

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/SQLiteCpp.h>

OB_REGISTERS(OBMigrationManager);

namespace {

Ref<OBError> migrationError(int64_t code, std::string description, const std::string& path) {
    return obPersistenceError(code, std::move(description), {{std::string(OBFilePathErrorKey), OBValue(path)}});
}

// The coordinator is a throwaway with an empty model and no stores, so nothing gets detached and
// the call comes down to deleting the file and its journals. Its result is dropped, as no error is
// passed in.
void removeStoreFiles(const std::string& path) {
    Ref<OBPersistentStoreCoordinator> c = OBPersistentStoreCoordinator::makeWithManagedObjectModel(OBManagedObjectModel::make());
    c->destroyPersistentStoreAtURL_withType_options_error(path, OBSQLiteStoreType, {}, nullptr);
}

// A consistent copy of the source, its write-ahead log included, as SQLite reads it.
void copyStore(const std::string& from, const std::string& to) {
    SQLite::Database source(from, SQLite::OPEN_READONLY);
    SQLite::Database destination(to, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Declared after both databases, so it is destroyed first, while the connections it works on
    // are still open.
    SQLite::Backup backup(destination, source);
    // A negative page count asks for all the remaining pages in one step, so there is no loop.
    backup.executeStep(-1);
}

// Folds the log into the file and leaves it in rollback mode, so the file alone is the store.
void closeAsSingleFile(const std::string& path) {
    // SQLite leaves write-ahead mode only when no other connection has the file open, so this must
    // run after migrateCopy has removed its store.
    SQLite::Database db(path, SQLite::OPEN_READWRITE);
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    db.exec("PRAGMA journal_mode=DELETE");
}

}  // namespace

Ref<OBMigrationManager> OBMigrationManager::makeWithSourceModel_destinationModel(Ref<OBManagedObjectModel> source,
                                                                                Ref<OBManagedObjectModel> destination) {
    return adopt(new OBMigrationManager(std::move(source), std::move(destination)));
}

bool OBMigrationManager::checkSource(const std::string& sourceURL, const OBDictionary& options, Ref<OBError>* outError) const {
    OBValue metadata = OBPersistentStoreCoordinator::metadataForPersistentStoreOfType_URL_options_error(
        OBSQLiteStoreType, sourceURL, options, outError);
    // The failed read has already filled in outError, so nothing is added here.
    if (!metadata.isDictionary()) return false;
    // The whole dictionaries are compared: one entity more, one fewer or one with another hash is
    // enough to refuse the store.
    if (metadata[OBStoreModelVersionHashesKey].dictionary() != _source->entityVersionHashesByName())
        return obSetError(outError, migrationError(OBMigrationMissingSourceModelError,
                                                   "The store was not made for the source model", sourceURL));
    return true;
}

bool OBMigrationManager::migrateCopy(const std::string& destinationURL, const OBDictionary& options,
                                     Ref<OBError>* outError) const {
    // The coordinator's own migration, from the model kept in the copy: the inference the mapping was checked with.
    OBDictionary migrate = options;
    // Set on a copy of the caller's options, so these two values win over whatever the caller gave
    // for them.
    migrate.set(std::string(OBMigratePersistentStoresAutomaticallyOption), OBValue(true));
    migrate.set(std::string(OBInferMappingModelAutomaticallyOption), OBValue(true));
    Ref<OBManagedObjectModel> model =
        OBManagedObjectModel::modelWithDictionary(OBValue(_destination->dictionaryRepresentation()), outError);
    if (!model) return false;
    Ref<OBPersistentStoreCoordinator> c = OBPersistentStoreCoordinator::makeWithManagedObjectModel(model);
    Ref<OBPersistentStore> store = c->addPersistentStoreWithType_configuration_URL_options_error(
        OBSQLiteStoreType, "", destinationURL, migrate, outError);
    // Adding the store did the migration; removing it closes the engine, so that closeAsSingleFile
    // can open the file alone. A failed removal counts as a failed migration.
    return store && c->removePersistentStore_error(store.get(), outError);
}

bool OBMigrationManager::
    migrateStoreFromURL_type_options_withMappingModel_toDestinationURL_destinationType_destinationOptions_error(
        const std::string& sourceURL, std::string_view sourceType, const OBDictionary& sourceOptions,
        OBMappingModel* mapping, const std::string& destinationURL, std::string_view destinationType,
        const OBDictionary& destinationOptions, Ref<OBError>* outError) {
    if (sourceType != OBSQLiteStoreType || destinationType != OBSQLiteStoreType)
        return obSetError(outError, migrationError(OBPersistentStoreInvalidTypeError,
                                                   "Only SQLite stores are migrated", sourceURL));
    // Only the presence of the mapping is checked. Its content is not read, since the coordinator
    // infers the changes again from the models.
    if (!mapping)
        return obSetError(outError, migrationError(OBMigrationMissingMappingModelError, "No mapping model", sourceURL));
    if (!_source || !_destination)
        return obSetError(outError, migrationError(OBMigrationMissingSourceModelError, "A model is missing", sourceURL));
    // The refusals up to here come before anything is deleted, so they leave an existing
    // destination as it was.
    if (!checkSource(sourceURL, sourceOptions, outError)) return false;
    removeStoreFiles(destinationURL);
    try {
        copyStore(sourceURL, destinationURL);
        if (migrateCopy(destinationURL, destinationOptions, outError)) {
            closeAsSingleFile(destinationURL);
            return true;
        }
    } catch (const SQLite::Exception& ex) {
        obSetError(outError, migrationError(OBMigrationError, std::string("The store could not be copied: ") + ex.what(),
                                            sourceURL));
    }
    // Reached both when migrateCopy returned false, with its own error set, and after an SQLite
    // exception, so that no half-migrated file stays behind.
    removeStoreFiles(destinationURL);
    return false;
}

void OBMigrationManager::obRegister(OBRegistry& r) {
    r.def<OBMigrationManager, OBObject>("OBMigrationManager");
}
