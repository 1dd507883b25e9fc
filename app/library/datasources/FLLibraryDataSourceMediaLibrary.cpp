/*
 * Turns the audiobook albums of the device's media library into records, one for each album. The
 * first fetch activates the source; each fetch rebuilds two caches, by asset ID and by album ID,
 * and stores a sync anchor in the user defaults. A later change notification enumerates what
 * happened after that anchor, adjusts the caches and tells the library what was removed, added or
 * updated. The caches belong to the dispatch queue: public requests copy their input and hop onto
 * it, and the methods prefixed q_ expect to run there already.
 */
#include "FLLibraryDataSourceMediaLibrary.h"

#include "FLLibraryDataSourceIdentifiers.h"
#include "FLMediaLibraryAsset.h"

#include "platform/core/OBError.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/VXCoalescingCallBlock.h"
#include "platform/media/OBMediaItem.h"
#include "platform/media/OBMediaLibrary.h"
#include "platform/media/OBMediaQuery.h"
#include "platform/ui/UXImage.h"

#include <limits>
#include <set>

OB_REGISTERS(FLLibraryDataSourceMediaLibrary);

namespace {

// The query's media type of audiobooks.
constexpr uint64_t kAudiobookMediaType = 4;
// In seconds; setReloadDelay() can replace it after construction.
constexpr double kReloadDelay = 3.0;

Ref<OBError> notInCache() {
    return FLLibraryDataSourceError(kFLLibraryDataSourceErrorAssetIDNotInCacheError, "The book is not in the cache");
}

// A missing query counts as no albums. The list matters to q_handleChanges() too, which treats a
// cached album that is absent from it as removed.
std::vector<Ref<OBMediaItemCollection>> audiobookAlbums() {
    Ref<OBMediaQuery> query = OBMediaQuery::audiobooksQuery();
    return query ? query->collections() : std::vector<Ref<OBMediaItemCollection>>();
}

// Looks the album up afresh by its persistent ID and gives null when the filter leaves nothing,
// which the change handler takes as nothing to show.
Ref<OBMediaItemCollection> audiobookAlbum(int64_t album) {
    Ref<OBMediaQuery> query = OBMediaQuery::audiobooksQuery();
    query->addFilterPredicate(std::string(OBMediaItemPropertyAlbumPersistentID), {OBValue(album)});
    std::vector<Ref<OBMediaItemCollection>> found = query->collections();
    return found.empty() ? nullptr : found.front();
}

// The map is ordered by album ID, so the records come out ascending: albums 7 and 3 give the
// record of 3 first.
FLAssetArray values(const std::map<int64_t, Ref<FLMediaLibraryAsset>>& map) {
    FLAssetArray records;
    for (const auto& [album, record] : map) records.push_back(record);
    return records;
}

}  // namespace

Ref<FLLibraryDataSourceMediaLibrary> FLLibraryDataSourceMediaLibrary::audiobooksDataSource() {
    return initWithIdentifier(std::string(kFLLibraryDataSourceMediaLibraryIdentifier));
}

Ref<FLLibraryDataSourceMediaLibrary> FLLibraryDataSourceMediaLibrary::initWithIdentifier(std::string identifier) {
    return adopt(new FLLibraryDataSourceMediaLibrary(std::move(identifier)));
}

// Touches no media library yet: the media-type filter and the change observer wait for the first
// fetch, in q_activate().
FLLibraryDataSourceMediaLibrary::FLLibraryDataSourceMediaLibrary(std::string identifier) {
    setIdentifier(std::move(identifier));
    _dispatchQueue = obDispatchQueueCreate("com.orivane.FLLibraryDataSourceMediaLibrary.dispatchQueue");
    // The block is held by a member of this object, so a strong capture would form a cycle and
    // keep the destructor from running.
    Weak<FLLibraryDataSourceMediaLibrary> weak(this);
    // The completion is handed on or called on both paths, so a round also ends when the source or
    // its library has gone.
    _coalescedReload = VXCoalescingCallBlock::makeWithNotifyBlock([weak](VXCoalescingCallBlock::Completion completion) {
        Ref<FLLibraryDataSourceMediaLibrary> self = weak.lock();
        Ref<FLLibrary> library = self ? self->library() : nullptr;
        if (library) library->reloadDataSource_completion(self.get(), completion);
        else if (completion) completion();
    });
    _coalescedReload->setCoalescingDelay(kReloadDelay);
}

