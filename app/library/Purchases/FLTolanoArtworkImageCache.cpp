/*
 * Turns rows of the purchase-history store into queued downloads, and answers image lookups
 * straight from the files they leave. A pass skips rows whose file exists or whose address is
 * already queued, then adds one operation for each remaining row and a closing block operation.
 * The queue runs one operation at a time, so the closing block sees the outcome of its pass's
 * downloads through a 403 mark they share. Queued work holds copies of the paths and at most a
 * weak reference to the cache, so it does not keep the cache alive. Reachability changes and store
 * saves start passes through observers added after construction and removed in the destructor.
 */
#include "app/library/Purchases/FLTolanoArtworkImageCache.h"

#include "app/library/Purchases/FLTolanoArtworkDownloadOperation.h"
#include "app/library/Purchases/Storage/TolanoVLAPClientServices.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBBlockOperation.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/FLReachability.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <atomic>
#include <memory>
#include <set>

OB_REGISTERS(FLTolanoArtworkImageCache);

namespace {

// A status other than 1 or 2 counts as unreachable, which makes reachabilityChanged cancel the
// queue.
bool isReachable(int64_t status) { return status == 1 || status == 2; }

// What one download does with its answer. The 403 mark is shared by a pass's
// downloads and its last operation.
void storeDownloadedArtwork(FLTolanoArtworkDownloadOperation* operation, const std::string& directory,
                            const std::string& path, const std::string& storeID,
                            const std::shared_ptr<std::atomic<bool>>& rejected) {
    // With no response, or one that is not HTTP, the cast gives null and the body alone decides.
    Ref<OBHTTPURLResponse> http = obCast<OBHTTPURLResponse>(operation->response());
    if (http && http->statusCode() == 403) {
        // Returning here keeps the body of a rejection off the disk, even if it would decode as an
        // image.
        rejected->store(true);
        return;
    }
    OBData body = operation->data();
    // Decoding is only a test: the image is dropped and the received bytes are what gets written.
    // An empty or undecodable body leaves no file, so the next pass asks for it again.
    if (body.empty() || !GFImage::makeWithData(body)) return;
    OBFileManager* files = OBFileManager::defaultManager();
    // Checked at each store, so a folder deleted while the program runs is made again before the
    // write.
    if (!files->fileExistsAtPath(directory)) files->createDirectoryAtPath(directory, false, nullptr, nullptr);
    // The cover cache forgets its negative result only after the write succeeded, when there is a
    // file to find. The atomic write keeps a reader from seeing half an image.
    if (body.writeToFile_atomically(path, true)) BCCoverCache::sharedInstance()->removeNegativeResultForBookId(storeID);
}

}  // namespace

FLTolanoArtworkImageCache::FLTolanoArtworkImageCache()
    : _imageDirectoryPath(obStringByAppendingPathComponent(
          OBFileManager::defaultManager()->pathForDirectory(OBCachesDirectory), "tolano-artwork")),
      _downloadQueue(OBOperationQueue::make()) {
    // The closing block of a pass relies on this limit: with more than one operation at a time it
    // could read the 403 mark before the downloads had set it.
    _downloadQueue->setMaxConcurrentOperationCount(1);
    _downloadQueue->setName("com.orivane.folians.TolanoArtworkDownloads");
}

Ref<FLTolanoArtworkImageCache> FLTolanoArtworkImageCache::make() {
    Ref<FLTolanoArtworkImageCache> cache = adopt(new FLTolanoArtworkImageCache());
    // Observing starts once a Ref owns the object, not inside the constructor.
    cache->startObserving();
    return cache;
}

FLTolanoArtworkImageCache* FLTolanoArtworkImageCache::sharedImageCache() {
    // The leaked reference means the shared cache is never destroyed, so its observers stay for
    // the life of the process.
    static FLTolanoArtworkImageCache* shared = make().leak();
    return shared;
}

FLTolanoArtworkImageCache::~FLTolanoArtworkImageCache() {
    OBNotificationCenter::defaultCenter()->removeObserver(this);
    _downloadQueue->cancelAllOperations();
}

void FLTolanoArtworkImageCache::startObserving() {
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // The selector strings here must match the names exposed in obRegister. The null object
    // accepts the notification from any sender.
    center->addObserver_selector_name_object(this, OB_SEL("reachabilityChanged:"), kNetworkReachabilityChangedNotification,
                                             nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("tolanoItemsChanged:"), kTolanoVLAPClientMOCDidSaveNotification,
                                             nullptr);
}

// --- Files ---------------------------------------------------------------------

std::optional<std::string> FLTolanoArtworkImageCache::imagePathForStoreID(std::string_view storeID) const {
    // The identifier names a file in this folder and nothing else.
    if (storeID.empty() || storeID == "." || storeID == ".." || storeID.find('/') != std::string_view::npos ||
        storeID.find('\0') != std::string_view::npos)
        return std::nullopt;
    return obStringByAppendingPathComponent(_imageDirectoryPath, std::string(storeID) + ".png");
}

bool FLTolanoArtworkImageCache::imageExistsForStoreID(std::string_view storeID) const {
    auto path = imagePathForStoreID(storeID);
    return path && OBFileManager::defaultManager()->fileExistsAtPath(*path);
}

Ref<GFImage> FLTolanoArtworkImageCache::imageForStoreID(std::string_view storeID) const {
    auto path = imagePathForStoreID(storeID);
    if (!path || !OBFileManager::defaultManager()->fileExistsAtPath(*path)) return nullptr;
    // The file stays on disk, so imageExistsForStoreID still answers true and an ordinary pass
    // does not download it again.
    if (BCCoverCache::sharedInstance()->isGenericCoverAtURL(OBURL::fileURLWithPath(*path).get())) return nullptr;
    return GFImage::makeWithContentsOfFile(*path);
}

