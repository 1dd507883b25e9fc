/*
 * Keeps derived values on the library's book records in step with their sources: the is-new flag,
 * the reading high-water mark, the flag on a series' next book and the EPUB identifier. Store
 * saves and ownership changes arrive through observers, are reduced to lists of asset IDs and are
 * handed to background jobs that work in contexts of their own. Those jobs save the library store,
 * which notifies the same observers again, so values are compared before they are written and the
 * chain dies out once nothing differs. The apply methods change a context without saving it, which
 * lets the launch pass join them into one save.
 */
#include "FLLibraryAssetIsNewManager.h"

#include "app/reader/registry/DXHelper.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "platform/core/OBError.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchWorkers.h"
#include "platform/frameworks/fllibrary/FLAsset.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBCompoundPredicate.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"
#include "platform/persist/OBStoreKeys.h"

#include <chrono>
#include <cmath>
#include <future>
#include <map>

OB_REGISTERS(FLLibraryAssetIsNewManager);

namespace {

using Predicates = std::vector<Ref<OBPredicate>>;
namespace P = FLLibraryServicePredicates;

constexpr const char* kEntity = "FLLibraryAsset";
// The mark must be above this, not at it. A stored 0.8f widened to double and narrowed back is the
// same float, so a book at exactly that mark does not count.
constexpr float kSeriesNextProgress = 0.8f;
// Ownership changes whose new state is not listed here are ignored by libraryOwnershipDidChange.
constexpr int16_t kOwnershipStatesThatCount[] = {1, 2, 4};
// How long an audiobook's record may take to come from its source.
constexpr auto kLongestRecordWait = std::chrono::seconds(30);

Ref<OBPredicate> allOf(Predicates p) { return OBCompoundPredicate::andPredicateWithSubpredicates(std::move(p)); }
Ref<OBPredicate> anyOf(Predicates p) { return OBCompoundPredicate::orPredicateWithSubpredicates(std::move(p)); }

// A book may be known by its temporary asset ID, so both kinds are matched against the same list.
Ref<OBPredicate> taggedWith(const std::vector<std::string>& ids) {
    return anyOf({FLLibraryAsset::predicateForAssetIDsTaggedLibraryAssets(ids),
                  FLLibraryAsset::predicateForTemporaryAssetIDsTaggedLibraryAssets(ids)});
}

// Callers fill this by position, so the field order matters: {selected, {}, 0, 20} means no
// sorting, no limit and batches of 20.
struct Fetch {
    Ref<OBPredicate> predicate;
    std::vector<Ref<OBSortDescriptor>> sort = {};
    uint64_t limit = 0;
    uint64_t batch = 0;
};

// A failed fetch gives an empty list, the same as no match, and objects of another class are
// skipped. Callers therefore treat an empty list as nothing to do.
std::vector<Ref<FLLibraryAsset>> fetchAssets(OBManagedObjectContext* context, const Fetch& f) {
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName(kEntity);
    request->setPredicate(f.predicate);
    request->setSortDescriptors(f.sort);
    request->setFetchLimit(f.limit);
    request->setFetchBatchSize(f.batch);
    // The callers read attributes of the books they get, so the values are loaded with the fetch
    // instead of one book at a time.
    request->setReturnsObjectsAsFaults(false);
    std::vector<Ref<FLLibraryAsset>> assets;
    OBValue found = context->executeFetchRequest_error(request.get(), nullptr);
    if (found.isArray())
        for (const OBValue& v : found.array())
            if (Ref<FLLibraryAsset> a = v.objectAs<FLLibraryAsset>()) assets.push_back(a);
    return assets;
}

// Distinct "annotationAssetID" values of the live annotations (of the books named, when named).
std::set<std::string> annotatedAssetIDs(OBManagedObjectContext* context, const std::optional<std::vector<std::string>>& ids) {
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("DXAnnotation");
    request->setPredicate(ids ? DXAnnotation::predicateForAnnotationsWithAssetIDInList_includingDeleted(*ids, false)
                              : DXAnnotation::predicateForAllAnnotationsIncludingDeleted(false));
    // Distinct dictionary rows of one property give a row per book and not per annotation, so a
    // book with hundreds of highlights costs one row.
    request->setResultType(OBDictionaryResultType);
    request->setPropertiesToFetch({"annotationAssetID"});
    request->setReturnsDistinctResults(true);
    std::set<std::string> annotated;
    OBValue rows = context->executeFetchRequest_error(request.get(), nullptr);
    if (rows.isArray())
        for (const OBValue& row : rows.array())
            if (row["annotationAssetID"].isString()) annotated.insert(row["annotationAssetID"].string());
    return annotated;
}

// The reader helper of a book's file, through the plug-in its URL names.
Ref<OBObject> helperForURL(OBURL* url) {
    // A missing URL, a URL without a plug-in and an object that is no plug-in all end in null,
    // which callers must take as "cannot tell".
    if (!url) return nullptr;
    Ref<OBObject> plugin = DXPluginRegistry::sharedInstance()->pluginForURL(url);
    auto* asPlugin = dynamic_cast<DXPlugin*>(plugin.get());
    return asPlugin ? asPlugin->helperForURL_withOptions(url, {}) : nullptr;
}

// Set only when different, so an unchanged book is not saved again.
void setIfDifferent(FLLibraryAsset* asset, const OBValue& value, const char* key) {
    if (asset->valueForKey(key) != value) asset->setValue_forKey(value, key);
}

// The objects of one kind a save notification lists under the key.
template <class T>
std::vector<Ref<T>> objectsUnder(const OBDictionary& info, std::string_view key) {
    // One save can list objects of several kinds under the same key, so those that are not a T are
    // passed over. A missing key gives an empty list.
    std::vector<Ref<T>> list;
    const OBValue objects = info[std::string(key)];
    if (objects.isArray())
        for (const OBValue& v : objects.array())
            if (Ref<T> object = v.objectAs<T>()) list.push_back(object);
    return list;
}

bool isNew(FLLibraryAsset* asset) { return asset->valueForKey(kFLLibraryAssetIsNewKey).boolValue(); }

// Set while the sync branch saves the saving context again, so that save does not come round twice.
std::atomic<bool> savingSeriesFlags{false};
// The contexts made by newLibraryContext carry this name, and libraryDidSave compares it to
// recognise the manager's own saves.
constexpr std::string_view kContextName = "FLLibraryAssetIsNewManager";

}  // namespace

