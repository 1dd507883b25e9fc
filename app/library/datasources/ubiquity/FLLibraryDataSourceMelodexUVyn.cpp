/*
 * Offers the course books of the shared container to the library and keeps it up to date as query
 * results arrive. Books are known by a temporary ID derived from their permlink, and maps tie that
 * ID to the file's URL and permlink. Public operations and observer callbacks copy what they need
 * from their arguments, then hop to the source's dispatch queue, where the maps are read and
 * written. The first query result is compared with the maps and split into added, gone and changed
 * books; later results go straight to the matching dq_ method, which updates the maps and tells
 * the library.
 */
#include "FLLibraryDataSourceMelodexUVyn.h"
#include "FLUbiquityResolving.h"

#include "FLMelodexUAsset.h"
#include "FLUbiquityDocumentsMonitoring.h"
#include "FLUbiquityFileNames.h"

#include "app/library/cloudbooks/FLUbiquityMetadataHelper.h"
#include "app/library/datasources/FLLibraryDataSourceErrors.h"
#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/shelvery/SYEduCloudBookItem.h"
#include "platform/frameworks/shelvery/SYEduCloudContainer.h"
#include "platform/frameworks/shelvery/SYLibrary.h"
#include "platform/frameworks/vxcommoncore/FLAssetUtilities.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityDocumentsObserver.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityItem.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"
#include "platform/ui/UXImage.h"

#include <set>

OB_REGISTERS(FLLibraryDataSourceMelodexUVyn);

namespace {

// The message is left empty, so callers must tell failures apart by code.
Ref<OBError> sourceError(int64_t code) { return OBError::make(std::string(kFLLibraryDataSourceDomain), code, ""); }

Ref<SYEduCloudContainer> container() { return SYEduCloudContainer::sharedEduCloudContainer(); }

}  // namespace

Ref<FLLibraryDataSourceMelodexUVyn> FLLibraryDataSourceMelodexUVyn::initWithUbiquityStatusMonitor(Ref<VXUbiquityStatusMonitor> monitor) {
    if (!monitor) {
        VX_ASSERT_FAILURE("-[FLLibraryDataSourceMelodexUVyn initWithUbiquityStatusMonitor:]", "invalid nil value for '%s'",
                          "ubiquityStatusMonitor");
        return nullptr;
    }
    // The source is owned by a Ref before its pointer goes to the monitoring and the monitor. That
    // is why this wiring is done here and not in the constructor.
    Ref<FLLibraryDataSourceMelodexUVyn> source = adopt(new FLLibraryDataSourceMelodexUVyn(monitor));
    source->_monitoring = FLUbiquityDocumentsMonitoring::make(source.get(), monitor);
    monitor->addObserver(source.get());
    return source;
}

FLLibraryDataSourceMelodexUVyn::FLLibraryDataSourceMelodexUVyn(Ref<VXUbiquityStatusMonitor> monitor)
    : _identifier(kFLLibraryDataSourceMelodexUIdentifier),
      _dispatchQueue(obDispatchQueueCreate("com.orivane.folians.datasource.melodexu.dispatchQueue")),
      _monitor(std::move(monitor)) {}

// Runs work on the source's queue. The block holds a strong reference, so the source outlives any
// work still waiting. The maps have no lock of their own and rely on this hop: code that touches
// them, including every dq_ method, must run inside such a block.
void FLLibraryDataSourceMelodexUVyn::async(std::function<void(FLLibraryDataSourceMelodexUVyn&)> work) {
    Ref<FLLibraryDataSourceMelodexUVyn> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, work = std::move(work)] { work(*self); });
}

