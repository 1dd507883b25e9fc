/*
 * Supplies the library with records for series items and series containers, built on demand from
 * what the series manager knows. Two notifications keep them current. An ownership change in the
 * library is handled on a private queue, where related records are refreshed and, if books entered
 * the library, the series manager is asked to update. The manager's own notification then comes
 * back as added, removed and updated IDs, which are passed on to the library. Listening for
 * ownership begins with the first ID fetch that finds a library, and listening to the manager with
 * the first update request.
 */
#include "FLLibraryDataSourceSeries.h"

#include "FLLibraryDataSourceIdentifiers.h"
#include "FLSeriesAsset.h"

#include "app/library/cloudsync/FLCloudSyncManager.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/fllibrary/FLSeriesItem.h"
#include "platform/frameworks/fllibrary/FLSeriesManager.h"
#include "platform/persist/OBCompoundPredicate.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"

#include <mutex>
#include <set>

OB_REGISTERS(FLLibraryDataSourceSeries);

namespace {

// A missing key and a value of another type both give an empty string, which the callers treat as
// "not there".
std::string stringAt(const OBValue& dictionary, std::string_view key) {
    const OBValue& v = dictionary[key];
    return v.isString() ? v.string() : std::string();
}

// Entries that are not strings or are empty are dropped; order and duplicates are kept. A missing
// list gives an empty result, so callers need only test for that.
std::vector<std::string> idsAt(const OBDictionary& info, std::string_view key) {
    std::vector<std::string> ids;
    const OBValue& list = info[key];
    if (list.isArray())
        for (const OBValue& id : list.array())
            if (id.isString() && !id.string().empty()) ids.push_back(id.string());
    return ids;
}

// Gives an empty ID for a null record or one of another class.
std::string assetIDOf(const Ref<OBObject>& record) {
    auto* asset = dynamic_cast<FLSeriesAsset*>(record.get());
    return asset ? asset->assetID() : std::string();
}

}  // namespace

Ref<FLLibraryDataSourceSeries> FLLibraryDataSourceSeries::make() { return adopt(new FLLibraryDataSourceSeries()); }

FLLibraryDataSourceSeries::FLLibraryDataSourceSeries()
    : _dispatchQueue(obDispatchQueueCreate("com.orivane.FLLibraryDataSourceSeries.dispatchQueue")) {
    // The identifier does double duty: it is stamped on every record built here, and ownership
    // entries are compared with it to see whether a book belongs to this source.
    setIdentifier(std::string(kFLLibraryDataSourceSeriesIdentifier));
}

// Both notification registrations name this object as the observer, so they have to go before it
// does.
FLLibraryDataSourceSeries::~FLLibraryDataSourceSeries() { OBNotificationCenter::defaultCenter()->removeObserver(this); }

// The three setters replace a collaborator that would otherwise be looked up on first use; setting
// null makes the next use look it up again. Set the series manager before the first
// _updateSeriesManager, because the observer registered there is tied to the manager of that
// moment.
void FLLibraryDataSourceSeries::setSeriesManager(Ref<FLSeriesManager> manager) {
    std::lock_guard hold(_collaboratorsLock);
    _seriesManager = std::move(manager);
}

void FLLibraryDataSourceSeries::setSeriesArtworkImageCache(Ref<OBObject> cache) {
    std::lock_guard hold(_collaboratorsLock);
    _imageCache = std::move(cache);
}

void FLLibraryDataSourceSeries::setCloudSyncManager(Ref<FLCloudSyncManager> manager) {
    std::lock_guard hold(_collaboratorsLock);
    _cloudSyncManager = std::move(manager);
}

// The reference is copied while the lock is held, so the caller's manager stays valid even if
// another thread sets a new one right afterwards.
Ref<FLSeriesManager> FLLibraryDataSourceSeries::seriesManager() {
    std::lock_guard hold(_collaboratorsLock);
    if (!_seriesManager) _seriesManager = FLSeriesManager::sharedManager();
    return _seriesManager;
}

Ref<FLCloudSyncManager> FLLibraryDataSourceSeries::cloudSyncManager() {
    std::lock_guard hold(_collaboratorsLock);
    if (!_cloudSyncManager) _cloudSyncManager = Ref<FLCloudSyncManager>(FLCloudSyncManager::sharedInstance());
    return _cloudSyncManager;
}

Ref<OBObject> FLLibraryDataSourceSeries::imageCache() {
    std::lock_guard hold(_collaboratorsLock);
    // The cache class is found by name at run time. If it is not registered the result is null,
    // nothing is remembered, and the next call tries again.
    if (!_imageCache)
        if (OBClass* cache = obClassNamed("FLSeriesArtworkImageCache")) _imageCache = obSendBoxed(cache, OB_SEL("sharedImageCache")).object();
    return _imageCache;
}

