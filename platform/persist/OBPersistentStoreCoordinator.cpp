/*
 * Opens, tracks and removes the stores that share one object model. Adding a store opens its
 * engine, copies the engine's identifier and metadata into the store and lists it; removing it
 * writes pending metadata, closes the engine and takes it off the list. Both happen under _lock,
 * which also covers the blocks given to performBlock and performBlockAndWait, and both post their
 * notification after releasing their own hold on it. Paths are normalized before they are compared
 * or opened.
 */
#include "platform/persist/OBPersistentStoreCoordinator.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBPersistenceErrors.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/persist/OBSQLiteStoreEngine.h"
#include "platform/persist/OBStoreKeys.h"

#include <SQLiteCpp/Exception.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

OB_REGISTERS(OBPersistentStoreCoordinator);

namespace {

// Makes a random UUID from two 64-bit numbers, under a lock because the generator is shared by all
// threads. The masks fix the version and variant bits, so the third group starts with 4 and the
// fourth with 8, 9, A or B. The text is 32 hex digits and 4 hyphens, 36 characters, plus the
// terminating zero.
std::string newUUID() {
    static std::mutex lock;
    static std::mt19937_64 generator{std::random_device{}()};
    uint64_t a, b;
    {
        std::lock_guard guard(lock);
        a = generator();
        b = generator();
    }
    a = (a & ~0xF000ull) | 0x4000ull;                       // version 4
    b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 1
    char text[37];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", unsigned(a >> 32), unsigned((a >> 16) & 0xFFFF),
                  unsigned(a & 0xFFFF), unsigned(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return text;
}

// Gives one spelling to paths that name the same file, so that "items.sqlite" and "./items.sqlite"
// compare equal. The weak form also accepts a file that does not exist yet, as for a new store. An
// empty path stays empty instead of becoming the working directory, and a path that cannot be
// resolved is returned as given.
std::string normalPath(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? path : p.string();
}

bool knownType(std::string_view type) { return type == OBSQLiteStoreType || type == OBInMemoryStoreType; }

Ref<OBError> unknownType(std::string_view type) {
    return obPersistenceError(OBPersistentStoreInvalidTypeError, "Unknown store type '" + std::string(type) + "'");
}

}  // namespace

// A missing or invalid model raises an exception instead of returning an error. The coordinator
// keeps the model it is given, not a copy, so callers that want theirs left alone pass a fresh
// one.
Ref<OBPersistentStoreCoordinator> OBPersistentStoreCoordinator::makeWithManagedObjectModel(Ref<OBManagedObjectModel> model) {
    Ref<OBError> error;
    if (!model) OBException::raise(OBInvalidArgumentException, "A coordinator needs an object model");
    if (!model->validate(&error))
        OBException::raise(OBInvalidArgumentException, "%s", error->localizedDescription().c_str());
    Ref<OBPersistentStoreCoordinator> c = adopt(new OBPersistentStoreCoordinator());
    c->_model = std::move(model);
    return c;
}

OBPersistentStoreCoordinator::OBPersistentStoreCoordinator() = default;

Ref<OBManagedObjectModel> OBPersistentStoreCoordinator::managedObjectModel() const { return _model; }
OBPersistentStoreCoordinator::~OBPersistentStoreCoordinator() = default;

std::vector<Ref<OBPersistentStore>> OBPersistentStoreCoordinator::persistentStores() const {
    std::lock_guard lock(_lock);
    // Returned as a copy, so a caller can go through the stores while others are added or removed.
    return _stores;
}

Ref<OBPersistentStore> OBPersistentStoreCoordinator::addPersistentStoreWithType_configuration_URL_options_error(
    std::string_view type, std::string_view configuration, const std::string& url, const OBDictionary& options,
    Ref<OBError>* outError) {
    if (!knownType(type)) {
        obSetError(outError, unknownType(type));
        return nullptr;
    }
    // A store in memory ignores the URL. Its empty path also exempts it from the duplicate check
    // below, so a coordinator can hold several.
    std::string path = type == OBInMemoryStoreType ? std::string() : normalPath(url);
    if (type == OBSQLiteStoreType && path.empty()) {
        obSetError(outError, obPersistenceError(OBPersistentStoreOpenError, "A SQLite store needs a file path"));
        return nullptr;
    }
    Ref<OBPersistentStore> store = adopt(new OBPersistentStore());
    {
        std::lock_guard lock(_lock);
        // persistentStoreForURL takes _lock again on this thread, so the lock has to be a
        // recursive one. Checking and adding under one hold keeps two threads from adding the same
        // file.
        if (!path.empty() && persistentStoreForURL(path)) {
            obSetError(outError, obPersistenceError(OBPersistentStoreOpenError, "The store at this path is already added",
                                                    {{std::string(OBFilePathErrorKey), OBValue(path)}}));
            return nullptr;
        }
        store->_engine = OBSQLiteStoreEngine::open(path, options, _model.get(), newUUID(), outError);
        // The store is not listed yet, so a failed open leaves the coordinator unchanged.
        if (!store->_engine) return nullptr;
        store->_type = std::string(type);
        store->_configuration = std::string(configuration);
        store->_url = path;
        store->_options = options;
        store->_readOnly = options[OBReadOnlyPersistentStoreOption].boolValue();
        // Read back from the engine and not taken from the UUID passed to open, so the store goes
        // by the identifier the engine reports.
        store->_identifier = std::make_shared<const std::string>(store->_engine->identifier());
        static std::atomic<uint64_t> serials{0};
        // Counts from 1 across all coordinators; 0 is left to a store that was never added.
        store->_serial = ++serials;
        store->_metadata = store->_engine->metadata();
        store->_coordinator = Weak<OBPersistentStoreCoordinator>(this);
        _stores.push_back(store);
    }
    postStoresDidChange(OBAddedPersistentStoresKey, store.get());
    return store;
}

// Takes the store off the list and closes its engine, after writing metadata set since the last
// save. It returns false in two different cases: the store is not in this coordinator, and nothing
// changes, or the metadata could not be written, and the store is detached all the same. The
// caller tells them apart by whether the engine is still there.
bool OBPersistentStoreCoordinator::detach(OBPersistentStore* store, Ref<OBError>* outError) {
    std::lock_guard lock(_lock);
    auto it = std::find(_stores.begin(), _stores.end(), store);
    if (it == _stores.end())
        return obSetError(outError, obPersistenceError(OBPersistentStoreOperationError,
                                                       "The store does not belong to this coordinator"));
    OBDictionary pending;
    bool ok = true;
    // Changes to a read-only store's metadata are dropped here without an error.
    if (store->takeDirtyMetadata(pending) && !store->_readOnly) {
        try {
            store->_engine->begin();
            store->_engine->writeMetadata(pending);
            store->_engine->commit();
            // Only after the commit, so an exception leaves the changes marked as unwritten.
            store->markMetadataWritten();
        } catch (const SQLite::Exception& e) {
            store->_engine->rollback();
            ok = obSetError(outError, OBSQLiteStoreEngine::errorFrom(e, OBPersistentStoreSaveError, store->_url));
        }
    }
    store->_engine.reset();
    store->_coordinator = nullptr;
    _stores.erase(it);
    return ok;
}

bool OBPersistentStoreCoordinator::removePersistentStore_error(OBPersistentStore* store, Ref<OBError>* outError) {
    // The list may hold the last reference, and the store is still used after detach has erased it
    // there.
    Ref<OBPersistentStore> keep(store);
    bool ok = detach(store, outError);
    // An engine that is still open means detach refused a store of another coordinator, so there
    // is no change to announce. After a failed metadata write the engine is closed: observers are
    // told, and the caller still gets false.
    if (!store || store->_engine) return ok;
    postStoresDidChange(OBRemovedPersistentStoresKey, store);
    return ok;
}

bool OBPersistentStoreCoordinator::destroyPersistentStoreAtURL_withType_options_error(const std::string& url,
                                                                                     std::string_view type,
                                                                                     const OBDictionary&,
                                                                                     Ref<OBError>* outError) {
    if (!knownType(type)) return obSetError(outError, unknownType(type));
    if (type == OBInMemoryStoreType) return true;
    std::string path = normalPath(url);
    // A store this coordinator has open is detached first, so its engine is closed before the
    // files are deleted.
    if (Ref<OBPersistentStore> attached = persistentStoreForURL(path)) {
        // What is being destroyed has no pending metadata worth writing.
        attached->markMetadataWritten();
        detach(attached.get(), nullptr);
        postStoresDidChange(OBRemovedPersistentStoresKey, attached.get());
    }
    // The database itself and the journals SQLite may keep beside it. A file that does not exist
    // is no error, so destroying a missing store succeeds. The first real failure ends the loop,
    // and what was deleted before it stays deleted.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::error_code ec;
        fs::remove(path + suffix, ec);
        if (ec)
            return obSetError(outError, obPersistenceError(OBFileWriteUnknownError,
                                                           "The store file could not be deleted: " + ec.message(),
                                                           {{std::string(OBFilePathErrorKey), OBValue(path + suffix)}}));
    }
    return true;
}

