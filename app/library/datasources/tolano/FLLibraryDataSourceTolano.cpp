/*
 * Offers the purchase history kept by the Tolano client as a library data source: it lists store
 * ids, builds records from stored items, downloads purchases again, hides deleted ones and
 * supplies covers. Work on the pending fetch and the monitor goes through async to the source's
 * own dispatch queue, while the library, plist writer and client are guarded by _fieldsLock. A
 * fetch installs a monitor on the client's store; its fetch notification answers the caller, and
 * its save notifications become removed, added and updated calls on the library. Store ids are
 * checked to be plain decimal numbers before a record is built.
 */
#include "FLLibraryDataSourceTolano.h"

#include "FLLibraryDataSourceTolanoVLAPClientProxy.h"
#include "FLTolanoAsset.h"

#include "app/library/Purchases/FLTolanoArtworkImageCache.h"
#include "app/library/Purchases/Storage/FLTolanoServerItem.h"
#include "app/library/Purchases/TolanoVLAPClient.h"
#include "app/library/datasources/FLLibraryDataSourceCapabilities.h"
#include "app/library/datasources/FLLibraryDataSourceErrors.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/frameworks/tradewell/VSPurchaseRequest.h"
#include "platform/frameworks/vxcommoncore/VXManagedObjectIDMonitor.h"
#include "platform/persist/OBCompoundPredicate.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"

#include <cstdio>
#include <set>

OB_REGISTERS(FLLibraryDataSourceTolano);

namespace {

// Store ids come from the store's service: only a decimal number of at most 20 digits names an item,
// so no id can bend the record's address or reach the library as something else.
constexpr size_t kMaximumStoreIDLength = 20;

// Compares characters directly, so signs, spaces and locale play no part: "0" and "007" pass,
// while "", "-5" and a string of 21 digits fail. Ids stay text throughout, so a 20-digit one
// cannot overflow.
bool isPlainStoreID(const std::string& id) {
    if (id.empty() || id.size() > kMaximumStoreIDLength) return false;
    for (char c : id)
        if (c < '0' || c > '9') return false;
    return true;
}

// Values that are not strings or not plain ids are dropped without notice, so the result can be
// shorter than the input and positions in the two do not correspond.
std::vector<std::string> storeIDsOf(const std::vector<OBValue>& values) {
    std::vector<std::string> ids;
    ids.reserve(values.size());
    for (const OBValue& value : values)
        if (value.isString() && isPlainStoreID(value.string())) ids.push_back(value.string());
    return ids;
}

Ref<OBError> notInCacheError() {
    return FLLibraryDataSourceError(kFLLibraryDataSourceErrorAssetIDNotInCacheError, "The purchase is not in the purchase history");
}

// The error of the purchase's response. A request that ended before any response (the daemon gone or
// silent) carries its own error, so that failure never reads as a purchase made.
class KeptResponse {
public:
    // Once this has run, the request's own error is no longer consulted, even if the response
    // carried none. A further response replaces the error of the one before.
    void keep(VSPurchaseResponse* response) {
        std::lock_guard hold(_lock);
        _responded = true;
        _error = response ? Ref<OBError>(response->error()) : nullptr;
    }
    // With no response and a request error X the result is X; with a response free of errors it is
    // null, whatever X is. The lock lets the response and completion blocks arrive on different
    // threads.
    Ref<OBError> errorEndingWith(const Ref<OBError>& requestError) {
        std::lock_guard hold(_lock);
        return _responded ? _error : requestError;
    }

private:
    std::mutex _lock;
    bool _responded = false;
    Ref<OBError> _error;
};

// Turns the weak field into a strong reference while the lock is held, so the object cannot go
// away while the caller uses it. The result is null once the object is gone, so callers check it.
template <class T>
Ref<T> readWeak(std::mutex& lock, const Weak<T>& field) {
    std::lock_guard hold(lock);
    return field.lock();
}

template <class T>
void writeWeak(std::mutex& lock, Weak<T>& field, T* value) {
    std::lock_guard hold(lock);
    field = Weak<T>(value);
}

// Makes the setting read as true until a value has been stored. Both the constructor and the
// static getter call it, because the getter can run before any source exists; the once flag keeps
// the registration to a single run per process.
void registerShowPurchasesDefault() {
    static std::once_flag once;
    std::call_once(once, [] {
        OBUserDefaults::standardUserDefaults()->registerDefaults(OBDictionary{{std::string(kFLShowAllPurchasesKey), OBValue(true)}});
    });
}

}  // namespace

