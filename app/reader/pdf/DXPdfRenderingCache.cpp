/*
 * Answers a request for a page image from the cache, or queues one render and returns null; the
 * image then reaches the target through its callback. Size, asset ID and page prefix form the
 * storage key, which serves both to find a finished image and to recognise a render already
 * waiting. A null result therefore has two meanings, refused or under way, and the caller cannot
 * tell them apart from the return value.
 */
#include "app/reader/pdf/DXPdfRenderingCache.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/pdf/DXPdfPageRenderingCacheOperation.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperation.h"

#include <cmath>

OB_REGISTERS(DXPdfRenderingCache);

Ref<DXPdfRenderingCache> DXPdfRenderingCache::makeWithIdentifier_memorySize(const std::string& identifier,
                                                                            int64_t memorySize) {
    Ref<DXPdfRenderingCache> cache = adopt(new DXPdfRenderingCache());
    cache->initWithIdentifier_memorySize(identifier, memorySize);
    return cache;
}

Ref<UXImage>
DXPdfRenderingCache::thumbnailForPage_asset_size_renderingCacheCallbackTarget_renderingCacheCallbackContext_options_priority(
    uint64_t page, OBObject* asset, GFSize size, OBObject* target, OBObject* context, int64_t options, int64_t priority) {
    static constexpr const char* kMethod =
        "thumbnailForPage:asset:size:renderingCacheCallbackTarget:renderingCacheCallbackContext:options:priority:";
    // Page 0 is turned away quietly, before the check below that reports bad numbers. That check
    // also catches values too large for a signed 64-bit number, which turn negative in the cast.
    if (page == 0) return nullptr;
    if (!OB_CHECK(page != OBNotFound && int64_t(page) > 0, kMethod, "Invalid parameter not satisfying: %s",
                  "pageNumber != NSNotFound && pageNumber >= 0"))
        return nullptr;
    // A null asset or one of another type gives a null book, and so ends at the same return as a
    // book without a file.
    auto* book = dynamic_cast<DXBookInfo*>(asset);
    Ref<OBURL> url = book ? book->url() : nullptr;
    const std::string assetID = book ? book->assetID() : std::string();
    if (!url || assetID.empty()) return nullptr;

    const std::string prefix = keyPrefixForPage(page);
    // The height is floored before scaling, so 60 × 80.6 and 60 × 80 share one key and one image.
    // The master size below is treated the same way, to keep its keys consistent.
    const GFSize pixels = scaleAdjustedImageSize(GFSize{size.width, std::floor(size.height)});
    const std::string key = keyForAssetID_prefix_size(assetID, prefix, pixels);
    if (Ref<UXImage> cached = fetchImageForKey(key)) return cached;

    const GFSize master = masterImageSize();
    const GFSize masterPixels = scaleAdjustedImageSize(GFSize{master.width, std::floor(master.height)});
    const OBSel selector = selectorForTarget(target);
    // The match includes target and context, so a second target asking for the same image gets its
    // own operation and its own callback.
    if (findRenderingCacheOperationWithStorageKey_target_selector_context(key, target, selector, context)) return nullptr;

    Ref<DXPdfPageRenderingCacheOperation> operation = DXPdfPageRenderingCacheOperation::make();
    operation->setTarget(target);
    operation->setSelector(selector);
    operation->setContext(context);
    operation->setImageCache(this);
    operation->setDesiredSize(pixels);
    operation->setAssetID(assetID);
    operation->setStorageKey(key);
    // The same page of the same book at the cache's master size, next to the key of the size asked
    // for.
    operation->setMasterImageKey(keyForAssetID_prefix_size(assetID, prefix, masterPixels));
    operation->setOptions(options);
    // A book known to need a password never reaches the file, whatever the render finds.
    operation->setSerializeFormat(book->isPasswordRequired().boolValue() ? int32_t(VXRenderingCacheSerializeFormatNone)
                                                                         : serializeFormat());
    operation->setUrl(url.get());
    operation->setPageNumber(int64_t(page));
    operation->setQueuePriority(OBOperationQueuePriority(priority));
    // Comes last, as the operation may start on another thread at once and must find its fields
    // filled in.
    enqueueRenderingCacheOperation(operation.get());
    return nullptr;
}

void DXPdfRenderingCache::obRegister(OBRegistry& r) {
    using C = DXPdfRenderingCache;
    r.def<C, VXRenderingCache>("DXPdfRenderingCache")
        .factory(nullptr)
        .adopts("VXThumbnailRenderingCache")
        .dispatched("cachePrefix", &C::impl_cachePrefix)
        .exposed("thumbnailForPage:asset:size:renderingCacheCallbackTarget:renderingCacheCallbackContext:options:priority:",
                 &C::thumbnailForPage_asset_size_renderingCacheCallbackTarget_renderingCacheCallbackContext_options_priority);
}
