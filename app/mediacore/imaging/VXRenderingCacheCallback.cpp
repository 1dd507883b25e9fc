/*
 * Delivers a finished image to whatever object asked for it, and registers by name the two
 * protocols that requesters and thumbnail caches follow. The message is chosen at run time from
 * what the target answers, so a target need not derive from the C++ callback class.
 */
#include "app/mediacore/imaging/VXRenderingCacheCallback.h"

#include "app/mediacore/imaging/VXThumbnailRenderingCache.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS_FN(vxRegisterRenderingCacheProtocols);

void VXRenderingCacheDeliver(OBObject* target, UXImage* image, OBObject* context, uint64_t pageNumber) {
    static const OBSel withPage = obSel("renderingCacheCallbackImage:context:pageNumber:");
    static const OBSel plain = obSel("renderingCacheCallbackImage:context:");
    if (!target) return;
    // The longer form is tried first, and a target that answers both is called once, not twice.
    // The shorter form loses the page number.
    if (obRespondsToSelector(target, withPage))
        obSend<void>(target, withPage, image, context, pageNumber);
    else if (obRespondsToSelector(target, plain))
        obSend<void>(target, plain, image, context);
}

void vxRegisterRenderingCacheProtocols(OBRegistry& r) {
    r.protocol("VXRenderingCacheCallback")
        .optional<void(UXImage*, OBObject*)>("renderingCacheCallbackImage:context:")
        .optional<void(UXImage*, OBObject*, uint64_t)>("renderingCacheCallbackImage:context:pageNumber:");
    r.protocol("VXThumbnailRenderingCache")
        .required<Ref<UXImage>(uint64_t, OBObject*, GFSize, OBObject*, OBObject*, int64_t, int64_t)>(
            "thumbnailForPage:asset:size:renderingCacheCallbackTarget:renderingCacheCallbackContext:options:priority:")
        .required<void(OBObject*)>("cancelRenderingCacheOperationsForTarget:")
        .required<void(OBObject*, OBObject*)>("cancelRenderingCacheOperationsForTarget:context:");
}