// Fills the maps from the container without telling the library. A book entered here is already
// known when the first query result arrives, so dq_initialLoad treats it as changed and not as
// added.
void FLLibraryDataSourceMelodexUVyn::preWarm() {
    async([](FLLibraryDataSourceMelodexUVyn& self) {
        for (const Ref<SYEduCloudBookItem>& item : container()->allBookItems()) {
            const std::string temporaryID = FLAssetUtilities::identifierFromPermlink(item->permlink());
            // An empty ID is never entered in the maps, here or in the dq_ methods, so looking up
            // an empty ID finds nothing.
            if (temporaryID.empty()) continue;
            Ref<OBURL> url = OBURL::fileURLWithPath(item->path());
            self.dq_enter(FLUbiquityURLKey(url.get()), url.get(), temporaryID, item->permlink());
            // Dropping the remembered answer makes the next dq_thumbnailCheck look at the file
            // again.
            self._hasCoverArtFromTemporaryAssetID.erase(temporaryID);
        }
    });
}

bool FLLibraryDataSourceMelodexUVyn::isEnabled() { return _monitor->isUbiquityEnabled(); }

Ref<FLLibrary> FLLibraryDataSourceMelodexUVyn::library() {
    // _fieldsLock guards the library and the two handlers, which are reached from outside the
    // queue as well as on it. The maps are not covered by it.
    std::lock_guard hold(_fieldsLock);
    // The library is held weakly. Callers get a strong reference for the length of their use, or
    // null once it is gone.
    return _library.lock();
}

void FLLibraryDataSourceMelodexUVyn::setLibrary(FLLibrary* library) {
    std::lock_guard hold(_fieldsLock);
    _library = Weak<FLLibrary>(library);
}

void FLLibraryDataSourceMelodexUVyn::setReloadCounterpartHandler(std::function<void()> handler) {
    std::lock_guard hold(_fieldsLock);
    _reloadCounterpartHandler = std::move(handler);
}

void FLLibraryDataSourceMelodexUVyn::setAddedAssetsNotifyBlock(AddedAssetsNotifyBlock block) {
    std::lock_guard hold(_fieldsLock);
    _addedAssetsNotifyBlock = std::move(block);
}

FLLibraryDataSourceMelodexUVyn::AddedAssetsNotifyBlock FLLibraryDataSourceMelodexUVyn::addedAssetsNotifyBlock() {
    // Returns a copy, so the caller runs the block after the lock is released and the block may
    // itself use the locked accessors.
    std::lock_guard hold(_fieldsLock);
    return _addedAssetsNotifyBlock;
}

// --- Maps ----------------------------------------------------------------------------------------------

void FLLibraryDataSourceMelodexUVyn::dq_enter(const std::string& key, OBURL* url, const std::string& temporaryID,
                                             const std::string& permlink) {
    // The three maps are written together. A book with ID T, URL key K and permlink P gives T to
    // URL, K to T and K to P. Query results arrive as URLs and start from K, while library
    // requests arrive as IDs and start from T.
    _urlFromTemporaryAssetID[temporaryID] = Ref<OBURL>(url);
    _temporaryAssetIDFromURL[key] = temporaryID;
    _permlinkFromURL[key] = permlink;
}

// Undoes dq_enter for one URL key and also drops the cover answer. An unknown key is ignored, so
// forgetting twice does no harm.
void FLLibraryDataSourceMelodexUVyn::dq_forget(const std::string& key) {
    auto id = _temporaryAssetIDFromURL.find(key);
    if (id == _temporaryAssetIDFromURL.end()) return;
    _urlFromTemporaryAssetID.erase(id->second);
    _hasCoverArtFromTemporaryAssetID.erase(id->second);
    _permlinkFromURL.erase(key);
    // Erased last, because id->second names the entries removed above and the iterator is invalid
    // afterwards.
    _temporaryAssetIDFromURL.erase(id);
}

