/*
 * Keeps a persistent store of books, where a stored asset is the merge of the records that ranked
 * data sources hold for it. Sources answer fetches or report changes; their records are read into
 * snapshots at once, carried to the worker context's queue, set into the asset's record dictionary
 * and recomputed into its visible fields. A worker job then saves, and the save notification
 * refreshes the main-queue context, the registered tables and observers. Named updates run one
 * after another, the next waiting until the current one's dispatch group is empty. The store must
 * be opened before anything else, and sources must be initialized before their reports are
 * accepted.
 */
#include "FLLibrary.h"
#include "FLLibrary+BookClose.h"
#include "FLLibraryAsset+Services.h"

#include "FLAsset.h"
#include "FLCollection.h"
#include "FLCollection+Screens.h"
#include "FLTolanoStatus.h"
#include "FLCollectionController.h"
#include "FLCollectionProvider.h"
#include "FLLibraryAsset.h"
#include "FLLibraryTableDataSource.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/core/OBValueArena.h"
#include "platform/dispatch/OBDispatchGroup.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBPersistenceErrors.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"
#include "platform/persist/OBStoreKeys.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBException.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>

OB_REGISTERS(FLLibrary);

namespace {

// The value is an array of source identifiers whose migration has run. migrateLibraryIfNeeded
// skips a source listed here and appends the ones it has just migrated.
constexpr std::string_view kMigratedSourcesKey = "FLLibraryMigratedDataSources";
// Hidden books: the library's own mark, applied over whatever the sources say.
constexpr std::string_view kHiddenKey = "libraryHidden";

// Made on first use; a function-local static is initialized once even when several threads log
// first at the same moment.
const Ref<OBLog>& libraryLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("FLLibrary", "library");
    return log;
}

// Guards defaultSlot. Both sit inside functions so that they exist whenever they are first asked
// for, whatever the order of static initialization.
std::mutex& defaultMutex() {
    static std::mutex m;
    return m;
}
// The slot is allocated and never freed, so no static destructor releases the default library at
// process exit, when other statics it uses may already be gone.
Ref<FLLibrary>& defaultSlot() {
    static Ref<FLLibrary>* slot = new Ref<FLLibrary>();
    return *slot;
}

// Null for a null object and for one that does not implement the protocol. Code that walks
// _sources uses the result unchecked, which holds because sortAndInitializeDataSources admits an
// object only after this cast has succeeded.
FLLibraryDataSourceProtocol* protocolOf(OBObject* source) {
    return source ? dynamic_cast<FLLibraryDataSourceProtocol*>(source) : nullptr;
}

// Read in place: a snapshot passed as a value would be copied whole first.
std::string stringOf(const OBDictionary& fields, std::string_view key) {
    // A value that is no string reads as empty, and callers take an empty identifier to mean the
    // record has none.
    const OBValue& v = fields[key];
    return v.isString() ? v.string() : std::string();
}

// A null predicate matches all assets and a limit of 0 sets no limit. An error is logged and not
// passed on, so a caller that gets an empty vector cannot tell a failed fetch from one without
// matches.
std::vector<Ref<FLLibraryAsset>> fetchAssets(OBManagedObjectContext* context, const Ref<OBPredicate>& predicate,
                                             std::vector<Ref<OBSortDescriptor>> sort = {}, uint64_t limit = 0) {
    auto request = OBFetchRequest::fetchRequestWithEntityName(std::string(kFLLibraryAssetEntityName));
    if (predicate) request->setPredicate(predicate);
    request->setSortDescriptors(std::move(sort));
    if (limit) request->setFetchLimit(limit);
    Ref<OBError> error;
    OBValue found = context->executeFetchRequest_error(request.get(), &error);
    if (error) libraryLog()->error("FLLibrary: fetch failed: %@", error->description());
    std::vector<Ref<FLLibraryAsset>> assets;
    if (found.isArray())
        for (const OBValue& v : found.array())
            if (auto asset = v.objectAs<FLLibraryAsset>()) assets.push_back(std::move(asset));
    return assets;
}

// Assets holding any of the identifiers as asset id or temporary id, in chunks the store binds well.
std::vector<Ref<FLLibraryAsset>> assetsForIdentifiers(OBManagedObjectContext* context, const std::set<std::string>& ids) {
    std::vector<Ref<FLLibraryAsset>> assets;
    std::vector<std::string> chunk;
    // Sends the gathered chunk and empties it for the next. An asset matched by its asset id in
    // one chunk and its temporary id in another is returned twice; AssetIndex then just maps the
    // same pointer again.
    auto flush = [&] {
        if (chunk.empty()) return;
        OBArray list(chunk.begin(), chunk.end());
        // The list is bound twice, so a full chunk of 900 identifiers puts 1,800 values into one
        // query.
        auto found = fetchAssets(context, OBPredicate::predicateWithFormat("assetID IN %@ OR temporaryAssetID IN %@",
                                                                           OBValue(list), OBValue(list)));
        assets.insert(assets.end(), found.begin(), found.end());
        chunk.clear();
    };
    for (const std::string& id : ids) {
        chunk.push_back(id);
        // With 2,000 identifiers this flushes after 900 and again after 1,800, and the flush below
        // the loop takes the last 200.
        if (chunk.size() == 900) flush();
    }
    // Takes the remainder; when the count is an exact multiple of 900, or zero, the chunk is empty
    // and no query is made.
    flush();
    return assets;
}

// Where the records of one merge find their assets.
struct AssetIndex {
    // Plain pointers, kept valid by the references in held. An asset can stand in both maps.
    std::unordered_map<std::string, FLLibraryAsset*> byAssetID, byTemporaryID;
    // Owns the assets for the length of the merge. A full merge also walks this list to find books
    // that a source has stopped listing, so newly inserted assets have to be added here too.
    std::vector<Ref<FLLibraryAsset>> held;
    void reserve(size_t count) {
        byAssetID.reserve(count);
        byTemporaryID.reserve(count);
        held.reserve(count);
    }
    void add(const Ref<FLLibraryAsset>& asset) {
        held.push_back(asset);
        index(asset.get(), asset->assetID(), asset->temporaryAssetID());
    }
    // Called again as a merge learns more identifiers for an asset. Empty identifiers are left
    // out, otherwise all books without one would share a single entry; a repeated identifier
    // points to the asset indexed last.
    void index(FLLibraryAsset* asset, const std::string& assetID, const std::string& temporaryID) {
        if (!assetID.empty()) byAssetID[assetID] = asset;
        if (!temporaryID.empty()) byTemporaryID[temporaryID] = asset;
    }
    // The asset id decides first, then the temporary id. Last, the asset id is tried among the
    // temporary ids: an asset stored under temporary id "T1" is still found by a record that gives
    // "T1" as its asset id.
    FLLibraryAsset* find(const std::string& assetID, const std::string& temporaryID) const {
        auto look = [](const auto& map, const std::string& key) -> FLLibraryAsset* {
            // An empty key counts as not found, so a record lacking one of its identifiers falls
            // through to the next look-up.
            auto it = key.empty() ? map.end() : map.find(key);
            return it == map.end() ? nullptr : it->second;
        };
        if (FLLibraryAsset* a = look(byAssetID, assetID)) return a;
        if (FLLibraryAsset* a = look(byTemporaryID, temporaryID)) return a;
        return look(byTemporaryID, assetID);
    }
};

// The asset attributes a recompute reads and writes, looked up by name once per entity (and
// thread): the recompute of every asset then reads and sets them by property.
struct AssetProperties {
    Ref<OBEntityDescription> entity;  // held, so no other entity can come at its address
    // Indexed by field number, the same numbering FLLibraryMerge uses for its merged fields, so
    // recompute can walk both side by side.
    std::array<const OBPropertyDescription*, FLAssetFieldCount> fields{};
    const OBPropertyDescription* records = nullptr;
    const OBPropertyDescription* hidden = nullptr;
    const OBPropertyDescription* path = nullptr;
    const OBPropertyDescription* mergeRank = nullptr;

    static const AssetProperties& of(OBEntityDescription* entity) {
        // Remembers a single entity per thread. The returned reference stays good until the same
        // thread asks for a different entity, which overwrites the cached value.
        thread_local AssetProperties known;
        if (known.entity.get() != entity) known = AssetProperties(entity);
        return known;
    }

private:
    AssetProperties() = default;
    explicit AssetProperties(OBEntityDescription* e) : entity(e) {
        auto named = [&](std::string_view key) {
            const OBPropertyDescription* p = e->propertyNamed(key);
            // Fails here, while the table is being built, so that the code reading the properties
            // later never meets a null one.
            if (!p)
                OBException::raise(OBUndefinedKeyException, "The entity %s has no attribute \"%.*s\"", e->name().c_str(),
                                   int(key.size()), key.data());
            return p;
        };
        for (size_t field = 0; field < FLAssetFieldCount; ++field) fields[field] = named(FLAssetRecord::keyOfField(field));
        records = named("dataSourceRecords");
        hidden = named(kHiddenKey);
        path = named("path");
        mergeRank = named("mergeRank");
    }
};

// The sources' records an asset keeps, read and set by property.
OBDictionary recordsOf(FLLibraryAsset* asset) {
    // The result is a copy. Editing it changes nothing on the asset until it is handed back
    // through setRecords.
    const OBValue records = asset->valueForProperty(AssetProperties::of(asset->entity()).records);
    return records.isDictionary() ? records.dictionary() : OBDictionary();
}
// Replaces the whole dictionary as one attribute value. recompute reads the records from the
// asset, so callers set them before they call it.
void setRecords(FLLibraryAsset* asset, OBDictionary records) {
    asset->setValue_forProperty(OBValue(std::move(records)), AssetProperties::of(asset->entity()).records);
}

// The file path a record's url names, as OBURL's filePath answers it (a plain file url's without a parse).
OBValue filePathOfURL(const std::string& url) {
    if (std::optional<std::string_view> plain = OBURL::plainFilePath(url)) return OBValue(*plain);
    Ref<OBURL> parsed = url.empty() ? nullptr : OBURL::URLWithString(url);
    // A url that is empty, cannot be parsed or names no file gives a null value, which clears the
    // asset's path. A file url without a path gives an empty string instead.
    return parsed && parsed->isFileURL() ? OBValue(parsed->filePath().value_or("")) : OBValue();
}

}  // namespace

// --- Making ---------------------------------------------------------------------------------