// --- Making -----------------------------------------------------------------------------------------

Ref<FLLibraryAssetIsNewManager> FLLibraryAssetIsNewManager::make() {
    // The object exists only so that the raise can name it. Nothing is returned afterwards, so the
    // raise must not come back.
    Ref<FLLibraryAssetIsNewManager> manager = adopt(new FLLibraryAssetIsNewManager());
    obRaiseUseDesignatedInitializer(manager.get(), "initWithLibrary:annotationProvider:");
}

// Queues only the progress pass. Is-new flags and identifiers are left to later saves or explicit
// calls, unlike in launchWithLibrary_annotationProvider, which brings all of them up to date.
Ref<FLLibraryAssetIsNewManager> FLLibraryAssetIsNewManager::initWithLibrary_annotationProvider(FLLibrary* library,
                                                                                            DXAnnotationProvider* provider) {
    Ref<FLLibraryAssetIsNewManager> manager = makeObserving(library, provider);
    Ref<FLLibraryAssetIsNewManager> self = manager;
    manager->inBackground([self] { self->_resetReadingProgressWatermark(); });
    return manager;
}

Ref<FLLibraryAssetIsNewManager> FLLibraryAssetIsNewManager::launchWithLibrary_annotationProvider(FLLibrary* library,
                                                                                              DXAnnotationProvider* provider) {
    Ref<FLLibraryAssetIsNewManager> manager = makeObserving(library, provider);
    Ref<FLLibraryAssetIsNewManager> self = manager;
    manager->inBackground([self] { self->updateEverythingNow(); });
    return manager;
}

// Observing starts last, because a save on another thread can call in as soon as the observers are
// registered, and the handlers use the library, the provider and both queues. The library is used
// without a null check, so it must be given; the provider may be null.
Ref<FLLibraryAssetIsNewManager> FLLibraryAssetIsNewManager::makeObserving(FLLibrary* library, DXAnnotationProvider* provider) {
    Ref<FLLibraryAssetIsNewManager> manager = adopt(new FLLibraryAssetIsNewManager());
    manager->_library = Ref<FLLibrary>(library);
    manager->_annotationProvider = Ref<DXAnnotationProvider>(provider);
    manager->_markedAssetsQueue = obDispatchQueueCreate("com.orivane.FoliansX.FLLibraryAssetIsNewManager");
    manager->_processEPUBIDQueue = obDispatchQueueCreate("com.orivane.FoliansX.FLLibraryAssetIsNewManager.processEPUBID");
    manager->startObserving();
    return manager;
}

FLLibraryAssetIsNewManager::~FLLibraryAssetIsNewManager() {
    for (const Ref<OBObject>& observer : _observers) OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
}