bool FLTolanoArtworkImageCache::removeImageForStoreID_error(std::string_view storeID, Ref<OBError>* outError) {
    // Cleared first, so that a false answer for a missing file cannot carry an error left from an
    // earlier call.
    if (outError) *outError = nullptr;
    // Runs before the identifier and the file are checked, so the cover cache is cleared even when
    // the answer is false.
    BCCoverCache::sharedInstance()->clearCacheForBookID(storeID);
    auto path = imagePathForStoreID(storeID);
    if (!path || !OBFileManager::defaultManager()->fileExistsAtPath(*path)) return false;
    return OBFileManager::defaultManager()->removeItemAtPath(*path, outError);
}

// --- Download passes ---------------------------------------------------------------

void FLTolanoArtworkImageCache::fetchAllImageAssetsIgnoringLocalCache(bool ignoreLocalCache) {
    TolanoVLAPClientServices* client = TolanoVLAPClientServices::sharedClient();
    if (!client) return;
    Ref<OBManagedObjectContext> context = client->newManagedObjectContext();
    Ref<OBFetchRequest> request = client->itemsFetchRequest();
    request->setResultType(OBDictionaryResultType);
    request->setPropertiesToFetch({"storeID", "artworkURLString"});
    // Rows are queued in this order, which makes the newest purchases download first.
    request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("purchasedAt", false)});
    OBValue items = context->executeFetchRequest_error(request.get(), nullptr);
    // A failed fetch ends the pass with nothing queued, not even the closing block.
    if (!items.isArray()) return;

    // A cancelled download stays queued until its turn but fetches nothing.
    std::set<std::string> queued;
    for (const auto& operation : _downloadQueue->operations())
        if (auto download = obCast<FLTolanoArtworkDownloadOperation>(operation); download && !download->isCancelled())
            if (Ref<OBURL> url = download->artworkURL()) queued.insert(url->absoluteString());

    // Each pass has a mark of its own, kept alive by the closures after this method returns. A
    // download left from an earlier pass reports to that pass's mark.
    auto rejected = std::make_shared<std::atomic<bool>>(false);
    for (const auto& item : items.array()) {
        const OBValue& address = item["artworkURLString"];
        const std::string storeID = item["storeID"].stringValue();
        auto path = imagePathForStoreID(storeID);
        if (!address.isString() || !path) continue;
        // Ignoring the local cache lifts only this test; an address still queued from before is
        // skipped below all the same.
        if (!ignoreLocalCache && imageExistsForStoreID(storeID)) continue;
        Ref<OBURL> url = OBURL::URLWithString(address.string());
        // The set is not extended in this loop, so two rows of one pass with the same address both
        // get a download, each writing its own file.
        if (!url || queued.contains(url->absoluteString())) continue;

        Ref<FLTolanoArtworkDownloadOperation> download = FLTolanoArtworkDownloadOperation::make();
        download->setArtworkURL(url);
        // Set before the operation is added, because the queue may start it at once.
        download->setDownloadCompletion([directory = _imageDirectoryPath, path = *path, storeID,
                                         rejected](FLTolanoArtworkDownloadOperation* operation) {
            storeDownloadedArtwork(operation, directory, path, storeID, rejected);
        });
        _downloadQueue->addOperation(download.get());
    }

    Weak<FLTolanoArtworkImageCache> weakSelf(this);
    // Added even when no download was queued. Cancelling the queue cancels this block too, so a
    // pass cut short that way posts nothing.
    _downloadQueue->addOperation(OBBlockOperation::blockOperationWithBlock([weakSelf, rejected] {
        Ref<FLTolanoArtworkImageCache> self = weakSelf.lock();
        if (self && rejected->load())
            OBNotificationCenter::defaultCenter()->postNotificationName_object(kTolanoArtworkDidTimebombNotification,
                                                                               self.get());
    }).get());
}

void FLTolanoArtworkImageCache::reachabilityChanged(OBNotification* notification) {
    Ref<FLReachability> reachability = obCast<FLReachability>(notification ? notification->object() : nullptr);
    if (!reachability) return;
    // A change from one reachable status to another also starts a pass; addresses already waiting
    // are not queued twice.
    if (isReachable(reachability->currentReachabilityStatus()))
        fetchAllImageAssetsIgnoringLocalCache(false);
    else
        _downloadQueue->cancelAllOperations();
}

void FLTolanoArtworkImageCache::tolanoItemsChanged(OBNotification*) {
    // A save while unreachable neither starts nor cancels anything; the next change to a reachable
    // status runs the pass.
    if (isReachable(FLReachability::reachabilityForInternetConnection()->currentReachabilityStatus()))
        fetchAllImageAssetsIgnoringLocalCache(false);
}

void FLTolanoArtworkImageCache::obRegister(OBRegistry& r) {
    r.def<FLTolanoArtworkImageCache, OBObject>("FLTolanoArtworkImageCache")
        .classMethod("sharedImageCache", &FLTolanoArtworkImageCache::sharedImageCache)
        .exposed("reachabilityChanged:", &FLTolanoArtworkImageCache::reachabilityChanged)
        .exposed("tolanoItemsChanged:", &FLTolanoArtworkImageCache::tolanoItemsChanged)
        .exposed("fetchAllImageAssetsIgnoringLocalCache:", &FLTolanoArtworkImageCache::fetchAllImageAssetsIgnoringLocalCache)
        .factory({});
}
