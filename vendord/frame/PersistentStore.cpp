/*
 * Opens a SQLite-backed object-graph store and repairs what stops it from opening. Loading adds
 * the file to a coordinator; a version mismatch leads to one migration from a legacy model, and if
 * loading still fails the file is set aside and a second load starts afresh. Once loaded, threads
 * reach the store through counted sessions, each thread with a context of its own. Two shared
 * stores are made on demand under one lock, and outlive a change of device root because callers
 * hold plain pointers to them.
 */
#include "vendord/frame/PersistentStore.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBMappingModel.h"
#include "platform/persist/OBMigrationManager.h"
#include "platform/persist/OBPersistenceErrors.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBStoreKeys.h"
#include "vendord/frame/PersistentStoreConfiguration.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

OB_REGISTERS(PersistentStore);

namespace fs = std::filesystem;

namespace {

// SQLite finds these files by the database's name: the write-ahead log, its shared-memory index
// and the rollback journal. They may hold committed or half-written pages, so they have to move or
// go together with the database.
constexpr const char* kJournalSuffixes[] = {"-wal", "-shm", "-journal"};

// The path goes into the error's user info, so the log shows which file failed as well as why.
Ref<OBError> fileError(const std::string& description, const std::string& path) {
    return obPersistenceError(OBFileWriteUnknownError, description, {{std::string(OBFilePathErrorKey), OBValue(path)}});
}

// A missing file is no error for the error_code form of remove, so this can be called whether or
// not anything is there.
void removeWithJournals(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    for (const char* suffix : kJournalSuffixes) fs::remove(path + suffix, ec);
}

// Moves a store file and whatever journals it has, each beside its new name; the file first, so a
// failure leaves the store where it was.
bool moveWithJournals(const std::string& from, const std::string& to, Ref<OBError>* outError) {
    // The target name is cleared first, journals included. Otherwise an old "-wal" there would sit
    // beside the moved file and be taken for its log.
    removeWithJournals(to);
    std::error_code ec;
    fs::rename(from, to, ec);
    // Leaving here keeps the journals beside the file that did not move, so the pair still
    // matches.
    if (ec) return obSetError(outError, fileError("The store could not be moved: " + ec.message(), from));
    for (const char* suffix : kJournalSuffixes)
        if (fs::exists(from + suffix, ec)) fs::rename(from + suffix, to + suffix, ec);
    return true;
}

// Made once and never destroyed: workers may still use a store while the process exits.
std::mutex& sharedStoresLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}
// Each shared store with the folder it was loaded from.
struct SharedStore {
    Ref<PersistentStore> store;
    std::string folder;
};
// The store type is the index: slot 0 is the main store, slot 1 the private one. Callers check the
// range and hold sharedStoresLock() before touching a slot.
SharedStore* sharedStores() {
    static SharedStore* slots = new SharedStore[2];
    return slots;
}
// Stores of a device root the process has left, kept alive for the workers that may still hold them.
std::vector<Ref<PersistentStore>>& retiredStores() {
    static auto* retired = new std::vector<Ref<PersistentStore>>;
    return *retired;
}

}  // namespace

Ref<PersistentStore> PersistentStore::initWithConfiguration_error(PersistentStoreConfiguration* configuration,
                                                                  Ref<OBError>* outError) {
    if (!configuration) {
        OB_REPORT("-[PersistentStore initWithConfiguration:error:]", "Must provide a configuration");
        return nullptr;
    }
    Ref<PersistentStore> store = adopt(new PersistentStore());
    // A copy, because the configuration has setters: a later change by the caller must not rename
    // the files of a store already open.
    store->_configuration = configuration->copy();
    if (!store->_loadStoreCoordinatorWithIntegrityCheck_error(false, outError)) return nullptr;
    // The keys carry the type and not the store, as in "vendord.store-context.0". Two stores of
    // one type would therefore meet in the same entries of a thread's dictionary, so end the
    // sessions of one before beginning those of the other.
    store->_threadContextKey = "vendord.store-context." + std::to_string(configuration->storeType());
    store->_threadCountKey = "vendord.store-count." + std::to_string(configuration->storeType());
    return store;
}

// Hands out a copy for the same reason the initializer takes one.
Ref<PersistentStoreConfiguration> PersistentStore::configuration() const { return _configuration->copy(); }

// Worked out on each call, so it follows a change of device root. SharedPersistentStoreForType
// relies on that to notice the change.
std::string PersistentStore::baseDirectoryPath() { return OBDeviceRoot::mobileHome() + "/Library/com.orivane.vendord"; }

std::string PersistentStore::_baseFilePath() const { return baseDirectoryPath(); }