// --- Making ----------------------------------------------------------------------------------

Ref<FLLibraryDataSourceTolano> FLLibraryDataSourceTolano::initWithIdentifier(std::string identifier) {
    return adoptRegistered(new FLLibraryDataSourceTolano(std::move(identifier)));
}

// The queue's name is built from the member, since the parameter has already been moved from. This
// relies on _identifier being declared before _dispatchQueue, as members are initialised in
// declaration order. An identifier "abc" names the queue "abc.dispatchQueue".
FLLibraryDataSourceTolano::FLLibraryDataSourceTolano(std::string identifier)
    : _identifier(std::move(identifier)), _dispatchQueue(obDispatchQueueCreate(_identifier + ".dispatchQueue")) {
    registerShowPurchasesDefault();
}

// Hands out this pointer, so it is a step apart from the constructor, during which the object is
// still incomplete. The destructor undoes it.
void FLLibraryDataSourceTolano::registerWithProxy() { FLLibraryDataSourceTolanoVLAPClientProxy::sharedproxy()->registerDataSource(this); }

FLLibraryDataSourceTolano::~FLLibraryDataSourceTolano() {
    // Without this the proxy could go on using a source that no longer exists.
    FLLibraryDataSourceTolanoVLAPClientProxy::sharedproxy()->unregisterDataSource(this);
}

bool FLLibraryDataSourceTolano::isShowPurchasesEnabled() {
    registerShowPurchasesDefault();
    return OBUserDefaults::standardUserDefaults()->boolForKey(kFLShowAllPurchasesKey);
}

void FLLibraryDataSourceTolano::setShowPurchasesEnabled(bool enabled) {
    OBUserDefaults::standardUserDefaults()->setBool(enabled, kFLShowAllPurchasesKey);
}

// --- Properties ------------------------------------------------------------------------------

Ref<FLLibrary> FLLibraryDataSourceTolano::library() { return readWeak(_fieldsLock, _library); }
void FLLibraryDataSourceTolano::setLibrary(FLLibrary* library) { writeWeak(_fieldsLock, _library, library); }
Ref<OBObject> FLLibraryDataSourceTolano::plistWriter() { return readWeak(_fieldsLock, _plistWriter); }
void FLLibraryDataSourceTolano::setPlistWriter(OBObject* writer) { writeWeak(_fieldsLock, _plistWriter, writer); }

// Gives the client set through setClient, or else the shared one. The lock is released before the
// shared client is asked for, so its creation never runs under _fieldsLock. Two calls can return
// different clients if setClient comes between them; a step that needs the same one throughout
// keeps the reference, as the fetch does.
Ref<TolanoVLAPClient> FLLibraryDataSourceTolano::client() {
    {
        std::lock_guard hold(_fieldsLock);
        if (_client) return _client;
    }
    return Ref<TolanoVLAPClient>(TolanoVLAPClient::sharedClient());
}

void FLLibraryDataSourceTolano::setClient(TolanoVLAPClient* client) {
    std::lock_guard hold(_fieldsLock);
    _client = Ref<TolanoVLAPClient>(client);
}

// The block owns a strong reference, so the source lives until its work has run. The reference
// passed to the work is good only for that run: a callback that fires later needs a Ref of its
// own. Called from the queue itself, this still only enqueues and does not run the work at once.
void FLLibraryDataSourceTolano::async(std::function<void(FLLibraryDataSourceTolano&)> work) {
    Ref<FLLibraryDataSourceTolano> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, work = std::move(work)] { work(*self); });
}

// --- Fetching asset ids ----------------------------------------------------------------------

Ref<OBPredicate> FLLibraryDataSourceTolano::itemsPredicate() { return client()->predicateForItems(true); }