namespace {

// Makes the image cache optional: a null target, or one without the selector, yields an empty
// value instead of a call.
OBValue sendIfAnswered(const Ref<OBObject>& target, OBSel selector, const OBArray& arguments) {
    return target && obRespondsToSelector(target.get(), selector) ? obSendBoxed(target.get(), selector, arguments) : OBValue();
}

}  // namespace

// --- Conversions ------------------------------------------------------------------------------------------

FLAssetArray FLLibraryDataSourceSeries::_arrayOfSeriesAssetsFromDavuIDs_insertNullsForMissingAssets(
    const std::vector<std::string>& davuIDs, bool insertNulls) {
    // With insertNulls the result matches the input index by index: for A, an unknown ID and B it
    // holds A's record, null and B's record. Without it the same input gives just the two records,
    // so positions no longer correspond.
    FLAssetArray records;
    records.reserve(davuIDs.size());
    const std::string source = identifier();
    // Fetched once, so that all IDs of a call are resolved by the same manager and the lock is not
    // taken for each of them.
    const Ref<FLSeriesManager> manager = seriesManager();
    for (const std::string& id : davuIDs) {
        // An empty ID is not looked up at all; it is treated like one the manager has no item for.
        Ref<FLSeriesItem> item = id.empty() ? nullptr : manager->seriesItemWithDavuId(id);
        if (Ref<FLSeriesAsset> record = FLSeriesAsset::initWithSeriesInfo_dataSourceIdentifier(item.get(), source))
            records.push_back(std::move(record));
        else if (insertNulls)
            records.push_back(nullptr);
    }
    return records;
}

std::vector<std::string> FLLibraryDataSourceSeries::_arrayOfAllSeriesContainerAssetIDs() {
    std::vector<std::string> ids;
    const Ref<FLSeriesManager> manager = seriesManager();
    // A series ID is not an asset ID. The container item has to be looked up to get the davuId it
    // is listed under, and series with no container or an empty davuId are left out.
    for (const std::string& seriesID : manager->allSeriesContainerIds())
        if (Ref<FLSeriesItem> container = manager->seriesContainerWithSeriesId(seriesID); container && !container->davuId().empty())
            ids.push_back(container->davuId());
    return ids;
}

// --- Fetching ---------------------------------------------------------------------------------------------

void FLLibraryDataSourceSeries::fetchAssetIDsWithCompletion(FLAssetIDsCompletion completion) {
    // Registration comes before the IDs are gathered, so an ownership change in between is still
    // heard. Without a library the flag stays false and a later fetch registers instead.
    if (Ref<FLLibrary> library = this->library()) {
        std::lock_guard hold(_observeLock);
        // The exchange lets one caller register. The lock around it makes a second caller wait
        // until the registration is in place, where the flag alone would let it run ahead.
        if (!_listeningForLibraryUpdates.exchange(true))
            OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(this, OB_SEL("_ownershipDidChange:"),
                                                                                    FLLibraryOwnershipDidChangeNotification, library.get());
    }
    if (completion) {
        // Items come first and containers after them; an ID found in both lists would appear
        // twice.
        std::vector<std::string> ids = seriesManager()->allSeriesItemDavuIds();
        const std::vector<std::string> containers = _arrayOfAllSeriesContainerAssetIDs();
        ids.insert(ids.end(), containers.begin(), containers.end());
        completion(ids, nullptr);
    }
    static std::once_flag artwork;
    // Once per process, not per source: the first source to get here starts the artwork fetch
    // through its own image cache. Capturing `this` is fine because call_once runs the block
    // before it returns.
    std::call_once(artwork, [this] {
        // False here means that the local cache is used, not ignored.
        const OBArray ignoringLocalCache(1, OBValue(false));
        sendIfAnswered(imageCache(), OB_SEL("fetchAllImageAssetsIgnoringLocalCache:"), ignoringLocalCache);
    });
}

void FLLibraryDataSourceSeries::fetchAssetsWithIDs_completion(const std::vector<std::string>& assetIDs, FLAssetsCompletion completion) {
    // Nulls are kept so the answer lines up with assetIDs; a caller can tell from the position
    // which ID had no record.
    FLAssetArray records = _arrayOfSeriesAssetsFromDavuIDs_insertNullsForMissingAssets(assetIDs, true);
    if (completion) completion(records, nullptr);
}

void FLLibraryDataSourceSeries::assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) {
    if (!completion) return;
    // A null asset and an asset without a series record get the same answer: a null record and no
    // error.
    FLAssetArray records =
        asset ? _arrayOfSeriesAssetsFromDavuIDs_insertNullsForMissingAssets({asset->assetID()}, false) : FLAssetArray();
    completion(records.empty() ? nullptr : records.front(), nullptr);
}

