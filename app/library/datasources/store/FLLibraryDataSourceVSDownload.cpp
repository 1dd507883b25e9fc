/*
 * Turns the store's download queue into library assets: it watches a download manager, keeps a
 * record per download and per audiobook collection, and tells the library when records come and
 * go. Manager callbacks and requests that touch the records are posted to the object's own
 * dispatch queue, where _downloadingAssets is read and changed; handlers, weak links, failures and
 * dialog observers are guarded by locks. A list change drops stale records, takes in new ones and,
 * once the count is zero, clears up and shows the failures gathered meanwhile. Progress goes out
 * as notifications.
 */
#include "FLLibraryDataSourceVSDownload.h"

#include "FLVSDownloadAsset.h"

#include "app/library/datasources/FLLibraryDataSourceCapabilities.h"
#include "app/library/datasources/FLLibraryDataSourceErrors.h"
#include "app/mediacore/imaging/OBURLSession+VXAdditions.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBError.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIDialogButton.h"
#include "platform/frameworks/storeui/VUDialogManager.h"
#include "platform/frameworks/tradewell/VSDownload.h"
#include "platform/frameworks/tradewell/VSDownloadManager.h"
#include "platform/frameworks/tradewell/VSDownloadManagerOptions.h"
#include "platform/frameworks/tradewell/VSDownloadQueue.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLSession.h"
#include "platform/ui/UXImage.h"

#include <algorithm>

OB_REGISTERS(FLLibraryDataSourceVSDownload);

namespace {

// In seconds, so one source asks the server at most once in four hours.
constexpr double kServerReloadInterval = 14400;
// In seconds: the time the manager has to report a change of its own before the idle check looks
// at its list.
constexpr double kIdleQueueCheckDelay = 5;
constexpr const char* kPersistedQueueIdentifier = "VSDownloadQueue";

// What the records read of a download, listed so the manager fetches them with the list.
std::vector<std::string> prefetchedProperties() {
    std::vector<std::string> names;
    for (std::string_view name :
         {VSDownloadPropertyIsPurchase, VSDownloadPropertyIsStoreDownload, VSDownloadPropertyLibraryItemIdentifier,
          VSDownloadPropertyDownloadPhase, VSDownloadPropertyThumbnailImageURL, VSDownloadPropertyEncodedErrorData,
          VSDownloadPropertyIsContentRestricted, VSDownloadPropertyCanPause, VSDownloadPropertyKind,
          VSDownloadPropertyStoreItemIdentifier, VSDownloadPropertyArtistName, VSDownloadPropertyTitle,
          VSDownloadPropertyGenre, VSDownloadPropertyIsSample, VSDownloadPropertyIsRestore,
          VSDownloadPropertyStorePreorderIdentifier,
          // The records read these too; without them a record would miss its account, group, link and date.
          VSDownloadPropertyStoreAccountIdentifier, VSDownloadPropertyStoreCollectionIdentifier,
          VSDownloadPropertyCollectionName, VSDownloadPropertyCollectionArtistName,
          VSDownloadPropertyDownloadPermalink, VSDownloadPropertyPurchaseDate, VSDownloadPropertyStoreURL,
          VSDownloadPropertyIsExplicit,
          // The manager's can-cancel test reads it; unfetched, every download would count as cancellable.
          VSDownloadPropertyCanCancel})
        names.emplace_back(name);
    return names;
}

// The progress figures that p_updateDownloadingAsset_withDownload and postStatus read whenever a
// status is sent.
std::vector<std::string> prefetchedExternalProperties() {
    return {std::string(VSDownloadExternalPropertyBytesDownloaded), std::string(VSDownloadExternalPropertyBytesTotal),
            std::string(VSDownloadExternalPropertyEstimatedTimeRemaining),
            std::string(VSDownloadExternalPropertyPercentComplete)};
}

std::string kindOf(VSDownload* download) { return download->valueForProperty(VSDownloadPropertyKind).string(); }
bool isDocument(VSDownload* download) { return kindOf(download) == VSDownloadKindDocument; }
// q_downloadsDidChange leaves these out of its live list, so a list change adds none of them, and
// a record already held for one counts as stale.
bool isPurchasedAudiobook(VSDownload* download) {
    return kindOf(download) == VSDownloadKindAudiobook &&
           download->valueForProperty(VSDownloadPropertyIsPurchase).boolValue();
}

Ref<OBError> invalidAsset() {
    return OBError::make(std::string(kFLLibraryDataSourceDomain), kFLLibraryDataSourceErrorInvalidAssetError, OBDictionary());
}

// A null address, or one without a scheme, compares as an empty scheme and is refused, so the
// caller needs no null test of its own.
bool isWebAddress(OBURL* url) {
    const std::string scheme = url ? url->scheme().value_or("") : "";
    return scheme == "http" || scheme == "https";
}

// The app's text for the key, else the one this library brings, else nothing (never the key).
std::string localized(std::string_view key) {
    // The marker comes back when a bundle lacks the key. That tells a missing text from one that
    // is translated as empty, which is accepted and ends the search.
    static constexpr std::string_view kMissing = "\x1f";
    for (OBBundle* bundle : {OBBundle::mainBundle(), OBBundle::bundleForClass(obClassOf<FLLibraryDataSourceVSDownload>())}) {
        std::string text = bundle->localizedStringForKey(key, kMissing, "");
        if (text != kMissing) return text;
    }
    return {};
}

}  // namespace

// --- Creation --------------------------------------------------------------------------------------

Ref<FLLibraryDataSourceVSDownload> FLLibraryDataSourceVSDownload::initWithSupportedDownloadKinds(
    const std::set<std::string>& kinds) {
    // Observing begins after the object is fully built and adopted, because the manager's
    // callbacks take a Ref to it.
    Ref<FLLibraryDataSourceVSDownload> source = adopt(new FLLibraryDataSourceVSDownload(kinds));
    source->startObserving();
    source->firstLaunchCleanup();
    source->scheduleIdleQueueCheck();
    return source;
}