Ref<OBManagedObjectModel> FLLibrary::managedObjectModel() {
    // Built once and kept for the life of the process: leak gives up the builder's reference
    // without releasing it, and the return statement adds one for the caller. Libraries opened at
    // different paths therefore share one model.
    static OBManagedObjectModel* const model = [] {
        Ref<OBManagedObjectModel> m = OBManagedObjectModel::make();
        Ref<OBEntityDescription> asset = FLLibraryAsset::entityDescription();
        // Stored beside the sources' records and not inside them, so a merge that replaces records
        // leaves the mark alone. recompute reads it to force the merged assetIsHidden field to
        // true.
        asset->addAttribute(std::string(kHiddenKey), OBBooleanAttributeType, true, OBValue(false));
        // What the cloud sync last heard of a book's records: their versions and latest changes.
        for (const char* key : {kFLLibraryAssetBookmarksServerVersionKey, kFLLibraryAssetLocationServerVersionKey})
            asset->addAttribute(key, OBStringAttributeType, true, OBValue());
        for (const char* key : {kFLLibraryAssetBookmarksServerMaxModificationDateKey, kFLLibraryAssetLocationServerMaxModificationDateKey})
            asset->addAttribute(key, OBDateAttributeType, true, OBValue());
        FLLibraryAssetAddServiceAttributes(asset.get());
        m->addEntity(asset);
        m->addEntity(FLCollection::entityDescription());
        m->addEntity(FLTolanoStatus::entityDescription());
        return m.leak();
    }();
    return Ref<OBManagedObjectModel>(model);
}

std::string FLLibrary::defaultPersistentStorePath() {
    return OBProcessInfo::processInfo()->libraryDirectory() + "/FLLibrary/FLLibrary-v1.sqlite";
}

FLLibrary::FLLibrary() = default;

Ref<FLLibrary> FLLibrary::makeWithPersistentStorePath(const std::string& path, Ref<OBError>* outError) {
    // adopt takes over the reference that new created. If the store does not open, the half-built
    // library is released on return and the caller finds the reason in outError.
    Ref<FLLibrary> library = adopt(new FLLibrary());
    if (!library->openStore(path, outError)) return nullptr;
    return library;
}

// Builds the library in dependency order: coordinator and store first, then the two contexts, the
// queues, the save observer and the collection helpers. A false return comes before any context
// exists, so such a library must not be used.
bool FLLibrary::openStore(const std::string& path, Ref<OBError>* outError) {
    _path = path;
    // Cuts the file name off: "/data/FLLibrary/FLLibrary-v1.sqlite" leaves "/data/FLLibrary". The
    // path has to contain a slash, as the part before the last one is what gets created.
    OBFileManager::defaultManager()->createDirectoryAtPath(path.substr(0, path.rfind('/')), true);
    _coordinator = OBPersistentStoreCoordinator::makeWithManagedObjectModel(managedObjectModel());
    // Let a store written with an earlier form of the model be migrated while it is opened, with
    // the mapping worked out from the two models. Attributes added to the entities rely on this.
    OBDictionary options{{std::string(OBMigratePersistentStoresAutomaticallyOption), true},
                         {std::string(OBInferMappingModelAutomaticallyOption), true}};
    Ref<OBError> error;
    if (!_coordinator->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", path, options,
                                                                                 &error)) {
        // A file that is no store at all holds nothing to keep: the sources give the books again.
        if (!error || error->code() != OBFileReadCorruptFileError) return obSetError(outError, error);
        // Reached only for the corrupt-file code. Other failures have returned above and leave the
        // file untouched for a later attempt.
        libraryLog()->error("FLLibrary: the store at %@ is damaged and is made again: %@", path, error->description());
        // The damaged file has to go first, or the second attempt would meet it again. The outcome
        // is not looked at here because that second attempt reports its own error.
        _coordinator->destroyPersistentStoreAtURL_withType_options_error(path, OBSQLiteStoreType, {}, nullptr);
        if (!_coordinator->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", path,
                                                                                     options, outError))
            return false;
    }
    // Merges and other library writes run on this context's private queue. The lists of ownership
    // changes and redundant copies are filled and emptied there as well, which is why they take no
    // lock.
    _worker = OBManagedObjectContext::makeWithConcurrencyType(OBPrivateQueueConcurrencyType);
    _worker->setPersistentStoreCoordinator(_coordinator.get());
    // On a conflict with the store the changes made in this context win, property by property, and
    // properties it did not touch keep the stored value.
    _worker->setMergePolicy(OBMergeByPropertyObjectTrumpMergePolicyType);
    _worker->setName("FLLibrary.worker");
    // The context makes its queue on first use without a lock; made here, before
    // callbacks from many threads race to make one each.
    _worker->performBlockAndWait([] {});
    // Belongs to the main queue and catches up with the worker in workerDidSave, so main-queue
    // readers see a change once that merge has run there.
    _ui = OBManagedObjectContext::makeWithConcurrencyType(OBMainQueueConcurrencyType);
    _ui->setPersistentStoreCoordinator(_coordinator.get());
    _ui->setMergePolicy(OBMergeByPropertyObjectTrumpMergePolicyType);
    _ui->setName("FLLibrary.ui");
    // Serial, so update blocks and their completion handlers do not overlap. The read-only queue
    // may be concurrent because its blocks get a context each.
    _updatesQueue = obDispatchQueueCreate("com.orivane.FLLibrary.updatesScheduleQueue");
    _readOnlyQueue = obDispatchQueueCreate("com.orivane.FLLibrary.readOnly", OBDispatchQueueConcurrent);
    // The notification center keeps the block. A strong reference in it would keep the library
    // alive, and the destructor that removes the observer would never run.
    Weak<FLLibrary> weak(this);
    // Filtered by the worker context as the sender, so saves of other contexts do not start a
    // refresh.
    _saveObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBManagedObjectContextDidSaveNotification, _worker.get(), nullptr, [weak](OBNotification* note) {
            if (Ref<FLLibrary> self = weak.lock()) self->workerDidSave(Ref<OBNotification>(note));
        });
    // Made last, when the contexts and queues that can be reached through the library are in
    // place.
    _collectionProvider = FLCollectionProvider::makeWithLibrary(this);
    _collectionController = FLCollectionController::makeWithLibrary(this);
    return true;
}

FLLibrary::~FLLibrary() {
    // Null when openStore failed before it registered the observer.
    if (_saveObserver) OBNotificationCenter::defaultCenter()->removeObserver(_saveObserver.get());
}

Ref<FLLibrary> FLLibrary::instantiateLibraryWithDataSources(const std::vector<Ref<OBObject>>& sources) {
    Ref<OBError> error;
    Ref<FLLibrary> library = makeWithPersistentStorePath(defaultPersistentStorePath(), &error);
    if (!library) {
        libraryLog()->fault("FLLibrary: no library store: %@", error ? error->description() : "");
        return nullptr;
    }
    // Comes before the library is published, so code that picks up the default library finds its
    // sources already set.
    library->sortAndInitializeDataSources(sources);
    setDefaultLibrary(library.get());
    // The first fetch starts on the main queue's next turn, once the launch has
    // set the delegate that hears of it.
    Weak<FLLibrary> weak(library.get());
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        if (Ref<FLLibrary> self = weak.lock()) self->reloadWithCompletion(nullptr);
    });
    return library;
}

// The reference is taken under the lock, so a caller's library stays alive even if another thread
// replaces the default right afterwards.
Ref<FLLibrary> FLLibrary::defaultLibrary() {
    std::lock_guard<std::mutex> hold(defaultMutex());
    return defaultSlot();
}

// The slot holds a strong reference, so the default library lives until it is replaced. Passing
// null clears it.
void FLLibrary::setDefaultLibrary(FLLibrary* library) {
    std::lock_guard<std::mutex> hold(defaultMutex());
    defaultSlot() = Ref<FLLibrary>(library);
}

// Replaces the source list and the traits read from the sources. Later code depends on two
// results: the list holds only real data sources, and it runs in ascending rank.
void FLLibrary::sortAndInitializeDataSources(const std::vector<Ref<OBObject>>& sources) {
    std::vector<Ref<OBObject>> sorted;
    std::map<std::string, FLLibrarySourceTraits> traits;
    for (const Ref<OBObject>& source : sources) {
        FLLibraryDataSourceProtocol* p = protocolOf(source.get());
        // Reported and left out, so one unsuitable object does not keep the other sources from
        // working.
        if (!p) {
            OB_REPORT("-[FLLibrary sortAndInitializeDataSources:]", "%s is not a data source",
                      source ? source->description().c_str() : "(null)");
            continue;
        }
        // Starts from the default traits. The two optional properties are asked for only when the
        // source answers the selector, otherwise the defaults stand.
        FLLibrarySourceTraits t;
        t.rank = p->rank();
        if (obRespondsToSelector(source.get(), OB_SEL("propagateDataProperties"))) t.propagatedProperties = p->propagateDataProperties();
        if (obRespondsToSelector(source.get(), OB_SEL("propagateNilAssetID"))) t.propagatesNilAssetID = p->propagateNilAssetID();
        // Keyed by identifier, the same string the asset records are keyed by. Two sources with
        // one identifier would share the traits of the later one.
        traits[p->identifier()] = t;
        sorted.push_back(source);
    }
    // Sources of equal rank keep the order they were given in: ranks 2, 1, 1 become the two 1s in
    // their given order and then the 2. Import and resolve ask sources in this order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Ref<OBObject>& a, const Ref<OBObject>& b) { return protocolOf(a.get())->rank() < protocolOf(b.get())->rank(); });
    {
        std::lock_guard<std::mutex> hold(_mutex);
        _sources = sorted;
        _traits = std::move(traits);
    }
    // Done after the lock is released. A source that asks the library for its sources from within
    // setLibrary would otherwise wait for a mutex its own thread already holds.
    for (const Ref<OBObject>& source : sorted) protocolOf(source.get())->setLibrary(this);
}

// Hands out a copy, so callers can loop over it and call into sources without holding _mutex.
std::vector<Ref<OBObject>> FLLibrary::dataSources() const {
    std::lock_guard<std::mutex> hold(_mutex);
    return _sources;
}

// Null when no source has the identifier, which can happen for an asset stored while a different
// set of sources was in use.
Ref<OBObject> FLLibrary::dataSourceWithIdentifier(const std::string& identifier) const {
    for (const Ref<OBObject>& source : dataSources())
        if (protocolOf(source.get())->identifier() == identifier) return source;
    return nullptr;
}