// A plain path in spite of the name; the file functions here use it as it is.
std::string PersistentStore::databaseFileURL() const { return _baseFilePath() + "/" + _configuration->databaseFileName(); }

// The model is a folder in the main bundle. The legacy versions are looked for inside it as
// "<identifier>.mom".
std::string PersistentStore::modelFileURL() const {
    return OBBundle::mainBundle()->bundlePath() + "/" + _configuration->modelFileName();
}

bool PersistentStore::_loadStoreCoordinatorWithIntegrityCheck_error(bool integrityCheck, Ref<OBError>* outError) {
    OBDictionary options;
    if (integrityCheck)
        options.set(std::string(OBSQLitePragmasOption), OBValue(OBDictionary{{"integrity_check", OBValue("")}}));
    // The first failure may leave its error in outError even though the retry succeeds, so callers
    // must go by the result and not by the error.
    if (loadStoreCoordinatorWithOptions_error(options, outError)) return true;
    // The reset's own result is not needed: if the file is still in the way, the second load fails
    // and reports it.
    resetStore(nullptr);
    return loadStoreCoordinatorWithOptions_error(options, outError);
}

// Kept apart because loading may need it twice with the same options, before and after a
// migration.
bool PersistentStore::addStore(OBPersistentStoreCoordinator* coordinator, const OBDictionary& options,
                               Ref<OBError>* outError) {
    return bool(coordinator->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "",
                                                                                      databaseFileURL(), options, outError));
}

bool PersistentStore::loadStoreCoordinatorWithOptions_error(const OBDictionary& given, Ref<OBError>* outError) {
    Ref<OBError> error;
    OBManagedObjectModel* model = managedObjectModel();
    std::error_code ec;
    if (!model) {
        VSDebugLog(1, "%@: Could not load model", this);
        error = obPersistenceError(OBFileReadNoSuchFileError, "The model could not be loaded");
    } else if (fs::create_directories(_baseFilePath(), ec); ec) {
        VSDebugLog(1, "%@: Could not create directory for file: %@", this, databaseFileURL());
        error = fileError("The store's folder could not be made", _baseFilePath());
    } else {
        VSDebugLog(2, "%@: Loading persistent store: %@", this, databaseFileURL());
        Ref<OBPersistentStoreCoordinator> coordinator =
            OBPersistentStoreCoordinator::makeWithManagedObjectModel(Ref<OBManagedObjectModel>(model));
        OBDictionary options{{std::string(OBPersistentStoreFileProtectionKey), OBValue(std::string(OBFileProtectionNone))}};
        // The caller's options are laid over the default, so a given file protection replaces the
        // one set above.
        for (const auto& [key, value] : given) options.set(key, value);
        bool added = addStore(coordinator.get(), options, &error);
        // Only a version mismatch is worth migrating. Any other failure, such as a damaged file,
        // falls through to the caller, which resets the store.
        if (!added && error && error->code() == OBPersistentStoreIncompatibleVersionHashError) {
            VSDebugLog(2, "%@: Detected incompatible model, attempting migration", this);
            // The mismatch is dealt with from here on; left in place, it would be reported as a
            // failure after a successful migration.
            error = nullptr;
            added = performLightweightMigration(&error) && addStore(coordinator.get(), options, &error);
        }
        // The coordinator is kept only once it has its store, so a non-null _storeCoordinator
        // means a loaded store.
        if (added) _storeCoordinator = coordinator;
        else VSDebugLog(1, "%@: Could not add persistent store: %@", this, error);
    }
    if (error) obSetError(outError, error);
    return bool(_storeCoordinator);
}

// Loaded on first use and kept. A failed load is not remembered, so the next call reads the file
// again.
OBManagedObjectModel* PersistentStore::managedObjectModel() {
    if (_model) return _model.get();
    VSDebugLog(2, "%@: Loading model: %@", this, modelFileURL());
    Ref<OBError> error;
    _model = OBManagedObjectModel::modelWithContentsOfFile(modelFileURL(), &error);
    if (!_model) VSDebugLog(1, "%@: Could not load model: %@", this, error);
    return _model.get();
}

bool PersistentStore::resetStore(Ref<OBError>* outError) {
    std::string path = databaseFileURL();
    if (_storeCoordinator) {
        VSDebugLog(1, "%@: Destroy persistent store: %@", this, path);
        return _storeCoordinator->destroyPersistentStoreAtURL_withType_options_error(path, OBSQLiteStoreType, {}, outError);
    }
    std::string aside = path + ".bad";
    VSDebugLog(1, "%@: Moving %@ to %@", this, path, aside);
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        removeWithJournals(path);  // journals without their file are of no use to anyone
        return true;
    }
    return moveWithJournals(path, aside, outError);
}