// The kinds and both prefetch lists must be in the options before the queue is made from them;
// nothing here hands them over later.
FLLibraryDataSourceVSDownload::FLLibraryDataSourceVSDownload(const std::set<std::string>& kinds)
    : _dispatchQueue(obDispatchQueueCreate("com.orivane.FLLibraryDataSourceVSDownload.dispatchQueue")) {
    Ref<VSDownloadManagerOptions> options = VSDownloadManagerOptions::make();
    options->setDownloadKinds(std::vector<std::string>(kinds.begin(), kinds.end()));
    options->setPrefetchedDownloadProperties(prefetchedProperties());
    options->setPrefetchedDownloadExternalProperties(prefetchedExternalProperties());
    _downloadQueue = VSDownloadQueue::initWithDownloadManagerOptions(options.get());
}

// Work posted through async holds a Ref, so none of it can still be waiting here. A failure dialog
// may be open, though, and its observer has to go with the object.
FLLibraryDataSourceVSDownload::~FLLibraryDataSourceVSDownload() {
    if (VSDownloadManager* m = manager()) m->removeObserver(this);
    std::lock_guard hold(_dialogLock);
    for (const auto& [dialog, token] : _dialogObservers) OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

void FLLibraryDataSourceVSDownload::startObserving() {
    if (VSDownloadManager* m = manager()) m->addObserver(this);
}

void FLLibraryDataSourceVSDownload::firstLaunchCleanup() {
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    // The registered true is only a fallback. Where the key was never stored it reads true and the
    // clean-up goes on; the false stored below then wins at later launches, so it runs once.
    defaults->registerDefaults(OBDictionary{{std::string(kFLVSDownloadFirstLaunchCleanupKey), true}});
    if (!defaults->boolForKey(kFLVSDownloadFirstLaunchCleanupKey)) return;
    defaults->setBool(false, kFLVSDownloadFirstLaunchCleanupKey);
    // The block holds the queue and not this object, so the clean-up can finish after the source
    // is released.
    Ref<VSDownloadQueue> queue = _downloadQueue;
    obDispatchAsync(obDispatchGetGlobalQueue(), [queue] {
        queue->downloadManager()->removePersistedStateForIdentifier(kPersistedQueueIdentifier);
    });
}

void FLLibraryDataSourceVSDownload::scheduleIdleQueueCheck() {
    Weak<FLLibraryDataSourceVSDownload> weak(this);
    obDispatchAfterSeconds(kIdleQueueCheckDelay, _dispatchQueue.get(), [weak] {
        Ref<FLLibraryDataSourceVSDownload> self = weak.lock();
        // A generation above 0 means a list change has been handled already, so no first raise is
        // needed.
        if (!self || self->_downloadQueueGeneration != 0) return;
        // One download in any other phase, such as waiting or downloading, ends the check without
        // a raise. An empty list passes the loop, and the generation goes from 0 to 1, which lets
        // the handler know although the manager reported nothing.
        for (const Ref<VSDownload>& d : self->manager()->downloads()) {
            const std::string phase = d->phase();
            if (phase != VSDownloadPhaseCanceled && phase != VSDownloadPhaseFailed && phase != VSDownloadPhasePaused &&
                phase != VSDownloadPhaseFinished)
                return;
        }
        self->q_raiseGeneration();
    });
}

// The Ref taken here keeps the object alive until the work has run, which is why the blocks may
// use their self argument without a test.
void FLLibraryDataSourceVSDownload::async(std::function<void(FLLibraryDataSourceVSDownload&)> work) {
    Ref<FLLibraryDataSourceVSDownload> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, work = std::move(work)] { work(*self); });
}

VSDownloadManager* FLLibraryDataSourceVSDownload::manager() const {
    return _downloadQueue ? _downloadQueue->downloadManager() : nullptr;
}

// --- Plain fields ----------------------------------------------------------------------------------

Ref<FLLibrary> FLLibraryDataSourceVSDownload::library() {
    // The library is held weakly, so null comes back before one is set and also after it has gone.
    // The callers in this file test for it.
    std::lock_guard hold(_fieldsLock);
    return _library.lock();
}

void FLLibraryDataSourceVSDownload::setLibrary(FLLibrary* library) {
    std::lock_guard hold(_fieldsLock);
    _library = Weak<FLLibrary>(library);
}

FLLibraryDownloadQueueManager::GenerationChangeHandler FLLibraryDataSourceVSDownload::generationChangeHandler() {
    // A copy is returned so that the caller runs the handler with the lock released; a handler may
    // then read or set the fields here without waiting on itself.
    std::lock_guard hold(_fieldsLock);
    return _generationChangeHandler;
}

void FLLibraryDataSourceVSDownload::setGenerationChangeHandler(GenerationChangeHandler handler) {
    std::lock_guard hold(_fieldsLock);
    _generationChangeHandler = std::move(handler);
}

FLLibraryDataSourceVSDownload::ReloadCounterpartHandler FLLibraryDataSourceVSDownload::reloadCounterpartHandler() {
    std::lock_guard hold(_fieldsLock);
    return _reloadCounterpartHandler;
}

void FLLibraryDataSourceVSDownload::setReloadCounterpartHandler(ReloadCounterpartHandler handler) {
    std::lock_guard hold(_fieldsLock);
    _reloadCounterpartHandler = std::move(handler);
}

Ref<OBObject> FLLibraryDataSourceVSDownload::melodexSyncedBooksPlistCleaner() {
    std::lock_guard hold(_fieldsLock);
    return _melodexSyncedBooksPlistCleaner.lock();
}

void FLLibraryDataSourceVSDownload::setMelodexSyncedBooksPlistCleaner(OBObject* cleaner) {
    std::lock_guard hold(_fieldsLock);
    _melodexSyncedBooksPlistCleaner = Weak<OBObject>(cleaner);
}

uint64_t FLLibraryDataSourceVSDownload::downloadQueueGeneration() { return _downloadQueueGeneration; }

uint64_t FLLibraryDataSourceVSDownload::computedDownloadQueueCount() { return _computedDownloadQueueCount; }

bool FLLibraryDataSourceVSDownload::explicitContentRestricted() {
    std::lock_guard hold(_fieldsLock);
    return _explicitContentRestricted;
}

// --- The data source -------------------------------------------------------------------------------

