/*
 * Keeps a file's bytes and decodes them afresh for each request. The count, fixed at construction,
 * guards every index before GFImage is asked for anything.
 */
#include "platform/draw/GFImageSource.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"


OB_REGISTERS(GFImageSource);

GFImageSource::GFImageSource(OBData data) : _data(std::move(data)) {
    size_t width = 0, height = 0;
    // Reads _data, not the parameter, which has been moved from. Only the size is looked up, so a
    // count of 1 does not promise that decoding will succeed.
    _count = GFImage::pixelSizeOfData(_data, &width, &height) ? 1 : 0;
}

Ref<GFImageSource> GFImageSource::makeWithData(OBData data, const OBDictionary&) {
    if (data.length() > maximumFileSize) return nullptr;
    return adopt(new GFImageSource(std::move(data)));
}

Ref<GFImageSource> GFImageSource::makeWithPath(const std::string& path, const OBDictionary& options) {
    std::optional<OBData> data = OBData::dataWithContentsOfRegularFile(path, maximumFileSize);
    return data ? makeWithData(std::move(*data), options) : nullptr;
}

Ref<GFImage> GFImageSource::createThumbnailAtIndex(uint64_t index, const OBDictionary& options) const {
    if (index >= _count) return nullptr;
    const OBValue* maxSize = options.find(GFImageSourceThumbnailMaxPixelSize);
    int64_t side = maxSize && maxSize->isNumber() ? maxSize->longLongValue() : 0;
    // No size key leaves side at 0, which sets no limit. A key that is present but zero, negative
    // or not a number gives null instead of a full-sized image.
    if (maxSize && side <= 0) return nullptr;
    const OBValue* transform = options.find(GFImageSourceCreateThumbnailWithTransform);
    return GFImage::makeThumbnail(_data, size_t(side), transform && transform->boolValue());
}

Ref<GFImage> GFImageSource::createImageAtIndex(uint64_t index) const {
    return index < _count ? GFImage::makeWithData(_data) : nullptr;
}

bool GFImageSource::pixelSizeAtIndex(uint64_t index, size_t* width, size_t* height) const {
    return index < _count && GFImage::pixelSizeOfData(_data, width, height);
}

void GFImageSource::obRegister(OBRegistry& r) {
    r.def<GFImageSource, OBObject>("GFImageSource").exposed("count", &GFImageSource::count);
}
