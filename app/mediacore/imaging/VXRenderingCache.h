#pragma once
// Rendered images of one book or document (page thumbnails, snapshots, master
// page images) at two levels: memory, with a cost budget, and a persistent
// cache file that outlives the process. Readers subclass it with their own key
// schemes and request operations, and talk to it on the main thread; the
// request operations render on its two serial render queues (one for master
// sizes, one for smaller ones) and store back through it.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class OBNotification;
class OBOperationQueue;
class OBRegistry;
class UXImage;
class VXMemoryCache;
class VXPersistentCache;
class VXRenderingCacheOperation;

// How an image is kept on disk (32-bit numbers as stored).
enum VXRenderingCacheSerializeFormat : int32_t {
    VXRenderingCacheSerializeFormatNone = -1,  // memory only
    VXRenderingCacheSerializeFormatPNG = 0,
    VXRenderingCacheSerializeFormatJPEG = 1,
    VXRenderingCacheSerializeFormatARGB1555 = 2,
};

class VXRenderingCache : public OBObject {
public:
    // "initWithIdentifier:memorySize:". Raises "OBInternalInconsistencyException" when the
    // cache folder cannot be made.
    static Ref<VXRenderingCache> makeWithIdentifier_memorySize(const std::string& identifier, int64_t memorySize);
    ~VXRenderingCache() override;

    void vxRenderingCacheDidReceiveMemoryWarning(OBNotification* notification);
    GFSize scaleAdjustedImageSize(GFSize size) const;

    OBOperationQueue* masterRenderQueue();
    OBOperationQueue* smallerRenderQueue();
    OBOperationQueue* writeQueue() const noexcept { return _writeQueue.get(); }

    void clear();
    void cancelRenderingCacheOperationsInQueue(OBOperationQueue* queue);
    void cancelRenderingCacheOperationsInQueue_forTarget_context(OBOperationQueue* queue, OBObject* target, OBObject* context);
    void cancelRenderingCacheOperationsInQueue_forTarget(OBOperationQueue* queue, OBObject* target);
    Ref<VXRenderingCacheOperation> findRenderingCacheOperationInQueue_withStorageKey_target_selector_context(
        OBOperationQueue* queue, const std::string& key, OBObject* target, OBSel selector, OBObject* context);
    std::vector<Ref<VXRenderingCacheOperation>> renderingCacheOperationsForSize(GFSize size);
    void cancelRenderingCacheOperations();
    void cancelRenderingCacheOperationsForTarget_context(OBObject* target, OBObject* context);
    void cancelRenderingCacheOperationsForTarget(OBObject* target);
    void enqueueRenderingCacheOperation(VXRenderingCacheOperation* operation);
    Ref<VXRenderingCacheOperation> findRenderingCacheOperationWithStorageKey_target_selector_context(
        const std::string& key, OBObject* target, OBSel selector, OBObject* context);
    // The callback the target answers: with the page number when it has it. A target
    // answering neither is reported and gets no selector.
    OBSel selectorForTarget(OBObject* target) const;

    std::string keyPrefixForPage(uint64_t page) const;
    std::string keyForAssetID_prefix_size(const std::string& assetID, const std::string& prefix, GFSize size) const;

    // Dispatched: subclasses choose their format, version and file names.
    int32_t serializeFormat();
    int64_t cacheVersion();
    std::string cachePrefix();
    std::string cacheDirectory();
    // "ic-<identifier>.<version>.cache", the identifier encoded into one file-name component.
    std::string persistentCacheFileName();

    // Dispatched, so a subclass may keep some images out.
    void storeImage_forKey_size_format(UXImage* image, const std::string& key, GFSize size, int32_t format);
    bool hasImageForKey(const std::string& key) const;
    Ref<UXImage> fetchImageForAssetID_prefix_size(const std::string& assetID, const std::string& prefix, GFSize size);
    Ref<UXImage> fetchImageForKey_canAcceptSurfaceBacked(const std::string& key, bool canAcceptSurfaceBacked);
    Ref<UXImage> fetchImageForKey(const std::string& key) { return fetchImageForKey_canAcceptSurfaceBacked(key, true); }

    GFSize masterImageSize() const;
    void setMasterImageSize(GFSize size);
    std::string persistentCachePath() const;
    void setPersistentCachePath(std::string path);
    VXMemoryCache* memoryCache() const noexcept { return _memoryCache.get(); }
    const std::string& identifier() const noexcept { return _identifier; }
    GFFloat scale() const noexcept { return _scale; }
    bool scaleNeeded() const noexcept { return _scaleNeeded; }

    static void obRegister(OBRegistry&);

protected:
    VXRenderingCache();
    // The initialiser's work, for subclasses' factories (their overrides are in place by then).
    void initWithIdentifier_memorySize(const std::string& identifier, int64_t memorySize);

private:
    int32_t impl_serializeFormat() { return VXRenderingCacheSerializeFormatJPEG; }
    int64_t impl_cacheVersion() { return 3; }
    std::string impl_cachePrefix();
    std::string impl_cacheDirectory();
    std::string impl_persistentCacheFileName();
    void impl_storeImage_forKey_size_format(UXImage* image, const std::string& key, GFSize size, int32_t format);
    OBOperationQueue* renderQueue(Ref<OBOperationQueue>& queue);
    OBOperationQueue* queueForWidth(GFFloat width);
    template <class Match>
    void cancelMatching(OBOperationQueue* queue, bool dropCache, Match match);
    // The file at the path, held open from the first look-up on; none (and none held) once the file is gone.
    Ref<VXPersistentCache> heldFile(const std::string& path) const;

    Ref<OBOperationQueue> _masterRenderQueue;
    Ref<OBOperationQueue> _smallerRenderQueue;
    Ref<OBOperationQueue> _writeQueue;
    GFSize _masterImageSize{};
    Ref<VXMemoryCache> _memoryCache;
    std::string _persistentCachePath;
    std::string _identifier;
    GFFloat _scale = 1;
    bool _scaleNeeded = false;
    mutable std::mutex _lock;  // the atomic properties and the queues made on first use
    // Opening and closing the file for every look-up made and removed its journal files each time.
    mutable Ref<VXPersistentCache> _heldFile;
    mutable std::string _heldFilePath;
    mutable std::pair<uint64_t, uint64_t> _heldFileID{};  // device and inode
};