void FLLibraryAssetIsNewManager::startObserving() {
    // The blocks are held by the observers, which this object holds. A strong reference in them
    // would form a ring, and the destructor that removes the observers would never run. Locking it
    // keeps the manager alive for the length of one call.
    Weak<FLLibraryAssetIsNewManager> weak(this);
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    _observers.push_back(center->addObserverForName_object_queue_usingBlock(
        OBManagedObjectContextDidSaveNotification, nullptr, nullptr, [weak](OBNotification* note) {
            if (Ref<FLLibraryAssetIsNewManager> self = weak.lock()) self->mocDidSave(note);
        }));
    _observers.push_back(center->addObserverForName_object_queue_usingBlock(
        FLLibraryOwnershipDidChangeNotification, nullptr, nullptr, [weak](OBNotification* note) {
            if (Ref<FLLibraryAssetIsNewManager> self = weak.lock()) self->libraryOwnershipDidChange(note);
        }));
}

void FLLibraryAssetIsNewManager::inBackground(std::function<void()> job) {
    // Counted before the job is queued, so the count is not zero while a job still waits to start.
    // A job that queues another raises the count before its own end lowers it, so a chain of such
    // jobs does not touch zero in between. The captured reference keeps the manager alive until
    // the job is done.
    _pending.fetch_add(1);
    Ref<FLLibraryAssetIsNewManager> self(this);
    obDispatchAsync(obDispatchGetGlobalQueue(OBDispatchQueuePriorityLow), [self, job = std::move(job)] {
        job();
        self->_pending.fetch_sub(1);
    });
}

Ref<OBManagedObjectContext> FLLibraryAssetIsNewManager::newLibraryContext() const {
    return FLLibraryNewManagedObjectContext(_library.get(), std::string(kContextName));
}

// Returns a copy taken on the queue that guards the set, so the caller can read it without holding
// anything up. It must not be called from a block on that queue, as the synchronous call would
// wait for itself.
std::set<std::string> FLLibraryAssetIsNewManager::markedAssets() const {
    std::set<std::string> copy;
    obDispatchSync(_markedAssetsQueue.get(), [&] { copy = _markedAssets; });
    return copy;
}

// --- Is-new -----------------------------------------------------------------------------------------

void FLLibraryAssetIsNewManager::resetIsNewForAssetIDs(AssetIDs assetIDs) {
    // No list at all means the whole library, while an empty list means no book, so the two must
    // not be confused. With nothing to do, no job is started.
    if (assetIDs && assetIDs->empty()) return;
    Ref<FLLibraryAssetIsNewManager> self(this);
    inBackground([self, assetIDs] { self->resetIsNewNow(assetIDs); });
}

bool FLLibraryAssetIsNewManager::wantsNew(FLLibraryAsset* asset, const std::set<std::string>& annotated) {
    // Other books are new exactly while they have no live annotation: one highlight in a book puts
    // its ID in the set and the answer turns to false. Audiobooks go on to ask their source and
    // block the thread meanwhile, which is why this belongs in a background job.
    if (asset->contentType() != FLAssetContentTypeAudiobook) return !annotated.count(asset->assetID());
    // An audiobook is new until played; whatever cannot be had counts as not new.
    std::promise<Ref<OBObject>> record;
    _library->assetForLibraryAsset_completion(asset, [&record](Ref<OBObject> r, Ref<OBError>) { record.set_value(r); });
    std::future<Ref<OBObject>> answer = record.get_future();
    if (answer.wait_for(kLongestRecordWait) != std::future_status::ready) return false;
    auto* found = dynamic_cast<FLAsset*>(answer.get().get());
    Ref<OBObject> helper = helperForURL(found ? found->url().get() : nullptr);
    // The audiobook helper answers by name whether its book has been played.
    if (!helper || !obRespondsToSelector(helper.get(), obSel("hasBeenPlayed"))) return false;
    return !obSendBoxed(helper.get(), obSel("hasBeenPlayed")).boolValue();
}

void FLLibraryAssetIsNewManager::resetIsNewNow(const AssetIDs& assetIDs) {
    if (!_annotationProvider) return;  // no annotation store: nothing to read progress from
    Ref<OBManagedObjectContext> context = newLibraryContext();
    applyIsNew(context.get(), assetIDs);
    // Saving only real changes keeps an idle pass from sending a save notification that would come
    // back through libraryDidSave.
    if (context->hasChanges()) _library->saveManagedObjectContext(context.get());
}

