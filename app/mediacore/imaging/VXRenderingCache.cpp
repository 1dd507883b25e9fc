/*
 * Keeps rendered images under string keys in an optional memory cache and a persistent file, and
 * runs the queues that render and write them. A fetch tries memory, then the file, and copies a
 * file hit into memory; a store fills memory, then writes the file. Requests go by width to one of
 * two serial render queues, where they can be found or cancelled. Names, version and the store
 * itself are sent as selectors so subclasses can replace them. _lock is not recursive, so code
 * holding it must not call the accessors that take it.
 */
#include "app/mediacore/imaging/VXRenderingCache.h"

#include "app/mediacore/imaging/VXRenderingCacheOperation.h"
#include "app/mediacore/imaging/VXRenderingCacheWriteOperation.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/vxcommoncore/VXMemoryCache.h"
#include "platform/frameworks/vxcommoncore/VXPersistentCache.h"
#include "platform/frameworks/vxcommoncore/VXPersistentCacheManager.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"

#include <sys/stat.h>

#include <cmath>

OB_REGISTERS(VXRenderingCache);

namespace {

// A book's key may hold "/" or anything else: it becomes one file-name component.
std::string fileNameComponent(const std::string& identifier) {
    // The percent sign is escaped as well, so different identifiers stay different: "a/b" becomes
    // "a%2Fb", while "a%2Fb" becomes "a%252Fb".
    std::string out;
    // Read as unsigned, the bytes of UTF-8 text from 0x80 up pass through unchanged; as signed
    // values they would be below 0x20 and be escaped.
    for (unsigned char c : identifier) {
        if (c == '/' || c == '%' || c < 0x20 || c == 0x7F) out += obStringWithFormat("%%%02X", unsigned(c));
        else out += char(c);
    }
    return out;
}

Ref<OBOperationQueue> serialQueue() {
    Ref<OBOperationQueue> queue = OBOperationQueue::make();
    queue->setMaxConcurrentOperationCount(1);
    return queue;
}

VXPersistentCacheManager* manager() { return VXPersistentCacheManager::sharedInstance(); }

}  // namespace

Ref<VXRenderingCache> VXRenderingCache::makeWithIdentifier_memorySize(const std::string& identifier, int64_t memorySize) {
    Ref<VXRenderingCache> cache = adopt(new VXRenderingCache());
    cache->initWithIdentifier_memorySize(identifier, memorySize);
    return cache;
}

void VXRenderingCache::initWithIdentifier_memorySize(const std::string& identifier, int64_t memorySize) {
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(
        this, obSel("vxRenderingCacheDidReceiveMemoryWarning:"), UXApplicationDidReceiveMemoryWarningNotification, nullptr);
    _writeQueue = serialQueue();
    // Has to be set before persistentCacheFileName is called, which builds the file name from it.
    _identifier = identifier;
    std::string folder = cacheDirectory();
    Ref<OBError> error;
    if (!OBFileManager::defaultManager()->createDirectoryAtPath(folder, true, nullptr, &error))
        OBException::raise(OBInternalInconsistencyException, "Could not create cacheDirectory %s [Error: %s]",
                           folder.c_str(), error ? error->localizedDescription().c_str() : "");
    setPersistentCachePath(folder + "/" + persistentCacheFileName());
    manager()->cacheForPath_maxSize(persistentCachePath(), 0);
    // Below 1 there is no memory level at all: _memoryCache stays null and each use of it checks
    // for that.
    if (memorySize >= 1) {
        _memoryCache = VXMemoryCache::make();
        _memoryCache->setTotalCostLimit(uint64_t(memorySize));
    }
    UXScreen* screen = UXScreen::mainScreen();
    // A missing screen or a scale of 0 counts as 1, which leaves sizes as they are; with scale 2,
    // scaleAdjustedImageSize turns 100 x 50 into 200 x 100.
    _scale = screen && screen->scale() > 0 ? screen->scale() : 1;
    _scaleNeeded = _scale != 1;
}

VXRenderingCache::VXRenderingCache() = default;

// Requests lose their pointer to this cache before the members go, because an operation may
// outlast it.
VXRenderingCache::~VXRenderingCache() {
    OBNotificationCenter::defaultCenter()->removeObserver(this);
    cancelRenderingCacheOperations();
    for (auto* q : {&_masterRenderQueue, &_smallerRenderQueue, &_writeQueue})
        if (*q) (*q)->cancelAllOperations();
    manager()->purgeFromCache(_persistentCachePath);
}