// Goes in two hops, from the ID to its URL and from that URL's key to the permlink. An empty
// string means that either hop found nothing, and callers test for it.
std::string FLLibraryDataSourceMelodexUVyn::dq_permlinkForTemporaryID(const std::string& temporaryID) const {
    auto url = _urlFromTemporaryAssetID.find(temporaryID);
    if (url == _urlFromTemporaryAssetID.end()) return {};
    auto permlink = _permlinkFromURL.find(FLUbiquityURLKey(url->second.get()));
    return permlink == _permlinkFromURL.end() ? std::string() : permlink->second;
}

void FLLibraryDataSourceMelodexUVyn::dq_thumbnailCheck(const std::string& temporaryID, OBURL* url) {
    // Only a found thumbnail ends the search for good. Indexing the map creates a false entry for
    // a new ID, so a book without a thumbnail is looked at again on the next call.
    if (temporaryID.empty() || _hasCoverArtFromTemporaryAssetID[temporaryID]) return;
    const std::optional<OBDictionary> thumbnail =
        FLUbiquityMetadataHelper::sharedInstance()->ubiquityMetadataForURL_options(url, FLUbiquityMetadataOptionThumbnail);
    if (thumbnail && thumbnail->find(FLUbiquityExtendedAttributeNameThumbnail)) _hasCoverArtFromTemporaryAssetID[temporaryID] = true;
}

// --- Data-source operations --------------------------------------------------------------------------------

void FLLibraryDataSourceMelodexUVyn::fetchAssetIDsWithCompletion(FLAssetIDsCompletion completion) {
    // Answers with what the maps hold now, which may be nothing before preWarm or a query result
    // has filled them.
    async([completion](FLLibraryDataSourceMelodexUVyn& self) {
        std::vector<std::string> ids;
        for (const auto& [id, url] : self._urlFromTemporaryAssetID) ids.push_back(id);
        if (completion) completion(ids, nullptr);
        // Monitoring is switched on only after the completion has run, so the caller has the known
        // IDs first.
        self._monitoring->setEnabled(true);
    });
}

// IDs without a known permlink are dropped without an error, so the answer can be shorter than the
// request: with three IDs of which one is unknown, the container is asked for two permlinks.
// Records follow the order of the container's items, so callers must match them by ID and not by
// position.
void FLLibraryDataSourceMelodexUVyn::fetchAssetsWithIDs_completion(const std::vector<std::string>& temporaryIDs,
                                                                  FLAssetsCompletion completion) {
    async([temporaryIDs, completion](FLLibraryDataSourceMelodexUVyn& self) {
        std::vector<std::string> permlinks;
        for (const std::string& id : temporaryIDs)
            if (std::string permlink = self.dq_permlinkForTemporaryID(id); !permlink.empty()) permlinks.push_back(permlink);
        FLAssetArray records;
        for (const Ref<SYEduCloudBookItem>& item : container()->bookItemsForPermlinks(permlinks))
            records.push_back(FLMelodexUAsset::newAssetFromBookItem_dataSourceIdentifier(item.get(), self._identifier));
        if (completion) completion(records, nullptr);
    });
}

void FLLibraryDataSourceMelodexUVyn::assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) {
    // The ID is read before the hop, so the block carries a plain string and not the library's
    // asset. A null asset gives an empty ID and ends in the missing-path error.
    const std::string temporaryID = asset ? asset->temporaryAssetID() : std::string();
    async([temporaryID, completion](FLLibraryDataSourceMelodexUVyn& self) {
        if (!completion) return;
        auto url = self._urlFromTemporaryAssetID.find(temporaryID);
        // Two failures are kept apart: missing path means the maps do not know the ID, while
        // missing metadata means the URL is known but no record could be made from a container
        // item for it.
        if (url == self._urlFromTemporaryAssetID.end()) return completion(nullptr, sourceError(kFLLibraryDataSourceErrorMissingPath));
        Ref<SYEduCloudBookItem> item = container()->bookItemForPath(FLUbiquityURLKey(url->second.get()));
        Ref<OBObject> record = item ? FLMelodexUAsset::newAssetFromBookItem_dataSourceIdentifier(item.get(), self._identifier) : nullptr;
        completion(record, record ? nullptr : sourceError(kFLLibraryDataSourceErrorMissingUbiquityMetadata));
    });
}

