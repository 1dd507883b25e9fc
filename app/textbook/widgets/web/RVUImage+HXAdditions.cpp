/*
 * Decodes engine image data to a bitmap and wraps it as an engine image, passing on null if there
 * is no data or no bitmap.
 */
#include "app/textbook/widgets/web/RVUImage+HXAdditions.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapImageProvider.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"

OB_REGISTERS_FN(obRegisterRVUImageHXAdditions);

Ref<RVUImage> hxImageWithImageData(const RVPData* data) {
    Ref<GFImage> bitmap = data ? RVDBitmapImageProvider::GFImageForImageData(data) : nullptr;
    return bitmap ? RVUImage::imageWithGFImage(bitmap) : nullptr;
}

// Both selectors are class methods, so the initialiser form also returns a new image instead of
// filling in an allocated one.
void obRegisterRVUImageHXAdditions(OBRegistry& r) {
    r.extend<RVUImage>()
        .classMethod("imageWithImageData:", +[](RVPData* data) { return hxImageWithImageData(data); })
        .classMethod("initWithImageData:", +[](RVPData* data) { return hxImageWithImageData(data); });
}