FLLibraryDataSourceMediaLibrary::~FLLibraryDataSourceMediaLibrary() {
    // A source that was never fetched from has no observer to remove.
    if (_observer) OBNotificationCenter::defaultCenter()->removeObserver(_observer.get());
}

void FLLibraryDataSourceMediaLibrary::setReloadDelay(double seconds) { _coalescedReload->setCoalescingDelay(seconds); }

std::string FLLibraryDataSourceMediaLibrary::assetIDFromMPMediaItem(const OBMediaItem* item) {
    return FLMediaLibraryAsset::assetIDFromMPMediaItem(item);
}

// Stamps the record with the source's current identifier. The result can be null, and both callers
// test for it before caching.
FLLibraryDataSourceMediaLibrary::Record FLLibraryDataSourceMediaLibrary::makeRecord(OBMediaItem* item) {
    return FLMediaLibraryAsset::newAssetFromRepresentativeMediaItem_withDataSourceIdentifier(item, identifier());
}

// --- Set-up and the full fetch ----------------------------------------------------------------------------

void FLLibraryDataSourceMediaLibrary::q_activate() {
    // A second activation would add another observer and lose hold of the first, which the
    // destructor could then no longer remove. The flag needs no lock because this runs on the
    // queue.
    if (_activated) return;
    _activated = true;
    OBMediaLibrary* media = OBMediaLibrary::defaultMediaLibrary();
    media->setFilterMediaTypes(kAudiobookMediaType);
    // Weak again, because the notification centre holds the block: a strong capture would keep the
    // source alive, and the destructor that removes the observer would not run.
    Weak<FLLibraryDataSourceMediaLibrary> weak(this);
    _observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBMediaLibraryDidChangeNotification, nullptr, nullptr, [weak](OBNotification*) {
            if (Ref<FLLibraryDataSourceMediaLibrary> self = weak.lock()) self->mediaLibraryDidChange();
        });
    // Comes last, so the observer is in place before notifications are switched on.
    media->beginGeneratingLibraryChangeNotifications();
}

void FLLibraryDataSourceMediaLibrary::fetchAssetsWithCompletion(FLAssetsCompletion completion) {
    // The strong reference keeps the source alive until the queued fetch has finished.
    Ref<FLLibraryDataSourceMediaLibrary> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, completion] {
        self->q_activate();
        // Stored as the partner of the anchor that q_handleFetch() writes: q_calcSyncAnchor() uses
        // the anchor only while this value still equals the library's own.
        OBUserDefaults::standardUserDefaults()->setObject(OBValue(OBMediaLibrary::defaultMediaLibrary()->syncValidity()),
                                                          kFLMediaLibrarySyncValidityKey);
        FLAssetArray records = self->q_handleFetch();
        if (completion) completion(records, nullptr);
    });
}

// An album is shown only once every part is on the device; until then it is tried again a little later.
bool FLLibraryDataSourceMediaLibrary::processAudiobookCollection(const OBMediaItemCollection* collection) {
    for (const Ref<OBMediaItem>& item : collection->items()) {
        // A missing value counts as local; only an explicit false holds the album back. One such
        // part is enough: with eleven of twelve parts on the device the whole album is left out
        // and a reload is signalled.
        OBValue local = item->valueForProperty(OBMediaItemPropertyIsLocal);
        if (!local.isNull() && !local.boolValue()) {
            _coalescedReload->signal();
            return false;
        }
    }
    return true;
}