void FLLibraryDataSourceMelodexUVyn::bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties, double,
                                                                                       double, FLCoverCompletion completion) {
    // A property that is absent or not a string becomes an empty ID, which leads to an empty
    // permlink and a null image.
    const OBValue* given = properties.find("temporaryAssetID");
    const std::string temporaryID = given && given->isString() ? given->string() : std::string();
    async([temporaryID, completion](FLLibraryDataSourceMelodexUVyn& self) {
        Ref<UXImage> image;
        const std::string permlink = self.dq_permlinkForTemporaryID(temporaryID);
        if (Ref<SYEduCloudBookItem> item = permlink.empty() ? nullptr : container()->bookItemForPermlink(permlink))
            if (item->cloudCoverImageData().length()) image = UXImage::imageWithData(item->cloudCoverImageData());
        // Having no cover is not an error: the completion gets a null image and a null error. The
        // requested size is not used, so the image comes as the container's data gives it.
        if (completion) completion(image, nullptr, nullptr);
    });
}

// Returning false means the completion will not be called, so the caller must go on by itself.
// Returning true promises an answer later from the queue, which may still be an error.
bool FLLibraryDataSourceMelodexUVyn::resolveLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) {
    // A book only other sources reported is theirs: declining lets the library open it as they hold it.
    if (FLLibraryAssetIsOnlyOthers(asset, _identifier)) return false;
    const std::string temporaryID = asset ? asset->temporaryAssetID() : std::string();
    const std::string title = asset ? asset->title() : std::string();
    async([temporaryID, title, completion](FLLibraryDataSourceMelodexUVyn& self) {
        auto url = self._urlFromTemporaryAssetID.find(temporaryID);
        if (url == self._urlFromTemporaryAssetID.end()) {
            if (completion) completion(nullptr, sourceError(kFLLibraryDataSourceErrorMissingPath));
            return;
        }
        const std::string key = FLUbiquityURLKey(url->second.get());
        auto permlink = self._permlinkFromURL.find(key);
        // The result block ignores what it is told. The reply below depends only on whether the
        // container yields a record for this URL.
        SYLibrary::defaultLibrary()->addMelodexUBookToLibraryWithPermlink_title_result(
            permlink == self._permlinkFromURL.end() ? std::string() : permlink->second, title, [](bool, Ref<OBError>) {});
        Ref<SYEduCloudBookItem> item = container()->bookItemForPath(key);
        Ref<OBObject> record = item ? FLMelodexUAsset::newAssetFromBookItem_dataSourceIdentifier(item.get(), self._identifier) : nullptr;
        if (completion) completion(record, record ? nullptr : sourceError(kFLLibraryDataSourceErrorMissingUbiquityMetadata));
        // Sent only when there is a record, and after the completion, so the caller has its answer
        // before other sources hear of the book.
        if (AddedAssetsNotifyBlock notify = record ? self.addedAssetsNotifyBlock() : nullptr) notify({temporaryID});
    });
    return true;
}

