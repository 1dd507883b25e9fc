/*
 * Builds one gallery picture from its encoded bytes and answers questions about its size, crop and
 * opacity. The make method reads the pixel size, keeps the crop as given and wraps the bytes in an
 * image info with a rectangular mask. The two sanitizing functions are static and hold no state,
 * so the gallery layout applies the same rules in its page arithmetic. Opacity is worked out from
 * the bytes on each call and is not stored.
 */
#include "app/textbook/widgets/gallery/HXWGalleryItem.h"

#include "app/textbook/model/HXImageInfo.h"
#include "app/textbook/model/HXWPStorage.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/infos/RVDMaskInfo.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/values/RVDMediaStyle.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWGalleryItem);

namespace {
constexpr GFSize kMaskNaturalSize{100, 100};

// Gives 0 × 0 for missing data or a header that cannot be read; the make method passes the result
// through sanitizedNaturalSize, which turns that into 1 × 1.
GFSize storedPixelSize(const RVPData* data) {
    size_t width = 0, height = 0;
    if (!data || !GFImage::pixelSizeOfData(data->data(), &width, &height)) return {0, 0};
    return {GFFloat(width), GFFloat(height)};
}

// A JPEG has no alpha; a PNG has one when its colour type carries it (4 grey + alpha, 6 RGBA) or it names a
// transparent colour. Read from the header, so no picture is decoded to answer.
bool dataIsOpaque(const RVPData* data) {
    if (!data) return false;
    const OBData& bytes = data->data();
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.bytes());
    const size_t n = bytes.length();
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xD8) return true;
    constexpr size_t kColourTypeOffset = 25;
    // The colour type follows 8 signature bytes, 8 of chunk length and name, 8 of width and height
    // and 1 of bit depth, hence offset 25. The length test comes first so that p[25] can be read;
    // other formats count as not opaque.
    if (n <= kColourTypeOffset || p[0] != 0x89 || p[1] != 'P') return false;
    const uint8_t colourType = p[kColourTypeOffset];
    if (colourType == 4 || colourType == 6) return false;
    // This is a plain search of at most the first 65536 bytes, not a walk over the chunks.
    const std::string_view text(reinterpret_cast<const char*>(p), std::min<size_t>(n, 1 << 16));
    return text.find("tRNS") == std::string_view::npos;
}
}  // namespace

// Each side is judged alone, so 0 × 300 becomes 1 × 300. Callers divide by these sides, which is
// why they must be above zero.
GFSize HXWGalleryItem::sanitizedNaturalSize(GFSize size) {
    auto side = [](GFFloat v) { return std::isfinite(v) && v > 0 ? v : GFFloat(1); };
    return {side(size.width), side(size.height)};
}

GFRect HXWGalleryItem::sanitizedCropRect(GFRect crop, GFSize naturalSize) {
    const GFSize n = sanitizedNaturalSize(naturalSize);
    const bool finite = std::isfinite(crop.origin.x) && std::isfinite(crop.origin.y) && std::isfinite(crop.size.width) &&
                        std::isfinite(crop.size.height);
    // This has to come before the clamping, since NaN compares false with everything and would
    // pass through it.
    if (!finite) return {{0, 0}, n};
    // A negative size counts from the other corner, as a rectangle is standardised.
    GFFloat x0 = std::min(crop.origin.x, crop.origin.x + crop.size.width);
    GFFloat y0 = std::min(crop.origin.y, crop.origin.y + crop.size.height);
    GFFloat x1 = std::max(crop.origin.x, crop.origin.x + crop.size.width);
    GFFloat y1 = std::max(crop.origin.y, crop.origin.y + crop.size.height);
    // For an image of 100 × 200, a crop at (-10, 20) of size 50 × 500 spans x -10 to 40 and y 20
    // to 520. It is cut to 0 to 40 and 20 to 200, giving 40 × 180.
    x0 = std::clamp<GFFloat>(x0, 0, n.width), x1 = std::clamp<GFFloat>(x1, 0, n.width);
    y0 = std::clamp<GFFloat>(y0, 0, n.height), y1 = std::clamp<GFFloat>(y1, 0, n.height);
    // An empty side is 1 wide, kept inside the image.
    auto atLeastOne = [](GFFloat& lo, GFFloat& hi, GFFloat limit) {
        if (hi - lo > 0) return;
        lo = std::min(lo, std::max<GFFloat>(0, limit - 1));
        hi = lo + 1;
    };
    // A crop wholly to the right of an image 100 wide has both edges clamped to 100; it becomes 99
    // to 100.
    atLeastOne(x0, x1, n.width);
    atLeastOne(y0, y1, n.height);
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

Ref<HXWGalleryItem> HXWGalleryItem::makeWithContext_imageData_thumbnailData_captionStorage_cropRect_accessibilityDescriptions(
    RVPObjectContext* context, Ref<RVPData> imageData, Ref<RVPData> thumbnailData, Ref<HXWPStorage> captionStorage,
    GFRect cropRect, OBDictionary accessibilityDescriptions) {
    Ref<HXWGalleryItem> item = adopt(new HXWGalleryItem());
    // The size must be read before imageData is moved into the image info below.
    item->_naturalSize = sanitizedNaturalSize(storedPixelSize(imageData.get()));
    item->_cropRect = cropRect;
    item->_imageInfo = HXImageInfo::makeWithContext_geometry_imageData(context, nullptr, std::move(imageData));
    item->_imageInfo->setMediaStyle(RVDMediaStyle::makeWithContext_name_presetKind(context, "", "image"));
    item->_imageInfo->setMaskInfo(RVDMaskInfo::makeWithContext_geometry_pathSource(
        context, nullptr, RVDPathSource::pathSourceForShapeType_naturalSize(RVDPathSource::RVDShapeTypeRectangle,
                                                                            kMaskNaturalSize)));
    item->_thumbnailImageData = std::move(thumbnailData);
    item->_captionStorage = std::move(captionStorage);
    if (item->_captionStorage) item->_captionStorage->setPreventHighlighting(true);
    item->_descriptions = std::move(accessibilityDescriptions);
    return item;
}

HXWGalleryItem::~HXWGalleryItem() = default;

// False without an image info or data, so an unknown picture is treated as one that may show what
// lies behind it.
bool HXWGalleryItem::isOpaque() const { return _imageInfo && dataIsOpaque(_imageInfo->imageData()); }

std::vector<Ref<OBObject>> HXWGalleryItem::childEnumerator() const {
    if (!_captionStorage) return {};
    return {Ref<OBObject>(_captionStorage)};
}

void HXWGalleryItem::obRegister(OBRegistry& r) {
    using C = HXWGalleryItem;
    r.def<C, OBObject>("HXWGalleryItem")
        .adopts("RVKModel")
        .classMethod("initWithContext:imageData:thumbnailData:captionStorage:cropRect:accessibilityDescriptions:",
                     &C::makeWithContext_imageData_thumbnailData_captionStorage_cropRect_accessibilityDescriptions)
        .exposed("imageInfo", &C::imageInfo)
        .exposed("thumbnailImageData", &C::thumbnailImageData)
        .exposed("captionStorage", &C::captionStorage)
        .exposed("cropRect", &C::cropRect)
        .exposed("accessibilityDescriptions", &C::accessibilityDescriptions)
        .exposed("naturalSize", &C::naturalSize)
        .exposed("isOpaque", &C::isOpaque)
        .exposed("childEnumerator", &C::childEnumerator);
}