// Files one record under two keys. Covers, look-ups and deletes search by asset ID and change
// handling by album ID, so the two maps have to be changed together.
void FLLibraryDataSourceMediaLibrary::q_cache(const Record& record, int64_t album) {
    _assetCacheByAssetID[record->assetID()] = record;
    _assetCacheByMediaItemAlbumPersistentID[album] = record;
}

void FLLibraryDataSourceMediaLibrary::q_uncache(int64_t album) {
    auto it = _assetCacheByMediaItemAlbumPersistentID.find(album);
    if (it == _assetCacheByMediaItemAlbumPersistentID.end()) return;
    // The asset ID comes from the record that the iterator still points to, so this entry goes
    // first; erasing the album's entry invalidates the iterator.
    _assetCacheByAssetID.erase(it->second->assetID());
    _assetCacheByMediaItemAlbumPersistentID.erase(it);
}

FLAssetArray FLLibraryDataSourceMediaLibrary::q_handleFetch() {
    // Starting from empty maps drops albums that have left the library since the last fetch.
    _assetCacheByAssetID.clear();
    _assetCacheByMediaItemAlbumPersistentID.clear();
    OBMediaLibrary* media = OBMediaLibrary::defaultMediaLibrary();
    // Read before the albums are. A change that arrives during the loop is then newer than the
    // stored anchor and gets enumerated later; an anchor read after the loop could skip it.
    const std::string revision = media->currentAnchor();
    FLAssetArray records;
    for (const Ref<OBMediaItemCollection>& album : audiobookAlbums()) {
        Ref<OBMediaItem> item = album->representativeItem();
        // Albums with the ID 0 would share one cache key, so they are skipped. The check of the
        // parts stands last because it can signal a reload, which makes sense only for an album
        // that is otherwise usable.
        if (!item || item->albumPersistentID() == 0 || !processAudiobookCollection(album.get())) continue;
        if (Record record = makeRecord(item.get())) {
            records.push_back(record);
            q_cache(record, item->albumPersistentID());
        }
    }
    OBUserDefaults::standardUserDefaults()->setObject(OBValue(revision), kFLMediaLibrarySyncAnchorKey);
    return records;
}

// --- Changes ------------------------------------------------------------------------------------------------

std::string FLLibraryDataSourceMediaLibrary::q_calcSyncAnchor() {
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    const std::string stored = defaults->stringForKey(kFLMediaLibrarySyncValidityKey);
    const std::string current = OBMediaLibrary::defaultMediaLibrary()->syncValidity();
    // With "A" stored and "A" current, a stored anchor "57" is returned as it is. With "B"
    // current, or either side empty, the stored anchor does not count.
    if (!stored.empty() && !current.empty() && stored == current) {
        std::string anchor = defaults->stringForKey(kFLMediaLibrarySyncAnchorKey);
        return anchor.empty() ? "0" : anchor;
    }
    // Both keys are rewritten together, so an anchor from the former validity is not paired with
    // the new one; enumeration then starts from "0".
    defaults->setObject(OBValue(current), kFLMediaLibrarySyncValidityKey);
    defaults->setObject(OBValue("0"), kFLMediaLibrarySyncAnchorKey);
    return "0";
}

void FLLibraryDataSourceMediaLibrary::mediaLibraryDidChange() {
    // The notification's own thread does no more than queue the work, since the caches may be
    // touched on the queue alone.
    Ref<FLLibraryDataSourceMediaLibrary> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self] { self->q_handleChanges(); });
}