// Settles the flag of each selected book first and then that of its series containers. Changes
// stay in the given context, and saving them is the caller's part. The annotation provider must be
// present, which callers check beforehand.
void FLLibraryAssetIsNewManager::applyIsNew(OBManagedObjectContext* context, const AssetIDs& assetIDs) {
    Ref<OBManagedObjectContext> annotations = _annotationProvider->newManagedObjectContext();
    // A named list also takes in books still importing, and matches temporary IDs. The pass over
    // the whole library takes local books only. Both leave out books marked as old, so their flag
    // is not touched.
    Ref<OBPredicate> selected =
        assetIDs ? allOf({taggedWith(*assetIDs), FLLibraryAsset::predicateForLocalOrImportingLibraryAssets(), P::notMarkedAsOld()})
                 : allOf({P::notMarkedAsOld(), FLLibraryAsset::predicateForLocalLibraryAssets()});
    const std::vector<Ref<FLLibraryAsset>> assets = fetchAssets(context, {selected});
    if (assets.empty()) return;
    std::optional<std::vector<std::string>> ids;
    // The annotations are looked up by the IDs of the books found and not by those passed in,
    // because a book may have matched through its temporary ID. For a whole pass the list stays
    // unset and annotations of all books are read.
    if (assetIDs) {
        ids.emplace();
        for (const auto& a : assets) ids->push_back(a->assetID());
    }
    const std::set<std::string> annotated = annotatedAssetIDs(annotations.get(), ids);
    std::set<std::string> series;
    for (const Ref<FLLibraryAsset>& asset : assets) {
        if (!asset->isValid()) continue;
        const bool wanted = wantsNew(asset.get(), annotated);
        if (wanted != isNew(asset.get())) asset->setValue_forKey(OBValue(wanted), kFLLibraryAssetIsNewKey);
        // Collected in a set, so a series with many changed books is counted once.
        if (!asset->seriesID().empty()) series.insert(asset->seriesID());
    }
    // Runs after the books' own flags are set in this context, because the count depends on them.
    // In a series with three local books of which one is new, the count is 1 and the container is
    // new; once that book is annotated the count falls to 0 and the container's flag is cleared.
    for (const std::string& seriesID : series) {
        const auto containers = fetchAssets(context, {FLLibraryAsset::predicateForContainerWithSeriesIDLibraryAsset(seriesID)});
        if (containers.empty()) continue;
        Ref<OBFetchRequest> count = OBFetchRequest::fetchRequestWithEntityName(kEntity);
        count->setPredicate(allOf({FLLibraryAsset::predicateForLibraryAssetsWithSeriesID(seriesID), P::markedAsNew(),
                                   FLLibraryAsset::predicateForLocalLibraryAssets()}));
        Ref<OBError> error;
        const uint64_t newBooks = context->countForFetchRequest_error(count.get(), &error);
        // A failed count is treated as no new books.
        const bool containerIsNew = !error && newBooks != 0;
        FLLibraryAsset* container = containers.back().get();
        if (containerIsNew != isNew(container)) container->setValue_forKey(OBValue(containerIsNew), kFLLibraryAssetIsNewKey);
    }
}

// --- High-water marks and the series flag ---------------------------------------------------------------

void FLLibraryAssetIsNewManager::resetProgressHighWaterMarkForAssetIDs(AssetIDs assetIDs) {
    if (assetIDs && assetIDs->empty()) return;
    Ref<FLLibraryAssetIsNewManager> self(this);
    inBackground([self, assetIDs] { self->resetHighWaterMarkNow(assetIDs); });
}

// The job behind resetProgressHighWaterMarkForAssetIDs, also called directly by the watermark
// pass. It must run where blocking on store access is acceptable.
void FLLibraryAssetIsNewManager::resetHighWaterMarkNow(const AssetIDs& assetIDs) {
    if (!_annotationProvider) return;  // no annotation store: nothing to read progress from
    Ref<OBManagedObjectContext> context = newLibraryContext();
    applyHighWaterMarks(context.get(), assetIDs);
    if (context->hasChanges()) _library->saveManagedObjectContext(context.get());
}

// Copies the furthest reading position from each book's global annotation in the annotation store
// to its library record. A book without such an annotation gets 0. Like applyIsNew, it leaves the
// saving to the caller.
void FLLibraryAssetIsNewManager::applyHighWaterMarks(OBManagedObjectContext* context, const AssetIDs& assetIDs) {
    Ref<OBManagedObjectContext> annotations = _annotationProvider->newManagedObjectContext();
    Ref<OBPredicate> selected = assetIDs ? allOf({P::highWaterMarkCapable(), FLLibraryAsset::predicateForAssetIDsTaggedLibraryAssets(*assetIDs)})
                                         : P::highWaterMarkCapable();
    std::set<std::string> series;
    for (const Ref<FLLibraryAsset>& asset : fetchAssets(context, {selected, {}, 0, 20})) {
        Ref<DXAnnotation> global = DXAnnotation::globalAnnotationForAssetID_inManagedObjectContext(asset->assetID(), annotations.get());
        // The float is widened the same way in each pass, so an unchanged position compares equal
        // to the stored one and does not dirty the record.
        const OBValue mark(double(global ? global->readingProgressHighWaterMark() : 0.0f));
        if (asset->valueForKey(kFLLibraryAssetHighWaterMarkKey) != mark) {
            asset->setValue_forKey(mark, kFLLibraryAssetHighWaterMarkKey);
            // The series container shows its books' progress: it counts as changed too.
            if (Ref<FLLibraryAsset> parent = FLLibraryAssetSeriesParent(asset.get()))
                parent->setValue_forKey(OBValue(parent->assetID()), "assetID");
        }
        // Noted even when the mark did not change, because the next-book flag also depends on
        // ownership and on the is-new flag, which may have moved without it.
        if (!asset->seriesID().empty()) series.insert(asset->seriesID());
    }
    // Comes after the loop because the series step reads the marks written there, and the deciding
    // book may be any of the series.
    for (const std::string& seriesID : series) _resetNextForSeriesID_inMOC(seriesID, context);
}