// With several conforming sources the one of lowest rank number is returned, since the list is
// sorted by rank.
Ref<OBObject> FLLibrary::dataSourceConformingToProtocol(std::string_view protocol) const {
    for (const Ref<OBObject>& source : dataSources())
        if (obConformsToProtocol(source.get(), protocol)) return source;
    return nullptr;
}

// An unknown identifier gets default traits, so stored records of a source that is no longer
// present can still be merged.
FLLibrarySourceTraits FLLibrary::traitsOf(const std::string& source) const {
    std::lock_guard<std::mutex> hold(_mutex);
    auto it = _traits.find(source);
    return it == _traits.end() ? FLLibrarySourceTraits{} : it->second;
}

// A copy taken once per merge, so all its assets are computed with the same traits and the lock is
// not taken for each record.
std::map<std::string, FLLibrarySourceTraits> FLLibrary::allTraits() const {
    std::lock_guard<std::mutex> hold(_mutex);
    return _traits;
}

// Held weakly, so setting a delegate does not keep it alive.
void FLLibrary::setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
void FLLibrary::setImageSource(OBObject* imageSource) { _imageSource = Weak<OBObject>(imageSource); }

// Delegate methods are optional: with no delegate, a released one or one that does not answer the
// selector, the call does nothing.
void FLLibrary::tellDelegate(std::string_view selector) {
    Ref<OBObject> delegate = _delegate.lock();
    const OBSel sel = obSel(selector);
    if (delegate && obRespondsToSelector(delegate.get(), sel)) obSendBoxed(delegate.get(), sel);
}

// The second argument is the answer when nobody can be asked; callers choose it as their default
// behavior.
bool FLLibrary::delegateAnswers(std::string_view selector, bool otherwise) {
    Ref<OBObject> delegate = _delegate.lock();
    const OBSel sel = obSel(selector);
    if (!delegate || !obRespondsToSelector(delegate.get(), sel)) return otherwise;
    return obSendBoxed(delegate.get(), sel).boolValue();
}

// --- Updates and the worker --------------------------------------------------------------------

void FLLibrary::scheduleUpdate(std::string name, FLLibraryUpdateBlock block) {
    // Counted from the moment of scheduling. The matching endWork comes in startNextUpdate, after
    // the update's group has emptied, so waiting updates count as work too.
    beginWork();
    bool start = false;
    {
        // Adding the update and claiming the running flag happen in one hold of the lock, so two
        // threads that schedule at once cannot both start the chain. If it already runs, it will
        // reach the new entry by itself.
        std::lock_guard<std::mutex> hold(_mutex);
        _updates.push_back({std::move(name), std::move(block)});
        start = !_updateRunning;
        _updateRunning = true;
    }
    if (start) startNextUpdate();
}

// Takes the oldest update off the queue and runs it on the updates queue. It is called by
// scheduleUpdate when the chain is idle and by a finished update to keep the chain going.
void FLLibrary::startNextUpdate() {
    Update update;
    {
        std::lock_guard<std::mutex> hold(_mutex);
        // The flag is cleared under the same lock that found the queue empty. An update added just
        // afterwards sees false and starts the chain again, so none is left waiting.
        if (_updates.empty()) {
            _updateRunning = false;
            return;
        }
        update = std::move(_updates.front());
        _updates.pop_front();
    }
    Weak<FLLibrary> weak(this);
    obDispatchAsync(_updatesQueue.get(), [weak, update = std::move(update)] {
        Ref<FLLibrary> self = weak.lock();
        if (!self) return;
        Ref<OBDispatchGroup> group = OBDispatchGroup::make();
        // Keeps the group occupied while the block itself runs. Further asynchronous work must
        // enter the group before the block returns, or while other entered work is still open, to
        // be waited for; onWorker and fetchSources do so.
        group->enter();
        if (update.block) update.block(group.get());
        group->leave();
        // The next update starts only once everything this one started has finished.
        group->notify(self->_updatesQueue.get(), [weak] {
            if (Ref<FLLibrary> library = weak.lock()) {
                library->endWork();
                library->startNextUpdate();
            }
        });
    });
}

// Runs a job on the worker's queue in a fixed order: the work, the save, the reports to others,
// then the after step. Work started here without a group does not hold up the update chain.
void FLLibrary::onWorker(OBDispatchGroup* group, std::function<void(OBManagedObjectContext*)> work,
                         std::function<void()> after) {
    beginWork();
    Ref<OBDispatchGroup> held(group);
    // Entered on the calling thread and not inside the block. Otherwise the group could empty, and
    // the next update start, before the worker had reached this job.
    if (held) held->enter();
    Weak<FLLibrary> weak(this);
    _worker->performBlock([weak, held, work = std::move(work), after = std::move(after)] {
        if (Ref<FLLibrary> self = weak.lock()) {
            if (work) work(self->_worker.get());
            // Saved before the reports go out, so whoever hears of a change can already fetch it
            // from the store.
            self->saveManagedObjectContext(self->_worker.get());
            self->flushWorkerReports(self->_worker.get());
            // Called on the worker's queue, also when there was nothing to save.
            if (after) after();
            self->endWork();
        }
        // Outside the check for the library: the group must be left even when the library has
        // gone, or whoever waits on it would wait forever.
        if (held) held->leave();
    });
}

// Goes straight to the worker, behind jobs already handed to it. It does not pass through the
// update queue, so updates still waiting there may run after it.
void FLLibrary::addCustomOperationBlock(std::function<void()> block) {
    onWorker(nullptr, [block = std::move(block)](OBManagedObjectContext*) {
        if (block) block();
    });
}

// Writes the date on the asset alone and leaves the sources' records as they are. It survives
// later merges because recompute keeps the stored date when the merged one is missing or earlier.
void FLLibrary::updateLibraryAssetWithID_withLastOpenDate(const std::string& assetID, OBDate date) {
    if (assetID.empty()) return;
    Weak<FLLibrary> weak(this);
    performNamed_workerQueueBlock("updateLibraryAssetLastOpenDate", [weak, assetID, date](OBManagedObjectContext* context) {
        Ref<FLLibrary> self = weak.lock();
        // An id with no stored book changes nothing, and the job's save then finds nothing to
        // write.
        if (Ref<FLLibraryAsset> asset = self ? self->libraryAssetWithAssetID_inManagedObjectContext(assetID, context) : nullptr)
            asset->setValue_forKey(OBValue(date), "lastOpenDate");
    });
}

// Blocks the calling thread until the block and the save are done, which is why the caller's block
// can be used by reference. Ownership changes noted inside stay in their list until the next
// onWorker job sends them.
void FLLibrary::performBlockOnWorkerQueueAndWait(const FLLibraryContextBlock& block) {
    _worker->performBlockAndWait([&] {
        if (block) block(_worker.get());
        saveManagedObjectContext(_worker.get());
    });
}

void FLLibrary::performBackgroundReadOnlyBlock(FLLibraryContextBlock block) {
    beginWork();
    Weak<FLLibrary> weak(this);
    obDispatchAsync(_readOnlyQueue.get(), [weak, block = std::move(block)] {
        Ref<FLLibrary> self = weak.lock();
        if (!self) return;
        // A fresh context for each block, because blocks on the concurrent queue can run side by
        // side. It is never saved here, so changes made in it do not reach the store.
        auto context = OBManagedObjectContext::makeWithConcurrencyType(OBConfinementConcurrencyType);
        context->setPersistentStoreCoordinator(self->_coordinator.get());
        if (block) block(context.get());
        self->endWork();
    });
}

// Runs on the calling thread without any queue. The context is let go when the block returns, so
// results should leave as plain values, as assetIDsOfStoreAssets does with its identifiers.
void FLLibrary::performBackgroundReadOnlyBlockAndWait(const FLLibraryContextBlock& block) {
    auto context = OBManagedObjectContext::makeWithConcurrencyType(OBConfinementConcurrencyType);
    context->setPersistentStoreCoordinator(_coordinator.get());
    if (block) block(context.get());
}

// Sent by selector through the runtime; obRegister ties the selector to the impl_ method below.
// The text here and there must match exactly.
void FLLibrary::performNamed_workerQueueBlock(const std::string& name, FLLibraryContextBlock block) {
    obSend<void>(this, OB_SEL("performNamed:workerQueueBlock:"), name, std::move(block));
}

// Joins the two mechanisms: the block waits its turn in the update queue and then runs as a worker
// job in that update's group. The next update therefore starts after this block's save.
void FLLibrary::impl_performNamed_workerQueueBlock(const std::string& name, FLLibraryContextBlock block) {
    Weak<FLLibrary> weak(this);
    scheduleUpdate(name, [weak, block = std::move(block)](OBDispatchGroup* group) {
        if (Ref<FLLibrary> self = weak.lock()) self->onWorker(group, block);
    });
}

bool FLLibrary::saveManagedObjectContext(OBManagedObjectContext* context) {
    return obSend<bool>(this, OB_SEL("saveManagedObjectContext:"), context);
}

// True also means there was nothing to save, and that includes a null context. False means the
// changes were dropped.
bool FLLibrary::impl_saveManagedObjectContext(OBManagedObjectContext* context) {
    if (!context || !context->hasChanges()) return true;
    Ref<OBError> error;
    if (context->save(&error)) return true;
    libraryLog()->error("FLLibrary: could not save %@: %@", context->name(), error ? error->description() : "");
    // Discards all unsaved changes in the context. Left in place, they would be part of the next
    // job's save and could make that fail as well.
    context->rollback();
    return false;
}

// Called on the thread that saved. The rest moves to the main queue, where the main context and
// the list of tables are used.
void FLLibrary::workerDidSave(Ref<OBNotification> notification) {
    beginWork();
    Weak<FLLibrary> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak, notification] {
        Ref<FLLibrary> self = weak.lock();
        if (!self) return;
        // Comes first, because the tables and observers told below read their books from this
        // context.
        self->_ui->mergeChangesFromContextDidSaveNotification(notification.get());
        std::vector<Ref<FLLibraryTableDataSource>> tables;
        // Drops tables that have gone and gathers strong references to the others in the same
        // pass. The tables are called from that separate vector, so one that registers another
        // table meanwhile does not disturb the loop.
        std::erase_if(self->_tables, [&](const Weak<FLLibraryTableDataSource>& w) {
            Ref<FLLibraryTableDataSource> t = w.lock();
            if (t) tables.push_back(t);
            return !t;
        });
        for (auto& table : tables) table->libraryDidChange();
        OBNotificationCenter::defaultCenter()->postNotificationName_object(FLLibraryDidChangeNotification, self.get());
        self->endWork();
    });
}

