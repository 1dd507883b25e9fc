#pragma once
// The page images of one PDF book, in memory and in the book's cache file, for
// the scrubber, the directories and the image behind a page while it renders.
// A password-protected book's images stay in memory: nothing of it is written.

#include "app/mediacore/imaging/VXRenderingCache.h"
#include "app/mediacore/imaging/VXThumbnailRenderingCache.h"

#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/vxcommoncore/VXMemoryCache.h"

class DXPdfRenderingCache : public VXRenderingCache, public VXThumbnailRenderingCache {
public:
    // "initWithIdentifier:memorySize:" (the identifier is the book's database key).
    static Ref<DXPdfRenderingCache> makeWithIdentifier_memorySize(const std::string& identifier, int64_t memorySize);

    // Page 0 and a record without a file or asset ID give nothing; a page not in the cache is
    // rendered once (a second request of the same target and context while it renders queues nothing).
    Ref<UXImage> thumbnailForPage_asset_size_renderingCacheCallbackTarget_renderingCacheCallbackContext_options_priority(
        uint64_t page, OBObject* asset, GFSize size, OBObject* target, OBObject* context, int64_t options,
        int64_t priority) override;
    void cancelRenderingCacheOperationsForTarget(OBObject* target) override {
        VXRenderingCache::cancelRenderingCacheOperationsForTarget(target);
    }
    void cancelRenderingCacheOperationsForTarget_context(OBObject* target, OBObject* context) override {
        VXRenderingCache::cancelRenderingCacheOperationsForTarget_context(target, context);
    }

    static void obRegister(OBRegistry&);

private:
    DXPdfRenderingCache() = default;
    std::string impl_cachePrefix() { return "DXPdfRenderingCache"; }
};