// Narrows the items to those with or without an expected date by comparing the attribute with an
// empty value: true gives "!=" and false gives "=". The qualified call fixes the base predicate to
// this class's version, even if a subclass overrides itemsPredicate.
Ref<OBPredicate> FLLibraryDataSourceTolano::itemsWithExpectedDate(bool present) {
    return OBCompoundPredicate::andPredicateWithSubpredicates(
        {FLLibraryDataSourceTolano::itemsPredicate(), OBPredicate::predicateWithFormat(present ? "expectedDate != %@" : "expectedDate = %@", OBValue())});
}

void FLLibraryDataSourceTolano::fetchAssetIDsWithCompletion(FLAssetIDsCompletion completion) {
    fetchAssetIDsWithPredicate_completion(itemsPredicate(), std::move(completion));
}

// The ids are not returned from here: the completion is parked in _fetchCompletion until
// managedObjectBackgroundMonitor_fetchNotify answers it. Only one can be parked at a time, and one
// that is displaced is called with an empty list and no error.
void FLLibraryDataSourceTolano::fetchAssetIDsWithPredicate_completion(Ref<OBPredicate> predicate, FLAssetIDsCompletion completion) {
    async([predicate, completion = std::move(completion)](FLLibraryDataSourceTolano& self) {
        // A fetch still waiting for its monitor gives way to this one.
        if (FLAssetIDsCompletion pending = std::exchange(self._fetchCompletion, nullptr)) pending({}, nullptr);
        // Kept in a local so that the delegate, the monitored store and the update all belong to
        // the same client.
        Ref<TolanoVLAPClient> client = self.client();
        client->setDelegate(FLLibraryDataSourceTolanoVLAPClientProxy::sharedproxy());
        // Parked before the monitor is made, so that both the null check below and the
        // notification find it.
        self._fetchCompletion = completion;
        // Mapping to "storeID" makes the change lists carry id strings instead of managed objects.
        // The assignment also retires the previous monitor; notifications from it that are still
        // queued fail the identity check in the handlers.
        self._libraryAssetMonitor =
            VXManagedObjectIDMonitor::makeWithContext_coordinator_entityName_predicate_mapProperty_propertiesOfInterest_observer(
                nullptr, client->persistentStoreCoordinator(), "FLTolanoServerItem", predicate, "storeID", {}, &self);
        // No store to watch: the fetch has nothing to give, and the library must not wait for it.
        if (!self._libraryAssetMonitor)
            if (FLAssetIDsCompletion pending = std::exchange(self._fetchCompletion, nullptr)) pending({}, nullptr);
        // Requested after the monitor is in place, so that items the update saves can reach the
        // library as changes. The fetch does not wait for it, and its outcome is ignored.
        client->updatePolitely_reason_completion(true, TolanoVLAPUpdateReasonShowPurchases, [](bool) {});
    });
}

// The monitor and its changes are held by reference because the block runs after this call has
// returned. Holding the monitor also keeps its address from being reused, so comparing it with the
// current one is reliable.
void FLLibraryDataSourceTolano::managedObjectBackgroundMonitor_fetchNotify(VXManagedObjectIDMonitor* monitor, Changes* changes) {
    Ref<VXManagedObjectIDMonitor> from(monitor);
    Ref<Changes> held(changes);
    async([from, held](FLLibraryDataSourceTolano& self) {
        if (from != self._libraryAssetMonitor) return;
        // The exchange empties the slot before the call, so a repeated notification finds nothing
        // to answer. Only added objects are read, as a first fetch reports what it found as
        // additions.
        if (FLAssetIDsCompletion pending = std::exchange(self._fetchCompletion, nullptr)) pending(storeIDsOf(held->addedObjects()), nullptr);
    });
}

// Saves seen by a replaced monitor are dropped, since it may have watched a different predicate.
// This path never answers a pending fetch.
void FLLibraryDataSourceTolano::managedObjectBackgroundMonitor_didSaveNotify(VXManagedObjectIDMonitor* monitor, Changes* changes) {
    Ref<VXManagedObjectIDMonitor> from(monitor);
    Ref<Changes> held(changes);
    async([from, held](FLLibraryDataSourceTolano& self) {
        if (from == self._libraryAssetMonitor) self.q_processLibraryAssetChanges(held.get());
    });
}