void FLLibraryDataSourceVSDownload::fetchAssetsWithCompletion(FLAssetsCompletion completion) {
    async([completion](FLLibraryDataSourceVSDownload& self) {
        // Tracks are left out because their collection stands for them: two tracks of one
        // audiobook give one entry. The completion runs on the dispatch queue, not on the caller's
        // thread.
        FLAssetArray top;
        for (const auto& [key, asset] : self._downloadingAssets)
            if (!asset->parent()) top.push_back(asset);
        if (completion) completion(top, nullptr);
    });
}

void FLLibraryDataSourceVSDownload::assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) {
    // Only the identifier goes into the block, so the asset itself is not needed after this
    // returns. A null asset is looked up under an empty identifier.
    const std::string assetID = asset ? asset->assetID() : std::string();
    async([assetID, completion](FLLibraryDataSourceVSDownload& self) {
        auto found = self._downloadingAssets.find(assetID);
        if (!completion) return;
        if (found == self._downloadingAssets.end()) completion(nullptr, invalidAsset());
        else completion(found->second, nullptr);
    });
}

void FLLibraryDataSourceVSDownload::bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties,
                                                                                      double, double,
                                                                                      FLCoverCompletion completion) {
    // The cover is delivered as it was loaded; the size arguments are not read.
    const std::string assetID = OBValue(properties)["assetID"].string();
    async([assetID, completion](FLLibraryDataSourceVSDownload& self) {
        auto found = self._downloadingAssets.find(assetID);
        Ref<OBURL> url = found == self._downloadingAssets.end() ? nullptr : found->second->thumbnailUrl();
        // Only web addresses are loaded: a thumbnail address comes from the store's records.
        if (!isWebAddress(url.get())) {
            if (completion) completion(nullptr, nullptr, invalidAsset());
            return;
        }
        Ref<OBMutableURLRequest> request = OBMutableURLRequest::requestWithURL(url);
        request->setHTTPShouldUsePipelining(true);
        vx_sharedArtworkSession()
            ->dataTaskWithRequest_completionHandler(
                request,
                [completion](const OBData& data, OBURLResponse*, OBError* error) {
                    // The session calls this handler, not the dispatch queue, so it must keep away
                    // from the records and uses the completion alone.
                    if (!completion) return;
                    if (error) return completion(nullptr, nullptr, Ref<OBError>(error));
                    Ref<UXImage> image = UXImage::imageWithData(data);
                    completion(image, nullptr, nullptr);
                })
            ->resume();
    });
}

void FLLibraryDataSourceVSDownload::deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool,
                                                                       FLSuccessCompletion completion) {
    // Null assets and empty identifiers drop out before the block is posted, which then carries
    // plain strings.
    std::vector<std::string> assetIDs;
    for (const auto& asset : assets)
        if (asset && !asset->assetID().empty()) assetIDs.push_back(asset->assetID());
    async([assetIDs, completion](FLLibraryDataSourceVSDownload& self) {
        FLAssetArray removed;
        for (const std::string& assetID : assetIDs) {
            // Cancelled here, in this block: a cancel queued behind it would find no record.
            self.q_cancelGroup(assetID);
            auto found = self._downloadingAssets.find(assetID);
            if (found == self._downloadingAssets.end()) continue;
            removed.push_back(found->second);
            self._downloadingAssets.erase(found);
        }
        // Identifiers without a record are passed over. One known and one unknown asset still
        // count as success; the error comes only when nothing was removed.
        if (removed.empty()) {
            if (completion) completion(false, invalidAsset());
            return;
        }
        self.callReloadCounterpart();
        if (Ref<FLLibrary> library = self.library()) library->libraryDataSource_removedAssets(&self, removed);
        if (completion) completion(true, nullptr);
    });
}

// --- The queue ------------------------------------------------------------------------------------

void FLLibraryDataSourceVSDownload::reloadDownloadQueue() {
    const double now = OBDate::now().timeIntervalSince1970();
    {
        std::lock_guard hold(_fieldsLock);
        // Test and update share one lock, so two callers at the same moment send one request.
        // After a reload at second 1000, calls up to and including second 15400 are dropped. The
        // interval runs from the request, whatever its outcome.
        if (now - _lastDownloadQueueReload <= kServerReloadInterval) return;
        _lastDownloadQueueReload = now;
    }
    _downloadQueue->reloadFromServerWithCompletionBlock([](const Ref<OBError>&) {});
}

void FLLibraryDataSourceVSDownload::q_raiseGeneration() {
    // The handler gets the number that belongs to this raise, and it runs with no lock held.
    const uint64_t generation = ++_downloadQueueGeneration;
    if (GenerationChangeHandler handler = generationChangeHandler()) handler(generation);
}

void FLLibraryDataSourceVSDownload::callReloadCounterpart() {
    if (ReloadCounterpartHandler handler = reloadCounterpartHandler()) handler();
}

// Runs then in either case: at once without a writer, otherwise when the writer reports, whether
// or not it succeeded. The report may come after this method returns, so callers put a Ref to this
// object into then.
void FLLibraryDataSourceVSDownload::cleanPlistThen(const FLAssetArray& removed, std::function<void()> then) {
    Ref<OBObject> cleaner = melodexSyncedBooksPlistCleaner();
    auto* writer = dynamic_cast<FLLibraryDataSourcePlistWriting*>(cleaner.get());
    if (!writer) {
        // Without a cleaner the removal still reaches the library.
        OB_REPORT("-[FLLibraryDataSourceVSDownload cleanPlist]", "no synced-books plist cleaner set");
        then();
        return;
    }
    writer->removePlistAssets_completion(removed, [then = std::move(then)](bool, Ref<OBError>) { then(); });
}

void FLLibraryDataSourceVSDownload::downloadManagerDownloadsDidChange(VSDownloadManager* manager) {
    // The block runs after the manager's call has returned, so it needs a Ref of its own to the
    // manager.
    Ref<VSDownloadManager> held(manager);
    async([held](FLLibraryDataSourceVSDownload& self) { self.q_downloadsDidChange(held.get()); });
}

void FLLibraryDataSourceVSDownload::downloadManager_downloadStatesDidChange(
    VSDownloadManager* manager, const std::vector<Ref<VSDownload>>& downloads) {
    Ref<VSDownloadManager> held(manager);
    async([held, downloads](FLLibraryDataSourceVSDownload& self) { self.q_statesDidChange(held.get(), downloads); });
}