void FLLibraryDataSourceMelodexUVyn::deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool,
                                                                       FLSuccessCompletion completion) {
    std::vector<std::pair<std::string, std::string>> named;  // asset ID, temporary ID
    // Keeps only assets that belong to this source and carry at least one ID; null entries and
    // other sources' assets are passed over. The IDs are copied here, before the hop to the queue.
    for (const Ref<FLLibraryAsset>& asset : assets)
        if (asset && asset->dataSourceIdentifier() == _identifier && !(asset->assetID().empty() && asset->temporaryAssetID().empty()))
            named.emplace_back(asset->assetID(), asset->temporaryAssetID());
    async([named, completion](FLLibraryDataSourceMelodexUVyn& self) {
        Ref<SYEduCloudContainer> books = container();
        for (const auto& [assetID, temporaryID] : named) {
            // The asset ID is tried as a key first, then the temporary ID. Both are looked up in
            // the same map, so an asset ID matches only if it equals a known temporary ID.
            std::string permlink = self.dq_permlinkForTemporaryID(assetID);
            if (permlink.empty()) permlink = self.dq_permlinkForTemporaryID(temporaryID);
            if (permlink.empty()) continue;
            // The maps are left alone here. Entries go when a query result reports the file gone
            // or changed, through dq_forget.
            for (const Ref<SYEduCloudBookItem>& item : books->bookItemsForPermlinks({permlink})) books->removeBookItem_error(item.get(), nullptr);
        }
        // Also reached when no asset qualified, so the caller gets an answer for an empty list
        // too.
        if (completion) completion(true, nullptr);
    });
}

// --- Query results ----------------------------------------------------------------------------------------

std::vector<Ref<OBURL>> FLLibraryDataSourceMelodexUVyn::urlsOf(const Items& items) {
    // Called while the observer's callback is still running, so the queued block carries only URLs
    // and not the items. Items without a URL are dropped.
    std::vector<Ref<OBURL>> urls;
    for (const Ref<VXUbiquityItem>& item : items)
        if (Ref<OBURL> url = item->url()) urls.push_back(url);
    return urls;
}

// A full result, unlike the three callbacks below, which carry only differences. It has to be
// compared with the maps to find books that have gone.
void FLLibraryDataSourceMelodexUVyn::ubiquityDocumentsObserver_didLoadWithItems(VXUbiquityDocumentsObserver*, const Items& items) {
    async([urls = urlsOf(items)](FLLibraryDataSourceMelodexUVyn& self) { self.dq_initialLoad(urls); });
}

void FLLibraryDataSourceMelodexUVyn::ubiquityDocumentsObserver_itemsDidBecomeAvailable(VXUbiquityDocumentsObserver*,
                                                                                      const Items& items) {
    async([urls = urlsOf(items)](FLLibraryDataSourceMelodexUVyn& self) { self.dq_available(urls); });
}

void FLLibraryDataSourceMelodexUVyn::ubiquityDocumentsObserver_itemsDidBecomeUnavailable(VXUbiquityDocumentsObserver*,
                                                                                        const Items& items) {
    async([urls = urlsOf(items)](FLLibraryDataSourceMelodexUVyn& self) { self.dq_unavailable(urls); });
}

void FLLibraryDataSourceMelodexUVyn::ubiquityDocumentsObserver_itemsDidChange(VXUbiquityDocumentsObserver*, const Items& items) {
    async([urls = urlsOf(items)](FLLibraryDataSourceMelodexUVyn& self) { self.dq_changed(urls); });
}

// Compares a full result with the maps. If they hold A and B and the result has B and C, then C is
// added, A is gone and B is checked for changes.
void FLLibraryDataSourceMelodexUVyn::dq_initialLoad(const std::vector<Ref<OBURL>>& urls) {
    std::set<std::string> loaded;
    std::vector<Ref<OBURL>> added, common, gone;
    for (const Ref<OBURL>& url : urls) {
        const std::string key = FLUbiquityURLKey(url.get());
        loaded.insert(key);
        (_temporaryAssetIDFromURL.count(key) ? common : added).push_back(url);
    }
    // Collected into a list first, because dq_unavailable erases from this same map and must not
    // do so while it is being walked.
    for (const auto& [id, url] : _urlFromTemporaryAssetID)
        if (!loaded.count(FLUbiquityURLKey(url.get()))) gone.push_back(url);
    // The three lists are complete by now, so map changes made by one call cannot move a book from
    // one list to another.
    dq_available(added);
    dq_unavailable(gone);
    dq_changed(common);
    _loaded = true;
    std::function<void()> reload;
    {
        // The handler is copied under the lock and called outside it, so it can reach library() or
        // a setter without waiting on a lock its own thread holds.
        std::lock_guard hold(_fieldsLock);
        reload = _reloadCounterpartHandler;
    }
    // Runs last, after the library has heard of the added, gone and changed books.
    if (reload) reload();
}