Ref<OBPersistentStore> OBPersistentStoreCoordinator::persistentStoreForURL(const std::string& url) const {
    std::lock_guard lock(_lock);
    std::string path = normalPath(url);
    for (const auto& s : _stores)
        if (!s->_url.empty() && s->_url == path) return s;
    return nullptr;
}

std::string OBPersistentStoreCoordinator::URLForPersistentStore(const OBPersistentStore* store) const {
    return store ? store->URL() : std::string();
}

OBDictionary OBPersistentStoreCoordinator::metadataForPersistentStore(const OBPersistentStore* store) const {
    return store ? store->metadata() : OBDictionary();
}

void OBPersistentStoreCoordinator::setMetadata_forPersistentStore(OBDictionary metadata, OBPersistentStore* store) {
    if (!store) return;
    // The store's own keys stay what the store says they are.
    OBDictionary current = store->metadata();
    // Values the caller gives under these four keys are replaced by the store's current ones;
    // everything else is taken as given, and keys left out are gone.
    for (std::string_view key : {OBStoreTypeKey, OBStoreUUIDKey, OBStoreModelVersionHashesKey, OBStoreModelVersionIdentifiersKey})
        if (const OBValue* v = current.find(key)) metadata.set(std::string(key), *v);
    store->setMetadata(std::move(metadata));
}