// Compares the manager's list with the records. The order matters: stale records go first, new
// ones come in next, and the test for an empty queue uses the count that results. The generation
// rises on each list change, even one that alters no record.
void FLLibraryDataSourceVSDownload::q_downloadsDidChange(VSDownloadManager* manager) {
    std::vector<Ref<VSDownload>> live;
    std::set<std::string> liveKeys;
    for (const Ref<VSDownload>& d : manager->downloads()) {
        if (isPurchasedAudiobook(d.get())) continue;
        live.push_back(d);
        liveKeys.insert(FLVSDownloadAsset::primaryIdentifierStringForVSDownload(d.get()));
    }
    std::vector<std::string> stale;
    // A collection is stored under its collection identifier, not under a download's key, so it
    // can be listed here while its tracks are live. q_removeStaleKeys keeps a collection that
    // still has children.
    for (const auto& [key, asset] : _downloadingAssets)
        if (!liveKeys.count(key)) stale.push_back(key);
    // Here a counts the live downloads, l the stale records and m the failures kept for the
    // dialog. They are signed because l + a - m can fall below zero: 0 stale, 1 live and 2
    // failures give -1.
    const int64_t a = int64_t(live.size()), l = int64_t(stale.size()), m = int64_t(p_failedIdentifiersCount());
    q_raiseGeneration();

    if (a > 0 || l > 0) {
        if (l > 0) {
            // The records leave the map now, but the library hears of it only once the plist
            // clean-up has answered.
            FLAssetArray removed = q_removeStaleKeys(stale);
            Ref<FLLibraryDataSourceVSDownload> self(this);
            cleanPlistThen(removed, [self, removed] {
                self->callReloadCounterpart();
                if (Ref<FLLibrary> library = self->library()) library->libraryDataSource_removedAssets(self.get(), removed);
            });
        }
        // Counts never go below zero: a count that wrapped would never reach 0 again, and the
        // empty-queue clean-up and the failure dialog would never come.
        const int64_t sum = std::max<int64_t>(0, l + a - m);
        // A sum equal to the stored count is taken to mean that nothing new arrived. With 1 stale
        // record, 2 live downloads, no failures and a stored count of 3, the sum is 3, so the list
        // is not gone through and the count becomes 2. With a stored count of 2 the live list
        // would be processed and counted afresh.
        if (uint64_t(sum) != _computedDownloadQueueCount) p_procezuDadorizas(live);
        else if (l == 1) _computedDownloadQueueCount = uint64_t(std::max<int64_t>(0, sum - 1));
    } else {
        // With nothing live and nothing stale, the failures are forgotten too, so the alert call
        // further down finds none and shows no dialog.
        _computedDownloadQueueCount = 0;
        p_clearAllFailedIdentifiers();
    }
    // Forgets which downloads have already had an error shown, so a later error for one of them
    // can appear again.
    if (a == 0) p_clearAllNonCancellableIdentifiers();
    if (_computedDownloadQueueCount == 0) {
        // q_removeEverything calls the counterpart itself after the plist clean-up; the direct
        // call serves the case without records.
        if (!_downloadingAssets.empty()) q_removeEverything();
        else callReloadCounterpart();
        p_showFailedIdentifiersAlert();
    }
}

// Returns what the library must be told, not every record erased. A track goes unreported, and its
// collection is reported when the last track has gone: with tracks A and B stale, A adds nothing
// to the result and B adds the collection.
FLAssetArray FLLibraryDataSourceVSDownload::q_removeStaleKeys(const std::vector<std::string>& keys) {
    FLAssetArray removed;
    for (const std::string& key : keys) {
        auto found = _downloadingAssets.find(key);
        // A key may be gone already, when it names a collection that was erased with its last
        // track earlier in this loop.
        if (found == _downloadingAssets.end()) continue;
        // This Ref keeps the record alive once its map entry is erased, since removeFromParent is
        // called on it afterwards.
        Ref<FLVSDownloadAsset> asset = found->second;
        Ref<FLVSDownloadAsset> parent = asset->parent();
        if (!parent && asset->children().empty()) {
            removed.push_back(asset);
            _downloadingAssets.erase(found);
        } else if (parent) {
            _downloadingAssets.erase(found);
            asset->removeFromParent();
            if (parent->children().empty()) {
                removed.push_back(parent);
                _downloadingAssets.erase(parent->primaryIdentifier());
            }
        }
    }
    return removed;
}

void FLLibraryDataSourceVSDownload::q_removeEverything() {
    // Copied before the map is cleared, tracks and collections alike. Here the library is told
    // before the plist is cleaned, the reverse of the order for stale records.
    FLAssetArray all;
    for (const auto& [key, asset] : _downloadingAssets) all.push_back(asset);
    _downloadingAssets.clear();
    if (Ref<FLLibrary> library = this->library()) library->libraryDataSource_removedAssets(this, all);
    Ref<FLLibraryDataSourceVSDownload> self(this);
    cleanPlistThen(all, [self] { self->callReloadCounterpart(); });
}