void FLLibraryDataSourceMelodexUVyn::dq_available(const std::vector<Ref<OBURL>>& urls) {
    FLAssetArray added;
    std::vector<std::string> ids;
    for (const Ref<OBURL>& url : urls) {
        const std::string key = FLUbiquityURLKey(url.get());
        // The URL alone is not enough: a file the container has no item for, or whose permlink
        // gives no ID, is skipped and stays unknown. A later change to it can still add it through
        // dq_changed.
        Ref<SYEduCloudBookItem> item = container()->bookItemForPath(key);
        const std::string temporaryID = item ? FLAssetUtilities::identifierFromPermlink(item->permlink()) : std::string();
        if (temporaryID.empty()) continue;
        // Entered before the record is made, so the maps know the URL even if no record comes of
        // it. Only books with a record are reported below.
        dq_enter(key, url.get(), temporaryID, item->permlink());
        Ref<FLMelodexUAsset> record = FLMelodexUAsset::newAssetFromBookItem_dataSourceIdentifier(item.get(), _identifier);
        dq_thumbnailCheck(temporaryID, url.get());
        if (!record) continue;
        added.push_back(record);
        ids.push_back(temporaryID);
    }
    // Called even with an empty list, unlike in dq_changed. The block after it gets the matching
    // IDs and runs whether or not there is a library.
    if (Ref<FLLibrary> l = library()) l->libraryDataSource_addedAssets(this, added);
    if (AddedAssetsNotifyBlock notify = addedAssetsNotifyBlock()) notify(ids);
}

void FLLibraryDataSourceMelodexUVyn::dq_unavailable(const std::vector<Ref<OBURL>>& urls) {
    std::vector<std::string> removed;
    for (const Ref<OBURL>& url : urls) {
        const std::string key = FLUbiquityURLKey(url.get());
        auto id = _temporaryAssetIDFromURL.find(key);
        // A URL that was never entered was not reported from here either, so there is nothing to
        // take back.
        if (id == _temporaryAssetIDFromURL.end()) continue;
        // The ID must be copied before dq_forget, which erases the entry this iterator points to.
        removed.push_back(id->second);
        dq_forget(key);
    }
    // The list of asset IDs is empty because this source knows its books by temporary ID only.
    if (Ref<FLLibrary> l = library()) l->libraryDataSource_removedAssetsWithAssetIDs_orTemporaryAssetIDs(this, {}, removed);
}

// Sorts each URL by what the maps knew before and what the container says now. Unknown with a
// record means added, and known with a record means updated. Known without an item or record means
// removed, and unknown without an item is ignored.
void FLLibraryDataSourceMelodexUVyn::dq_changed(const std::vector<Ref<OBURL>>& urls) {
    FLAssetArray added, updated;
    std::vector<std::string> removed;
    for (const Ref<OBURL>& url : urls) {
        const std::string key = FLUbiquityURLKey(url.get());
        Ref<SYEduCloudBookItem> item = container()->bookItemForPath(key);
        auto known = _temporaryAssetIDFromURL.find(key);
        // Copied as a string, because dq_forget invalidates the iterator while the ID still
        // decides the outcome. An empty string stands for a URL not known before this change.
        const std::string knownID = known == _temporaryAssetIDFromURL.end() ? std::string() : known->second;
        if (!item) {
            if (!knownID.empty()) {
                removed.push_back(knownID);
                dq_forget(key);
            }
            continue;
        }
        const std::string temporaryID = FLAssetUtilities::identifierFromPermlink(item->permlink());
        // Only a new URL is entered; a known one keeps its entries. knownID stays empty on
        // purpose, so the record still counts as added below.
        if (knownID.empty() && !temporaryID.empty()) dq_enter(key, url.get(), temporaryID, item->permlink());
        Ref<FLMelodexUAsset> record = FLMelodexUAsset::newAssetFromBookItem_dataSourceIdentifier(item.get(), _identifier);
        if (record) {
            (knownID.empty() ? added : updated).push_back(record);
            dq_thumbnailCheck(record->temporaryAssetID(), url.get());
        } else if (!knownID.empty()) {
            removed.push_back(knownID);
            dq_forget(key);
        }
    }
    Ref<FLLibrary> l = library();
    // The maps are already up to date here, so without a library only the reports are lost.
    if (!l) return;
    // Empty lists are not sent, so a change that touches one book leads to one call and not three.
    if (!added.empty()) l->libraryDataSource_addedAssets(this, added);
    if (!updated.empty()) l->libraryDataSource_updatedAssets(this, updated);
    if (!removed.empty()) l->libraryDataSource_removedAssetsWithAssetIDs_orTemporaryAssetIDs(this, {}, removed);
}

