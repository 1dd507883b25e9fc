#pragma once
// An immutable bitmap image: pixels in rows from the top, with the point scale
// and orientation it was made with. PNG and JPEG decode into images and
// images encode back; the operations answer new images.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFPixelAllocator.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class GFContext;
class OBError;
class OBRegistry;
struct _cairo_surface;

inline constexpr std::string_view GFImageErrorDomain = "GFImageErrorDomain";

enum GFImageErrorCode : int64_t {
    GFImageErrorUnknownFormat = 1,  // neither PNG nor JPEG
    GFImageErrorCorruptData = 2,    // the decoder gave up
    GFImageErrorTooLarge = 3,       // beyond the sizes a bitmap may have
    GFImageErrorEncodingFailed = 4,
};

// How pixels are stored: 32-bit words 0xAARRGGBB in the machine's byte order
// (colour premultiplied by alpha), the same words with the alpha byte unused,
// or one alpha byte a pixel.
enum class GFBitmapFormat : int32_t {
    RGBA = 0,
    RGB = 1,
    A8 = 2,
};

// The stored orientation, numbered as in image files.
enum class GFImageOrientation : uint32_t {
    Up = 1,
    UpMirrored = 2,
    Down = 3,
    DownMirrored = 4,
    LeftMirrored = 5,
    Right = 6,
    RightMirrored = 7,
    Left = 8,
};

// The platform's numbering.
enum class GFInterpolationQuality : int32_t {
    Default = 0,
    None = 1,
    Low = 2,
    High = 3,
    Medium = 4,
};

// How a stretched image fills the part between its caps.
enum class GFImageResizingMode : int32_t {
    Tile = 0,
    Stretch = 1,
};

enum class GFImageFileType : int32_t {
    PNG = 0,
    JPEG = 1,
};

// One pixel, colour premultiplied by alpha.
struct GFPixel {
    uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    bool operator==(const GFPixel&) const = default;
    // Every component within the tolerance, for pixels that went through rounding or compression.
    bool isNear(const GFPixel& other, int tolerance) const noexcept;
    // Packed as 0xAARRGGBB.
    uint32_t argb() const noexcept {
        return (uint32_t(alpha) << 24) | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
    }
    // The pixel at (x, y) of rows of the format.
    static GFPixel read(const uint8_t* rows, size_t bytesPerRow, GFBitmapFormat format, size_t x, size_t y) noexcept;
};

class GFImage : public OBObject {
public:
    // Files larger than this are not read: no image of the allowed sizes needs more.
    static constexpr uint64_t maximumFileSize = uint64_t(256) << 20;

    // Rows from the top, each at least width pixels long; null for a zero size or too few bytes.
    static Ref<GFImage> makeWithPixels(size_t width, size_t height, GFBitmapFormat format, const uint8_t* bytes,
                                       size_t bytesPerRow, GFFloat scale = 1,
                                       GFImageOrientation orientation = GFImageOrientation::Up);
    // An empty buffer with room for `bytes`, for rows to be written and given to makeWithPixelBuffer: one let go
    // by an image or context before where one fits, else new with its memory pages made at once.
    static GFPixelBytes pixelBuffer(size_t bytes);
    // The same taking over the rows: no copy when they are laid out as the image keeps them.
    static Ref<GFImage> makeWithPixelBuffer(size_t width, size_t height, GFBitmapFormat format, GFPixelBytes bytes,
                                            size_t bytesPerRow, GFFloat scale = 1);
    // Rows in ordinary storage, copied once into the image's own.
    static Ref<GFImage> makeWithPixelBuffer(size_t width, size_t height, GFBitmapFormat format,
                                            const std::vector<uint8_t>& bytes, size_t bytesPerRow, GFFloat scale = 1);
    // PNG or JPEG, told apart by their signatures; a JPEG keeps the orientation it records.
    static Ref<GFImage> makeWithData(const OBData& data, GFFloat scale = 1, Ref<OBError>* error = nullptr);
    // Only a regular file of at most maximumFileSize bytes: a folder, FIFO or device is an error.
    static Ref<GFImage> makeWithContentsOfFile(const std::string& path, GFFloat scale = 1,
                                               Ref<OBError>* error = nullptr);
    // Decoded no larger than maxPixelSize on its longer side (never enlarged),
    // turned upright when applyOrientation is set.
    static Ref<GFImage> makeThumbnail(const OBData& data, size_t maxPixelSize, bool applyOrientation = true,
                                      Ref<OBError>* error = nullptr);
    // The stored pixel size of a PNG or JPEG without decoding it; false when it is neither.
    static bool pixelSizeOfData(const OBData& data, size_t* width, size_t* height);
    // Drawn by the block into a context of the size in points at the scale,
    // origin at the top left with y growing down; null for an empty size.
    static Ref<GFImage> makeByDrawing(GFSize size, GFFloat scale, bool opaque,
                                      const std::function<void(GFContext&)>& draw);