// Sends what recompute gathered during the job. It runs on the worker's queue right after the
// save, so the two lists need no lock.
void FLLibrary::flushWorkerReports(OBManagedObjectContext* context) {
    if (!_ownershipChanges.empty()) {
        OBArray changes;
        // Takes the changes out and leaves the member empty, so a change is announced once.
        changes.swap(_ownershipChanges);
        // A book new to the library may have notes and collection places waiting in the cloud.
        const bool arrived = std::any_of(changes.begin(), changes.end(), [](const OBValue& change) {
            // recompute leaves the old state out for a book that had no asset id before. A change
            // with no old state and a known new state is thus an arrival, while one going from
            // local to unknown is not.
            return change[FLLibraryOwnershipOldStateKey].isNull() && change[FLLibraryOwnershipNewStateKey].longLongValue() != FLAssetStateUnknown;
        });
        beginWork();
        Weak<FLLibrary> weak(this);
        obDispatchAsync(obDispatchGetMainQueue(), [weak, changes = std::move(changes), arrived] {
            Ref<FLLibrary> self = weak.lock();
            if (!self) return;
            OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
            // Both notifications are posted on the main queue, the ownership change first and the
            // request for a cloud fetch after it.
            center->postNotificationName_object_userInfo(FLLibraryOwnershipDidChangeNotification, self.get(),
                                                         {{std::string(FLLibraryOwnershipAssetsKey), OBValue(changes)}});
            if (arrived) center->postNotificationName_object(FLTriggerCloudSyncGetNotification, self.get());
            self->endWork();
        });
    }
    std::map<std::string, std::vector<std::string>> redundant;
    // Keyed by source identifier, with the asset ids whose copy in that source is no longer
    // needed.
    redundant.swap(_redundantEphemeral);
    for (auto& [identifier, ids] : redundant) {
        // A source that is gone or does not manage temporary copies is passed over, and its ids
        // are dropped with the local map.
        auto* manager = dynamic_cast<FLManagesEphemeralAssets*>(dataSourceWithIdentifier(identifier).get());
        if (!manager) continue;
        // Looked up afresh, so ids whose book was deleted in the meantime fall out. The manager
        // gets assets of the worker context on the worker's queue and has to use them there.
        auto assets = libraryAssetsWithAssetIDsContainedInList_inManagedObjectContext(ids, context);
        if (!assets.empty()) manager->ephemeralAssetsRedundant(FLLibraryAssetArray(assets.begin(), assets.end()));
    }
}

// The list has no lock and workerDidSave walks it on the main queue, so registration belongs there
// too. Tables are held weakly and dead entries are cleared at the next save.
void FLLibrary::registerTable(FLLibraryTableDataSource* table) { _tables.push_back(Weak<FLLibraryTableDataSource>(table)); }

// --- Fetching -------------------------------------------------------------------------------------

void FLLibrary::reloadWithCompletion(std::function<void()> completion) {
    obSend<void>(this, OB_SEL("reloadWithCompletion:"), std::move(completion));
}

// Queues two updates: one that fetches and merges all sources, and one that calls the completion.
// The second cannot start before the first one's group has emptied, so the completion finds the
// merge done.
void FLLibrary::impl_reloadWithCompletion(std::function<void()> completion) {
    bool first = false;
    {
        std::lock_guard<std::mutex> hold(_mutex);
        // Tested and set in one hold of the lock, so of several simultaneous reloads just one
        // tells the delegate about the initial fetch.
        first = !_fetchedOnce;
        _fetchedOnce = true;
    }
    if (first) tellDelegate("initialDataSourceFetchInitiated");
    // The sources' answers are merged together: one pass over the assets and one save, so a book
    // several sources list is made once and written once.
    Weak<FLLibrary> weak(this);
    scheduleUpdate("reload", [weak](OBDispatchGroup* group) {
        // The source list is read when the update's turn comes, not when the reload was asked for.
        if (Ref<FLLibrary> self = weak.lock()) self->fetchSources(self->dataSources(), group, nullptr);
    });
    // After the reload above, in update order.
    scheduleUpdate("reloadCompletion", [completion = std::move(completion)](OBDispatchGroup*) {
        // Runs on the updates queue, and also when some or all of the fetches failed.
        if (completion) completion();
    });
}

void FLLibrary::reloadDataSource_completion(OBObject* source, std::function<void()> completion) {
    obSend<void>(this, OB_SEL("reloadDataSource:completion:"), source, std::move(completion));
}

void FLLibrary::impl_reloadDataSource_completion(OBObject* source, std::function<void()> completion) {
    // Keeps the source alive until the update has its turn.
    Ref<OBObject> held(source);
    Weak<FLLibrary> weak(this);
    scheduleUpdate("reload", [weak, held, completion = std::move(completion)](OBDispatchGroup* group) {
        if (Ref<FLLibrary> self = weak.lock()) self->fetchSources({held}, group, completion);
    });
}

// For a source already inside an update: the fetch starts at once and joins that update's group.
// Queued as an update of its own it would have to wait for the current one to end.
void FLLibrary::libraryDataSource_reloadInGroup(OBObject* source, OBDispatchGroup* group) {
    fetchSources({Ref<OBObject>(source)}, group, nullptr);
}

namespace {

// What the enabled sources of one fetch answered, by position; filled as their answers come in.
struct FLGatheredFetch {
    // Sources may answer from different threads; this guards the count, the answers and the
    // answered flags.
    std::mutex mutex;
    size_t waiting = 0;
    std::vector<Ref<OBObject>> sources;
    // An empty optional is a fetch that failed and leaves the source's stored records alone. An
    // empty vector is a true answer of no books, and the merge then takes the source's record from
    // the assets that hold one.
    std::vector<std::optional<std::vector<OBValue>>> answers;
    std::vector<bool> answered;  // a source that answers twice is heard once
};

// About what a record's texts take in the answer's arena, for its first chunk.
constexpr size_t kSnapshotTextBytes = 256;

}  // namespace

// Asks the enabled sources at the same time, waits for the last answer and merges all of them in
// one worker job. The completion runs after that job's save, or earlier when there is nothing to
// merge.
void FLLibrary::fetchSources(const std::vector<Ref<OBObject>>& sources, OBDispatchGroup* group,
                             std::function<void()> completion) {
    auto gathered = std::make_shared<FLGatheredFetch>();
    for (const Ref<OBObject>& source : sources)
        if (FLLibraryDataSourceProtocol* p = protocolOf(source.get()); p && p->isEnabled()) gathered->sources.push_back(source);
    // Disabled sources are not asked, so their stored records stay. With none enabled the
    // completion is called right away on the calling thread.
    if (gathered->sources.empty()) {
        if (completion) completion();
        return;
    }
    // The count and both vectors are fixed before the first fetch starts, because a source may
    // answer from within the call that asks it.
    gathered->waiting = gathered->sources.size();
    gathered->answers.resize(gathered->sources.size());
    gathered->answered.resize(gathered->sources.size());
    beginWork();
    Ref<OBDispatchGroup> held(group);
    if (held) held->enter();
    Weak<FLLibrary> weak(this);
    // Runs once, when the last source has answered: merges what came, then tells the sources and the caller.
    auto allIn = [weak, held, gathered, completion] {
        Ref<FLLibrary> self = weak.lock();
        if (self) {
            std::vector<SourceSnapshots> answers;
            std::vector<Ref<OBObject>> answered;
            for (size_t i = 0; i < gathered->sources.size(); ++i) {
                // A failed source is left out of the merge altogether, so the sweep for unlisted
                // books does not touch its records.
                if (!gathered->answers[i]) continue;
                // Read without the lock: the last answer is in, and a repeated one returns at the
                // answered check before it writes anything.
                answers.push_back({protocolOf(gathered->sources[i].get())->identifier(), std::move(*gathered->answers[i])});
                answered.push_back(gathered->sources[i]);
            }
            // All fetches failed. There is nothing to save, so the completion is called directly
            // on the thread of the last answer.
            if (answers.empty()) {
                if (completion) completion();
            } else {
                // onWorker enters the group itself before this closure leaves it at the end, so
                // the group never looks empty between the fetch and the merge.
                self->onWorker(
                    held.get(),
                    [weak, answers = std::move(answers)](OBManagedObjectContext* context) mutable {
                        if (Ref<FLLibrary> library = weak.lock()) library->mergeSnapshots(context, std::move(answers), true);
                    },
                    [answered = std::move(answered), completion] {
                        // Runs after the merge job's save step, so a source notes its digest only
                        // once its books have been through the merge. Sources whose fetch failed
                        // are not in this list.
                        for (const Ref<OBObject>& source : answered)
                            if (auto* digest = dynamic_cast<FLMaintainsFetchDigest*>(source.get())) digest->updateFetchDigest();
                        if (completion) completion();
                    });
            }
            self->endWork();
        }
        if (held) held->leave();
    };
    for (size_t i = 0; i < gathered->sources.size(); ++i) {
        Ref<OBObject> source = gathered->sources[i];
        FLLibraryDataSourceProtocol* p = protocolOf(source.get());
        auto fetched = [gathered, i, allIn, identifier = p->identifier()](const FLAssetArray& records, Ref<OBError> error) {
            std::optional<std::vector<OBValue>> answer;
            if (error) {
                // The records already merged stay: a failed fetch says nothing about the books.
                libraryLog()->error("FLLibrary: fetching %@ failed: %@", identifier, error->description());
            } else {
                // Read now, on the source's queue: the records may change once the call returns.
                answer.emplace();
                answer->reserve(records.size());
                // The answer's texts side by side in a few chunks, not an allocation each (each chunk
                // goes when the last text in it does).
                OBValueArena arena(records.size() * kSnapshotTextBytes);
                for (const Ref<OBObject>& record : records)
                    if (record) answer->push_back(FLAsset::snapshotValueOfRecord(record.get(), &arena));
            }
            bool last = false;
            {
                std::lock_guard<std::mutex> hold(gathered->mutex);
                // A second answer from the same source must neither replace the first nor lower
                // the count, or allIn could run before another source has answered.
                if (gathered->answered[i]) return;
                gathered->answered[i] = true;
                gathered->answers[i] = std::move(answer);
                // Counted down under the lock, so exactly one answer sees zero and allIn runs
                // once.
                last = --gathered->waiting == 0;
            }
            if (last) allIn();
        };
        // Fetching in two steps, identifiers first and then their assets, is preferred when the
        // source offers it. Both ways end in the same fetched closure.
        if (obRespondsToSelector(source.get(), OB_SEL("fetchAssetIDsWithCompletion:"))) {
            p->fetchAssetIDsWithCompletion([source, fetched](const std::vector<std::string>& ids, Ref<OBError> error) {
                // An error in the first step counts as this source's answer, since the second step
                // is not going to run.
                if (error) return fetched({}, error);
                protocolOf(source.get())->fetchAssetsWithIDs_completion(ids, fetched);
            });
        } else if (obRespondsToSelector(source.get(), OB_SEL("fetchAssetsWithCompletion:"))) {
            p->fetchAssetsWithCompletion(fetched);
        } else {
            // A source that offers neither method still has to be counted. Without this answer
            // waiting would not reach zero, and the group and the completion would hang.
            fetched({}, OBError::make(std::string(kFLLibraryDataSourceDomain), -1001, "The source fetches nothing"));
        }
    }
}