// Runs on the dispatch queue and reports removals first, then additions, then updates. The strong
// reference keeps the library alive for all three; with no library set, the changes are simply
// dropped.
void FLLibraryDataSourceTolano::q_processLibraryAssetChanges(Changes* changes) {
    Ref<FLLibrary> library = this->library();
    if (!library) return;
    const std::vector<std::string> deleted = storeIDsOf(changes->deletedObjects());
    if (!deleted.empty()) {
        FLAssetArray removed;
        // A deleted item can no longer be read from the store, so its record is made from the id
        // alone, unlike those below, which are read back.
        for (const std::string& id : deleted) removed.push_back(FLTolanoAsset::newAssetWithStoreID_dataSourceIdentifier(id, _identifier));
        library->libraryDataSource_removedAssets(this, removed);
    }
    const std::vector<std::string> added = storeIDsOf(changes->addedObjects());
    if (!added.empty()) {
        Ref<OBManagedObjectContext> context = client()->newManagedObjectContext();
        // An id whose item cannot be read back yields no record, so this list may be empty
        // although ids were added. The reload below depends on the ids and its flag, not on the
        // records.
        FLAssetArray records = _tolanoAssetsForStoreIDs_moc(added, context.get());
        if (!records.empty()) library->libraryDataSource_addedAssets(this, records);
        if (_shouldReloadAfterAssetAdded) library->reloadDataSource_completion(this, nullptr);
    }
    const std::vector<std::string> updated = storeIDsOf(changes->updatedObjects());
    if (!updated.empty()) {
        Ref<OBManagedObjectContext> context = client()->newManagedObjectContext();
        FLAssetArray records = _tolanoAssetsForStoreIDs_moc(updated, context.get());
        if (!records.empty()) library->libraryDataSource_updatedAssets(this, records);
    }
}

// Asks for a full reload, with no attempt to work out what differs. It needs no queue: the library
// is read under the lock, and neither the pending fetch nor the monitor is touched.
void FLLibraryDataSourceTolano::clientDetectedStoreChange(TolanoVLAPClient*) {
    if (Ref<FLLibrary> library = this->library()) library->reloadDataSource_completion(this, nullptr);
}

// --- Item lookups ----------------------------------------------------------------------------

std::vector<Ref<FLTolanoServerItem>> FLLibraryDataSourceTolano::_serverItemsForStoreIDSet_moc(const std::vector<std::string>& storeIDs,
                                                                                            OBManagedObjectContext* context) {
    std::vector<Ref<FLTolanoServerItem>> items;
    // Duplicates collapse and the ids end up sorted as text, so {"7", "5", "7"} asks for "5" and
    // "7". Callers must match the items by their store id and not by position.
    const std::set<std::string> distinct(storeIDs.begin(), storeIDs.end());
    if (distinct.empty() || !context) return items;
    Ref<OBFetchRequest> request = client()->fetchRequestForStoreIDs({distinct.begin(), distinct.end()});
    Ref<OBError> error;
    OBValue found = context->executeFetchRequest_error(request.get(), &error);
    // A failed fetch looks the same as one that found nothing: callers then report a missing
    // purchase or leave empty places.
    if (error || !found.isArray()) return items;
    for (const OBValue& each : found.array())
        if (Ref<FLTolanoServerItem> item = each.objectAs<FLTolanoServerItem>(); item && !item->isDeleted()) items.push_back(item);
    return items;
}

// An id that is not plain is refused before any query runs. That covers the empty string which the
// callers below pass for a null asset.
Ref<FLTolanoServerItem> FLLibraryDataSourceTolano::_serverItemForStoreID_moc(const std::string& storeID, OBManagedObjectContext* context) {
    if (!isPlainStoreID(storeID)) return nullptr;
    std::vector<Ref<FLTolanoServerItem>> items = _serverItemsForStoreIDSet_moc({storeID}, context);
    return items.empty() ? nullptr : items.front();
}