// Makes records for downloads that have none and sets the count to those in the given list that
// are neither documents nor failed. It changes the records, so it must run on the dispatch queue.
void FLLibraryDataSourceVSDownload::p_procezuDadorizas(const std::vector<Ref<VSDownload>>& downloads) {
    uint64_t count = 0;
    FLAssetArray added;
    for (const Ref<VSDownload>& d : downloads) {
        if (isDocument(d.get())) continue;
        const std::string key = FLVSDownloadAsset::primaryIdentifierStringForVSDownload(d.get());
        // A failed download goes to the failure handling and is not counted. A record it already
        // has is left as it is.
        if (d->phase() == VSDownloadPhaseFailed) {
            p_addFailedIdentifier_download_forError(key, d.get(), d->failureError().get());
            continue;
        }
        // Counted before the test for a record, so known downloads count as well: three downloads
        // of which two are known give 3, with one new download record.
        ++count;
        if (_downloadingAssets.count(key)) continue;
        Ref<FLVSDownloadAsset> asset = FLVSDownloadAsset::initWithVSDownload_dataSourceIdentifier(d.get(), identifier());
        _downloadingAssets[key] = asset;
        if (asset->isAudiobook() && !asset->collectionIdentifier().empty()) {
            // The subscript makes an empty entry for a collection not met before, and the
            // reference fills it before anything else reads it. The second track of the same
            // audiobook finds the entry and only becomes a child, so the collection is listed as
            // added once.
            Ref<FLVSDownloadAsset>& collection = _downloadingAssets[asset->collectionIdentifier()];
            if (!collection) {
                collection = FLVSDownloadAsset::initCollectionWithVSDownload_dataSourceIdentifier(d.get(), identifier());
                added.push_back(collection);
            }
            collection->addChild(asset.get());
        }
        // A download without book identification keeps its record but gets no status and is not
        // listed as added. A track with a parent gets its status and is left to its collection for
        // the rest.
        if (FLVSDownloadAsset::hasBookIdentificationForVSDownload(d.get())) {
            p_updateDownloadingAsset_withDownload(asset.get(), d.get());
            if (!asset->parent()) added.push_back(asset);
        }
    }
    if (!added.empty())
        if (Ref<FLLibrary> library = this->library()) {
            // Images are removed for all the new assets before any is announced, so the removal
            // cannot hit one that is fetched in answer to the announcement.
            for (const auto& asset : added) library->libraryDataSource_removeImagesForAsset(this, asset.get());
            library->libraryDataSource_addedAssets(this, added);
        }
    _computedDownloadQueueCount = count;
}

void FLLibraryDataSourceVSDownload::q_statesDidChange(VSDownloadManager* manager,
                                                      const std::vector<Ref<VSDownload>>& downloads) {
    // Comes first so that the loop below finds a record for a download that is new.
    p_procezuDadorizas(downloads);
    for (const Ref<VSDownload>& d : downloads) {
        const std::string phase = d->phase();
        if (isDocument(d.get())) {
            // Documents have no record here, so the library is told directly. Installing at
            // exactly 1.0 counts as done, without waiting for the finished phase.
            if (phase == VSDownloadPhaseFinished || (phase == VSDownloadPhaseInstalling && d->percentComplete() == 1.0))
                if (Ref<FLLibrary> library = this->library()) library->managedBooksDidChange();
            continue;
        }
        auto found = _downloadingAssets.find(FLVSDownloadAsset::primaryIdentifierStringForVSDownload(d.get()));
        const size_t listed = manager->downloads().size();
        // True when the kept failures are as many as the listed downloads; the test against 0
        // stops an empty list from matching no failures. A list change is then queued by hand.
        // With two listed, both failed and nothing stale, its sum is 0 + 2 - 2 = 0, and the count
        // is 0 because failed downloads are not counted, which leads to the clean-up and the
        // dialog.
        if (phase == VSDownloadPhaseFailed && listed != 0 && listed == p_failedIdentifiersCount()) {
            downloadManagerDownloadsDidChange(manager);
        } else if (found != _downloadingAssets.end() && FLVSDownloadAsset::hasBookIdentificationForVSDownload(d.get())) {
            p_updateDownloadingAsset_withDownload(found->second.get(), d.get());
        }
    }
}

void FLLibraryDataSourceVSDownload::p_updateDownloadingAsset_withDownload(FLVSDownloadAsset* asset, VSDownload* download) {
    const std::string phase = download->phase();
    asset->setPaused(phase == VSDownloadPhasePaused);
    asset->setWaiting(phase == VSDownloadPhaseWaiting);
    asset->setCanceled(phase == VSDownloadPhaseCanceled);
    // Cancelled, paused and waiting send 8, 6 and 3 and leave the progress alone, so a download
    // paused at 0.4 goes on reporting 0.4.
    int64_t state;
    if (phase == VSDownloadPhaseDownloading) {
        asset->setProgress(float(download->percentComplete()));
        state = 4;
    } else if (asset->isCanceled()) {
        state = 8;
    } else if (asset->isPaused()) {
        state = 6;
    } else if (asset->isWaiting()) {
        state = 3;
    } else {
        // The remaining phases, such as installing, go by the progress: 0.9 gives state 4 and 1.0
        // gives 5. The finished phase gives 5 whatever the percentage.
        asset->setProgress(float(download->percentComplete()));
        state = phase == VSDownloadPhaseFinished ? 5 : (asset->progress() < 1 ? 4 : 5);
    }
    Ref<FLVSDownloadAsset> reported = asset->parent();
    // A finished track does not finish its collection: while the collection stands at 0.5, the
    // track's 5 is sent as 4.
    if (reported && state == 5 && reported->progress() < 1) state = 4;
    if (!reported) reported = Ref<FLVSDownloadAsset>(asset);
    // A record without an asset ID is reported under its temporary ID, which
    // togglePausedForAssetID_orTemporaryAssetID also accepts.
    const std::string assetID = reported->assetID().empty() ? reported->temporaryAssetID() : reported->assetID();
    postStatus(assetID, state, double(reported->progress()), download);
}

void FLLibraryDataSourceVSDownload::postStatus(const std::string& assetID, int64_t state, double progress,
                                               VSDownload* download) {
    // The progress is the caller's, which for a track is that of its collection, while the time
    // and the bytes belong to the single download.
    Ref<FLLibraryDownloadStatus> status =
        FLLibraryDownloadStatus::initWithAssetID_state_progressValue_timeRemaining_bytesDownloaded_fileSize(
            assetID, state, progress, int64_t(download->estimatedSecondsRemaining()), download->bytesDownloaded(),
            download->bytesTotal());
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
        FLLibraryDownloadStatusNotification, this,
        OBDictionary{{std::string(FLLibraryDownloadStatusKey), OBArray{OBValue(Ref<OBObject>(status))}}});
}

// --- The user's requests ---------------------------------------------------------------------------

void FLLibraryDataSourceVSDownload::updateDownloadStatus() {
    // Sends the present state of each download that has a record, without waiting for the manager
    // to report a change.
    async([](FLLibraryDataSourceVSDownload& self) {
        for (const Ref<VSDownload>& d : self.manager()->downloads()) {
            auto found = self._downloadingAssets.find(FLVSDownloadAsset::primaryIdentifierStringForVSDownload(d.get()));
            if (found != self._downloadingAssets.end()) self.p_updateDownloadingAsset_withDownload(found->second.get(), d.get());
        }
    });
}