// --- Callbacks of the sources -----------------------------------------------------------------------

FLLibraryDataSourceProtocol* FLLibrary::knownSource(OBObject* source) const {
    FLLibraryDataSourceProtocol* p = protocolOf(source);
    if (!p) return nullptr;
    // Only the sources handed over at launch rank books; any other would win with rank 0.
    std::lock_guard<std::mutex> hold(_mutex);
    // Compared by identity: another object that carries a known source's identifier is still
    // turned away.
    for (const Ref<OBObject>& known : _sources)
        if (known.get() == source) return p;
    libraryLog()->error("FLLibrary: a source it was not given reported books: %@", p->identifier());
    return nullptr;
}

// The shared path for the callbacks that bring asset objects. Records become snapshots on the
// calling thread, and the merge or removal follows as a worker job under the source's identifier.
void FLLibrary::report(OBObject* source, const FLAssetArray& assets, bool removed, OBDispatchGroup* group) {
    FLLibraryDataSourceProtocol* p = knownSource(source);
    if (!p) return;
    std::vector<OBValue> snapshots;
    snapshots.reserve(assets.size());
    // Read now, on the caller's queue: the records may change once the call returns.
    for (const Ref<OBObject>& asset : assets)
        if (asset) snapshots.push_back(FLAsset::snapshotValueOfRecord(asset.get()));
    // No worker job is started and the group is not entered when no usable record came in.
    if (snapshots.empty()) return;
    Weak<FLLibrary> weak(this);
    onWorker(group, [weak, identifier = p->identifier(), removed, snapshots = std::move(snapshots)](OBManagedObjectContext* c) mutable {
        Ref<FLLibrary> self = weak.lock();
        if (!self) return;
        if (removed) return self->removeSnapshots(c, identifier, snapshots);
        std::vector<SourceSnapshots> answers;
        answers.push_back({identifier, std::move(snapshots)});
        // False marks a partial report: books it does not mention keep their record from this
        // source, unlike after a full fetch.
        self->mergeSnapshots(c, std::move(answers), false);
    });
}

// Added and updated books take the same path, because a merge replaces the source's whole record
// whether or not one was there before.
void FLLibrary::libraryDataSource_addedAssets(OBObject* source, const FLAssetArray& assets) { report(source, assets, false, nullptr); }
void FLLibrary::libraryDataSource_addedAsset(OBObject* source, OBObject* asset) {
    report(source, {Ref<OBObject>(asset)}, false, nullptr);
}
void FLLibrary::libraryDataSource_updatedAssets(OBObject* source, const FLAssetArray& assets) {
    report(source, assets, false, nullptr);
}
void FLLibrary::libraryDataSource_removedAssets(OBObject* source, const FLAssetArray& assets) { report(source, assets, true, nullptr); }
void FLLibrary::libraryDataSource_removedAsset(OBObject* source, OBObject* asset) {
    report(source, {Ref<OBObject>(asset)}, true, nullptr);
}
// The versions with a group keep an update open until their merge is saved, so the next update
// sees the result.
void FLLibrary::libraryDataSource_addedAssets_inGroup(OBObject* source, const FLAssetArray& assets, OBDispatchGroup* group) {
    report(source, assets, false, group);
}
void FLLibrary::libraryDataSource_removedAssets_inGroup(OBObject* source, const FLAssetArray& assets, OBDispatchGroup* group) {
    report(source, assets, true, group);
}

// For a source that no longer has the assets themselves. removeSnapshots reads just the two
// identifier fields, so a dictionary with one of them is enough, such as assetID "A1" and nothing
// else.
void FLLibrary::libraryDataSource_removedAssetsWithAssetIDs_orTemporaryAssetIDs(OBObject* source,
                                                                                const std::vector<std::string>& assetIDs,
                                                                                const std::vector<std::string>& temporaryIDs) {
    FLLibraryDataSourceProtocol* p = knownSource(source);
    if (!p) return;
    std::vector<OBValue> snapshots;
    for (const auto& id : assetIDs) snapshots.push_back(OBDictionary{{"assetID", id}});
    for (const auto& id : temporaryIDs) snapshots.push_back(OBDictionary{{"temporaryAssetID", id}});
    Weak<FLLibrary> weak(this);
    onWorker(nullptr, [weak, identifier = p->identifier(), snapshots](OBManagedObjectContext* context) {
        if (Ref<FLLibrary> self = weak.lock()) self->removeSnapshots(context, identifier, snapshots);
    });
}

// The source's update shares one queue with the reloads, so the two never run at the same time.
void FLLibrary::libraryDataSource_updateWithName_block(OBObject*, const std::string& name, FLLibraryUpdateBlock block) {
    scheduleUpdate(name, std::move(block));
}

void FLLibrary::libraryDataSource_notifyBlock_inGroup(OBObject*, std::function<void()> block, OBDispatchGroup* group) {
    // After the merges the update has started so far.
    onWorker(group, [block = std::move(block)](OBManagedObjectContext*) {
        if (block) block();
    });
}

void FLLibrary::libraryDataSource_removeImagesForAsset(OBObject*, OBObject* asset) {
    Ref<OBObject> imageSource = _imageSource.lock();
    const OBSel sel = OB_SEL("removeImagesForAssetID:temporaryAssetID:");
    if (!imageSource || !obRespondsToSelector(imageSource.get(), sel)) return;
    // The snapshot gives both identifiers in one form whatever class the record has. A missing one
    // is passed on as an empty string.
    OBDictionary snapshot = FLAsset::snapshotOfRecord(asset);
    obSendBoxed(imageSource.get(), sel, {OBValue(stringOf(snapshot, "assetID")), OBValue(stringOf(snapshot, "temporaryAssetID"))});
}

// --- Merging (on the worker's queue) -------------------------------------------------------------------

void FLLibrary::mergeSnapshots(OBManagedObjectContext* context, std::vector<SourceSnapshots> answers,
                               bool replaceAll) {
    // Read once, so all assets in this merge are computed with the same ranks and rules.
    const auto traits = allTraits();
    // Used to size the containers ahead of a large first merge.
    size_t reported = 0;
    for (const SourceSnapshots& answer : answers) reported += answer.snapshots.size();
    AssetIndex index;
    // A full merge loads all stored assets, because it must also find the ones a source no longer
    // lists. A partial report needs just the assets named by its identifiers.
    if (replaceAll) {
        std::vector<Ref<FLLibraryAsset>> known = fetchAssets(context, nullptr);
        index.reserve(known.size() + reported);
        for (auto& asset : known) index.add(asset);
    } else {
        std::set<std::string> ids;
        for (const SourceSnapshots& answer : answers)
            for (const OBValue& s : answer.snapshots)
                for (const char* key : {"assetID", "temporaryAssetID"})
                    if (std::string id = stringOf(s.dictionary(), key); !id.empty()) ids.insert(id);
        index.reserve(ids.size());
        for (auto& asset : assetsForIdentifiers(context, ids)) index.add(asset);
    }
    // Each touched asset's records as the answers leave them, set once when every answer is in,
    // then recomputed, in the order first touched; and the last answer that listed it.
    struct Touched {
        OBDictionary records;
        // Holds the index of the last answer that listed the asset, and SIZE_MAX when none has.
        size_t listedBy = SIZE_MAX;
    };
    // Pointers and references to the values of an unordered_map survive a rehash. The order list
    // and the folding step below rely on that; another container type might not keep them valid.
    std::unordered_map<FLLibraryAsset*, Touched> touched;
    touched.reserve(reported);
    std::vector<std::pair<FLLibraryAsset*, Touched*>> order;
    order.reserve(reported);
    auto touch = [&](FLLibraryAsset* asset, bool isNew) -> Touched& {
        // Loads an asset's records at the first touch only, so what earlier answers in this merge
        // changed is not overwritten from the store.
        auto [it, added] = touched.try_emplace(asset);
        if (added) {
            order.emplace_back(asset, &it->second);
            if (!isNew) it->second.records = recordsOf(asset);  // a new asset has none to read
        }
        return it->second;
    };
    // Whether the asset holds a record of the source, read without copying its records.
    auto holdsRecordOf = [&](FLLibraryAsset* asset, const std::string& source) {
        // The touched copy comes first: the asset's own attribute stays out of date until the
        // final loop writes it.
        if (auto it = touched.find(asset); it != touched.end()) return it->second.records.contains(source);
        const OBValue records = asset->valueForProperty(AssetProperties::of(asset->entity()).records);
        return records.isDictionary() && records.dictionary().contains(source);
    };
    for (size_t answer = 0; answer < answers.size(); ++answer) {
        auto& [source, snapshots] = answers[answer];
        // A source without traits is given rank 0.
        const int64_t rank = traits.count(source) ? traits.at(source).rank : 0;
        for (OBValue& snapshot : snapshots) {
            const OBDictionary& fields = snapshot.dictionary();
            // Copied out because fields refers into the snapshot, which is moved into the record
            // further down. fields must not be read after that move.
            const std::string assetID = stringOf(fields, "assetID"), temporaryID = stringOf(fields, "temporaryAssetID");
            if (assetID.empty() && temporaryID.empty()) continue;  // nothing to merge it under
            FLLibraryAsset* asset = index.find(assetID, temporaryID);
            // One asset known by its temporary id and another by its asset id are one book: fold them.
            FLLibraryAsset* other = temporaryID.empty() ? nullptr : index.find("", temporaryID);
            // Example: one asset has id "A1" and another has temporary id "T1", and a record now
            // names both. The first takes over the records it lacks, the second is deleted and
            // "T1" leads to the first from then on.
            if (asset && other && asset != other) {
                OBDictionary& records = touch(asset, false).records;
                Touched& folded = touch(other, false);
                // Where both assets hold a record of the same source, the one found first keeps
                // its own.
                for (const auto& [s, r] : folded.records)
                    if (!records.contains(s)) records.set(s, r);
                folded.listedBy = SIZE_MAX;
                context->deleteObject(other);
                index.byTemporaryID[temporaryID] = asset;
            }
            const bool isNew = !asset;
            if (isNew) {
                Ref<FLLibraryAsset> made = OBManagedObject::insertNewObjectInContext<FLLibraryAsset>(context);
                // The maps hold plain pointers, so this reference keeps the new asset alive, and
                // it brings the asset into the sweeps that follow.
                index.held.push_back(made);
                asset = made.get();
            }
            Touched& entry = touch(asset, isNew);
            // The source's earlier record is replaced whole, so a field it no longer sends does
            // not linger. Records of other sources stay beside it.
            entry.records.set(source, FLLibraryMerge::recordValueWithRank_fields(rank, std::move(snapshot)));
            entry.listedBy = answer;
            // Makes identifiers learned from this record known at once, so the next record for the
            // same book, from this source or another, finds this asset instead of creating a
            // second one.
            index.index(asset, assetID, temporaryID);
        }
        if (!replaceAll) continue;
        // A source's full answer: what it no longer lists is gone from it.
        for (const Ref<FLLibraryAsset>& asset : index.held) {
            // Passes over assets this answer listed, assets deleted by folding and assets with no
            // record of this source. If the source had listed A, B and C and now answers A and B,
            // only C reaches the erase.
            auto it = touched.find(asset.get());
            if ((it != touched.end() && it->second.listedBy == answer) || asset->isDeleted() ||
                !holdsRecordOf(asset.get(), source))
                continue;
            // An asset whose last record goes here is left with an empty dictionary, and recompute
            // then deletes it.
            touch(asset.get(), false).records.erase(source);
        }
    }
    for (auto& [asset, entry] : order) {
        // Folded assets are still in the order list, but their records have moved to the other
        // asset.
        if (asset->isDeleted()) continue;
        // Written first, since recompute works from the records stored on the asset.
        setRecords(asset, std::move(entry->records));
        recompute(asset, traits);
    }
}

