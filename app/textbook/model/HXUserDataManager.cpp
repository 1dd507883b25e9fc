/*
 * Opens one SQLite store per book and, when the file there cannot be added, moves it out of the
 * way and tries once more. Initialising sets the coordinator and the store; contexts, metadata
 * calls and saving all work on these two. Metadata edits gather in a dictionary in memory, filled
 * from the store on first use, and are handed to the coordinator by save before it saves the
 * context. Access to that dictionary runs inside the coordinator's performBlockAndWait.
 */
#include "HXUserDataManager.h"

#include "app/textbook/model/HXBookDescription.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBStoreKeys.h"

#include <mutex>

OB_REGISTERS(HXUserDataManager);

namespace {

const Ref<OBLog>& userDataLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "textbook");
    return log;
}

// SQLite keeps these beside a store file; they belong to it and move with it.
constexpr const char* kStoreFileSuffixes[] = {"", "-wal", "-shm", "-journal"};
// How many set-aside copies a folder may hold before the manager stops making more.
constexpr int kMaxSetAsideCopies = 1000;

// A lone leftover such as "-wal" counts as existing, both when looking for a free name and when
// deciding whether there is something to move.
bool anyStoreFileExists(const std::string& path) {
    OBFileManager* files = OBFileManager::defaultManager();
    for (const char* suffix : kStoreFileSuffixes)
        if (files->fileExistsAtPath(path + suffix)) return true;
    return false;
}

// "…/userdata_v0.sqlite" → "…/userdata_v0.unreadable-N.sqlite", the first N free for the file and its journals.
std::string setAsidePath(const std::string& path) {
    const std::string folder = obStringByDeletingLastPathComponent(path);
    const std::string name = obLastPathComponent(path);
    // Only the last path component is searched, so a dot in a folder name is not taken for an
    // extension. "userdata_v0.sqlite" splits at 11 into "userdata_v0" and ".sqlite"; a name
    // without a dot gets an empty extension.
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    for (int n = 1; n <= kMaxSetAsideCopies; ++n) {
        std::string candidate = obStringByAppendingPathComponent(folder, stem + ".unreadable-" + std::to_string(n) + extension);
        // The journals' names must be free too, or a moved database could end up beside a journal
        // that belongs to another copy.
        if (!anyStoreFileExists(candidate)) return candidate;
    }
    // Empty when all the names from 1 to 1000 are taken; moveStoreAside then refuses to move
    // anything.
    return {};
}

}  // namespace

HXUserDataManager::~HXUserDataManager() = default;

Ref<OBManagedObjectModel> HXUserDataManager::managedObjectModel() {
    static std::mutex lock;
    // Allocated and never deleted, so the model stays usable while other statics are destroyed at
    // exit. The lock is held through the whole load, so simultaneous first calls load it once. A
    // failure raises before the assignment below, so a later call tries again.
    static Ref<OBManagedObjectModel>* model = new Ref<OBManagedObjectModel>();
    std::lock_guard hold(lock);
    if (*model) return *model;
    OBBundle* bundle = OBBundle::bundleForClass(obClassOf<HXUserDataManager>());
    const std::string path = bundle ? bundle->pathForResource("UserDataManager", "mom") : std::string();
    if (path.empty())
        OBException::raise("[HXUserDataManager managedObjectModel]",
                           "Looking up the resource \"UserDataManager\" of type \"mom\" failed");
    Ref<OBError> error;
    Ref<OBManagedObjectModel> loaded = OBManagedObjectModel::modelWithContentsOfFile(path, &error);
    if (!loaded)
        OBException::raise("[HXUserDataManager managedObjectModel]", "Loading the object model at %s failed: %s", path.c_str(),
                           error ? error->localizedDescription().c_str() : "unknown error");
    *model = loaded;
    return loaded;
}

OBDictionary HXUserDataManager::persistentStoreCoordinatorOptions() {
    // With synchronous at 0, SQLite hands its writes to the system without syncing them: they
    // outlive a crash of the app, but a power cut can damage the file. The value is passed as a
    // string, not a number.
    return OBDictionary{{std::string(OBSQLitePragmasOption), OBDictionary{{"synchronous", std::string("0")}}},
                        {std::string(OBMigratePersistentStoresAutomaticallyOption), true},
                        {std::string(OBInferMappingModelAutomaticallyOption), true}};
}