void FLLibraryDataSourceMediaLibrary::q_handleChanges() {
    const std::string anchor = q_calcSyncAnchor();
    // A snapshot from before the pass, needed because q_cache() adds new albums to the map during
    // the enumeration.
    std::set<int64_t> cachedBefore;
    for (const auto& [album, record] : _assetCacheByMediaItemAlbumPersistentID) cachedBefore.insert(album);

    AlbumMap added, updated, removed;
    OBMediaLibrary* media = OBMediaLibrary::defaultMediaLibrary();
    const std::string latest = media->enumerateEntityChangesAfterAnchor(
        anchor, [&](const OBMediaLibraryEntityChange& change, bool*) {
            // The media types form a bit mask, so an album of mixed types passes if the audiobook
            // bit is set: 6 & 4 gives 4, while 3 & 4 gives 0.
            if (change.kind != OBMediaLibraryEntityAlbum || !(change.mediaTypes & kAudiobookMediaType) ||
                change.persistentID == 0)
                return;
            // A deletion is first filed as an update with the cached record. If the album turns
            // out to be still in the library, the update stands; if not, the loop below moves it
            // to the removed ones. Albums that are not cached need no report.
            if (change.deleted) {
                auto cached = _assetCacheByMediaItemAlbumPersistentID.find(change.persistentID);
                if (cached != _assetCacheByMediaItemAlbumPersistentID.end() && !updated.count(change.persistentID))
                    updated[change.persistentID] = cached->second;
                return;
            }
            Ref<OBMediaItemCollection> album = audiobookAlbum(change.persistentID);
            Ref<OBMediaItem> item = album ? album->representativeItem() : nullptr;
            if (!item || item->albumPersistentID() == 0 || !processAudiobookCollection(album.get())) return;
            const int64_t id = item->albumPersistentID();
            // Several changes to one album give one record, because the record is built from the
            // library's present state and not from the change itself.
            if (added.count(id) || updated.count(id)) return;
            Record record = makeRecord(item.get());
            if (!record) return;
            (_assetCacheByMediaItemAlbumPersistentID.count(id) ? updated : added)[id] = record;
            // Has to follow the look-up above: cached any earlier, a new album would be found in
            // the map and filed as updated.
            q_cache(record, id);
        });

    std::set<int64_t> current;
    for (const Ref<OBMediaItemCollection>& album : audiobookAlbums()) current.insert(album->persistentID());
    // Absence from the full album list decides a removal. With 3 and 7 cached and 7 and 9 in the
    // library, 3 is removed and 7 stays; 9 is not in the snapshot, so it can only have come in
    // through the enumeration.
    for (int64_t album : cachedBefore) {
        if (current.count(album)) continue;
        auto cached = _assetCacheByMediaItemAlbumPersistentID.find(album);
        if (cached != _assetCacheByMediaItemAlbumPersistentID.end()) removed[album] = cached->second;
        // Keeps a removed album out of the other two groups, so the library does not hear of it
        // twice in one pass.
        updated.erase(album);
        added.erase(album);
        q_uncache(album);
    }
    // An empty anchor leaves the stored one in place, and the next pass enumerates from the same
    // point. This is saved before the library is looked up because the caches already reflect the
    // changes, whether or not a library is there to hear of them.
    if (!latest.empty()) OBUserDefaults::standardUserDefaults()->setObject(OBValue(latest), kFLMediaLibrarySyncAnchorKey);

    Ref<FLLibrary> library = this->library();
    if (!library) return;
    if (!removed.empty()) library->libraryDataSource_removedAssets(this, values(removed));
    if (!added.empty()) library->libraryDataSource_addedAssets(this, values(added));
    if (!updated.empty()) library->libraryDataSource_updatedAssets(this, values(updated));
}

// --- Covers, look-ups, deletes ------------------------------------------------------------------------------