// Queued writes are given up along with the memory copies, so an image stored just before the
// warning may be in neither level afterwards and has to be rendered again.
void VXRenderingCache::vxRenderingCacheDidReceiveMemoryWarning(OBNotification*) {
    _writeQueue->cancelAllOperations();
    if (_memoryCache) _memoryCache->removeAllObjects();
}

GFSize VXRenderingCache::scaleAdjustedImageSize(GFSize size) const {
    return _scaleNeeded ? GFSize{size.width * _scale, size.height * _scale} : size;
}

OBOperationQueue* VXRenderingCache::renderQueue(Ref<OBOperationQueue>& queue) {
    std::lock_guard guard(_lock);
    if (!queue) queue = serialQueue();
    return queue.get();
}

OBOperationQueue* VXRenderingCache::masterRenderQueue() { return renderQueue(_masterRenderQueue); }
OBOperationQueue* VXRenderingCache::smallerRenderQueue() { return renderQueue(_smallerRenderQueue); }

// masterImageSize() has released the lock before the queue getter takes it again. With a master
// width of 768, a request 768 wide goes to the master queue and one 767 wide to the smaller; while
// the master size is still zero, width 0 and up counts as master.
OBOperationQueue* VXRenderingCache::queueForWidth(GFFloat width) {
    return width >= masterImageSize().width ? masterRenderQueue() : smallerRenderQueue();
}

// Requests are cancelled and cut off from the cache before the levels are emptied, so that they do
// not store an image again behind the clearing.
void VXRenderingCache::clear() {
    cancelRenderingCacheOperations();
    if (_memoryCache) _memoryCache->removeAllObjects();
    if (Ref<VXPersistentCache> file = manager()->cacheForPath_maxSize(persistentCachePath(), 0)) file->clear();
    manager()->purgeFromCache(persistentCachePath());
}

// Shared by the cancel methods: skips operations that are not requests and those the predicate
// turns down. dropCache also takes the cache pointer from the request, which the cancel-everything
// path uses; cancelling for one target leaves it. A queue never created is null and has nothing to
// cancel.
template <class Match>
void VXRenderingCache::cancelMatching(OBOperationQueue* queue, bool dropCache, Match match) {
    if (!queue) return;
    for (const auto& op : queue->operations()) {
        auto* request = dynamic_cast<VXRenderingCacheOperation*>(op.get());
        if (!request || !match(*request)) continue;
        if (dropCache) request->setImageCache(nullptr);
        // Cleared before cancel(), so whatever the cancelling sets off finds no callback left.
        request->clearCallbackState();
        request->cancel();
    }
}

void VXRenderingCache::cancelRenderingCacheOperationsInQueue(OBOperationQueue* queue) {
    cancelMatching(queue, true, [](VXRenderingCacheOperation&) { return true; });
}

// A null context is no wildcard: it matches requests whose context() is null. Use the form without
// a context to cancel a target's requests whatever their context.
void VXRenderingCache::cancelRenderingCacheOperationsInQueue_forTarget_context(OBOperationQueue* queue, OBObject* target,
                                                                              OBObject* context) {
    cancelMatching(queue, false, [&](VXRenderingCacheOperation& op) {
        return op.target().get() == target && op.context().get() == context;
    });
}

void VXRenderingCache::cancelRenderingCacheOperationsInQueue_forTarget(OBOperationQueue* queue, OBObject* target) {
    cancelMatching(queue, false, [&](VXRenderingCacheOperation& op) { return op.target().get() == target; });
}

// Target, selector, context and key must all agree, so the same image wanted by another target is
// not found. Cancelled requests are skipped, since those cancelled here have lost their callback
// state.
Ref<VXRenderingCacheOperation> VXRenderingCache::findRenderingCacheOperationInQueue_withStorageKey_target_selector_context(
    OBOperationQueue* queue, const std::string& key, OBObject* target, OBSel selector, OBObject* context) {
    if (!queue) return nullptr;
    for (const auto& op : queue->operations()) {
        auto* request = dynamic_cast<VXRenderingCacheOperation*>(op.get());
        if (request && request->target().get() == target && request->selector() == selector &&
            request->context().get() == context && request->storageKey() == key && !request->isCancelled())
            return Ref<VXRenderingCacheOperation>(request);
    }
    return nullptr;
}

