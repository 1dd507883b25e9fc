#pragma once
// What a reader's thumbnail cache answers (the PDF and picture-book caches
// adopt it): a page's thumbnail at a size when it is already rendered, else
// none while it renders; the finished image goes later to the callback
// target with the same context (compared by identity). Requests of a target,
// or of one of its contexts, can be withdrawn before they finish.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

class UXImage;

class VXThumbnailRenderingCache {
public:
    virtual ~VXThumbnailRenderingCache() = default;
    // "thumbnailForPage:asset:size:renderingCacheCallbackTarget:renderingCacheCallbackContext:options:priority:"
    // A one-based page; a lower priority runs later.
    virtual Ref<UXImage> thumbnailForPage_asset_size_renderingCacheCallbackTarget_renderingCacheCallbackContext_options_priority(
        uint64_t page, OBObject* asset, GFSize size, OBObject* target, OBObject* context, int64_t options,
        int64_t priority) = 0;
    // "cancelRenderingCacheOperationsForTarget:"
    virtual void cancelRenderingCacheOperationsForTarget(OBObject* target) = 0;
    // "cancelRenderingCacheOperationsForTarget:context:"
    virtual void cancelRenderingCacheOperationsForTarget_context(OBObject* target, OBObject* context) = 0;
};