Ref<VSDownload> FLLibraryDataSourceVSDownload::p_downloadForAssetID_orTemporaryAssetID(std::string assetID,
                                                                                      std::string temporaryAssetID) {
    // An empty identifier is taken as none: in C++ it is how a caller says it has none.
    if (assetID.empty() && temporaryAssetID.empty()) return nullptr;
    // The first match in the manager's order wins, by either identifier: an earlier download that
    // fits the temporary ID is returned before a later one that fits the asset ID.
    for (const Ref<VSDownload>& d : manager()->downloads()) {
        if (!assetID.empty() && FLVSDownloadAsset::itemIdentifierStringForVSDownload(d.get()) == assetID) return d;
        if (!temporaryAssetID.empty() && FLVSDownloadAsset::libraryIdentifierStringForVSDownload(d.get()) == temporaryAssetID)
            return d;
    }
    return nullptr;
}

// One track's ID reaches its whole collection: pausing the second of three tracks pauses all
// three. An ID without a record does nothing. It reads the records, so it must run on the dispatch
// queue.
void FLLibraryDataSourceVSDownload::p_performBlockOnAllAssetsForAssetID_block(
    const std::string& assetID, const std::function<void(VSDownload*)>& block) {
    auto found = _downloadingAssets.find(assetID);
    if (found == _downloadingAssets.end()) return;
    Ref<FLVSDownloadAsset> group = found->second->parent() ? found->second->parent() : found->second;
    std::vector<Ref<FLVSDownloadAsset>> members = group->children();
    // A download outside any collection has no children and is its own only member.
    if (members.empty()) members.push_back(group);
    for (const auto& member : members)
        if (Ref<VSDownload> d = p_downloadForAssetID_orTemporaryAssetID(member->assetID(), {})) block(d.get());
}

void FLLibraryDataSourceVSDownload::pauseDownloadForAssetID(const std::string& assetID) {
    async([assetID](FLLibraryDataSourceVSDownload& self) {
        self.p_performBlockOnAllAssetsForAssetID_block(assetID, [](VSDownload* d) { d->pause(); });
    });
}

void FLLibraryDataSourceVSDownload::resumeDownloadForAssetID(const std::string& assetID) {
    async([assetID](FLLibraryDataSourceVSDownload& self) {
        self.p_performBlockOnAllAssetsForAssetID_block(assetID, [](VSDownload* d) { d->resume(); });
    });
}

void FLLibraryDataSourceVSDownload::restartDownloadForAssetID(const std::string& assetID) {
    async([assetID](FLLibraryDataSourceVSDownload& self) {
        self.p_performBlockOnAllAssetsForAssetID_block(assetID, [](VSDownload* d) { d->restart(); });
    });
}

void FLLibraryDataSourceVSDownload::cancelDownloadForAssetID(const std::string& assetID) {
    async([assetID](FLLibraryDataSourceVSDownload& self) { self.q_cancelGroup(assetID); });
}

void FLLibraryDataSourceVSDownload::q_cancelGroup(const std::string& assetID) {
    // Members the manager will not cancel are left out, and the rest go in one call, so the group
    // has a single completion to report an error.
    std::vector<Ref<VSDownload>> cancellable;
    p_performBlockOnAllAssetsForAssetID_block(assetID, [&](VSDownload* d) {
        if (manager()->canCancelDownload(d)) cancellable.push_back(Ref<VSDownload>(d));
    });
    if (cancellable.empty()) return;
    // If no download carries the given ID, as can happen with a collection's, the identifier is 0,
    // and the alert method shows nothing for 0.
    Ref<VSDownload> named = p_downloadForAssetID_orTemporaryAssetID(assetID, {});
    cancelReportingErrors(cancellable, named ? named->persistentIdentifier() : 0);
}

void FLLibraryDataSourceVSDownload::cancelReportingErrors(const std::vector<Ref<VSDownload>>& downloads,
                                                          int64_t downloadIdentifier) {
    // The answer may come after the source is gone; held weakly, the source is not kept alive for
    // it and the error is then dropped.
    Weak<FLLibraryDataSourceVSDownload> weak(this);
    manager()->cancelDownloads_completionBlock(downloads, [weak, downloadIdentifier](const Ref<OBError>& error) {
        Ref<FLLibraryDataSourceVSDownload> self = weak.lock();
        if (self && error)
            self->p_showAlertForError_downloadIdentifier_shouldFilterDuplicates(error.get(), downloadIdentifier, true);
    });
}

void FLLibraryDataSourceVSDownload::togglePausedForAssetID_orTemporaryAssetID(const std::string& assetID,
                                                                             const std::string& temporaryAssetID) {
    async([assetID, temporaryAssetID](FLLibraryDataSourceVSDownload& self) {
        // Unlike pause and resume, a track's ID affects that track alone here. A collection's ID
        // gathers its children, and each goes by its own phase, so a paused one resumes while a
        // running one pauses.
        std::vector<Ref<VSDownload>> downloads;
        auto found = assetID.empty() ? self._downloadingAssets.end() : self._downloadingAssets.find(assetID);
        if (found != self._downloadingAssets.end() && !found->second->children().empty()) {
            for (const auto& child : found->second->children())
                if (Ref<VSDownload> d = self.p_downloadForAssetID_orTemporaryAssetID(child->assetID(), child->temporaryAssetID()))
                    downloads.push_back(d);
        } else if (Ref<VSDownload> d = self.p_downloadForAssetID_orTemporaryAssetID(assetID, temporaryAssetID)) {
            downloads.push_back(d);
        }
        for (const Ref<VSDownload>& d : downloads) {
            const std::string phase = d->phase();
            // A failed download is only resumed; one that was paused is also moved towards the
            // front of the queue.
            if (phase == VSDownloadPhaseFailed) {
                d->resume();
            } else if (phase == VSDownloadPhasePaused) {
                d->resume();
                self.p_prioritizeDownloadForAssetID_orTemporaryAssetID(assetID, temporaryAssetID);
            } else {
                d->pause();
            }
        }
    });
}