Ref<HXUserDataManager> HXUserDataManager::makeWithBookDescription(HXBookDescription* description) {
    Ref<HXUserDataManager> manager = adopt(new HXUserDataManager());
    manager->initWithBookDescription(description);
    return manager;
}

void HXUserDataManager::initWithBookDescription(HXBookDescription* description) {
    static const OBSel ensureSel = obSel("ensureContextDirectoryExists:");
    // A manager that already has its coordinator ignores a second call.
    if (mPSC) return;
    // The folder must be there before the store is added, since SQLite creates a missing file but
    // not a missing folder. The delegate is found by name, so this code does not depend on it;
    // without the class or the selector the step is skipped.
    if (OBClass* delegate = obClassNamed("HXApplicationDelegate"); description && delegate && obRespondsToSelector(delegate, ensureSel))
        obSend<void>(delegate, ensureSel, description->asset().get());
    const std::string path = description ? description->userDataPath() : std::string();
    // No context folder (a reader without the plug-in, or an asset ID that names none, which the plug-in
    // reports): nowhere the store could live, so the book has none.
    if (path.empty()) return;
    mPSC = OBPersistentStoreCoordinator::makeWithManagedObjectModel(managedObjectModel());
    if (!mPSC) OBException::raise("[HXUserDataManager init]", "Making the store coordinator failed");
    Ref<OBError> error;
    mPersistentStore = addStore(path, &error);
    if (mPersistentStore) return;
    // The reader's data is never thrown away: the store that cannot be added moves aside, whole.
    if (!anyStoreFileExists(path) || moveStoreAside(path, error.get())) {
        // Cleared so that the report below carries the second attempt's error. When the move fails
        // there is no second attempt and the first error stands.
        error = nullptr;
        mPersistentStore = addStore(path, &error);
    }
    if (mPersistentStore) return;
    // Reported before raising, because raise throws and does not come back here.
    logError(error.get());
    OBException::raise("[HXUserDataManager init]", "Error adding Store to PSC: %s",
                       error ? error->localizedDescription().c_str() : "(null)");
}

// Both attempts go through here with the same type and options, so a retry differs only in what
// lies at the path. mPSC must be set; a null result means failure.
Ref<OBPersistentStore> HXUserDataManager::addStore(const std::string& path, Ref<OBError>* outError) {
    return mPSC->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", path,
                                                                          persistentStoreCoordinatorOptions(), outError);
}

// Moves the database and whichever journals exist under one new stem, keeping each suffix:
// "userdata_v0.sqlite-wal" becomes "userdata_v0.unreadable-1.sqlite-wal". SQLite finds a journal
// by the database's name plus the suffix, so the names must stay paired. A false result keeps
// initialisation from trying the path again.
bool HXUserDataManager::moveStoreAside(const std::string& path, OBError* cause) {
    const std::string aside = setAsidePath(path);
    OBFileManager* files = OBFileManager::defaultManager();
    if (aside.empty()) {
        userDataLog()->error("HXUserDataManager : The User Data store %@ cannot be opened and there is no free name to move it aside",
                             path);
        return false;
    }
    for (const char* suffix : kStoreFileSuffixes) {
        // A journal that is not there is normal and does not count as a failed move.
        if (!files->fileExistsAtPath(path + suffix)) continue;
        Ref<OBError> moveError;
        if (!files->moveItemAtPath(path + suffix, aside + suffix, &moveError)) {
            // Whatever moved already goes back, so the store stays whole in one place.
            for (const char* back : kStoreFileSuffixes)
                if (files->fileExistsAtPath(aside + back)) files->moveItemAtPath(aside + back, path + back);
            userDataLog()->error("HXUserDataManager : Moving the unreadable User Data store %@ aside failed: %@", path,
                                 moveError ? moveError->localizedDescription() : std::string("(null)"));
            return false;
        }
    }
    // Set only once every existing file has moved, so a path here names a complete copy.
    _movedAsidePath = aside;
    userDataLog()->error("HXUserDataManager : The User Data store could not be opened (%@).  Moved it aside to %@; "
                         "a new store takes its place.",
                         cause ? cause->localizedDescription() : std::string("(null)"), aside);
    return true;
}