// Takes one source's record off the named books. A book with records from "x" and "y" lives on
// with the fields of "y" after "x" is removed, and is deleted once "y" goes too.
void FLLibrary::removeSnapshots(OBManagedObjectContext* context, const std::string& source,
                                const std::vector<OBValue>& snapshots) {
    std::set<std::string> ids;
    for (const OBValue& s : snapshots)
        for (const char* key : {"assetID", "temporaryAssetID"})
            if (std::string id = stringOf(s.dictionary(), key); !id.empty()) ids.insert(id);
    AssetIndex index;
    for (auto& asset : assetsForIdentifiers(context, ids)) index.add(asset);
    const auto traits = allTraits();
    for (const OBValue& snapshot : snapshots) {
        const OBDictionary& fields = snapshot.dictionary();
        FLLibraryAsset* asset = index.find(stringOf(fields, "assetID"), stringOf(fields, "temporaryAssetID"));
        // The same book can be named twice, by asset id and by temporary id; the first mention may
        // already have deleted it.
        if (!asset || asset->isDeleted()) continue;
        OBDictionary records = recordsOf(asset);
        // The source held no record here, so the asset is left as it is and no change is noted.
        if (!records.erase(source)) continue;
        setRecords(asset, std::move(records));
        recompute(asset, traits);
    }
}

// Derives an asset's visible fields from its stored records and writes only what differs. It also
// notes ownership changes and redundant copies in lists without a lock, so it must run on the
// worker's queue; flushWorkerReports sends them.
void FLLibrary::recompute(FLLibraryAsset* asset, const std::map<std::string, FLLibrarySourceTraits>& traits) {
    const AssetProperties& properties = AssetProperties::of(asset->entity());
    // Read in place: the asset's value holds the records.
    static const OBDictionary kNone;
    // This local keeps the dictionary alive while records refers into it.
    const OBValue held = asset->valueForProperty(properties.records);
    const OBDictionary& records = held.isDictionary() ? held.dictionary() : kNone;
    auto stored = [&](size_t field) { return asset->valueForProperty(properties.fields[field]); };
    auto textOf = [](const OBValue& v) { return v.isString() ? v.string() : std::string(); };
    // The id, state and source are read before anything is written, because the change notice
    // compares them with the merged values.
    const std::string knownID = textOf(stored(FLAssetField_assetID));
    const int64_t knownState = stored(FLAssetField_state).longLongValue();
    const std::string knownSource = textOf(stored(FLAssetField_dataSourceIdentifier));
    auto noteOwnership = [&](const std::string& id, int64_t state, const std::string& newSource) {
        // A book without an asset id cannot be named in a notice, and an unchanged state is no
        // news, even when a different source now supplies the book.
        if (id.empty() || state == knownState) return;
        // Keys every change shares: a first merge notes one change a book.
        static const OBDictionaryKey kAssetID = OBDictionaryKey::makeShared(FLLibraryOwnershipAssetIDKey),
                                     kNewState = OBDictionaryKey::makeShared(FLLibraryOwnershipNewStateKey),
                                     kOldSource = OBDictionaryKey::makeShared(FLLibraryOwnershipOldDatasourceKey),
                                     kOldState = OBDictionaryKey::makeShared(FLLibraryOwnershipOldStateKey),
                                     kNewSource = OBDictionaryKey::makeShared(FLLibraryOwnershipNewDatasourceKey);
        OBDictionary change;
        // The comparisons add 1 for each optional key that will be set. A new book with a winning
        // source needs 2 + 0 + 0 + 1 = 3 entries.
        change.reserve(2 + !knownSource.empty() + !knownID.empty() + !newSource.empty());
        change.set(kAssetID, id);
        change.set(kNewState, state);
        if (!knownSource.empty()) change.set(kOldSource, knownSource);
        // Left out when the book had no asset id before. flushWorkerReports takes the missing key
        // as the sign of a new book.
        if (!knownID.empty()) change.set(kOldState, knownState);
        if (!newSource.empty()) change.set(kNewSource, newSource);
        _ownershipChanges.push_back(std::move(change));
    };
    // No source holds the book any more: it is reported as moving to the unknown state and
    // deleted, and nothing further is computed.
    if (records.empty()) {
        noteOwnership(knownID, FLAssetStateUnknown, {});
        asset->managedObjectContext()->deleteObject(asset);
        return;
    }
    FLLibraryMerge::Merged merged;
    FLLibraryMerge::mergeRecords(records, traits, merged);
    auto text = [&](size_t field) { return textOf(merged.fields.value(field)); };
    const std::string assetID = text(FLAssetField_assetID);
    // Compared with the stored state before the fields are overwritten below.
    noteOwnership(assetID, merged.fields.value(FLAssetField_state).longLongValue(), merged.winner);
    // A temporary copy is redundant once another source has the book for real.
    const bool lasting = std::any_of(records.begin(), records.end(),
                                     [](const auto& r) { return !r.second["fields"]["ephemeral"].boolValue(); });
    // With a lasting record from "x" and an ephemeral one from "y", the id is listed under "y". A
    // book with ephemeral records alone lists nothing, since its copy is still the only one.
    if (lasting && !assetID.empty())
        for (const auto& [source, record] : records)
            if (record["fields"]["ephemeral"].boolValue()) _redundantEphemeral[source].push_back(assetID);
    static const OBValue kHidden(true);
    // The library's mark wins over the sources. Overrides are passed by address, and both kHidden
    // and the opened value outlast the writes below.
    if (asset->valueForProperty(properties.hidden).boolValue()) merged.fields.set(FLAssetField_assetIsHidden, &kHidden);
    // The library notes each open itself: a source that knows no later one must not take it away.
    const OBValue opened = stored(FLAssetField_lastOpenDate);
    // The later date wins: opened on day 5 with the sources saying day 3 keeps day 5, while a
    // source saying day 7 moves it to day 7. A missing merged date also keeps the stored one.
    if (const OBValue& known = merged.fields.value(FLAssetField_lastOpenDate);
        opened.isDate() && (!known.isDate() || known.date() < opened.date()))
        merged.fields.set(FLAssetField_lastOpenDate, &opened);
    // Setting an equal value could mark the asset as changed. Skipping it lets a reload that
    // brings nothing new end without a save.
    auto setIfChanged = [&](const OBPropertyDescription* property, const OBValue& value) {
        const OBValue current = asset->valueForProperty(property);
        // Most fields of most books are empty on both sides: no comparison needed.
        if (current.isNull() && value.isNull()) return;
        // The null test stands beside the comparison so that a change between no value and some
        // value is written even if the two compare equal.
        if (!(current == value) || current.isNull() != value.isNull()) asset->setValue_forProperty(value, property);
    };
    // Walks all the fields, empty ones included, so a field no source supplies any longer is
    // cleared on the asset.
    for (size_t field = 0; field < FLAssetFieldCount; ++field)
        setIfChanged(properties.fields[field], merged.fields.value(field));
    // Gives both branches of the choice below a lasting string, so the url is passed on by
    // reference without a copy.
    static const std::string kNoURL;
    const OBValue& url = merged.fields.value(FLAssetField_url);
    // Derived from the merged url each time, so path and url cannot drift apart when another
    // source takes over the book.
    setIfChanged(properties.path, filePathOfURL(url.isString() ? url.string() : kNoURL));
    setIfChanged(properties.mergeRank, OBValue(merged.rank));
}

// --- Through the sources ------------------------------------------------------------------------------

void FLLibrary::assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) {
    // Asks only the source named on the asset. When that source is not present, or the asset is
    // null, the completion gets an error at once on the calling thread.
    Ref<OBObject> source = asset ? dataSourceWithIdentifier(asset->dataSourceIdentifier()) : nullptr;
    if (!source) {
        if (completion)
            completion(nullptr, OBError::make(std::string(kFLLibraryDataSourceDomain), -4000, "No source has the asset"));
        return;
    }
    protocolOf(source.get())->assetForLibraryAsset_completion(asset, std::move(completion));
}