std::vector<Ref<VXRenderingCacheOperation>> VXRenderingCache::renderingCacheOperationsForSize(GFSize size) {
    std::vector<Ref<VXRenderingCacheOperation>> found;
    for (const auto& op : queueForWidth(size.width)->operations()) {
        auto* request = dynamic_cast<VXRenderingCacheOperation*>(op.get());
        if (request && !request->isCancelled() && request->desiredSize() == size)
            found.push_back(Ref<VXRenderingCacheOperation>(request));
    }
    return found;
}

void VXRenderingCache::cancelRenderingCacheOperations() {
    // The members are passed directly rather than through masterRenderQueue(), which would create
    // a queue just to find it empty.
    cancelRenderingCacheOperationsInQueue(_masterRenderQueue.get());
    cancelRenderingCacheOperationsInQueue(_smallerRenderQueue.get());
}

void VXRenderingCache::cancelRenderingCacheOperationsForTarget_context(OBObject* target, OBObject* context) {
    cancelRenderingCacheOperationsInQueue_forTarget_context(_masterRenderQueue.get(), target, context);
    cancelRenderingCacheOperationsInQueue_forTarget_context(_smallerRenderQueue.get(), target, context);
}

void VXRenderingCache::cancelRenderingCacheOperationsForTarget(OBObject* target) {
    cancelRenderingCacheOperationsInQueue_forTarget(_masterRenderQueue.get(), target);
    cancelRenderingCacheOperationsInQueue_forTarget(_smallerRenderQueue.get(), target);
}

void VXRenderingCache::enqueueRenderingCacheOperation(VXRenderingCacheOperation* operation) {
    if (!operation) return;
    operation->setThreadPriority(0.2);
    queueForWidth(operation->desiredSize().width)->addOperation(operation);
}

Ref<VXRenderingCacheOperation> VXRenderingCache::findRenderingCacheOperationWithStorageKey_target_selector_context(
    const std::string& key, OBObject* target, OBSel selector, OBObject* context) {
    if (auto found = findRenderingCacheOperationInQueue_withStorageKey_target_selector_context(
            _masterRenderQueue.get(), key, target, selector, context))
        return found;
    return findRenderingCacheOperationInQueue_withStorageKey_target_selector_context(_smallerRenderQueue.get(), key,
                                                                                    target, selector, context);
}

OBSel VXRenderingCache::selectorForTarget(OBObject* target) const {
    if (!target) return OBSel();
    static const OBSel withPage = obSel("renderingCacheCallbackImage:context:pageNumber:");
    static const OBSel plain = obSel("renderingCacheCallbackImage:context:");
    if (obRespondsToSelector(target, withPage)) return withPage;
    if (obRespondsToSelector(target, plain)) return plain;
    OB_REPORT("-[VXRenderingCache selectorForTarget:]", "Invalid parameter not satisfying: %s",
              "[target respondsToSelector:@selector(renderingCacheCallbackImage:context:)]");
    return OBSel();
}

// Page 12 gives "p00000012"; the zero padding keeps keys in page order when sorted as text, up to
// 8 digits.
std::string VXRenderingCache::keyPrefixForPage(uint64_t page) const {
    return obStringWithFormat("p%08lu", static_cast<unsigned long>(page));
}

// With prefix "p00000012", asset "a1" and size 100.7 x 50 the key is "p00000012;a1;000100x000050":
// fractions are cut off, so sizes that differ only there share a key. Only 0 x 0 drops the size
// part; 0 x 50 keeps it. An empty prefix with no size is reported, but a key is still returned.
std::string VXRenderingCache::keyForAssetID_prefix_size(const std::string& assetID, const std::string& prefix,
                                                        GFSize size) const {
    if (size.width == 0 && size.height == 0) {
        if (prefix.empty())
            OB_REPORT("-[VXRenderingCache keyForAssetID:prefix:size:]", "Invalid parameter not satisfying: %s",
                      "prefix.length > 0");
        return obStringWithFormat("%s;%s", prefix.c_str(), assetID.c_str());
    }
    return obStringWithFormat("%s;%s;%06dx%06d", prefix.c_str(), assetID.c_str(), int32_t(size.width),
                              int32_t(size.height));
}