// Finds the legacy model that made the file, infers the mapping to the current model, writes the
// result to a second file and swaps that in. Each step that fails returns before the original has
// been touched; the swap undoes its own first move if the second fails.
bool PersistentStore::performLightweightMigration(Ref<OBError>* outError) {
    Ref<OBError> error;
    OBManagedObjectModel* current = managedObjectModel();
    Ref<OBManagedObjectModel> old = _newLegacyManagedObjectModel();
    if (!current || !old) {
        VSDebugLog(1, "%@: Could not load old model for migration", this);
        return obSetError(outError, obPersistenceError(OBMigrationMissingSourceModelError, "No legacy model matches the store"));
    }
    Ref<OBMappingModel> mapping =
        OBMappingModel::inferredMappingModelForSourceModel_destinationModel_error(old.get(), current, &error);
    if (!mapping) {
        VSDebugLog(1, "%@: Could not create inferred mapping model: %@", this, error);
        return obSetError(outError, error);
    }
    std::string path = databaseFileURL(), migrated = path + ".migrated";
    // An interrupted migration may have left a partial file under this name, and the new one must
    // start from nothing.
    removeWithJournals(migrated);
    VSDebugLog(2, "%@: Performing lightweight migration for %@", this, path);
    Ref<OBMigrationManager> manager =
        OBMigrationManager::makeWithSourceModel_destinationModel(old, Ref<OBManagedObjectModel>(current));
    if (!manager->migrateStoreFromURL_type_options_withMappingModel_toDestinationURL_destinationType_destinationOptions_error(
            path, OBSQLiteStoreType, {}, mapping.get(), migrated, OBSQLiteStoreType, {}, &error)) {
        VSDebugLog(1, "%@: Could not migrate: %@", this, error);
        return obSetError(outError, error);
    }
    if (!replaceWithMigratedStore(migrated, &error)) {
        VSDebugLog(1, "%@: Could not move migrated store: %@", this, error);
        return obSetError(outError, error);
    }
    return true;
}

bool PersistentStore::replaceWithMigratedStore(const std::string& migrated, Ref<OBError>* outError) {
    // The original and its journals step aside first: its log must not be replayed into the
    // migrated file, and while the rename has not happened the original is still whole.
    std::string path = databaseFileURL(), aside = path + ".premigration";
    if (!moveWithJournals(path, aside, outError)) return false;
    std::error_code ec;
    fs::rename(migrated, path, ec);
    if (ec) {
        // Puts the original back under its own name. No error is collected here, because the one
        // to report is the failed rename.
        moveWithJournals(aside, path, nullptr);
        return obSetError(outError, fileError("The migrated store could not be moved: " + ec.message(), migrated));
    }
    // The original is deleted last, when the migrated file already stands in its place.
    removeWithJournals(aside);
    return true;
}

// Matches by content, not by name: the hashes stored in the file must equal those of a model for
// all entities. A file written with "vendord.7.1" passes over the identifiers before it, whose
// models are missing or differ, and stops there. Null when the hashes cannot be read or no listed
// model fits.
Ref<OBManagedObjectModel> PersistentStore::_newLegacyManagedObjectModel() {
    OBValue metadata = OBPersistentStoreCoordinator::metadataForPersistentStoreOfType_URL_options_error(
        OBSQLiteStoreType, databaseFileURL(), {}, nullptr);
    const OBValue& hashes = metadata[OBStoreModelVersionHashesKey];
    if (!hashes.isDictionary()) return nullptr;
    for (const auto& identifier : _configuration->legacyModelVersionIdentifiers()) {
        Ref<OBManagedObjectModel> model = OBManagedObjectModel::modelWithContentsOfFile(modelFileURL() + "/" + identifier + ".mom");
        if (model && model->entityVersionHashesByName() == hashes.dictionary()) return model;
    }
    return nullptr;
}

// The cookie file marks an initialization in progress. It is made before the block and removed
// after it, so finding one at the start means an earlier run did not reach its end, and the store
// is reloaded with SQLite's integrity check.
void PersistentStore::checkIntegrityWithInitializationBlock(const std::function<void()>& block) {
    std::string cookie = _baseFilePath() + "/" + _configuration->integrityCookieFileName();
    VSDebugLog(2, "%@: Checking integrity with cookie: %@", this, cookie);
    std::error_code ec;
    if (fs::exists(cookie, ec)) {
        VSDebugLog(1, "%@: Found integrity cookie, reloading store coordinator", this);
        // Must come before the reload. The loader judges success by this pointer, and resetStore
        // would destroy the file through it instead of setting it aside.
        _storeCoordinator = nullptr;
        _loadStoreCoordinatorWithIntegrityCheck_error(true, nullptr);
    }
    std::ofstream(cookie).close();
    if (block) block();
    fs::remove(cookie, ec);
}