// Finds the owned book furthest along the series, takes the first book after it and decides
// whether that one is flagged as next. With books 1 and 2 owned and book 3 following, book 3 is
// flagged once book 2 has a mark of 0.9, provided the other conditions hold. Flags elsewhere in
// the series are cleared. Returns whether a flag changed; nothing is saved here.
bool FLLibraryAssetIsNewManager::_resetNextForSeriesID_inMOC(const std::string& seriesID, OBManagedObjectContext* context) {
    if (seriesID.empty()) return false;
    const Ref<OBPredicate> inSeries = FLLibraryAsset::predicateForLibraryAssetsWithSeriesID(seriesID);
    const auto furthest = fetchAssets(context, {allOf({P::excludeUnowned(), inSeries}),
                                                {OBSortDescriptor::sortDescriptorWithKey_ascending("seriesSortKey", false)}, 1});
    if (furthest.empty()) return false;
    FLLibraryAsset* owned = furthest.front().get();
    Ref<FLLibraryAsset> next;
    // Without a numeric sort key there is no telling what follows, so no next book is chosen. The
    // clearing below still runs and then removes the flag from the whole series.
    if (const OBValue key = owned->seriesSortKey(); key.isNumber()) {
        // The asset ID as second sort key settles ties: two books with the same series key are
        // picked in the same order each time, so the flag does not wander between them.
        const auto after = fetchAssets(context, {allOf({inSeries, OBPredicate::predicateWithFormat("%K > %@", std::string("seriesSortKey"), key)}),
                                                 {OBSortDescriptor::sortDescriptorWithKey_ascending("seriesSortKey", true),
                                                  OBSortDescriptor::sortDescriptorWithKey_ascending("assetID", true)},
                                                 1});
        if (!after.empty()) next = after.front();
    }
    bool changed = false;
    if (next) {
        const OBValue mark = owned->valueForKey(kFLLibraryAssetHighWaterMarkKey);
        // The owned book must be read far enough, no longer new and not a sample, and the
        // following book must not be a cloud item. A missing mark counts as not read.
        const bool wanted = !isNew(owned) && !next->isCloud() && !owned->isSample() && mark.isNumber() &&
                            float(mark.doubleValue()) > kSeriesNextProgress;
        if (wanted != next->valueForKey(kFLLibraryAssetSeriesNextFlagKey).boolValue()) {
            next->setValue_forKey(OBValue(wanted), kFLLibraryAssetSeriesNextFlagKey);
            changed = true;
        }
    }
    Predicates others = {inSeries, P::nextInSeries()};
    // The chosen book was settled above, so it is kept out of the clearing. Otherwise a flag just
    // set would be taken away again.
    if (next) others.push_back(OBPredicate::predicateWithFormat("%K != %@", std::string("assetID"), next->assetID()));
    for (const Ref<FLLibraryAsset>& stale : fetchAssets(context, {allOf(others), {}, 0, 50}))
        if (stale->valueForKey(kFLLibraryAssetSeriesNextFlagKey).boolValue()) {
            stale->setValue_forKey(OBValue(false), kFLLibraryAssetSeriesNextFlagKey);
            changed = true;
        }
    return changed;
}

void FLLibraryAssetIsNewManager::_resetReadingProgressWatermark() {
    if (!_annotationProvider) return;  // no annotation store: nothing to read progress from
    // The annotation store is mended and saved first, because the second step reads the marks
    // through a new context. In the other order the library would keep the old values for these
    // books until another pass.
    bumpMissingWatermarks();
    resetHighWaterMarkNow(std::nullopt);
}

void FLLibraryAssetIsNewManager::bumpMissingWatermarks() {
    Ref<OBManagedObjectContext> annotations = _annotationProvider->newManagedObjectContext();
    for (const Ref<DXAnnotation>& global : DXAnnotation::annotationsForPredicate_inManagedObjectContext(
             DXAnnotation::predicateForGlobalAnnotationsMissingReadingProgressHighWaterMark().get(), annotations.get()))
        if (!global->isAnnotationDeleted()) global->updateReadingProgressAndBumpHighWaterMarkToProgress(1.0f);
    // This save is seen by mocDidSave as one of the annotation store, so updated reading locations
    // can queue a progress reset for their books.
    _annotationProvider->saveManagedObjectContext(annotations.get());
}