    size_t width() const noexcept { return _width; }
    size_t height() const noexcept { return _height; }
    // In points, turned for the orientation.
    GFSize size() const noexcept;
    GFFloat scale() const noexcept { return _scale; }
    GFImageOrientation orientation() const noexcept { return _orientation; }
    GFBitmapFormat format() const noexcept { return _format; }
    bool hasAlpha() const noexcept { return _format != GFBitmapFormat::RGB; }
    size_t bytesPerRow() const noexcept { return _bytesPerRow; }
    const uint8_t* bytes() const noexcept { return _bytes.data(); }

    // Pixel coordinates from the top left of the stored pixels; outside the image, a clear pixel.
    GFPixel pixelAt(size_t x, size_t y) const noexcept;
    // The same pixel packed as 0xAARRGGBB.
    uint32_t argbAt(size_t x, size_t y) const noexcept { return pixelAt(x, y).argb(); }

    OBData pngData(Ref<OBError>* error = nullptr) const;
    // Quality from 0 to 1; transparency comes out as black.
    OBData jpegData(GFFloat quality, Ref<OBError>* error = nullptr) const;
    bool writeToFile(const std::string& path, GFImageFileType type, GFFloat quality = 0.9,
                     Ref<OBError>* error = nullptr) const;

    // The pixels in the rectangle (pixel coordinates, made integral and cut to
    // the image); null when nothing is left. Keeps scale and orientation.
    Ref<GFImage> imageInRect(GFRect pixelRect) const;
    Ref<GFImage> scaledToPixelSize(size_t width, size_t height,
                                   GFInterpolationQuality quality = GFInterpolationQuality::High) const;
    // The image at a size in points: the caps (in points) keep their pixels,
    // the edges between them stretch along their length, the middle tiles or
    // stretches. Caps that do not fit the size shrink in proportion.
    Ref<GFImage> stretchedToSize(GFSize size, GFEdgeInsets capInsets,
                                 GFImageResizingMode mode = GFImageResizingMode::Stretch) const;
    // The colour in the image's shape, shaded by the image's own colours.
    Ref<GFImage> tintedWithColor(const GFColor& color) const;
    // Left and right swapped.
    Ref<GFImage> mirrored() const;
    // The pixels turned upright, orientation Up.
    Ref<GFImage> imageWithOrientationApplied() const;
    Ref<GFImage> copyWithScale(GFFloat scale, GFImageOrientation orientation) const;

    // An image mask made from the image's own pixels: one coverage byte a pixel
    // (A8), the inverse of the pixel's grey, so black lets paint through and white
    // holds it back, as image masks do. Keeps scale and orientation.
    Ref<GFImage> imageMask() const;
    // The image with every pixel scaled by the mask's coverage (its alpha, or for
    // an A8 mask its byte), the mask stretched to the image's pixels. Keeps scale and orientation.
    Ref<GFImage> imageMaskedWith(const GFImage& mask) const;

    // The mean of every pixel, premultiplied, rounded.
    GFPixel averagePixel() const noexcept;
    // The same, as a colour without premultiplication.
    Ref<GFColor> averageColor() const;

    ~GFImage() override;
    std::string description() const override;
    static void obRegister(OBRegistry&);

    // A drawing surface over the pixels, holding the image while it lives (for the drawing layer).
    _cairo_surface* newCairoSurface() const;

private:
    GFImage(size_t width, size_t height, GFBitmapFormat format, size_t bytesPerRow, GFPixelBytes bytes,
            GFFloat scale, GFImageOrientation orientation)
        : _width(width), _height(height), _format(format), _bytesPerRow(bytesPerRow), _bytes(std::move(bytes)),
          _scale(scale), _orientation(orientation) {}
    static Ref<GFImage> decode(const OBData& data, size_t maxPixelSize, Ref<OBError>* error);

    size_t _width, _height;
    GFBitmapFormat _format;
    size_t _bytesPerRow;
    GFPixelBytes _bytes;
    GFFloat _scale;
    GFImageOrientation _orientation;
};
