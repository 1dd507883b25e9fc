/*
 * Wraps a block in an object that the cache can call back by selector, and passes the image on to
 * that block.
 */
#include "app/reader/picturebook/DXPictureBookRenderingCallbackTarget.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(DXPictureBookRenderingCallbackTarget);

Ref<DXPictureBookRenderingCallbackTarget> DXPictureBookRenderingCallbackTarget::makeWithCallbackBlock(Block block) {
    // Refusing an empty block here lets the callback call its block without a check.
    if (!block) return nullptr;
    return adopt(new DXPictureBookRenderingCallbackTarget(std::move(block)));
}

void DXPictureBookRenderingCallbackTarget::renderingCacheCallbackImage_context(UXImage* image, OBObject*) {
    _callbackBlock(image);
}

void DXPictureBookRenderingCallbackTarget::obRegister(OBRegistry& r) {
    using C = DXPictureBookRenderingCallbackTarget;
    r.def<C, OBObject>("DXPictureBookRenderingCallbackTarget")
        .adopts("VXRenderingCacheCallback")
        .exposed("renderingCacheCallbackImage:context:", &C::renderingCacheCallbackImage_context);
}