// The launch's pass over every book in one context and one save: the identifiers first, so the save names
// no book still lacking one (which would start both lookups again for every book it holds). A pass cut short
// by the exit saves nothing: the next launch makes it whole.
void FLLibraryAssetIsNewManager::updateEverythingNow() {
    Ref<OBManagedObjectContext> context = newLibraryContext();
    // The false result comes from a pass interrupted by the exit. Leaving here drops the context
    // with the identifiers found so far.
    if (!applyEpubIDs(context.get(), std::string())) return;
    // Without an annotation store only the identifiers are brought up to date.
    if (_annotationProvider) {
        // Is-new comes before the high-water marks, because the series step inside
        // applyHighWaterMarks reads the is-new flag of the owned book. The missing marks are
        // filled in between, so that the copy already finds them.
        applyIsNew(context.get(), std::nullopt);
        bumpMissingWatermarks();
        applyHighWaterMarks(context.get(), std::nullopt);
    }
    if (context->hasChanges()) _library->saveManagedObjectContext(context.get());
}

// --- EPUB identifiers --------------------------------------------------------------------------------

void FLLibraryAssetIsNewManager::updateStaleEpubIDs() {
    Ref<FLLibraryAssetIsNewManager> self(this);
    // The empty string means no stopping point: all books still lacking an identifier are looked
    // up.
    inBackground([self] { self->updateLibraryAssetEpubIDsStoppingAtEpubID(std::string()); });
}

// Works on the caller's thread and may open many book files, so it suits background use;
// updateStaleEpubIDs is the queued form.
void FLLibraryAssetIsNewManager::updateLibraryAssetEpubIDsStoppingAtEpubID(const std::string& stopEpubID) {
    Ref<OBManagedObjectContext> context = newLibraryContext();
    // The result is not looked at, so identifiers found before an interruption are saved here,
    // unlike in the launch pass.
    applyEpubIDs(context.get(), stopEpubID);
    _library->saveManagedObjectContext(context.get());
}

// An empty selection counts as complete. False means only that the run was cut short.
bool FLLibraryAssetIsNewManager::applyEpubIDs(OBManagedObjectContext* context, const std::string& stopEpubID) {
    const auto assets = fetchAssets(context, {P::localNeedingEpubIDUpdates()});
    return assets.empty() || p_processEpubIDForLibraryAssets_stoppingAtEpubID(assets, stopEpubID);
}

void FLLibraryAssetIsNewManager::p_processEpubIDForAssetIDs(const std::vector<std::string>& assetIDs) {
    Ref<FLLibraryAssetIsNewManager> self(this);
    // Counted by hand because this job does not go through inBackground. It uses a queue of its
    // own, so passes started by quick successive saves follow one another, and a later one fetches
    // only the books that still need an identifier.
    _pending.fetch_add(1);
    obDispatchAsync(_processEPUBIDQueue.get(), [self, assetIDs] {
        Ref<OBManagedObjectContext> context = self->newLibraryContext();
        const auto assets = fetchAssets(context.get(), {P::localNeedingEpubIDUpdatesFromAssetIDs(assetIDs)});
        if (!assets.empty()) self->p_processEpubIDForLibraryAssets_stoppingAtEpubID(assets, std::string());
        if (context->hasChanges()) self->_library->saveManagedObjectContext(context.get());
        self->_pending.fetch_sub(1);
    });
}

// The stored value has three states: no string means not looked up yet, "" means looked up without
// success, and other text is the identifier. Only the first leads to a look-up here, which is what
// keeps a fruitless book from being opened at each save.
bool FLLibraryAssetIsNewManager::p_processEpubIDForLibraryAssets_stoppingAtEpubID(const std::vector<Ref<FLLibraryAsset>>& assets,
                                                                                 const std::string& stopEpubID) {
    for (const Ref<FLLibraryAsset>& asset : assets) {
        // Each look-up opens the book's file: at thousands of books that outlasts a short run.
        if (obDispatchIsWindingDown()) return false;
        // A book that already has its identifier keeps it; "" marks one looked up in vain.
        if (asset->valueForKey(kFLLibraryAssetEpubIDKey).isString()) continue;
        // Stays empty when the book has no path or its metadata holds no string, and is then
        // stored as the mark for a look-up in vain.
        std::string found;
        if (const std::string path = asset->path(); !path.empty()) {
            Ref<OBObject> helper = helperForURL(OBURL::fileURLWithPath(path).get());
            auto* h = dynamic_cast<DXHelper*>(helper.get());
            // No reader for the book yet (the plug-ins register during the launch): it is asked again later,
            // not marked as having no identifier.
            if (!h) continue;
            const OBValue value = h->helperMetadataForKey(std::string(DXHelperStringMetadataBookIdUrlIdentifierKey));
            if (value.isString()) found = value.string();
        }
        setIfDifferent(asset.get(), OBValue(found), kFLLibraryAssetEpubIDKey);
        // Checked after storing, so the book that matches gets its identifier and those behind it
        // wait for a later pass. Stopping this way still counts as complete.
        if (!stopEpubID.empty() && found == stopEpubID) break;
    }
    return true;
}