// Confinement contexts belong to one thread, so context and count live in the thread's dictionary
// and need no lock. Two begins give the same context and a count of 2; the first end leaves 1, the
// second removes both entries.
OBManagedObjectContext* PersistentStore::beginThreadContextSession() {
    OBDictionary& dictionary = OBThread::currentThread()->threadDictionary();
    Ref<OBManagedObjectContext> context = dictionary[_threadContextKey].objectAs<OBManagedObjectContext>();
    if (!context) {
        context = OBManagedObjectContext::makeWithConcurrencyType(OBConfinementConcurrencyType);
        context->setPersistentStoreCoordinator(_storeCoordinator.get());
        dictionary.set(_threadContextKey, OBValue(context));
    }
    const OBValue& count = dictionary[_threadCountKey];
    // An absent count is not a number, which makes the first session 1.
    dictionary.set(_threadCountKey, OBValue(static_cast<long long>(count.isNumber() ? count.longLongValue() + 1 : 1)));
    return context.get();  // the thread's dictionary holds it
}

void PersistentStore::endThreadContextSession() {
    OBDictionary& dictionary = OBThread::currentThread()->threadDictionary();
    long long count = dictionary[_threadCountKey].longLongValue();
    // An end without a begin must not push the count below zero, or the next begin would start
    // from the wrong number.
    if (count <= 0) return;
    // The last end drops the dictionary's hold on the context and does not save it, so changes
    // have to be saved before this call.
    if (count == 1) {
        dictionary.erase(_threadCountKey);
        dictionary.erase(_threadContextKey);
        return;
    }
    dictionary.set(_threadCountKey, OBValue(count - 1));
}

PersistentStore* SharedPersistentStoreForType(int storeType) {
    if (storeType != 0 && storeType != 1) return nullptr;
    // Held while the store loads as well, so two threads asking at once cannot both open, migrate
    // or reset the same file.
    std::lock_guard lock(sharedStoresLock());
    SharedStore& slot = sharedStores()[storeType];
    // The daemon's root never changes, a test program's does: a store loaded under another root is not
    // this root's (its file may be gone, its records another test's).
    const std::string folder = PersistentStore::baseDirectoryPath();
    // Moving the store out empties the slot, which makes the next test load one for the new root.
    // The old store stays alive in the retired list because plain pointers to it have been handed
    // out.
    if (slot.store && slot.folder != folder) retiredStores().push_back(std::move(slot.store));
    if (!slot.store) {
        // A failed load leaves the slot null, and that is what makes the next call try again.
        slot.store = PersistentStore::initWithConfiguration_error(PersistentStoreConfiguration::initWithStoreType(storeType).get(), nullptr);
        slot.folder = folder;
    }
    return slot.store.get();
}

bool SaveManagedObjectContext(OBManagedObjectContext* context) {
    // A store whose model did not load has no context: its sessions begin with none.
    if (!context) {
        VSDebugLog(1, "Could not save: the store has no context");
        return false;
    }
    Ref<OBError> error;
    if (context->save(&error)) return true;
    VSDebugLog(1, "Could not save modal context: %p: %@", static_cast<const void*>(context), error);
    // Several validation failures arrive as a list inside one error; the line above would show
    // just the outer one.
    const OBValue* details = error ? &error->userInfo()[OBDetailedErrorsKey] : nullptr;
    for (const auto& detail : details ? details->array() : OBArray{}) {
        Ref<OBError> e = detail.objectAs<OBError>();
        if (!e) continue;
        const OBDictionary& info = e->userInfo();
        VSDebugLog(1, "-- %ld, %@, %@, %@", static_cast<long>(e->code()), info[OBValidationKeyErrorKey],
                   info[OBValidationValueErrorKey], info[OBValidationObjectErrorKey]);
    }
    return false;
}

// The strings are the names by which these methods are registered, so renaming a C++ method must
// leave its string alone.
void PersistentStore::obRegister(OBRegistry& r) {
    r.def<PersistentStore, OBObject>("PersistentStore")
        .exposed("databaseFileURL", &PersistentStore::databaseFileURL)
        .exposed("modelFileURL", &PersistentStore::modelFileURL)
        .exposed("endThreadContextSession", &PersistentStore::endThreadContextSession)
        .exposed("_baseFilePath", &PersistentStore::_baseFilePath);
}