// These wrappers send a selector, so an override registered by a subclass answers; the impl_
// methods hold the defaults. Calling an impl_ method directly would pass the override by.
int32_t VXRenderingCache::serializeFormat() { return obSend<int32_t>(this, OB_SEL("serializeFormat")); }
int64_t VXRenderingCache::cacheVersion() { return obSend<int64_t>(this, OB_SEL("cacheVersion")); }
std::string VXRenderingCache::cachePrefix() { return obSend<std::string>(this, OB_SEL("cachePrefix")); }
std::string VXRenderingCache::cacheDirectory() { return obSend<std::string>(this, OB_SEL("cacheDirectory")); }
std::string VXRenderingCache::persistentCacheFileName() {
    return obSend<std::string>(this, OB_SEL("persistentCacheFileName"));
}

std::string VXRenderingCache::impl_cachePrefix() { return obClassNameOf(this); }

// Goes through the dispatched cachePrefix, so a subclass that replaces just the prefix also gets
// its own folder.
std::string VXRenderingCache::impl_cacheDirectory() {
    return OBFileManager::defaultManager()->pathForDirectory(OBCachesDirectory) + "/" + cachePrefix();
}

// Identifier "a/b" at version 3 gives "ic-a%2Fb.3.cache". A new version number means a new file
// name, so images in the old file are no longer found.
std::string VXRenderingCache::impl_persistentCacheFileName() {
    return obStringWithFormat("ic-%s.%d.cache", fileNameComponent(_identifier).c_str(), int32_t(cacheVersion()));
}

void VXRenderingCache::storeImage_forKey_size_format(UXImage* image, const std::string& key, GFSize size, int32_t format) {
    obSend<void>(this, OB_SEL("storeImage:forKey:size:format:"), image, key, size, format);
}

// Memory is filled before the format check, so an image with format None is kept there and nowhere
// else. A null image or an empty key is ignored.
void VXRenderingCache::impl_storeImage_forKey_size_format(UXImage* image, const std::string& key, GFSize,
                                                          int32_t format) {
    if (!image || key.empty()) return;
    if (_memoryCache) {
        GFSize points = image->size();
        _memoryCache->setObject_forKey_cost(Ref<OBObject>(image), key, uint64_t(points.width * points.height * 2));
    }
    std::string path = persistentCachePath();
    if (format == VXRenderingCacheSerializeFormatNone || path.empty()) return;
    Ref<VXRenderingCacheWriteOperation> write =
        VXRenderingCacheWriteOperation::makeWithImage_key_format_persistentCachePath(image, key, format, path);
    write->setFile(heldFile(path));
    // On the main thread the write is queued at low priority so the caller does not wait for the
    // disk; elsewhere it runs in place.
    if (OBThread::isMainThread()) {
        write->setThreadPriority(0.2);
        _writeQueue->addOperation(write.get());
    } else {
        write->start();  // a request's write is done before its callback
    }
}

Ref<VXPersistentCache> VXRenderingCache::heldFile(const std::string& path) const {
    struct stat now {};
    const bool exists = !path.empty() && ::stat(path.c_str(), &now) == 0;
    // Has to stay above the guard: locals are destroyed in reverse order, so the lock is released
    // first.
    Ref<VXPersistentCache> let;  // let go outside the lock: closing a file may take a moment
    std::lock_guard guard(_lock);
    // A file made anew (a damaged one is replaced) is another file: the held one is let go.
    const bool same = exists && _heldFilePath == path && _heldFileID == std::pair{uint64_t(now.st_dev), uint64_t(now.st_ino)};
    // A file replaced under the same path has another inode, say 11 instead of 10, and a path
    // changed through the setter fails the name check; either way the old file is dropped and the
    // new one opened below.
    if (!same) let = std::exchange(_heldFile, nullptr);
    if (!exists) return nullptr;
    if (!_heldFile) {
        _heldFile = manager()->cacheForPath_maxSize(path, 0);
        _heldFilePath = path;
        _heldFileID = {uint64_t(now.st_dev), uint64_t(now.st_ino)};
    }
    return _heldFile;
}