// Returns records only for items that were found, in the order of the query. Use
// fetchAssetsWithIDs_completion where a result has to line up with the ids asked for.
FLAssetArray FLLibraryDataSourceTolano::_tolanoAssetsForStoreIDs_moc(const std::vector<std::string>& storeIDs,
                                                                    OBManagedObjectContext* context) {
    FLAssetArray records;
    for (const Ref<FLTolanoServerItem>& item : _serverItemsForStoreIDSet_moc(storeIDs, context))
        if (isPlainStoreID(item->storeID())) records.push_back(FLTolanoAsset::newAssetFromServerItem_dataSourceIdentifier(item.get(), _identifier));
    return records;
}

// --- Records ---------------------------------------------------------------------------------

void FLLibraryDataSourceTolano::fetchAssetsWithIDs_completion(const std::vector<std::string>& assetIDs, FLAssetsCompletion completion) {
    async([assetIDs, completion = std::move(completion)](FLLibraryDataSourceTolano& self) {
        // One entry per id asked for, in order; an item fills the first place of its id, the rest stay null.
        FLAssetArray records(assetIDs.size());
        Ref<OBManagedObjectContext> context = self.client()->newManagedObjectContext();
        // For {"5", "9", "5"} with only "5" in the store, the result is a record followed by two
        // nulls. The ids go into the query unfiltered, so the plain check comes here, before a
        // record is built.
        for (const Ref<FLTolanoServerItem>& item : self._serverItemsForStoreIDSet_moc(assetIDs, context.get())) {
            auto at = std::find(assetIDs.begin(), assetIDs.end(), item->storeID());
            if (at != assetIDs.end() && isPlainStoreID(*at))
                records[size_t(at - assetIDs.begin())] = FLTolanoAsset::newAssetFromServerItem_dataSourceIdentifier(item.get(), self._identifier);
        }
        if (completion) completion(records, nullptr);
    });
}

void FLLibraryDataSourceTolano::assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) {
    // Read before queueing, so the block carries just the id and not the asset. A null asset gives
    // an empty id and ends in the not-in-cache error.
    const std::string storeID = asset ? asset->storeID() : std::string();
    async([storeID, completion = std::move(completion)](FLLibraryDataSourceTolano& self) {
        Ref<OBManagedObjectContext> context = self.client()->newManagedObjectContext();
        Ref<FLTolanoServerItem> item = self._serverItemForStoreID_moc(storeID, context.get());
        if (!completion) return;
        if (!item) return completion(nullptr, notInCacheError());
        completion(FLTolanoAsset::newAssetFromServerItem_dataSourceIdentifier(item.get(), self._identifier), nullptr);
    });
}

// False means the book is not handled here and the completion will not be called. True means the
// outcome comes later through the completion; a null asset also takes that path and gets the
// not-in-cache error. The work looks up the item on the queue, has the account confirmed, then
// returns to the queue to start the purchase.
bool FLLibraryDataSourceTolano::resolveLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) {
    const std::string storeID = asset ? asset->storeID() : std::string();
    // Without a store item there is no purchase to download again: the book is another source's.
    if (asset && storeID.empty()) return false;
    async([storeID, completion = std::move(completion)](FLLibraryDataSourceTolano& self) {
        Ref<OBManagedObjectContext> context = self.client()->newManagedObjectContext();
        Ref<FLTolanoServerItem> item = self._serverItemForStoreID_moc(storeID, context.get());
        if (!item) {
            if (completion) completion(nullptr, notInCacheError());
            return;
        }
        // The record and the parameters are taken from the item now, because the context it was
        // read from is gone by the time the account request answers.
        Ref<FLTolanoAsset> record = FLTolanoAsset::newAssetFromServerItem_dataSourceIdentifier(item.get(), self._identifier);
        const std::string parameters = item->storeDownloadParameters();
        // The account callback can outlive this block, so it keeps the source alive with its own
        // reference instead of using self.
        Ref<FLLibraryDataSourceTolano> source(&self);
        // A purchase is fetched again only under the primary, signed-in store account.
        Ref<VSAccountStore> accounts = VSAccountStore::defaultStore();
        Ref<OBObject> account = accounts ? Ref<OBObject>(accounts->activeAccount()) : nullptr;
        FLLibraryAssetStatusController::sharedController()->requestPrimaryAccount_completion(
            account, [source, record, parameters, completion](bool ok, Ref<OBError> error) {
                // A refusal that comes without an error is given the account-unavailable one, so
                // the caller can tell it from a success.
                if (!ok) {
                    if (completion)
                        completion(nullptr, error ? error : FLLibraryDataSourceError(kFLLibraryDataSourceErrorStoreAccountUnavailableError,
                                                                                      "The store account is not signed in"));
                    return;
                }
                // Goes back to the source's queue, whichever thread the account answer came on.
                source->async([record, parameters, completion](FLLibraryDataSourceTolano& self) {
                    self.downloadPurchase_record_completion(parameters, record, completion);
                });
            });
    });
    return true;
}

