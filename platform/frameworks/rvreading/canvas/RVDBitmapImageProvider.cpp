/*
 * Turns image data into bitmaps through one size-limited decoding path, which the image methods
 * share. The image source method instead hands back the opened data.
 */
#include "RVDBitmapImageProvider.h"

#include "platform/draw/GFImageSource.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvutility/RVUImage.h"

#include <algorithm>

OB_REGISTERS(RVDBitmapImageProvider);

Ref<GFImage> RVDBitmapImageProvider::GFImageForData_maxPixelSize(const OBData& data, size_t maxPixelSize, Ref<OBError>* error) {
    // Zero means the largest size, not an empty one: 0 and 9000 both give 4096, while 200 stays
    // 200.
    const size_t limit = maxPixelSize == 0 ? kMaximumPixelSize : std::min(maxPixelSize, kMaximumPixelSize);
    return GFImage::makeThumbnail(data, limit, true, error);
}

Ref<GFImage> RVDBitmapImageProvider::GFImageForImageData(const RVPData* data) {
    // No error is passed on, so a caller cannot tell missing data from data that failed to decode.
    return data ? GFImageForData_maxPixelSize(data->data(), 0) : nullptr;
}

Ref<GFImageSource> RVDBitmapImageProvider::temporaryGFImageSourceForImageData(const RVPData* data) {
    // The 4096 limit is not applied here; the caller picks the size when decoding.
    return data ? GFImageSource::makeWithData(data->data()) : nullptr;
}

Ref<RVUImage> RVDBitmapImageProvider::RVUImageForImageData(const RVPData* data) {
    Ref<GFImage> image = GFImageForImageData(data);
    return image ? RVUImage::imageWithGFImage(image) : nullptr;
}

void RVDBitmapImageProvider::obRegister(OBRegistry& r) {
    r.def<RVDBitmapImageProvider, OBObject>("RVDBitmapImageProvider")
        .classMethod("GFImageForImageData:", &RVDBitmapImageProvider::GFImageForImageData)
        .classMethod("temporaryGFImageForImageData:", &RVDBitmapImageProvider::temporaryGFImageForImageData)
        .classMethod("temporaryGFImageSourceForImageData:", &RVDBitmapImageProvider::temporaryGFImageSourceForImageData)
        .classMethod("RVUImageForImageData:", &RVDBitmapImageProvider::RVUImageForImageData);
}