void FLLibraryDataSourceSeries::bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties, double, double,
                                                                                  FLCoverCompletion completion) {
    // The store ID is copied out before the hop, as the caller's properties are only borrowed for
    // the length of this call. The requested size is not used.
    const std::string storeID = stringAt(OBValue(properties), "storeID");
    // A strong reference keeps the source alive until the queued block has run.
    Ref<FLLibraryDataSourceSeries> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, storeID, completion] {
        if (!completion) return;
        const OBArray arguments(1, OBValue(storeID));
        // Called on the private queue, not on the caller's thread, and also when no image was
        // found; no error is passed in that case.
        completion(sendIfAnswered(self->imageCache(), OB_SEL("imageForStoreID:"), arguments).object(), nullptr, nullptr);
    });
}

// --- Keeping current ----------------------------------------------------------------------------------------

void FLLibraryDataSourceSeries::_ownershipDidChange(OBNotification* notification) {
    // Only the list of entries is carried to the private queue, so the block does not depend on
    // the notification object. A null notification leaves an empty value, which the block skips
    // over.
    const OBValue entries = notification ? notification->userInfo()[FLLibraryOwnershipAssetsKey] : OBValue();
    Ref<FLLibraryDataSourceSeries> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, entries] {
        const std::string mine = self->identifier();
        std::vector<std::string> moved;
        bool entered = false;
        if (entries.isArray())
            for (const OBValue& entry : entries.array()) {
                // Collects books whose new owner is another source. An entry going from no owner
                // to another source counts here and as `entered` below; one going from another
                // source to this one counts as neither.
                if (stringAt(entry, FLLibraryOwnershipNewDatasourceKey) != mine)
                    if (std::string id = stringAt(entry, FLLibraryOwnershipAssetIDKey); !id.empty()) moved.push_back(std::move(id));
                if (stringAt(entry, FLLibraryOwnershipOldDatasourceKey).empty()) entered = true;
            }
        Ref<FLLibrary> library = self->library();
        if (!library) return;
        std::vector<std::string> related;
        // The manager widens the moved IDs to all series items related to them, and it is those
        // records that are refreshed.
        for (const Ref<FLSeriesItem>& item : self->seriesManager()->allSeriesItemsForDavuIDs(moved)) related.push_back(item->davuId());
        if (FLAssetArray records = self->_arrayOfSeriesAssetsFromDavuIDs_insertNullsForMissingAssets(related, false); !records.empty())
            library->libraryDataSource_updatedAssets(self.get(), records);
        // Done once per notification, however many books entered, and only after the related
        // records were passed on.
        if (entered) self->_updateSeriesManager();
    });
}

void FLLibraryDataSourceSeries::_updateSeriesManager() {
    {
        // Listening starts before the update is requested below, so that its results are not
        // missed. seriesManager() takes _collaboratorsLock while this lock is held, so code that
        // needs both must take them in this order.
        std::lock_guard hold(_observeLock);
        if (!_listeningForSeriesUpdates.exchange(true))
            OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(
                this, OB_SEL("_seriesUpdated:"), FLSeriesManagerUpdatesSeriesNotificationName, seriesManager().get());
    }
    // Passes the IDs of all store assets in the library, not only of those that just entered.
    if (Ref<FLLibrary> library = this->library()) seriesManager()->updateSeriesWithDavuIds(library->assetIDsOfStoreAssets());
}

void FLLibraryDataSourceSeries::_seriesUpdated(OBNotification* notification) {
    Ref<FLLibrary> library = this->library();
    if (!notification || !library) return;
    const OBDictionary info = notification->userInfo();
    const std::vector<std::string> added = idsAt(info, FLSeriesManagerUpdatesSeriesNotificationUserInfoDavuIDsAddedKey);
    // What the manager calls added may already be in the library. If it adds A, B and C and the
    // library holds B, then A and C are reported as added, B as updated, and annotations are
    // fetched for B alone.
    if (!added.empty()) {
        FLAssetArray records = _arrayOfSeriesAssetsFromDavuIDs_insertNullsForMissingAssets(added, false);
        std::vector<std::string> ids;
        // Taken from the records instead of from `added`, because IDs without a record were
        // dropped on the way.
        for (const Ref<OBObject>& record : records) ids.push_back(assetIDOf(record));
        const std::vector<std::string> held = existingAssetIDsFromAssetIDs(library.get(), ids);
        const std::set<std::string> existing(held.begin(), held.end());
        FLAssetArray fresh, updated;
        std::vector<std::string> updatedIDs;
        for (Ref<OBObject>& record : records) {
            // The ID is copied before the record is moved into one of the lists, after which
            // `record` is empty.
            const std::string id = assetIDOf(record);
            if (existing.count(id)) {
                updatedIDs.push_back(id);
                updated.push_back(std::move(record));
            } else {
                fresh.push_back(std::move(record));
            }
        }
        if (!fresh.empty()) library->libraryDataSource_addedAssets(this, fresh);
        if (!updated.empty()) {
            library->libraryDataSource_updatedAssets(this, updated);
            cloudSyncManager()->getGlobalAnnotationsForBooks(updatedIDs);
        }
    }
    // Removal needs only IDs, so it works for items the manager no longer knows. It comes after
    // the additions, so an ID named in both lists ends up removed.
    if (const std::vector<std::string> removed = idsAt(info, FLSeriesManagerUpdatesSeriesNotificationUserInfoDavuIDsRemovedKey); !removed.empty())
        library->libraryDataSource_removedAssetsWithAssetIDs_orTemporaryAssetIDs(this, removed, {});
    // An updated ID whose item cannot be turned into a record is skipped, and the library is not
    // called for an empty list.
    if (const std::vector<std::string> changed = idsAt(info, FLSeriesManagerUpdatesSeriesNotificationUserInfoDavuIDsUpdatedKey); !changed.empty())
        if (FLAssetArray records = _arrayOfSeriesAssetsFromDavuIDs_insertNullsForMissingAssets(changed, false); !records.empty())
            library->libraryDataSource_updatedAssets(this, records);
}