// Buys again with the stored parameters and reports when the request ends, not when its response
// arrives. The response block only notes the error, and the completion block combines it with the
// request's own.
void FLLibraryDataSourceTolano::downloadPurchase_record_completion(const std::string& parameters, Ref<FLTolanoAsset> record,
                                                                  FLAssetCompletion completion) {
    Ref<VSPurchase> purchase = VSPurchase::initWithBuyParameters(parameters);
    purchase->setBackgroundPurchase(false);
    Ref<VSPurchaseRequest> request = VSPurchaseRequest::initWithPurchases({purchase});
    // Shared between the two blocks, both of which can run after this function has returned.
    auto kept = std::make_shared<KeptResponse>();
    Ref<FLLibraryDataSourceTolano> source(this);
    request->startWithPurchaseResponseBlock_completionBlock(
        [kept](VSPurchaseResponse* response) { kept->keep(response); },
        [kept, record, source, completion, request](const Ref<OBError>& requestError) {
            // The record is passed along on failure too, so a caller has to look at the error to
            // know how the purchase went.
            if (completion) completion(record, kept->errorEndingWith(requestError));
            // Downloaded again or not, the purchase's old synced entry goes.
            Ref<OBObject> writer = source->plistWriter();
            // The cast gives null both when the writer is gone and when it does not offer plist
            // writing; the removal is then skipped. Its result is not awaited or reported.
            if (auto* plist = dynamic_cast<FLLibraryDataSourcePlistWriting*>(writer.get()))
                plist->removePlistAssets_completion({record}, [](bool, Ref<OBError>) {});
        });
}

// --- Deleting and covers ---------------------------------------------------------------------

void FLLibraryDataSourceTolano::deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool, FLSuccessCompletion completion) {
    // Filters on the caller's thread, so that only ids travel to the queue. Null, invalid and
    // already hidden assets are left out.
    std::vector<std::string> storeIDs;
    for (const Ref<FLLibraryAsset>& asset : assets) {
        if (!asset || !asset->isValid() || asset->assetIsHidden().boolValue()) continue;
        const std::string id = asset->storeID();
        // isPlainStoreID accepts zeros, so the second test is what drops "0" or "000": they
        // contain no character other than '0'.
        if (isPlainStoreID(id) && id.find_first_not_of('0') != std::string::npos) storeIDs.push_back(id);
    }
    // Having nothing to hide counts as success, and the completion runs at once on the caller's
    // thread. In the other case it runs on the source's queue.
    if (storeIDs.empty()) {
        if (completion) completion(true, nullptr);
        return;
    }
    async([storeIDs, completion = std::move(completion)](FLLibraryDataSourceTolano& self) {
        Ref<OBManagedObjectContext> context = self.client()->newManagedObjectContext();
        std::set<std::string> found;
        // Only ids that the purchase history knows are hidden; a book with a store id from
        // elsewhere is left alone.
        for (const Ref<FLTolanoServerItem>& item : self._serverItemsForStoreIDSet_moc(storeIDs, context.get())) found.insert(item->storeID());
        // Deleting a purchase hides it: the purchase history itself keeps it.
        std::vector<std::string> hide;
        // Walks the requested ids and not the set, which keeps the caller's order: {"9", "5", "7"}
        // with "7" and "9" found hides "9", then "7".
        for (const std::string& id : storeIDs)
            if (found.count(id)) hide.push_back(id);
        if (Ref<FLLibrary> library = self.library(); library && !hide.empty()) library->hideAssetsWithIDs(hide);
        if (completion) completion(true, nullptr);
    });
}