std::string FLLibraryDataSourceMelodexUVyn::description() const {
    return "<FLLibraryDataSourceMelodexUVyn identifier=" + _identifier + ">";
}

// The compiler checks the method pointers but not the strings beside them, so a changed signature
// needs its string changed by hand.
void FLLibraryDataSourceMelodexUVyn::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSourceMelodexUVyn, OBObject>("FLLibraryDataSourceMelodexUVyn")
        .adopts("FLLibraryDataSource")
        .adopts("VXUbiquityDocumentsObserverDelegate")
        .adopts("VXUbiquityStatusChangeObserving")
        .exposed("identifier", &FLLibraryDataSourceMelodexUVyn::identifier)
        .exposed("rank", &FLLibraryDataSourceMelodexUVyn::rank)
        .exposed("setRank:", &FLLibraryDataSourceMelodexUVyn::setRank)
        .exposed("isEnabled", &FLLibraryDataSourceMelodexUVyn::isEnabled)
        .exposed("propagateNilAssetID", &FLLibraryDataSourceMelodexUVyn::propagateNilAssetID)
        .exposed("preWarm", &FLLibraryDataSourceMelodexUVyn::preWarm)
        .exposed("fetchAssetIDsWithCompletion:", &FLLibraryDataSourceMelodexUVyn::fetchAssetIDsWithCompletion)
        .exposed("fetchAssetsWithIDs:completion:", &FLLibraryDataSourceMelodexUVyn::fetchAssetsWithIDs_completion)
        .exposed("resolveLibraryAsset:completion:", &FLLibraryDataSourceMelodexUVyn::resolveLibraryAsset_completion)
        .exposed("deleteAssets:exhaustive:completion:", &FLLibraryDataSourceMelodexUVyn::deleteAssets_exhaustive_completion)
        .exposed("ubiquityDocumentsObserver:didLoadWithItems:", &FLLibraryDataSourceMelodexUVyn::ubiquityDocumentsObserver_didLoadWithItems)
        .exposed("ubiquityDocumentsObserver:itemsDidBecomeAvailable:",
                 &FLLibraryDataSourceMelodexUVyn::ubiquityDocumentsObserver_itemsDidBecomeAvailable)
        .exposed("ubiquityDocumentsObserver:itemsDidBecomeUnavailable:",
                 &FLLibraryDataSourceMelodexUVyn::ubiquityDocumentsObserver_itemsDidBecomeUnavailable)
        .exposed("ubiquityDocumentsObserver:itemsDidChange:", &FLLibraryDataSourceMelodexUVyn::ubiquityDocumentsObserver_itemsDidChange)
        .exposed("ubiquityStatusChangedToAvailableWithNewIdentity:oldIdentity:",
                 &FLLibraryDataSourceMelodexUVyn::ubiquityStatusChangedToAvailableWithNewIdentity_oldIdentity);
}