// True means a source has taken the request and the completion is its to call. On false no source
// has taken it, and the library does not call the completion itself.
bool FLLibrary::resolveLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) {
    // The book's own source first: a source that takes every book (the cloud one) must not answer
    // for a book another source holds. The rest, in rank order, only when that one declines.
    Ref<OBObject> own = asset ? dataSourceWithIdentifier(asset->dataSourceIdentifier()) : nullptr;
    if (own && protocolOf(own.get())->resolveLibraryAsset_completion(asset, completion)) return true;
    // The asset's own source has already declined, so it is not asked a second time.
    for (const Ref<OBObject>& source : dataSources())
        if (source != own && protocolOf(source.get())->resolveLibraryAsset_completion(asset, completion)) return true;
    return false;
}

// Passes the deletion on to the sources and gathers their results. The stored assets are not
// touched here; they change when the sources report the removal.
void FLLibrary::deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool exhaustive,
                                                   FLSuccessCompletion completion) {
    // Each source gets the books it holds a record of (the winner's only unless exhaustive).
    std::map<std::string, FLLibraryAssetArray> bySource;
    for (const Ref<FLLibraryAsset>& asset : assets) {
        if (!asset) continue;
        // A book with records from two sources goes to both in an exhaustive delete, and otherwise
        // just to the source named on the asset.
        if (exhaustive)
            for (const auto& [source, record] : asset->dataSourceRecords()) bySource[source].push_back(asset);
        else
            bySource[asset->dataSourceIdentifier()].push_back(asset);
    }
    struct Outcome {
        std::mutex mutex;
        bool success = true;
        Ref<OBError> error;
    };
    // Shared by the sources' answers, which may arrive on different threads after this method has
    // returned.
    auto outcome = std::make_shared<Outcome>();
    Ref<OBDispatchGroup> group = OBDispatchGroup::make();
    for (auto& [identifier, list] : bySource) {
        Ref<OBObject> source = dataSourceWithIdentifier(identifier);
        // Nobody can be asked to delete these books; they do not count as a failure in the
        // outcome.
        if (!source) continue;
        group->enter();
        // The group is left inside this answer, so a source has to call it exactly once for the
        // final completion to run.
        protocolOf(source.get())->deleteAssets_exhaustive_completion(list, exhaustive, [outcome, group](bool ok, Ref<OBError> e) {
            {
                std::lock_guard<std::mutex> hold(outcome->mutex);
                // One failure makes the whole result false, and the first error to arrive is the
                // one kept.
                outcome->success = outcome->success && ok;
                if (e && !outcome->error) outcome->error = e;
            }
            group->leave();
        });
    }
    // Always answers on the main queue. With no source to ask, the group is empty and the
    // completion reports success.
    group->notify(obDispatchGetMainQueue(), [outcome, completion] {
        if (completion) completion(outcome->success, outcome->error);
    });
}

void FLLibrary::setAssetIDs_hidden(const std::vector<std::string>& assetIDs, bool hidden) {
    Weak<FLLibrary> weak(this);
    performNamed_workerQueueBlock("hide", [weak, assetIDs, hidden](OBManagedObjectContext* context) {
        Ref<FLLibrary> self = weak.lock();
        if (!self) return;
        const auto traits = self->allTraits();
        for (auto& asset : self->libraryAssetsWithAssetIDsContainedInList_inManagedObjectContext(assetIDs, context)) {
            // Sets the library's own mark, which a merge does not overwrite. Clearing it lets the
            // recompute below restore whatever the sources say about assetIsHidden.
            asset->setValue_forKey(hidden, kHiddenKey);
            self->recompute(asset.get(), traits);
        }
    });
}

bool FLLibrary::canImportURL_options(OBURL* url, const OBDictionary& options) {
    for (const Ref<OBObject>& source : dataSources())
        if (protocolOf(source.get())->canImportURL_options(url, options)) return true;
    return false;
}

// The first source in rank order that can import the url gets it, and its answer is final: a
// refusal at this point does not pass the url on to the next source.
bool FLLibrary::importURL_options_completion(OBURL* url, const OBDictionary& options, FLAssetCompletion completion) {
    for (const Ref<OBObject>& source : dataSources()) {
        FLLibraryDataSourceProtocol* p = protocolOf(source.get());
        if (p->canImportURL_options(url, options)) return p->importURL_options_completion(url, options, completion);
    }
    return false;
}

// Lists from several sources are joined without repeats, in the order of first appearance: "a",
// "b" from one and "b", "c" from the next give "a", "b", "c".
std::vector<std::string> FLLibrary::storeIDsForThinnedBooks() {
    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (const Ref<OBObject>& source : dataSources())
        if (auto* provider = dynamic_cast<FLAssetMetadataProvider*>(source.get()))
            for (std::string& id : provider->storeIDsForThinnedBooks())
                if (seen.insert(id).second) ids.push_back(std::move(id));
    return ids;
}

void FLLibrary::managedBooksDidChange() {
    for (const Ref<OBObject>& source : dataSources())
        if (auto* listener = dynamic_cast<FLRespondsToManagedBooksChange*>(source.get())) listener->managedBooksDidChange();
}

void FLLibrary::clearAgingDocumentInbox() {
    static const OBSel clear = obSel("clearAgingDocumentInbox");
    for (const Ref<OBObject>& source : dataSources())
        if (obRespondsToSelector(source.get(), clear)) obSendBoxed(source.get(), clear);
}

// Asks by path alone, with an empty asset id. The first source in rank order that answers with a
// dictionary supplies the result; a url without a file path gives an empty one.
OBDictionary FLLibrary::metadataForAssetAtURL(OBURL* url) {
    const std::string path = url ? url->filePath().value_or("") : "";
    if (path.empty()) return {};
    for (const Ref<OBObject>& source : dataSources())
        if (auto* provider = dynamic_cast<FLAssetMetadataProvider*>(source.get()))
            if (OBValue entry = provider->plistEntryAsDictionaryFromAssetID_path("", path); entry.isDictionary())
                return entry.dictionary();
    return {};
}

// Values that are not strings, or are empty, are dropped. The sources that answer the selector get
// the same full list, including ids of books they do not hold, and no result is waited for.
void FLLibrary::deleteAssetIDs(const OBArray& assetIDs) {
    std::vector<std::string> ids;
    for (const OBValue& id : assetIDs)
        if (id.isString() && !id.string().empty()) ids.push_back(id.string());
    if (ids.empty()) return;
    static const OBSel remove = obSel("deleteAssetIDs:completion:");
    for (const Ref<OBObject>& source : dataSources())
        if (obRespondsToSelector(source.get(), remove)) obSend<void>(source.get(), remove, ids, FLSuccessCompletion());
}

// --- Look-ups --------------------------------------------------------------------------------------------

std::vector<Ref<FLLibraryAsset>> FLLibrary::libraryAssetsWithAssetIDsContainedInList_inManagedObjectContext(
    const std::vector<std::string>& assetIDs, OBManagedObjectContext* context) {
    // An empty list asks for nothing, so the store is not queried.
    if (assetIDs.empty() || !context) return {};
    return fetchAssets(context, FLLibraryAsset::predicateForAssetIDsTaggedLibraryAssets(assetIDs));
}

Ref<FLLibraryAsset> FLLibrary::libraryAssetWithAssetID_inManagedObjectContext(const std::string& assetID,
                                                                             OBManagedObjectContext* context) {
    // If several assets match, the first one fetched is returned, and the fetch asks for no
    // particular order.
    auto found = libraryAssetsWithAssetIDsContainedInList_inManagedObjectContext({assetID}, context);
    return found.empty() ? nullptr : found.front();
}

// Reads the main context, so it must be called on the main queue. The asset shows the state as of
// the last worker save merged there.
Ref<FLLibraryAsset> FLLibrary::libraryAssetOnMainQueueWithAssetID(const std::string& assetID) {
    return libraryAssetWithAssetID_inManagedObjectContext(assetID, _ui.get());
}

std::vector<Ref<FLLibraryAsset>> FLLibrary::libraryAssetsMatchingPredicate_inManagedObjectContext(
    const Ref<OBPredicate>& predicate, OBManagedObjectContext* context) {
    return context ? fetchAssets(context, predicate) : std::vector<Ref<FLLibraryAsset>>();
}

void FLLibrary::assetAccountIdentifiersForAsset_completion(FLLibraryAsset* asset, std::function<void(Ref<OBObject>)> completion) {
    // Only the id travels to the main queue, because a managed object is tied to the context it
    // came from. The caller must be on the given asset's own queue for this read.
    const std::string assetID = asset ? asset->assetID() : std::string();
    Weak<FLLibrary> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak, assetID, completion] {
        Ref<FLLibrary> self = weak.lock();
        Ref<FLLibraryAsset> found = self && !assetID.empty() ? self->libraryAssetOnMainQueueWithAssetID(assetID) : nullptr;
        // Called on the main queue in all cases, with null when the id is empty, the book is not
        // stored or the library has gone.
        if (completion) completion(found);
    });
}

std::vector<Ref<FLLibraryAsset>> FLLibrary::mostRecentlyOpenedBooks_inManagedObjectContext(uint64_t count,
                                                                                          OBManagedObjectContext* context) {
    if (!context || !count) return {};
    // A book whose hidden flag was never set counts as visible, hence the test for nil beside the
    // test for false. Books never opened are left out.
    auto books = fetchAssets(context, OBPredicate::predicateWithFormat("lastOpenDate != nil AND (assetIsHidden == nil OR assetIsHidden == %@)", false),
                             {OBSortDescriptor::sortDescriptorWithKey_ascending("lastOpenDate", false)}, count);
    // Keeps the promise of at most count books whatever number the fetch returned.
    if (books.size() > count) books.resize(count);
    return books;
}

std::vector<std::string> FLLibrary::assetIDsOfStoreAssets() {
    std::vector<std::string> ids;
    performBackgroundReadOnlyBlockAndWait([&](OBManagedObjectContext* context) {
        // Tests for nil and for the empty string, so a book with a blank store id is not taken for
        // a store book.
        for (auto& asset : fetchAssets(context, OBPredicate::predicateWithFormat("storeID != nil AND storeID != %@", std::string())))
            if (!asset->assetID().empty()) ids.push_back(asset->assetID());
    });
    return ids;
}