// --- Saves and ownership ---------------------------------------------------------------------------------

void FLLibraryAssetIsNewManager::mocDidSave(OBNotification* notification) {
    auto* saving = dynamic_cast<OBManagedObjectContext*>(notification ? notification->object() : nullptr);
    if (!saving) return;
    if (_annotationProvider && saving->persistentStoreCoordinator() == _annotationProvider->persistentStoreCoordinator())
        annotationStoreDidSave(notification->userInfo());
    else if (saving->persistentStoreCoordinator() == _library->persistentStoreCoordinator())
        libraryDidSave(saving, notification->userInfo());
}

void FLLibraryAssetIsNewManager::annotationStoreDidSave(const OBDictionary& info) {
    // IDs in this set have already had their is-new reset queued. The first note in a book starts
    // one; the second finds the ID here and adds no more work.
    const std::set<std::string> marked = markedAssets();
    std::set<std::string> firstSeen, progress;
    for (const Ref<DXAnnotation>& a : objectsUnder<DXAnnotation>(info, OBInsertedObjectsKey)) {
        if (a->isAnnotationDeleted()) continue;
        const std::string id = a->annotationAssetID();
        if (!marked.count(id)) firstSeen.insert(id);
        // Only the reading location carries progress. Highlights and notes affect the is-new flag
        // alone.
        if (a->annotationType() == DXAnnotationTypeReadingLocation) progress.insert(id);
    }
    // Updates are searched for progress only: an updated annotation existed before, so its book
    // has had its first annotation already.
    for (const Ref<DXAnnotation>& a : objectsUnder<DXAnnotation>(info, OBUpdatedObjectsKey))
        if (a->annotationType() == DXAnnotationTypeReadingLocation) progress.insert(a->annotationAssetID());
    if (!firstSeen.empty()) {
        Ref<FLLibraryAssetIsNewManager> self(this);
        // The set is changed later on its queue, so two saves close together may both take a book
        // for first seen. That costs one more reset, which finds nothing to change.
        obDispatchAsync(_markedAssetsQueue.get(), [self, firstSeen] { self->_markedAssets.insert(firstSeen.begin(), firstSeen.end()); });
        resetIsNewForAssetIDs(std::vector<std::string>(firstSeen.begin(), firstSeen.end()));
    }
    if (!progress.empty()) resetProgressHighWaterMarkForAssetIDs(std::vector<std::string>(progress.begin(), progress.end()));
}

void FLLibraryAssetIsNewManager::libraryDidSave(OBManagedObjectContext* saving, const OBDictionary& info) {
    // The save made in the sync branch below arrives here while it is still running; without this
    // return it would recalculate and save again.
    if (savingSeriesFlags.load()) return;
    const auto inserted = objectsUnder<FLLibraryAsset>(info, OBInsertedObjectsKey);
    const auto updated = objectsUnder<FLLibraryAsset>(info, OBUpdatedObjectsKey);
    // This manager's own saves (new marks, progress, identifiers) change no cover: a cover found missing stays so,
    // else a shelf already drawn would wait for a cover nothing asks for again.
    const bool ownSave = saving && saving->name() == kContextName;
    // Local books other than audiobooks that have a file but no identifier yet. A finished look-up
    // stores a string, even an empty one, so the save it causes finds no candidate in those books
    // and the cycle ends.
    std::vector<std::string> candidates;
    for (const auto* list : {&inserted, &updated})
        for (const Ref<FLLibraryAsset>& asset : *list) {
            if (!asset->isLocal()) continue;
            if (!ownSave)
                BCCoverCache::sharedInstance()->removeNegativeResultForBookId(asset->isStore() ? asset->storeID() : asset->assetID());
            // Comes after the cover step, so audiobooks still have their missing cover forgotten
            // but take no part in the identifier look-up.
            if (asset->contentType() == FLAssetContentTypeAudiobook) continue;
            if (!asset->valueForKey(kFLLibraryAssetEpubIDKey).isString() && !asset->path().empty())
                candidates.push_back(asset->assetID());
        }
    if (!candidates.empty()) {
        p_processEpubIDForAssetIDs(candidates);
        resetIsNewForAssetIDs(candidates);
    }
    Ref<OBObject> delegate = _delegate.object();
    auto* asDelegate = dynamic_cast<FLLibraryAssetIsNewManagerDelegate*>(delegate.get());
    // With syncing on, the series flags are settled at once in the context that was just saved,
    // and the handler ends there. The inserted books then get no queued reset from the part below.
    if (asDelegate && asDelegate->isSyncingEnabledForIsNewManager(this)) {
        std::set<std::string> series;
        for (const Ref<FLLibraryAsset>& asset : updated)
            if (!asset->isDeleted() && !asset->seriesID().empty()) series.insert(asset->seriesID());
        for (const std::string& seriesID : series) _resetNextForSeriesID_inMOC(seriesID, saving);
        // The second save is made only when a flag really changed. The guard is raised before it
        // because the notification is sent during the save, and lowered after it so that later
        // saves are handled again.
        if (saving->hasChanges()) {
            savingSeriesFlags = true;
            _library->saveManagedObjectContext(saving);
            savingSeriesFlags = false;
        }
        return;
    }
    // Inserted books get both resets whatever their kind. Some may have been queued as candidates
    // above; the repeated pass compares first and so changes nothing.
    std::vector<std::string> added;
    for (const Ref<FLLibraryAsset>& asset : inserted) added.push_back(asset->assetID());
    if (added.empty()) return;
    resetIsNewForAssetIDs(added);
    resetProgressHighWaterMarkForAssetIDs(added);
}