// --- Library look-ups ---------------------------------------------------------------------------------------

std::vector<std::string> FLLibraryDataSourceSeries::existingAssetIDsFromAssetIDs(FLLibrary* library, const std::vector<std::string>& assetIDs) {
    // Returns the subset of the given IDs that the library holds, in the order of the library's
    // answer, not of the input.
    std::vector<std::string> held;
    if (assetIDs.empty()) return held;
    // The call blocks until the block has run, which is why capturing `held` by reference works.
    // Only the ID strings leave the block; the assets stay with their context.
    library->performBackgroundReadOnlyBlockAndWait([&](OBManagedObjectContext* context) {
        for (const Ref<FLLibraryAsset>& asset : library->libraryAssetsWithAssetIDsContainedInList_inManagedObjectContext(assetIDs, context))
            held.push_back(asset->assetID());
    });
    return held;
}

Ref<FLLibraryAsset> FLLibraryDataSourceSeries::_latestOpenedLibraryAssetForSeriesID_inMOC(const std::string& seriesID,
                                                                                         OBManagedObjectContext* context) {
    if (!context) return nullptr;
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("FLLibraryAsset");
    // Both conditions must hold: the book belongs to the series and is local.
    request->setPredicate(OBCompoundPredicate::andPredicateWithSubpredicates(
        {FLLibraryAsset::predicateForLibraryAssetsWithSeriesID(seriesID), FLLibraryAsset::predicateForLocalLibraryAssets()}));
    // The most recently opened book comes first. Books that tie, such as two never opened, are
    // ordered by their place in the series, so the earlier one wins.
    request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("lastOpenDate", false),
                                 OBSortDescriptor::sortDescriptorWithKey_ascending("seriesSortKey", true)});
    // The limit applies after sorting, so the one row fetched is the top of that order.
    request->setFetchLimit(1);
    request->setReturnsObjectsAsFaults(false);
    // No error is asked for: a failed fetch and an empty one both end in null.
    const OBValue found = context->executeFetchRequest_error(request.get(), nullptr);
    if (!found.isArray() || found.array().empty()) return nullptr;
    return found.array().front().objectAs<FLLibraryAsset>();
}

void FLLibraryDataSourceSeries::obRegister(OBRegistry& r) {
    using S = FLLibraryDataSourceSeries;
    // The observers above are registered by selector name, so "_ownershipDidChange:" and
    // "_seriesUpdated:" must stay exposed under exactly these names, or the notifications would
    // find no method to call.
    r.def<S, FLLibraryDataSource>("FLLibraryDataSourceSeries")
        .exposed("propagateDataProperties", &S::propagateDataProperties)
        .exposed("fetchAssetIDsWithCompletion:", &S::fetchAssetIDsWithCompletion)
        .exposed("fetchAssetsWithIDs:completion:", &S::fetchAssetsWithIDs_completion)
        .exposed("_ownershipDidChange:", &S::_ownershipDidChange)
        .exposed("_updateSeriesManager", &S::_updateSeriesManager)
        .exposed("_seriesUpdated:", &S::_seriesUpdated)
        .exposed("_arrayOfSeriesAssetsFromDavuIDs:insertNullsForMissingAssets:",
                 &S::_arrayOfSeriesAssetsFromDavuIDs_insertNullsForMissingAssets)
        .exposed("_arrayOfAllSeriesContainerAssetIDs", &S::_arrayOfAllSeriesContainerAssetIDs)
        .exposed("_latestOpenedLibraryAssetForSeriesID:inMOC:", &S::_latestOpenedLibraryAssetForSeriesID_inMOC)
        .exposed("dispatchQueue", &S::dispatchQueue);
}