void FLLibraryDataSourceVSDownload::p_prioritizeDownloadForAssetID_orTemporaryAssetID(const std::string& assetID,
                                                                                      const std::string& temporaryAssetID) {
    const std::vector<Ref<VSDownload>> listed = manager()->downloads();
    // With fewer than two downloads there is nothing to overtake, and the test keeps front() away
    // from an empty list.
    if (listed.size() < 2) return;
    if (Ref<VSDownload> d = p_downloadForAssetID_orTemporaryAssetID(assetID, temporaryAssetID))
        manager()->moveDownload_beforeDownload_afterDownload_completionBlock(d.get(), listed.front()->persistentIdentifier(),
                                                                            0, nullptr);
}

void FLLibraryDataSourceVSDownload::setExplicitContentRestricted(bool restricted) {
    {
        std::lock_guard hold(_fieldsLock);
        // Setting the same value again ends here, so the list is not gone through twice. Lifting
        // the restriction stores the flag and does not restart what was cancelled.
        if (_explicitContentRestricted == restricted) return;
        _explicitContentRestricted = restricted;
    }
    if (!restricted) return;
    async([](FLLibraryDataSourceVSDownload& self) {
        for (const Ref<VSDownload>& d : self.manager()->downloads()) self._cancelExplicitDownloadIfNeeded(d.get());
    });
}

// The restriction is read again when this runs, so lifting it in the meantime stops further
// cancels. The cancel is posted as a block of its own and takes the whole collection that a track
// belongs to.
void FLLibraryDataSourceVSDownload::_cancelExplicitDownloadIfNeeded(VSDownload* download) {
    if (FLVSDownloadAsset::isExplicitContentForVSDownload(download) && explicitContentRestricted())
        cancelDownloadForAssetID(FLVSDownloadAsset::primaryIdentifierStringForVSDownload(download));
}

// --- Failed downloads ------------------------------------------------------------------------------

void FLLibraryDataSourceVSDownload::p_addFailedIdentifier_download_forError(const std::string& key, VSDownload* download,
                                                                            OBError* error) {
    if (!OB_CHECK(!key.empty() && download, "-[FLLibraryDataSourceVSDownload p_addFailedIdentifier:download:forError:]",
                  "expected non-nil"))
        return;
    const bool fromStore = download->valueForProperty(VSDownloadPropertyIsPurchase).boolValue() ||
                           download->valueForProperty(VSDownloadPropertyIsStoreDownload).boolValue();
    // A store failure that can wait is kept for the dialog, where the user may retry it. Others
    // are cancelled at once, and then the user sees an error only if the cancel itself fails.
    if (p_canErrorBeDeferred(error) && fromStore) {
        std::lock_guard hold(_failedLock);
        _failedIdentifiers[key] = Ref<VSDownload>(download);
        return;
    }
    // The same download may have been kept for an earlier failure; left there, it would still
    // lower the sum on a list change and turn up in the dialog.
    p_removeFailedIdentifier(FLVSDownloadAsset::primaryIdentifierStringForVSDownload(download));
    cancelReportingErrors({Ref<VSDownload>(download)}, download->persistentIdentifier());
}

// Without an error nothing is deferred. In VSErrorDomain the codes 101 to 104 are not deferred,
// while 100 and 105 are; the network test is reached for other domains only.
bool FLLibraryDataSourceVSDownload::p_canErrorBeDeferred(OBError* error) {
    if (!error) return false;
    if (error->domain() == VSErrorDomain) return error->code() < 101 || error->code() > 104;
    return VSErrorIsNetworkError(error) || error->domain() == OBURLErrorDomain;
}

void FLLibraryDataSourceVSDownload::p_removeFailedIdentifier(const std::string& key) {
    std::lock_guard hold(_failedLock);
    _failedIdentifiers.erase(key);
}

void FLLibraryDataSourceVSDownload::p_clearAllFailedIdentifiers() {
    std::lock_guard hold(_failedLock);
    _failedIdentifiers.clear();
}

size_t FLLibraryDataSourceVSDownload::p_failedIdentifiersCount() {
    std::lock_guard hold(_failedLock);
    return _failedIdentifiers.size();
}

void FLLibraryDataSourceVSDownload::p_showFailedIdentifiersAlert() {
    // Swapping under the lock lets the dialog be built without it, and a second call finds an
    // empty map, so the same failures are not shown twice.
    std::map<std::string, Ref<VSDownload>> taken;
    {
        std::lock_guard hold(_failedLock);
        taken.swap(_failedIdentifiers);
    }
    std::vector<Ref<VSDownload>> downloads;
    for (const auto& [key, download] : taken) downloads.push_back(download);
    if (!downloads.empty()) p_showDownloadsFailureDialog(downloads);
}

void FLLibraryDataSourceVSDownload::p_showDownloadsFailureDialog(const std::vector<Ref<VSDownload>>& downloads) {
    if (downloads.empty()) return;
    // The name is used only when there is a single download and it has a title. A single one
    // without a title takes the counted form with 1.
    const std::string title = downloads.back()->valueForProperty(VSDownloadPropertyTitle).string();
    const std::string dialogTitle =
        !title.empty() && downloads.size() == 1
            ? obStringWithFormat(localized("DOWNLOAD_FAILED_TITLE_ONE"), title)
            : obStringWithFormat(localized("DOWNLOAD_FAILED_TITLE_MORE"), std::to_string(downloads.size()));
    // The order of the buttons is fixed by p_downloadsFailureDialogFinished, where index 0 leads
    // to a cancel and index 1 to a resume.
    Ref<VIDialog> dialog = VIDialog::initWithTitle_message_buttons(
        dialogTitle, localized("DOWNLOAD_FAILED_BODY"),
        {VIDialogButton::buttonWithTitle(localized("DOWNLOAD_FAILED_LATER")),
         VIDialogButton::buttonWithTitle(localized("DOWNLOAD_FAILED_RETRY"))});
    // The map of failures has been emptied by now, so the dialog itself carries the downloads to
    // the handler.
    OBArray held;
    for (const auto& d : downloads) held.push_back(OBValue(Ref<OBObject>(d)));
    dialog->setValue_forUserInfoKey(OBValue(held), std::string(kFLDialogDownloadsKey));
    dialog->setValue_forUserInfoKey(OBValue(std::string(kFLDialogForceDisplayValue)), std::string(kFLDialogForceDisplayKey));
    Weak<FLLibraryDataSourceVSDownload> weak(this);
    // Registered before the dialog is presented, so its end cannot be missed, and for this dialog
    // alone. The weak reference keeps an open dialog from holding the source.
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VUDialogDidFinishNotification, dialog.get(), nullptr, [weak](OBNotification* notification) {
            if (Ref<FLLibraryDataSourceVSDownload> self = weak.lock()) self->p_downloadsFailureDialogFinished(notification);
        });
    {
        std::lock_guard hold(_dialogLock);
        // The token is kept so that the finish handler, or the destructor if it comes first, can
        // remove the observer.
        _dialogObservers[dialog.get()] = token;
    }
    obDispatchAsync(obDispatchGetMainQueue(), [dialog] { VUDialogManager::sharedInstance()->presentDialog(dialog.get()); });
}