void FLLibraryAssetIsNewManager::libraryOwnershipDidChange(OBNotification* notification) {
    // A missing notification or one without the list gives a value that is no array, and the
    // handler ends.
    const OBValue changes = notification ? notification->userInfo()[std::string(FLLibraryOwnershipAssetsKey)] : OBValue();
    if (!changes.isArray()) return;
    std::vector<std::string> ids;
    // For changes of book A to state 1 and book B to state 3, only A is kept. Entries without a
    // string ID are dropped too.
    for (const OBValue& change : changes.array()) {
        const int16_t state = int16_t(change[std::string(FLLibraryOwnershipNewStateKey)].longLongValue());
        const OBValue id = change[std::string(FLLibraryOwnershipAssetIDKey)];
        if (id.isString() && std::find(std::begin(kOwnershipStatesThatCount), std::end(kOwnershipStatesThatCount), state) !=
                                 std::end(kOwnershipStatesThatCount))
            ids.push_back(id.string());
    }
    if (ids.empty()) return;
    resetIsNewForAssetIDs(ids);
    // The same books then go to the cloud sync in a separate job, which does not wait for the
    // is-new reset.
    p_cloudSyncAssets(ids);
}

// Asks the cloud sync once for each matching book that is local or downloading. If the class, its
// shared instance or the selector is absent, the job ends without effect.
void FLLibraryAssetIsNewManager::p_cloudSyncAssets(const std::vector<std::string>& assetIDs) {
    Ref<FLLibraryAssetIsNewManager> self(this);
    inBackground([self, assetIDs] {
        // The cloud sync manager is reached by name: it lives with the cloud sync.
        OBClass* managerClass = obClassNamed("FLCloudSyncManager");
        if (!managerClass || !obRespondsToSelector(managerClass, obSel("sharedInstance"))) return;
        Ref<OBObject> manager = obSendBoxed(managerClass, obSel("sharedInstance")).object();
        if (!manager || !obRespondsToSelector(manager.get(), obSel("getForBook:"))) return;
        Ref<OBManagedObjectContext> context = self->newLibraryContext();
        for (const Ref<FLLibraryAsset>& asset : fetchAssets(context.get(), {allOf({taggedWith(assetIDs),
                                                                                   FLLibraryAsset::predicateForLibraryAssetWithValidAssetID(),
                                                                                   FLLibraryAsset::predicateForLocalOrDownloadingLibraryAssets()})}))
            obSendBoxed(manager.get(), obSel("getForBook:"), {OBValue(asset->assetID())});
    });
}

void FLLibraryAssetIsNewManager::obRegister(OBRegistry& r) {
    // These strings are the names by which methods are reached at run time, colon included for one
    // argument, so renaming a method in C++ must leave them as they are.
    r.def<FLLibraryAssetIsNewManager, OBObject>("FLLibraryAssetIsNewManager")
        .exposed("resetIsNewIfNeeded", &FLLibraryAssetIsNewManager::resetIsNewIfNeeded)
        .exposed("resetProgressHighWaterMarkIfNeeded", &FLLibraryAssetIsNewManager::resetProgressHighWaterMarkIfNeeded)
        .exposed("updateStaleEpubIDs", &FLLibraryAssetIsNewManager::updateStaleEpubIDs)
        .exposed("updateLibraryAssetEpubIDsStoppingAtEpubID:", &FLLibraryAssetIsNewManager::updateLibraryAssetEpubIDsStoppingAtEpubID)
        .exposed("mocDidSave:", &FLLibraryAssetIsNewManager::mocDidSave)
        .exposed("libraryOwnershipDidChange:", &FLLibraryAssetIsNewManager::libraryOwnershipDidChange);
}