OBValue OBPersistentStoreCoordinator::metadataForPersistentStoreOfType_URL_options_error(std::string_view type,
                                                                                        const std::string& url,
                                                                                        const OBDictionary&,
                                                                                        Ref<OBError>* outError) {
    // A store in memory is refused as well, since there is no file to read its metadata from.
    if (type != OBSQLiteStoreType) {
        obSetError(outError, unknownType(type));
        return OBValue();
    }
    auto metadata = OBSQLiteStoreEngine::readMetadata(normalPath(url), outError);
    return metadata ? OBValue(*metadata) : OBValue();
}

Ref<OBManagedObjectID> OBPersistentStoreCoordinator::managedObjectIDForURIRepresentation(std::string_view uri) const {
    constexpr std::string_view scheme = "x-obgraph://";
    if (uri.substr(0, scheme.size()) != scheme) return nullptr;
    uri.remove_prefix(scheme.size());
    size_t slash = uri.find('/');
    size_t last = uri.rfind('/');
    if (slash == std::string_view::npos || last == slash || last + 2 > uri.size() || uri[last + 1] != 'p') return nullptr;
    Ref<OBPersistentStore> store = storeWithIdentifier(uri.substr(0, slash));
    OBEntityDescription* entity = _model->entityNamed(uri.substr(slash + 1, last - slash - 1));
    std::string digits(uri.substr(last + 2));
    // Signs and spaces are ruled out here, because std::stoll would accept them in front of the
    // number.
    if (!store || !entity || digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return nullptr;
    return OBManagedObjectID::makePermanent(entity, store.get(), std::stoll(digits));
}

Ref<OBPersistentStore> OBPersistentStoreCoordinator::storeWithIdentifier(std::string_view identifier) const {
    std::lock_guard lock(_lock);
    for (const auto& s : _stores)
        if (*s->_identifier == identifier) return s;
    return nullptr;
}

// Runs the block on the calling thread with _lock held, so no store is added or removed by another
// thread meanwhile. The block may call the coordinator's own methods, as the lock can be taken
// again.
void OBPersistentStoreCoordinator::performBlockAndWait(const std::function<void()>& block) {
    std::lock_guard lock(_lock);
    block();
}

void OBPersistentStoreCoordinator::performBlock(std::function<void()> block) {
    // The queue is made on the first use, and only once even if several threads get here together.
    std::call_once(_queueOnce, [this] { _queue = obDispatchQueueCreate("com.vyn.persist.coordinator"); });
    // Captured by the queued block, so the coordinator lives at least until the block has run.
    Ref<OBPersistentStoreCoordinator> self(this);
    obDispatchAsync(_queue.get(), [self, block = std::move(block)] {
        // The same lock as in performBlockAndWait, so queued and waiting blocks never overlap.
        std::lock_guard lock(self->_lock);
        block();
    });
}

// The key says whether the store was added or removed, and its value is an array even though it
// holds a single store.
void OBPersistentStoreCoordinator::postStoresDidChange(std::string_view key, OBPersistentStore* store) {
    OBDictionary info{{std::string(key), OBValue(OBArray{OBValue(store)})}};
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
        OBPersistentStoreCoordinatorStoresDidChangeNotification, this, std::move(info));
}

void OBPersistentStoreCoordinator::obRegister(OBRegistry& r) {
    r.def<OBPersistentStoreCoordinator, OBObject>("OBPersistentStoreCoordinator")
        .exposed("managedObjectModel", &OBPersistentStoreCoordinator::managedObjectModel)
        .exposed("persistentStoreCoordinator", &OBPersistentStoreCoordinator::persistentStoreCoordinator)
        .factory({});
}