void FLLibraryDataSourceVSDownload::p_downloadsFailureDialogFinished(OBNotification* notification) {
    auto* dialog = dynamic_cast<VIDialog*>(notification->object());
    if (!dialog) return;
    std::vector<Ref<VSDownload>> downloads;
    OBValue values = dialog->valueForUserInfoKey(std::string(kFLDialogDownloadsKey));
    for (const OBValue& value : values.array())
        if (Ref<VSDownload> d = value.objectAs<VSDownload>()) downloads.push_back(d);
    if (!downloads.empty()) {
        // A download may have failed again and been kept while the dialog was open. Dropping it
        // avoids a second dialog for a failure the user has just answered.
        for (const auto& d : downloads) p_removeFailedIdentifier(FLVSDownloadAsset::primaryIdentifierStringForVSDownload(d.get()));
        const int64_t index = OBValue(notification->userInfo())[VUDialogSelectedButtonIndexKey].longLongValue();
        // Any index other than 0 and 1 leaves the downloads as they are. The cancels pass no
        // completion, so no alert follows from them.
        if (index == 1)
            for (const auto& d : downloads) d->resume();
        else if (index == 0)
            for (const auto& d : downloads)
                if (manager()->canCancelDownload(d.get())) manager()->cancelDownloads_completionBlock({d}, nullptr);
    }
    // The token is taken out under the lock and used after its release, so the notification centre
    // is not called with the lock held. A dialog without an entry has nothing left to remove.
    Ref<OBObject> token;
    {
        std::lock_guard hold(_dialogLock);
        auto found = _dialogObservers.find(dialog);
        if (found == _dialogObservers.end()) return;
        token = found->second;
        _dialogObservers.erase(found);
    }
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

bool FLLibraryDataSourceVSDownload::p_canShowAlertForError(OBError* error) { return !error || error->domain() != "YFError"; }

void FLLibraryDataSourceVSDownload::p_showAlertForError_downloadIdentifier_shouldFilterDuplicates(
    OBError* error, int64_t downloadIdentifier, bool filterDuplicates) {
    // 0 stands for no known download, as q_cancelGroup passes it, and there is then nothing to
    // filter duplicates by.
    if (downloadIdentifier == 0) return;
    Ref<OBError> held(error);
    Ref<FLLibraryDataSourceVSDownload> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self, held, downloadIdentifier, filterDuplicates] {
        if (!p_canShowAlertForError(held.get())) return;
        // The domain test comes first, so an error that is not shown does not use up the
        // identifier. With filtering, the first error for a download opens a dialog and later ones
        // are dropped until the identifiers are cleared.
        if (filterDuplicates && self->p_addNonCancellableIdentifier(downloadIdentifier)) return;
        Ref<VIDialog> dialog = VIDialog::initWithError(held.get());
        dialog->setValue_forUserInfoKey(OBValue(std::string(kFLDialogForceDisplayValue)),
                                        std::string(kFLDialogForceDisplayKey));
        VUDialogManager::sharedInstance()->presentDialog(dialog.get());
    });
}

// Returns true when the identifier was there before, the reverse of what insert reports.
bool FLLibraryDataSourceVSDownload::p_addNonCancellableIdentifier(int64_t identifier) {
    std::lock_guard hold(_nonCancellableLock);
    return !_nonCancellableIdentifiers.insert(identifier).second;
}

void FLLibraryDataSourceVSDownload::p_clearAllNonCancellableIdentifiers() {
    std::lock_guard hold(_nonCancellableLock);
    _nonCancellableIdentifiers.clear();
}

// Adopted names and selectors are strings, so renaming a C++ method does not change them; they
// have to match the protocols' own registrations.
void FLLibraryDataSourceVSDownload::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSourceVSDownload, OBObject>("FLLibraryDataSourceVSDownload")
        .factory(nullptr)
        .adopts("FLLibraryDataSource")
        .adopts("FLLibraryDownloadQueueManager")
        .adopts("FLBookDownloadController")
        .exposed("fetchAssetsWithCompletion:", &FLLibraryDataSourceVSDownload::fetchAssetsWithCompletion)
        .exposed("identifier", &FLLibraryDataSourceVSDownload::identifier)
        .exposed("rank", &FLLibraryDataSourceVSDownload::rank)
        .exposed("setRank:", &FLLibraryDataSourceVSDownload::setRank)
        .exposed("isEnabled", &FLLibraryDataSourceVSDownload::isEnabled)
        .exposed("downloadQueueGeneration", &FLLibraryDataSourceVSDownload::downloadQueueGeneration)
        .exposed("reloadDownloadQueue", &FLLibraryDataSourceVSDownload::reloadDownloadQueue)
        .exposed("togglePausedForAssetID:orTemporaryAssetID:",
                 &FLLibraryDataSourceVSDownload::togglePausedForAssetID_orTemporaryAssetID)
        .exposed("updateDownloadStatus", &FLLibraryDataSourceVSDownload::updateDownloadStatus)
        .exposed("downloadManagerDownloadsDidChange:", &FLLibraryDataSourceVSDownload::downloadManagerDownloadsDidChange)
        .exposed("downloadManager:downloadStatesDidChange:",
                 &FLLibraryDataSourceVSDownload::downloadManager_downloadStatesDidChange);
}
