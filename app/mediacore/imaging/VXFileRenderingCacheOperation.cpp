/*
 * Decodes one image out of a file and turns it into a UXImage for the requested size. The URL and
 * the thumbnail index are plain state, set before generateImage: runs; obRegister ties that
 * selector and the callback one to the impl_ methods here. A step that yields nothing ends the
 * work with null, so a caller sees one kind of failure.
 */
#include "app/mediacore/imaging/VXFileRenderingCacheOperation.h"

#include "platform/core/OBInvocation.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFImageSource.h"
#include "platform/frameworks/vxcommoncore/VXThumbnailUtilities.h"
#include "platform/ui/UXImage.h"

#include <algorithm>

OB_REGISTERS(VXFileRenderingCacheOperation);

VXFileRenderingCacheOperation::~VXFileRenderingCacheOperation() = default;

void VXFileRenderingCacheOperation::setUrl(OBURL* url) { _url = url; }

uint64_t VXFileRenderingCacheOperation::pageNumber() const noexcept {
    // Adding 1 to the not-found marker would make it read as some other page.
    return _thumbnailIndex == OBNotFound ? OBNotFound : _thumbnailIndex + 1;
}

Ref<UXImage> VXFileRenderingCacheOperation::impl_generateImage(GFSize size) {
    // Written as !(x > 0) so that a NaN side is refused along with zero and negative ones, before
    // the cast to int64_t below.
    if (!_url || !(size.width > 0) || !(size.height > 0)) return nullptr;
    // The limit bounds the longer side: a 40 x 20 request gives 40, and a fraction is cut off.
    OBDictionary sourceOptions{
        {std::string(GFImageSourceCreateThumbnailWithTransform), OBValue(true)},
        {std::string(GFImageSourceCreateThumbnailFromImageAlways), OBValue(true)},
        {std::string(GFImageSourceShouldCache), OBValue(false)},
        {std::string(GFImageSourceThumbnailMaxPixelSize), OBValue(int64_t(std::max(size.width, size.height)))},
    };
    Ref<GFImageSource> source = GFImageSource::makeWithPath(_url->path(), sourceOptions);
    Ref<GFImage> thumbnail = source ? source->createThumbnailAtIndex(_thumbnailIndex, sourceOptions) : nullptr;
    if (!thumbnail) return nullptr;
    // The decode keeps the picture's proportions, so an 80 x 80 image asked for at 40 x 20 arrives
    // as 40 x 40 and still needs this step.
    Ref<GFImage> scaled = VXThumbnailUtilities::scaleImage_toSize_options(thumbnail.get(), size, options());
    // Up fits because the transform option has already turned the pixels.
    return scaled ? UXImage::imageWithGFImage_scale_orientation(scaled, 1, UXImageOrientation::Up) : nullptr;
}

Ref<OBInvocation> VXFileRenderingCacheOperation::impl_callbackInvocationWithImage(UXImage* image) {
    return renderingCacheCallbackInvocationWithImage(image);
}

void VXFileRenderingCacheOperation::obRegister(OBRegistry& r) {
    r.def<VXFileRenderingCacheOperation, VXRenderingCacheOperation>("VXFileRenderingCacheOperation")
        .dispatched("generateImage:", &VXFileRenderingCacheOperation::impl_generateImage)
        .dispatched("callbackInvocationWithImage:", &VXFileRenderingCacheOperation::impl_callbackInvocationWithImage)
        .exposed("pageNumber", &VXFileRenderingCacheOperation::pageNumber)
        .property("thumbnailIndex", &VXFileRenderingCacheOperation::thumbnailIndex,
                  &VXFileRenderingCacheOperation::setThumbnailIndex);
}
