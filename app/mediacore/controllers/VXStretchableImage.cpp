/*
 * Cuts a bitmap into a left cap, a middle and a right cap, then draws the caps at a fixed width
 * and repeats the middle between them. Where usesToolkitResizing() is true, both resizing and
 * drawing are left to UXImage. An image without a middle part is also drawn by UXImage, so the
 * three parts matter only after a resizable copy has been made on the other path.
 */
#include "app/mediacore/controllers/VXStretchableImage.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"
#include "platform/ui/UXGraphics.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(VXStretchableImage);

bool VXStretchableImage::usesToolkitResizing() { return isQuillrunOrLater(); }

// Wraps the named image's bitmap in this class, so that later resizing calls arrive here. No parts
// are cut yet; a name that is not found gives null.
Ref<VXStretchableImage> VXStretchableImage::imageNamed(std::string_view name) {
    Ref<UXImage> image = UXImage::imageNamed(name);
    if (!image) return nullptr;
    return adopt(new VXStretchableImage(image->gfImage(), image->scale(), image->imageOrientation()));
}

Ref<VXStretchableImage> VXStretchableImage::makeWithGFImage_capWidth_scale_orientation(Ref<GFImage> image, double cap,
                                                                                      GFFloat scale,
                                                                                      UXImageOrientation orientation) {
    if (!image) return nullptr;
    Ref<VXStretchableImage> made = adopt(new VXStretchableImage(std::move(image), scale, orientation));
    // The bitmap was moved into the new object, so the parts are cut from its gfImage() and not
    // from the parameter.
    made->initWithGFImage_capWidth_scale_orientation(cap, scale, orientation);
    return made;
}

// Takes x and width in bitmap pixels and always cuts the full height. An empty width gives null,
// which callers treat as a part that does not exist.
Ref<UXImage> VXStretchableImage::part(double x, double width, GFFloat scale, UXImageOrientation orientation) const {
    if (width <= 0) return nullptr;
    Ref<GFImage> cut = gfImage()->imageInRect({{GFFloat(x), 0}, {GFFloat(width), GFFloat(gfImage()->height())}});
    return cut ? UXImage::imageWithGFImage_scale_orientation(cut, scale, orientation) : nullptr;
}

void VXStretchableImage::initWithGFImage_capWidth_scale_orientation(double cap, GFFloat scale,
                                                                    UXImageOrientation orientation) {
    double width = double(gfImage()->width());
    // Caps wider than half the bitmap would overlap: they meet in the middle instead.
    _capWidth = std::clamp(cap * scale, 0.0, width / 2);
    // With a 20 pixel bitmap, scale 2 and cap 4, the cap is 8 pixels, the middle covers 8 to 12
    // and the right cap starts at 12. With cap 6 the cap is held at 10, no middle remains and
    // drawing falls back to UXImage.
    _middle = part(_capWidth, width - 2 * _capWidth, scale, orientation);
    if (_capWidth <= 0) return;
    _leftCap = part(0, _capWidth, scale, orientation);
    _rightCap = part(width - _capWidth, _capWidth, scale, orientation);
}

Ref<UXImage> VXStretchableImage::stretchableImageWithLeftCapWidth_topCapHeight(int64_t leftCapWidth,
                                                                               int64_t topCapHeight) const {
    GFFloat left = GFFloat(leftCapWidth), top = GFFloat(topCapHeight);
    return resizableImageWithCapInsets({top, left, top, left});
}

Ref<UXImage> VXStretchableImage::resizableImageWithCapInsets(GFEdgeInsets insets) const {
    if (usesToolkitResizing()) return UXImage::resizableImageWithCapInsets(insets);
    // Only the left inset is used on this path: both caps get its width, and the height is
    // stretched as a whole.
    return makeWithGFImage_capWidth_scale_orientation(gfImage(), insets.left, scale(), imageOrientation());
}

void VXStretchableImage::drawInRect_blendMode_alpha(GFRect rect, GFBlendMode mode, GFFloat alpha) const {
    GFContext* context = UXGraphicsGetCurrentContext();
    if (usesToolkitResizing() || !_middle || !context) {
        UXImage::drawInRect_blendMode_alpha(rect, mode, alpha);
        return;
    }
    // The cap is stored in pixels, so it is divided by the scale and cut to whole units: 9 pixels
    // at scale 2 give 4.
    GFFloat c = std::trunc(GFFloat(_capWidth) / _middle->scale());
    if (_leftCap) _leftCap->drawInRect({rect.origin, {c, rect.size.height}});
    if (_rightCap) _rightCap->drawInRect({{rect.origin.x + rect.size.width - c, rect.origin.y}, {c, rect.size.height}});
    GFRect between{{rect.origin.x + c, rect.origin.y}, {rect.size.width - 2 * c, rect.size.height}};
    // When the caps already fill the rectangle there is no room for the middle.
    if (between.size.width <= 0) return;
    // The last tile may reach past the gap: with 50 to fill and tiles of 20, the third is cut
    // after 10. Saving the state keeps this clip from affecting later drawing.
    context->saveGState();
    context->clipToRect(between);
    for (GFFloat x = between.origin.x; x < between.origin.x + between.size.width; x += _middle->size().width) {
        _middle->drawInRect({{x, between.origin.y}, {_middle->size().width, between.size.height}});
        // A tile without width would never move x forward, so the loop stops after one pass.
        if (_middle->size().width <= 0) break;
    }
    context->restoreGState();
}

void VXStretchableImage::obRegister(OBRegistry& r) {
    using C = VXStretchableImage;
    r.def<C, UXImage>("VXStretchableImage")
        .factory({})
        .classMethod("imageNamed:", &C::imageNamed)
        .exposed("stretchableImageWithLeftCapWidth:topCapHeight:", &C::stretchableImageWithLeftCapWidth_topCapHeight)
        .exposed("resizableImageWithCapInsets:", &C::resizableImageWithCapInsets)
        .exposed("drawInRect:", &C::drawInRect)
        .exposed("drawInRect:blendMode:alpha:", &C::drawInRect_blendMode_alpha)
        .exposed("capWidth", &C::capWidth)
        .exposed("leftCapImage", &C::leftCapImage)
        .exposed("middleImage", &C::middleImage)
        .exposed("rightCapImage", &C::rightCapImage);
}