// The size arguments are unused, so the image is passed on as the cache gives it. A null image is
// the only sign that there is no cover, as the error arguments are null in every case.
void FLLibraryDataSourceTolano::bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties, double, double,
                                                                                 FLCoverCompletion completion) {
    const OBValue& value = properties["storeID"];
    // The id is copied because properties is a reference that may be gone when the block runs. A
    // missing or non-string value becomes an empty id, which skips the cache.
    const std::string storeID = value.isString() ? value.string() : std::string();
    async([storeID, completion = std::move(completion)](FLLibraryDataSourceTolano&) {
        Ref<GFImage> image;
        if (FLTolanoArtworkImageCache* cache = FLTolanoArtworkImageCache::sharedImageCache(); cache && !storeID.empty())
            image = cache->imageForStoreID(storeID);
        if (completion) completion(image, nullptr, nullptr);
    });
}

std::string FLLibraryDataSourceTolano::description() const {
    // Ample for a 64-bit pointer, which takes 18 characters as "0x" and 16 digits; snprintf would
    // cut off anything longer.
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<" + std::string(obClassNameOf(this)) + "=" + address + " id=" + _identifier + " rank=" + std::to_string(_rank.load()) + ">";
}

namespace {
// The runtime passes the receiver and selector ahead of the arguments. These two adapters drop
// them, since the static methods do not take them.
bool showPurchasesEnabled(OBObject*, OBSel) { return FLLibraryDataSourceTolano::isShowPurchasesEnabled(); }
void setShowPurchases(OBObject*, OBSel, bool enabled) { FLLibraryDataSourceTolano::setShowPurchasesEnabled(enabled); }
}  // namespace

// The strings are the names by which the runtime finds the methods, so renaming a C++ method
// leaves them as they are, and each colon stands for one argument. The null factory leaves
// creation to initWithIdentifier, which supplies the identifier that the constructor needs. The
// adopted protocols match the three roles played here: data source, monitor observer and client
// delegate.
void FLLibraryDataSourceTolano::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSourceTolano, OBObject>("FLLibraryDataSourceTolano")
        .factory(nullptr)
        .adopts("FLLibraryDataSource")
        .adopts("VXManagedObjectIDMonitorObserver")
        .adopts("TolanoVLAPClientDelegate")
        .classFunction("isShowPurchasesEnabled", &showPurchasesEnabled)
        .classFunction("setShowPurchasesEnabled:", &setShowPurchases)
        .exposed("identifier", &FLLibraryDataSourceTolano::identifier)
        .exposed("rank", &FLLibraryDataSourceTolano::rank)
        .exposed("setRank:", &FLLibraryDataSourceTolano::setRank)
        .exposed("isEnabled", &FLLibraryDataSourceTolano::isEnabled)
        .exposed("propagateDataProperties", &FLLibraryDataSourceTolano::propagateDataProperties)
        .exposed("fetchAssetIDsWithCompletion:", &FLLibraryDataSourceTolano::fetchAssetIDsWithCompletion)
        .exposed("fetchAssetsWithIDs:completion:", &FLLibraryDataSourceTolano::fetchAssetsWithIDs_completion)
        .exposed("clientDetectedStoreChange:", &FLLibraryDataSourceTolano::clientDetectedStoreChange)
        .exposed("managedObjectBackgroundMonitor:fetchNotify:", &FLLibraryDataSourceTolano::managedObjectBackgroundMonitor_fetchNotify)
        .exposed("managedObjectBackgroundMonitor:didSaveNotify:", &FLLibraryDataSourceTolano::managedObjectBackgroundMonitor_didSaveNotify)
        .exposed("shouldReloadAfterAssetAdded", &FLLibraryDataSourceTolano::shouldReloadAfterAssetAdded)
        .exposed("setShouldReloadAfterAssetAdded:", &FLLibraryDataSourceTolano::setShouldReloadAfterAssetAdded);
}
