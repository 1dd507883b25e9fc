#pragma once
// An image file opened for reading its images one by one: how many it holds
// and a thumbnail of any of them no larger than a side, turned upright when
// asked. PNG and JPEG files hold one image; anything else holds none. The bytes
// are read once, when the source is made; decoding keeps the drawing layer's
// size limits.

#include "platform/core/OBData.h"
#include "platform/draw/GFImage.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>
#include <string_view>

class GFImage;
class OBRegistry;

// Options of a source and of its thumbnails (booleans, and a number of pixels).
inline constexpr std::string_view GFImageSourceCreateThumbnailWithTransform = "GFImageSourceCreateThumbnailWithTransform";
// Accepted: the thumbnail is always made from the full image here.
inline constexpr std::string_view GFImageSourceCreateThumbnailFromImageAlways =
    "GFImageSourceCreateThumbnailFromImageAlways";
// Accepted: nothing decoded is kept.
inline constexpr std::string_view GFImageSourceShouldCache = "GFImageSourceShouldCache";
// The longest side of a thumbnail in pixels; without it, the image's own size.
inline constexpr std::string_view GFImageSourceThumbnailMaxPixelSize = "GFImageSourceThumbnailMaxPixelSize";

class GFImageSource : public OBObject {
public:
    static constexpr uint64_t maximumFileSize = GFImage::maximumFileSize;

    // Null when the file cannot be read (or is too large).
    static Ref<GFImageSource> makeWithPath(const std::string& path, const OBDictionary& options = {});
    static Ref<GFImageSource> makeWithData(OBData data, const OBDictionary& options = {});

    // 1 for a PNG or JPEG, else 0.
    uint64_t count() const noexcept { return _count; }
    // Null past the last image, or when the image cannot be decoded.
    Ref<GFImage> createThumbnailAtIndex(uint64_t index, const OBDictionary& options) const;
    Ref<GFImage> createImageAtIndex(uint64_t index) const;
    // The stored pixel size of an image, read from its header without decoding; false past the last.
    bool pixelSizeAtIndex(uint64_t index, size_t* width, size_t* height) const;

    static void obRegister(OBRegistry&);

private:
    explicit GFImageSource(OBData data);
    OBData _data;
    uint64_t _count;
};