// Each call makes another context on the shared coordinator. The manager keeps no reference, so
// the caller has to hold on to it.
Ref<OBManagedObjectContext> HXUserDataManager::newManagedObjectContext() {
    if (!mPSC) return {};
    Ref<OBManagedObjectContext> context = OBManagedObjectContext::makeWithConcurrencyType(OBConfinementConcurrencyType);
    context->setPersistentStoreCoordinator(mPSC.get());
    return context;
}

// To be called inside performBlockAndWait and with a store present, as both callers do. Only the
// first call reads the store; later ones keep the edits made in memory.
void HXUserDataManager::loadMetadataDictionaryLocked() {
    if (mMetadataDictionaryLoaded) return;
    const OBDictionary metadata = mPSC->metadataForPersistentStore(mPersistentStore.get());
    const OBValue& own = metadata[HXUserDataMetadataKey];
    // A new store has no entry yet and starts from an empty dictionary, as does one whose entry is
    // of another type.
    mMetadataDictionary = own.isDictionary() ? own.dictionary() : OBDictionary();
    mMetadataDictionaryLoaded = true;
    mMetadataDictionaryDirty = false;
}

void HXUserDataManager::setMetadataObject_forKey(OBValue object, const std::string& key) {
    if (!mPersistentStore) return;
    mPSC->performBlockAndWait([&] {
        // Loading must come before the edit: it replaces the dictionary and clears the dirty flag,
        // so the other order would lose the change.
        loadMetadataDictionaryLocked();
        if (object.isNull()) mMetadataDictionary.erase(key);
        else mMetadataDictionary.set(key, std::move(object));
        mMetadataDictionaryDirty = true;
    });
}

OBValue HXUserDataManager::metadataObjectForKey(const std::string& key) {
    if (!mPersistentStore) return {};
    OBValue value;
    mPSC->performBlockAndWait([&] {
        loadMetadataDictionaryLocked();
        value = mMetadataDictionary[key];
    });
    return value;
}

void HXUserDataManager::save(OBObject* context) {
    // The two halves are independent: without a store the context is still saved, and without a
    // context pending metadata still reaches the coordinator.
    if (mPersistentStore) {
        mPSC->performBlockAndWait([&] {
            if (!mMetadataDictionaryDirty || !mMetadataDictionaryLoaded) return;
            // Starts from the store's current metadata and replaces one key, so entries that are
            // not the manager's are carried over.
            OBDictionary metadata = mPSC->metadataForPersistentStore(mPersistentStore.get());
            metadata.set(std::string(HXUserDataMetadataKey), mMetadataDictionary);
            mPSC->setMetadata_forPersistentStore(std::move(metadata), mPersistentStore.get());
            mMetadataDictionaryDirty = false;
        });
    }
    // The cast gives null for a null context as well as for a wrong type; only the wrong type is
    // reported.
    auto* moc = dynamic_cast<OBManagedObjectContext*>(context);
    if (!moc) {
        if (context)
            RVU_ASSERT_FAILURE("-[HXUserDataManager save:]", "HXUserDataManager error: %@ is not an object context",
                               obClassNameOf(context));
        return;
    }
    Ref<OBError> error;
    if (!moc->save(&error)) logError(error.get());
}

void HXUserDataManager::logError(OBError* error) {
    if (!error) return;
    RVU_ASSERT_FAILURE("-[HXUserDataManager logError:]", "HXUserDataManager error: %@", error->description());
}

void HXUserDataManager::obRegister(OBRegistry& r) {
    using C = HXUserDataManager;
    // Callers that send by name depend on these strings, so renaming a C++ method must leave its
    // string alone.
    r.def<C, OBObject>("HXUserDataManager")
        .classMethod("managedObjectModel", &C::managedObjectModel)
        .classMethod("persistentStoreCoordinatorOptions", &C::persistentStoreCoordinatorOptions)
        .exposed("initWithBookDescription:", &C::initWithBookDescription)
        .exposed("newManagedObjectContext", &C::newManagedObjectContext)
        .exposed("save:", &C::save)
        .exposed("setMetadataObject:forKey:", &C::setMetadataObject_forKey)
        .exposed("metadataObjectForKey:", &C::metadataObjectForKey)
        .exposed("logError:", &C::logError)
        .ivar("mPSC", &C::mPSC)
        .ivar("mPersistentStore", &C::mPersistentStore)
        .ivar("mMetadataDictionary", &C::mMetadataDictionary)
        .ivar("mMetadataDictionaryDirty", &C::mMetadataDictionaryDirty);
}