std::vector<Ref<FLLibraryAsset>> FLLibrary::localSeriesBooksForSeriesID_context(const std::string& seriesID,
                                                                               OBManagedObjectContext* context) {
    if (seriesID.empty() || !context) return {};
    // Sorted by asset id first so that books with equal series keys come out in the same order on
    // each call, as the later stable sort keeps it.
    auto books = fetchAssets(context, FLLibraryAsset::predicateForLibraryAssetsWithSeriesID(seriesID),
                             {OBSortDescriptor::sortDescriptorWithKey_ascending("assetID", true)});
    // Filtered after the fetch, so only books in the local state stay.
    std::erase_if(books, [](const Ref<FLLibraryAsset>& a) { return a->state() != FLAssetStateLocal; });
    // The series' own order; its sort key is a number of any kind, so it is compared here.
    std::stable_sort(books.begin(), books.end(), [](const Ref<FLLibraryAsset>& a, const Ref<FLLibraryAsset>& b) {
        // Compared as numbers, so 10 follows 9 where text order would put it first. Keys 2, 1, 2
        // on books "A", "B", "C" give "B", "A", "C".
        return a->seriesSortKey().doubleValue() < b->seriesSortKey().doubleValue();
    });
    return books;
}

std::string FLLibrary::seriesAuthorForContainerID_context(const std::string& containerID, OBManagedObjectContext* context) {
    Ref<FLLibraryAsset> container = libraryAssetWithAssetID_inManagedObjectContext(containerID, context);
    if (!container) return {};
    if (!container->author().empty()) return container->author();
    // A container without an author takes its books' one author, when they share it.
    std::string author;
    for (auto& book : fetchAssets(context, FLLibraryAsset::predicateForLibraryAssetsWithSeriesID(container->seriesID()))) {
        if (book->author().empty()) continue;
        // Two different authors mean there is no common one, and the result is empty. Books
        // without an author are skipped above, so "X", blank, "X" still gives "X".
        if (!author.empty() && author != book->author()) return {};
        author = book->author();
    }
    return author;
}

Ref<OBPredicate> FLLibrary::predicateForAssetIDsTaggedLibraryAssets(const std::vector<std::string>& assetIDs) {
    return FLLibraryAsset::predicateForAssetIDsTaggedLibraryAssets(assetIDs);
}

Ref<OBPredicate> FLLibrary::predicateForContainerLibraryAssets() { return FLLibraryAsset::predicateForContainerLibraryAssets(); }

Ref<OBPredicate> FLLibrary::predicateForIndexing() {
    // Books that are local, not hidden and have an asset id. A flag that was never set passes as
    // not hidden.
    return OBPredicate::predicateWithFormat("assetID != nil AND state == %@ AND (assetIsHidden == nil OR assetIsHidden == %@)",
                                            int(FLAssetStateLocal), false);
}

// Either count may be null when the caller does not want it. Five items, two of them in the series
// state, give a total of 5 and 3 purchased; a null context gives 0 for both.
void FLLibrary::countOfSeriesLibraryAssetsWithSeriesID_total_purchased_context(const std::string& seriesID,
                                                                               uint64_t* total, uint64_t* purchased,
                                                                               OBManagedObjectContext* context) {
    auto items = context ? fetchAssets(context, FLLibraryAsset::predicateForLibraryAssetsWithSeriesID(seriesID))
                         : std::vector<Ref<FLLibraryAsset>>();
    if (total) *total = items.size();
    // Series items the user does not own yet come only from the series source.
    if (purchased) *purchased = uint64_t(std::count_if(items.begin(), items.end(), [](const Ref<FLLibraryAsset>& a) {
                       return a->state() != FLAssetStateSeries;
                   }));
}

// --- Migration and collections -----------------------------------------------------------------------------

void FLLibrary::setFormerBookStoreContextProvider(std::function<Ref<OBManagedObjectContext>()> provider) {
    // May be set from any thread. migrateLibraryIfNeeded takes its copy under the same lock.
    std::lock_guard<std::mutex> hold(_mutex);
    _formerStoreProvider = std::move(provider);
}

void FLLibrary::migrateLibraryIfNeeded() {
    // Copied out so the provider is called without the lock held; it is free to call back into the
    // library.
    std::function<Ref<OBManagedObjectContext>()> provider;
    {
        std::lock_guard<std::mutex> hold(_mutex);
        provider = _formerStoreProvider;
    }
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    OBArray done = defaults->arrayForKey(kMigratedSourcesKey);
    auto migrated = [&](const std::string& id) {
        return std::any_of(done.begin(), done.end(), [&](const OBValue& v) { return v.isString() && v.string() == id; });
    };
    Ref<OBManagedObjectContext> former;
    for (const Ref<OBObject>& source : dataSources()) {
        const std::string id = protocolOf(source.get())->identifier();
        // Skips sources that have no migration and sources already recorded, so a source's
        // migration is not repeated on a later launch.
        if (!obRespondsToSelector(source.get(), OB_SEL("migrateWithMoc:")) || migrated(id)) continue;
        // Asked for only when a source really needs it, and then shared by the sources after it.
        if (!former && provider) former = provider();
        if (!former) {
            libraryLog()->info("FLLibrary: no former book store yet; %@ migrates later", id);
            // The source is not recorded as done, so the next call tries it again.
            continue;
        }
        protocolOf(source.get())->migrateWithMoc(former.get());
        done.push_back(OBValue(id));
    }
    // Written once after the loop, with the earlier identifiers and those migrated just now.
    defaults->setObject(OBValue(done), kMigratedSourcesKey);
}

void FLLibrary::cleanupDefaultCollections() {
    // The caller waits for the block to finish, so capturing this directly is enough here, unlike
    // in the asynchronous jobs.
    performBlockOnWorkerQueueAndWait([this](OBManagedObjectContext* context) {
        // The default collections are set up first, so the update of existing collections that
        // follows finds them in the same context. Both are saved together when the block ends.
        _collectionController->setupDefaultCollectionsInContext_error(context, nullptr);
        _collectionController->updateExistingCollectionsInContext_error(context, nullptr);
    });
}

Ref<FLLibraryTableDataSource> FLLibrary::dataSourceForTableWithCollectionID_isList_isSeries(const std::string& collectionID,
                                                                                           bool isList, bool isSeries) {
    return FLLibraryTableDataSource::makeWithLibrary_collectionID_isList_isSeries(this, collectionID, isList, isSeries);
}

void FLLibrary::significantCollectionChange() {
    _collectionsDirty = true;
    // Grows with each change, so a reader that kept an earlier value can tell that the collections
    // have moved on since.
    _collectionsClientGeneration += 1;
    // The collections changed here: the cloud is sent them, on the main queue where the app listens.
    Weak<FLLibrary> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        if (Ref<FLLibrary> self = weak.lock())
            OBNotificationCenter::defaultCenter()->postNotificationName_object(FLTriggerCloudSyncSetNotification, self.get());
    });
}

// The generation values are read and replaced whole under _mutex, since a getter and a setter may
// run on different threads.
OBValue FLLibrary::collectionsCloudGeneration() const {
    std::lock_guard<std::mutex> hold(_mutex);
    return _collectionsCloudGeneration;
}

void FLLibrary::setCollectionsCloudGeneration(OBValue generation) {
    std::lock_guard<std::mutex> hold(_mutex);
    _collectionsCloudGeneration = std::move(generation);
}

OBValue FLLibrary::tolanoStatusCloudGeneration() const {
    std::lock_guard<std::mutex> hold(_mutex);
    return _tolanoStatusCloudGeneration;
}

void FLLibrary::setTolanoStatusCloudGeneration(OBValue generation) {
    std::lock_guard<std::mutex> hold(_mutex);
    _tolanoStatusCloudGeneration = std::move(generation);
}

void FLLibrary::obRegister(OBRegistry& r) {
    // Binds selectors to methods for callers that go through the runtime. The dispatched entries
    // are the targets of the public methods that use obSend, so a selector renamed here must be
    // renamed in its wrapper as well.
    r.def<FLLibrary, OBObject>("FLLibrary")
        .adopts("FLLibraryAssetProvider")
        .classMethod("defaultLibrary", &FLLibrary::defaultLibrary)
        .classMethod("instantiateLibraryWithDataSources:", &FLLibrary::instantiateLibraryWithDataSources)
        .classMethod("predicateForAssetIDsTaggedLibraryAssets:", &FLLibrary::predicateForAssetIDsTaggedLibraryAssets)
        .classMethod("predicateForContainerLibraryAssets", &FLLibrary::predicateForContainerLibraryAssets)
        .classMethod("predicateForIndexing", &FLLibrary::predicateForIndexing)
        .function("libraryAssetsInCollectionID:context:", &flcollectionscreens::sendLibraryAssetsInCollectionID_context)
        .function("didCloseLibraryAsset:", &flbookclose::sendDidCloseLibraryAsset)
        .exposed("isProcessing", &FLLibrary::isProcessing)
        // What the accessibility layer looks books up by.
        .exposed("libraryAssetOnMainQueueWithAssetID:", &FLLibrary::libraryAssetOnMainQueueWithAssetID)
        .exposed("countOfSeriesLibraryAssetsWithSeriesID:total:purchased:context:",
                 &FLLibrary::countOfSeriesLibraryAssetsWithSeriesID_total_purchased_context)
        .exposed("uiChildContext", &FLLibrary::uiChildContext)
        .exposed("hideAssetsWithIDs:", &FLLibrary::hideAssetsWithIDs)
        .exposed("storeIDsForThinnedBooks", &FLLibrary::storeIDsForThinnedBooks)
        .exposed("managedBooksDidChange", &FLLibrary::managedBooksDidChange)
        .exposed("clearAgingDocumentInbox", &FLLibrary::clearAgingDocumentInbox)
        .exposed("metadataForAssetAtURL:", &FLLibrary::metadataForAssetAtURL)
        .exposed("deleteAssetIDs:", &FLLibrary::deleteAssetIDs)
        .exposed("migrateLibraryIfNeeded", &FLLibrary::migrateLibraryIfNeeded)
        .exposed("cleanupDefaultCollections", &FLLibrary::cleanupDefaultCollections)
        .exposed("significantCollectionChange", &FLLibrary::significantCollectionChange)
        .exposed("addCustomOperationBlock:", &FLLibrary::addCustomOperationBlock)
        .exposed("updateLibraryAssetWithID:withLastOpenDate:", &FLLibrary::updateLibraryAssetWithID_withLastOpenDate)
        .dispatched("reloadWithCompletion:", &FLLibrary::impl_reloadWithCompletion)
        .dispatched("reloadDataSource:completion:", &FLLibrary::impl_reloadDataSource_completion)
        .dispatched("performNamed:workerQueueBlock:", &FLLibrary::impl_performNamed_workerQueueBlock)
        .dispatched("saveManagedObjectContext:", &FLLibrary::impl_saveManagedObjectContext);
}
