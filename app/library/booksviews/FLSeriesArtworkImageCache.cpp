/*
 * Keeps series covers on disk and fills the gaps by queueing download operations. A reachability
 * or series change leads to fetchAllImageAssetsIgnoringLocalCache, which queues one operation for
 * each wanted store ID; when an operation's work ends, its completion calls store, which checks
 * the bytes and writes the file. Readers look at the folder afresh on each call, so the files
 * themselves are the record of what has been fetched. imagePathForStoreID guards file access by
 * refusing IDs that are not plain digits.
 */
#include "app/library/booksviews/FLSeriesArtworkImageCache.h"

#include "app/library/booksviews/FLSeriesArtworkDownloadOperation.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/fllibrary/FLSeriesItem.h"
#include "platform/frameworks/fllibrary/FLSeriesManager.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/DXUserPublishing.h"
#include "platform/frameworks/vxcommoncore/FLReachability.h"

#include <algorithm>
#include <cctype>
#include <set>

OB_REGISTERS(FLSeriesArtworkImageCache);

namespace {
constexpr size_t kLongestStoreID = 20;
bool isReachable(int64_t status) { return status == 1 || status == 2; }
// The ID becomes part of a path, so separators and dots must not get in: "../107" and "12a" are
// refused, as are an empty ID and one of 21 digits.
bool isPlainStoreID(const std::string& id) {
    return !id.empty() && id.size() <= kLongestStoreID && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
}
}  // namespace

FLSeriesArtworkImageCache::FLSeriesArtworkImageCache()
    : _imageDirectoryPath(obStringByAppendingPathComponent(OBFileManager::defaultManager()->pathForDirectory(OBCachesDirectory), "series-artwork")),
      _downloadQueue(OBOperationQueue::make()) {
    // With one slot, and with the operation running its completion before it reports itself
    // finished, a cover is on disk before the next download starts.
    _downloadQueue->setMaxConcurrentOperationCount(1);
    _downloadQueue->setName("com.orivane.folians.SeriesArtworkDownloads");
}

Ref<FLSeriesArtworkImageCache> FLSeriesArtworkImageCache::make() {
    Ref<FLSeriesArtworkImageCache> cache = adopt(new FLSeriesArtworkImageCache());
    cache->startObserving();
    return cache;
}

FLSeriesArtworkImageCache* FLSeriesArtworkImageCache::sharedImageCache() {
    // The leaked reference keeps the shared cache alive to the end of the process, so its
    // destructor does not run during static destruction.
    static FLSeriesArtworkImageCache* shared = make().leak();
    return shared;
}

FLSeriesArtworkImageCache::~FLSeriesArtworkImageCache() {
    OBNotificationCenter::defaultCenter()->removeObserver(this);
    _downloadQueue->cancelAllOperations();
}

void FLSeriesArtworkImageCache::startObserving() {
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    center->addObserver_selector_name_object(this, OB_SEL("reachabilityChanged:"), kNetworkReachabilityChangedNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("seriesItemsChanged:"), FLSeriesManagerDidChangeNotification, nullptr);
}

std::optional<std::string> FLSeriesArtworkImageCache::imagePathForStoreID(const std::string& storeID) const {
    if (!isPlainStoreID(storeID)) return std::nullopt;
    return obStringByAppendingPathComponent(_imageDirectoryPath, storeID + ".png");
}

bool FLSeriesArtworkImageCache::imageExistsForStoreID(const std::string& storeID) const {
    auto path = imagePathForStoreID(storeID);
    return path && OBFileManager::defaultManager()->fileExistsAtPath(*path);
}

Ref<GFImage> FLSeriesArtworkImageCache::imageForStoreID(const std::string& storeID) const {
    auto path = imagePathForStoreID(storeID);
    if (!path || !OBFileManager::defaultManager()->fileExistsAtPath(*path)) return nullptr;
    // A generic cover stays on disk, so imageExistsForStoreID still answers true for it and an
    // ordinary fetch skips the ID.
    if (BCCoverCache::sharedInstance()->isGenericCoverAtURL(OBURL::fileURLWithPath(*path).get())) return nullptr;
    return GFImage::makeWithContentsOfFile(*path);
}