void FLLibraryDataSourceMediaLibrary::bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties,
                                                                                        double, double,
                                                                                        FLCoverCompletion completion) {
    // Copied out now, since the queued block may run after the caller's dictionary has gone.
    const std::string assetID = properties["assetID"].isString() ? properties["assetID"].string() : std::string();
    Ref<FLLibraryDataSourceMediaLibrary> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, assetID, completion] {
        if (!completion) return;
        // Having no ID, or an item without artwork, gives neither image nor error; an ID that is
        // not cached gives an error.
        if (assetID.empty()) return completion(nullptr, nullptr, nullptr);
        auto it = self->_assetCacheByAssetID.find(assetID);
        if (it == self->_assetCacheByAssetID.end()) return completion(nullptr, nullptr, notInCache());
        Ref<OBMediaItem> item = it->second->representativeItem();
        Ref<OBMediaArtworkCatalog> artwork = item ? item->artworkCatalog() : nullptr;
        if (!artwork) return completion(nullptr, nullptr, nullptr);
        // The caller's width and height are not used: the largest double on both sides puts no
        // limit on the image picked from disk.
        constexpr double largest = std::numeric_limits<double>::max();
        artwork->setFittingSize(GFSize{largest, largest});
        Ref<GFImage> image = artwork->bestImageFromDisk();
        completion(image ? Ref<OBObject>(UXImage::imageWithGFImage(image)) : nullptr, nullptr, nullptr);
    });
}

void FLLibraryDataSourceMediaLibrary::assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) {
    // A null asset ends up as an empty ID and gets the same not-in-cache error.
    const std::string assetID = asset ? asset->assetID() : std::string();
    Ref<FLLibraryDataSourceMediaLibrary> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, assetID, completion] {
        if (!completion) return;
        if (assetID.empty()) return completion(nullptr, notInCache());
        auto it = self->_assetCacheByAssetID.find(assetID);
        // An unknown ID completes with null and no error, so the caller has to test the record as
        // well.
        completion(it == self->_assetCacheByAssetID.end() ? nullptr : Ref<OBObject>(it->second), nullptr);
    });
}

void FLLibraryDataSourceMediaLibrary::deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool,
                                                                        FLSuccessCompletion completion) {
    std::vector<std::string> assetIDs;
    // Only the IDs travel to the queue; null assets and empty IDs are dropped here.
    for (const auto& asset : assets)
        if (asset && !asset->assetID().empty()) assetIDs.push_back(asset->assetID());
    Ref<FLLibraryDataSourceMediaLibrary> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, assetIDs, completion] {
        FLAssetArray records;
        std::vector<OBValue> albums;
        for (const std::string& id : assetIDs) {
            auto it = self->_assetCacheByAssetID.find(id);
            Ref<OBMediaItem> item = it == self->_assetCacheByAssetID.end() ? nullptr : it->second->representativeItem();
            // An ID without a cached record or a usable album is passed over and does not fail the
            // batch: of three IDs with one unknown, the other two are still deleted.
            if (!item || item->albumPersistentID() == 0) continue;
            records.push_back(it->second);
            albums.push_back(OBValue(item->albumPersistentID()));
        }
        // Nothing matched, so neither the library nor the media library is touched, and the caller
        // gets false without an error.
        if (records.empty()) {
            if (completion) completion(false, nullptr);
            return;
        }
        // The library hears of the removal before the items are deleted and whatever that deletion
        // returns. The caches keep these albums until a change pass or a fetch finds them gone.
        if (Ref<FLLibrary> library = self->library()) library->libraryDataSource_removedAssets(self.get(), records);
        Ref<OBMediaQuery> query = OBMediaQuery::audiobooksQuery();
        query->addFilterPredicate(std::string(OBMediaItemPropertyAlbumPersistentID), albums);
        // One query collects the parts of all the chosen albums, so the single result stands for
        // the whole batch.
        const bool removed = OBMediaLibrary::defaultMediaLibrary()->removeItems(query->items());
        if (completion) completion(removed, nullptr);
    });
}

void FLLibraryDataSourceMediaLibrary::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSourceMediaLibrary, FLLibraryDataSource>("FLLibraryDataSourceMediaLibrary")
        .classMethod("audiobooksDataSource", &FLLibraryDataSourceMediaLibrary::audiobooksDataSource)
        .classMethod("assetIDFromMPMediaItem:", &FLLibraryDataSourceMediaLibrary::assetIDFromMPMediaItem)
        .ivar("_activated", &FLLibraryDataSourceMediaLibrary::_activated);
}
