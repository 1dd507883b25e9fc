#pragma once
// The toolkit's image: a drawing-layer image with its point scale, the
// toolkit's orientation numbering, a rendering mode and, for resizable images,
// cap insets. Images are immutable; the operations answer new ones.

#include "platform/core/OBData.h"
#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"

#include <string>
#include <string_view>

class OBBundle;
class OBError;
class OBCoder;
class OBRegistry;
class UXColor;
class UXTraitCollection;

// The toolkit's numbering, which differs from the image files' own.
enum class UXImageOrientation : int64_t {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    UpMirrored = 4,
    DownMirrored = 5,
    LeftMirrored = 6,
    RightMirrored = 7,
};

enum class UXImageRenderingMode : int64_t {
    Automatic = 0,
    AlwaysOriginal = 1,
    AlwaysTemplate = 2,
};

enum class UXImageResizingMode : int64_t {
    Tile = 0,
    Stretch = 1,
};

class UXImage : public OBObject, public OBSecureCoding {
public:
    // A resource of the main bundle (or the given one): "name~phone@2x.png" and its
    // kin, the device's idiom and the screen's scale first; images found are kept.
    static Ref<UXImage> imageNamed(std::string_view name);
    static Ref<UXImage> imageNamed_inBundle_compatibleWithTraitCollection(std::string_view name, OBBundle* bundle,
                                                                         UXTraitCollection* traits);
    // The scale comes from an "@2x" in the file name.
    static Ref<UXImage> imageWithContentsOfFile(const std::string& path);
    static Ref<UXImage> imageWithData(const OBData& data) { return imageWithData_scale(data, 1); }
    static Ref<UXImage> imageWithData_scale(const OBData& data, GFFloat scale);
    static Ref<UXImage> imageWithGFImage(const Ref<GFImage>& image) {
        return imageWithGFImage_scale_orientation(image, image ? image->scale() : 1, UXImageOrientation::Up);
    }
    static Ref<UXImage> imageWithGFImage_scale_orientation(const Ref<GFImage>& image, GFFloat scale,
                                                          UXImageOrientation orientation);
    // Forgets the images imageNamed: keeps (on a memory warning).
    static void flushNamedImageCache();

    const Ref<GFImage>& gfImage() const noexcept { return _image; }
    // In points, turned for the orientation.
    GFSize size() const noexcept;
    GFFloat scale() const noexcept { return _scale; }
    UXImageOrientation imageOrientation() const noexcept { return _orientation; }
    UXImageRenderingMode renderingMode() const noexcept { return _renderingMode; }
    GFEdgeInsets capInsets() const noexcept { return _capInsets; }
    UXImageResizingMode resizingMode() const noexcept { return _resizingMode; }
    bool isResizable() const noexcept { return !GFEdgeInsetsEqualToEdgeInsets(_capInsets, GFEdgeInsetsZero); }

    Ref<UXImage> imageWithRenderingMode(UXImageRenderingMode mode) const;
    Ref<UXImage> resizableImageWithCapInsets(GFEdgeInsets insets) const {
        return resizableImageWithCapInsets_resizingMode(insets, UXImageResizingMode::Tile);
    }
    Ref<UXImage> resizableImageWithCapInsets_resizingMode(GFEdgeInsets insets, UXImageResizingMode mode) const;
    Ref<UXImage> stretchableImageWithLeftCapWidth_topCapHeight(int64_t leftCapWidth, int64_t topCapHeight) const;
    // The image's shape filled with the colour.
    Ref<UXImage> imageMaskWithColor(UXColor* color) const;

    // Into the current graphics context, upright, stretched by the caps when resizable.
    void drawInRect(GFRect rect) const { drawInRect_blendMode_alpha(rect, GFBlendMode::Normal, 1); }
    void drawInRect_blendMode_alpha(GFRect rect, GFBlendMode mode, GFFloat alpha) const;
    void drawAtPoint(GFPoint point) const { drawInRect({point, size()}); }
    // Into any context whose space has y growing down.
    void drawInContext(GFContext& context, GFRect rect) const;
    // The pixels upright at the size in points (caps applied), for the layers' contents.
    Ref<GFImage> renderedImageForSize(GFSize size) const;

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    bool isEqual(const OBObject* other) const override;
    std::string description() const override;
    static void obRegister(OBRegistry&);

protected:
    // For subclasses that wrap a bitmap of their own.
    UXImage(Ref<GFImage> image, GFFloat scale, UXImageOrientation orientation)
        : _image(std::move(image)), _scale(scale), _orientation(orientation) {}

private:
    Ref<UXImage> copy() const;
    Ref<GFImage> uprightImage() const;

    Ref<GFImage> _image;
    GFFloat _scale;
    UXImageOrientation _orientation;
    UXImageRenderingMode _renderingMode = UXImageRenderingMode::Automatic;
    GFEdgeInsets _capInsets{};
    UXImageResizingMode _resizingMode = UXImageResizingMode::Tile;
};