bool FLSeriesArtworkImageCache::removeImageForStoreID_error(const std::string& storeID, Ref<OBError>* outError) {
    // Cleared up front so that an old error in the caller's variable is not taken for a new one:
    // false with a null error means there was nothing to remove.
    if (outError) *outError = nullptr;
    BCCoverCache::sharedInstance()->clearCacheForBookID(storeID);
    auto path = imagePathForStoreID(storeID);
    if (!path || !OBFileManager::defaultManager()->fileExistsAtPath(*path)) return false;
    return OBFileManager::defaultManager()->removeItemAtPath(*path, outError);
}

void FLSeriesArtworkImageCache::store(const std::string& storeID, const OBData& data) const {
    auto path = imagePathForStoreID(storeID);
    // Only bytes the drawing layer decodes within its limits are kept.
    if (!path || data.empty() || !GFImage::makeWithData(data)) return;
    OBFileManager* files = OBFileManager::defaultManager();
    if (!files->fileExistsAtPath(_imageDirectoryPath)) files->createDirectoryAtPath(_imageDirectoryPath, false, nullptr, nullptr);
    // The atomic write keeps a reader from seeing half a file. The cover cache's negative result
    // is dropped only once the new file is in place.
    if (data.writeToFile_atomically(*path, true)) BCCoverCache::sharedInstance()->removeNegativeResultForBookId(storeID);
}

void FLSeriesArtworkImageCache::fetchAllImageAssetsIgnoringLocalCache(bool ignoreLocalCache) {
    const std::vector<std::string> ids = FLSeriesManager::sharedManager()->allSeriesItemDavuIds();
    if (ids.empty()) return;
    // Starts from the operations still in the queue and grows as IDs are added, so neither a
    // second call nor a duplicate in the list queues an ID twice.
    std::set<std::string> queued;
    for (const auto& operation : _downloadQueue->operations())
        if (auto download = obCast<FLSeriesArtworkDownloadOperation>(operation)) queued.insert(download->storeID());
    // The cache owns the queue, which holds the operations and their completions; a strong
    // reference here would close that circle while downloads wait.
    Weak<FLSeriesArtworkImageCache> weak(this);
    for (const std::string& id : ids) {
        if (!isPlainStoreID(id) || queued.count(id)) continue;
        if (!ignoreLocalCache && imageExistsForStoreID(id)) continue;
        Ref<FLSeriesArtworkDownloadOperation> operation = FLSeriesArtworkDownloadOperation::make();
        operation->setStoreID(id);
        operation->setUserPublishing(_userPublishing);
        operation->setDownloadCompletion([weak](FLSeriesArtworkDownloadOperation* done) {
            // A refused download brings empty data, which store drops, so an ID without a file
            // stays without one and a later pass tries it again.
            if (Ref<FLSeriesArtworkImageCache> self = weak.lock()) self->store(done->storeID(), done->data());
        });
        queued.insert(id);
        _downloadQueue->addOperation(operation.get());
    }
}

void FLSeriesArtworkImageCache::reachabilityChanged(OBNotification* note) {
    auto* reachability = note ? dynamic_cast<FLReachability*>(note->object()) : nullptr;
    // Anything but a reachable status, including a missing note or a foreign object, counts as
    // offline and cancels the queue.
    if (reachability && isReachable(reachability->currentReachabilityStatus())) fetchAllImageAssetsIgnoringLocalCache(false);
    else _downloadQueue->cancelAllOperations();
}

void FLSeriesArtworkImageCache::seriesItemsChanged(OBNotification*) {
    // While offline nothing is queued; the next change to a reachable status covers the new items
    // too, since a pass goes through the full list.
    if (isReachable(FLReachability::reachabilityForInternetConnection()->currentReachabilityStatus())) fetchAllImageAssetsIgnoringLocalCache(false);
}

void FLSeriesArtworkImageCache::obRegister(OBRegistry& r) {
    using C = FLSeriesArtworkImageCache;
    r.def<C, OBObject>("FLSeriesArtworkImageCache")
        .classMethod("sharedImageCache", &C::sharedImageCache)
        .exposed("imageDirectoryPath", &C::imageDirectoryPath)
        .exposed("downloadQueue", &C::downloadQueue)
        .exposed("imageForStoreID:", &C::imageForStoreID)
        .exposed("fetchAllImageAssetsIgnoringLocalCache:", &C::fetchAllImageAssetsIgnoringLocalCache)
        .exposed("reachabilityChanged:", &C::reachabilityChanged)
        .exposed("seriesItemsChanged:", &C::seriesItemsChanged);
}