// Asks the file alone: an image stored with format None answers false here although a fetch can
// still find it in memory.
bool VXRenderingCache::hasImageForKey(const std::string& key) const {
    std::string path = persistentCachePath();
    Ref<VXPersistentCache> file = heldFile(path);
    bool has = file && file->hasItemForKey(key);
    // This object's own reference in _heldFile remains, so the next look-up need not ask the
    // manager again while the file is the same.
    manager()->purgeFromCache(path);
    return has;
}

Ref<UXImage> VXRenderingCache::fetchImageForAssetID_prefix_size(const std::string& assetID, const std::string& prefix,
                                                               GFSize size) {
    return fetchImageForKey(keyForAssetID_prefix_size(assetID, prefix, size));
}

Ref<UXImage> VXRenderingCache::fetchImageForKey_canAcceptSurfaceBacked(const std::string& key, bool canAcceptSurfaceBacked) {
    if (_memoryCache) {
        Ref<UXImage> hit = obCast<UXImage>(_memoryCache->objectForKey(key));
        // No such class here, but a reader's may be: looked up by name, as the system does.
        static const OBClass* surfaceBacked = obClassNamed("SurfaceBackedUXImage");
        // A surface-backed hit that the caller cannot accept is passed over; a copy read from the
        // file then takes its place in memory.
        if (hit && (canAcceptSurfaceBacked || !surfaceBacked || !obIsKindOfClass(hit.get(), surfaceBacked))) return hit;
    }
    std::string path = persistentCachePath();
    Ref<UXImage> image;
    // No file yet holds no image: it is made by the first write, not by a look on the main thread.
    if (Ref<VXPersistentCache> file = heldFile(path)) {
        uint64_t resourceSize = 0;
        if (Ref<GFImage> pixels = file->copyGFImageForKey_resourceSize(key, &resourceSize)) {
            image = UXImage::imageWithGFImage_scale_orientation(pixels, 1, UXImageOrientation::Up);
            if (_memoryCache) _memoryCache->setObject_forKey_cost(image, key, resourceSize);
        }
    }
    manager()->purgeFromCache(path);
    return image;
}

GFSize VXRenderingCache::masterImageSize() const {
    std::lock_guard guard(_lock);
    return _masterImageSize;
}

void VXRenderingCache::setMasterImageSize(GFSize size) {
    std::lock_guard guard(_lock);
    _masterImageSize = size;
}

std::string VXRenderingCache::persistentCachePath() const {
    std::lock_guard guard(_lock);
    return _persistentCachePath;
}

// The held file is not closed here; the next heldFile call sees the other path and lets it go.
void VXRenderingCache::setPersistentCachePath(std::string path) {
    std::lock_guard guard(_lock);
    _persistentCachePath = std::move(path);
}

// The dispatched entries name the impl_ methods. With the public wrappers there, each send would
// come back to the wrapper and never end.
void VXRenderingCache::obRegister(OBRegistry& r) {
    r.def<VXRenderingCache, OBObject>("VXRenderingCache")
        .exposed("vxRenderingCacheDidReceiveMemoryWarning:", &VXRenderingCache::vxRenderingCacheDidReceiveMemoryWarning)
        .dispatched("serializeFormat", &VXRenderingCache::impl_serializeFormat)
        .dispatched("cacheVersion", &VXRenderingCache::impl_cacheVersion)
        .dispatched("cachePrefix", &VXRenderingCache::impl_cachePrefix)
        .dispatched("cacheDirectory", &VXRenderingCache::impl_cacheDirectory)
        .dispatched("persistentCacheFileName", &VXRenderingCache::impl_persistentCacheFileName)
        .dispatched("storeImage:forKey:size:format:", &VXRenderingCache::impl_storeImage_forKey_size_format)
        .exposed("clear", &VXRenderingCache::clear)
        .exposed("hasImageForKey:", &VXRenderingCache::hasImageForKey)
        .exposed("fetchImageForKey:", &VXRenderingCache::fetchImageForKey)
        .property("masterImageSize", &VXRenderingCache::masterImageSize, &VXRenderingCache::setMasterImageSize)
        .property("persistentCachePath", &VXRenderingCache::persistentCachePath, &VXRenderingCache::setPersistentCachePath);
}
