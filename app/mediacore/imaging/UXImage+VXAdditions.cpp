/*
 * Makes new images out of existing ones or plain colours, and reads single pixels back. Functions
 * that compose a picture pass a closure to drawn(), which renders it into a y-down bitmap and
 * wraps the pixels; cuts go through part(), which converts points to pixels. A failed bitmap
 * travels back as null through wrap(). The scale of the result varies: stretching and tinting keep
 * the image's own, compositing and mirroring take the screen's, and gradients and backings use 1.
 * The one state kept between calls is the shared invisible image.
 */
#include "app/mediacore/imaging/UXImage+VXAdditions.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBLog.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFGradient.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/vxcommoncore/UXApplication+VXAdditions.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/frameworks/vxcommoncore/VXGraphics.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cmath>

namespace {

// Falls back to 1 when there is no main screen or its scale is not positive, so a size in points
// is never multiplied by zero.
GFFloat screenScale() {
    UXScreen* screen = UXScreen::mainScreen();
    return screen && screen->scale() > 0 ? screen->scale() : 1;
}

Ref<UXImage> wrap(const Ref<GFImage>& pixels, GFFloat scale, UXImageOrientation orientation = UXImageOrientation::Up) {
    // Null pixels pass straight through, so callers can hand on the result of a drawing or a cut
    // without testing it first.
    return pixels ? UXImage::imageWithGFImage_scale_orientation(pixels, scale, orientation) : nullptr;
}

// Drawn into a y-down context of the size in points at the scale.
Ref<UXImage> drawn(GFSize size, GFFloat scale, const std::function<void(GFContext&)>& draw, bool opaque = false) {
    // Rendering and wrapping must use the same scale: 10 points at scale 2 make 20 pixels, which
    // read as 10 points again only if the image is told 2.
    return wrap(GFImage::makeByDrawing(size, scale, opaque, draw), scale);
}

GFRect whole(const UXImage* image) { return {{0, 0}, image->size()}; }

// A part of the image, in points.
Ref<UXImage> part(const UXImage* image, GFRect points) {
    GFFloat s = image->scale();
    // At scale 2 the points (1, 1, 2, 2) become the pixels (2, 2, 4, 4).
    Ref<GFImage> pixels = image->gfImage()->imageInRect(
        GFRectMake(points.origin.x * s, points.origin.y * s, points.size.width * s, points.size.height * s));
    // The part is given the Up orientation; a caller that needs the source's orientation has to
    // put it back, as imageWithCropRect does.
    return wrap(pixels, s);
}

}  // namespace

Ref<UXImage> imageWithWidth_leftCapWidth(const UXImage* image, GFFloat width, int64_t capWidth) {
    return imageWithWidth_leftCapWidth_rightCapWidth(image, width, capWidth, capWidth);
}

Ref<UXImage> imageWithWidth_leftCapWidth_rightCapWidth(const UXImage* image, GFFloat width, int64_t left, int64_t right) {
    if (!image) return nullptr;
    // Tested before the width, so with no caps the requested width has no effect and the caller
    // shares the source object instead of getting a copy.
    if (left == 0 && right == 0) return Ref<UXImage>(const_cast<UXImage*>(image));
    // The space left between the caps: width 40 with caps of 5 and 5 leaves 30, while width 9
    // leaves -1 and is refused.
    GFFloat middle = width - GFFloat(left + right);
    if (middle < 0) return nullptr;
    GFSize size = image->size();
    GFFloat L = GFFloat(left), R = GFFloat(right);
    return drawn({width, size.height}, image->scale(), [&](GFContext& c) {
        // Nothing to stretch here, so points are dropped just before the right cap. Going from 20
        // to 12 with caps of 5 leaves a middle of 2: the first 7 points are drawn in one piece,
        // then the last 5.
        if (width <= size.width) {
            if (auto head = part(image, GFRectMake(0, 0, L + middle, size.height))) head->drawInContext(c, GFRectMake(0, 0, L + middle, size.height));
            if (auto tail = part(image, GFRectMake(size.width - R, 0, R, size.height))) tail->drawInContext(c, GFRectMake(L + middle, 0, R, size.height));
            return;
        }
        if (auto cap = part(image, GFRectMake(0, 0, L, size.height))) cap->drawInContext(c, GFRectMake(0, 0, L, size.height));
        // The source's own middle is repeated, not scaled. Going from 20 to 40 with caps of 5, a
        // 10-point centre is drawn at 5, 15 and 25 and so fills 5 to 35.
        if (auto centre = part(image, GFRectMake(L, 0, size.width - L - R, size.height))) {
            GFFloat step = centre->size().width;
            c.saveGState();
            // The last tile may overrun when the middle is no multiple of the tile. At width 38
            // the tile at 25 would reach 35, but the right cap starts at 33.
            c.clipToRect(GFRectMake(L, 0, middle, size.height));
            // The test on step keeps the loop from running forever when the centre has no width.
            for (GFFloat x = L; step > 0 && x < L + middle; x += step) centre->drawInContext(c, GFRectMake(x, 0, step, size.height));
            // Lifts the clip, which would otherwise hide the right cap drawn next.
            c.restoreGState();
        }
        if (auto cap = part(image, GFRectMake(size.width - R, 0, R, size.height))) cap->drawInContext(c, GFRectMake(width - R, 0, R, size.height));
    });
}

Ref<UXImage> imageWithCropRect(const UXImage* image, GFRect rect) {
    if (!image || rect.size.width == 0 || rect.size.height == 0) return nullptr;
    Ref<UXImage> cut = part(image, rect);
    // Wrapped a second time because part() drops the orientation; the rect itself is applied to
    // the stored pixels, before any turning.
    return cut ? wrap(cut->gfImage(), image->scale(), image->imageOrientation()) : nullptr;
}

// Colours the image in three passes whose order matters: a full fill, a cut to the image's alpha,
// then a multiply by the image. White areas take the tint, black stays black and clear stays
// clear.
Ref<UXImage> imageWithTint(const UXImage* image, const UXColor* color) {
    if (!image || !color) return nullptr;
    return drawn(image->size(), image->scale(), [&](GFContext& c) {
        c.setFillColor(color->gfColor());
        c.fillRect(whole(image));
        // Keeps the fill only in proportion to the image's alpha, so the tint does not spill into
        // clear areas.
        c.setBlendMode(GFBlendMode::DestinationIn);
        image->drawInContext(c, whole(image));
        // Brings back the image's light and shade, which the flat fill has covered.
        c.setBlendMode(GFBlendMode::Multiply);
        image->drawInContext(c, whole(image));
    });
}

Ref<UXImage> vx_imageMaskedWithSelf(const UXImage* image) {
    if (!image || !image->gfImage()) return nullptr;
    // In an image mask dark samples let the picture through and light ones block it, so black
    // pixels stay and white ones vanish.
    Ref<GFImage> mask = image->gfImage()->imageMask();
    Ref<GFImage> masked = mask ? image->gfImage()->imageMaskedWith(*mask) : nullptr;
    return wrap(masked, image->scale(), image->imageOrientation());
}

Ref<UXImage> image_inRect_withBacking(const UXImage* image, GFRect rect, const UXColor* color) {
    return drawn(rect.size, 1, [&](GFContext& c) {
        if (color) {
            c.setFillColor(color->gfColor());
            c.fillRect({{0, 0}, rect.size});
        }
        // Without an image the result is the plain backing, or a clear picture if there is no
        // colour either.
        if (!image) return;
        GFSize s = image->size();
        // Rounded to whole points, which are whole pixels at scale 1, so the image is not blurred.
        // In a rect 6 wide at origin 0, an image 3 wide gets x = 3 - 1.5 = 1.5, rounded to 2.
        GFFloat x = std::round(GFRectGetMidX(rect) - s.width / 2), y = std::round(GFRectGetMidY(rect) - s.height / 2);
        image->drawInContext(c, GFRectMake(x, y, s.width, s.height));
    });
}

Ref<UXImage> imageWithSolidColor_atSize(const UXColor* color, GFSize size) {
    if (!color) {
        OB_REPORT("+[UXImage(VXAdditions) imageWithSolidColor:atSize:]", "Invalid parameter not satisfying: %s", "color");
        return nullptr;
    }
    // Written as a negated "greater than" so that a NaN size is refused as well.
    if (!(size.width > 0 && size.height > 0)) {
        OB_REPORT("+[UXImage(VXAdditions) imageWithSolidColor:atSize:]", "Invalid parameter not satisfying: %s",
                  "size.width > 0 && size.height > 0");
        return nullptr;
    }
    return drawn(size, 1, [&](GFContext& c) {
        c.setFillColor(color->gfColor());
        c.fillRect({{0, 0}, size});
    });
}

Ref<UXImage> imageWithGradientAngle_startColor_endColor(const UXImage* image, GFFloat angle, const UXColor* start,
                                                        const UXColor* end) {
    if (!image || !start || !end) return nullptr;
    auto rgb = [](const UXColor* color) {
        const auto& v = color->gfColor()->components();
        // A colour with fewer than three components, such as a grey, gives null here and so no
        // image at all. A missing fourth component counts as opaque.
        return v.size() >= 3 ? GFColor::makeRGB(v[0], v[1], v[2], v.size() >= 4 ? v[3] : 1) : nullptr;
    };
    Ref<GFColor> from = rgb(start), to = rgb(end);
    Ref<GFGradient> gradient = from && to ? GFGradient::makeWithColors({from, to}, {0, 1}) : nullptr;
    if (!gradient) return nullptr;
    GFRect r = whole(image);
    // Bare pixels carry no orientation, so the image is rendered first and those pixels serve as
    // both mask and picture.
    Ref<GFImage> upright = image->renderedImageForSize(r.size);
    return drawn(r.size, 1, [&](GFContext& c) {
        c.translateCTM(0, r.size.height);  // y up, as the drawing library draws images and gradients
        c.scaleCTM(1, -1);
        // Confines everything that follows to the image's own shape; without it the gradient would
        // also paint the clear areas.
        c.clipToMask(r, *upright);
        c.drawImage(r, *upright);
        c.setBlendMode(GFBlendMode::Multiply);
        // Adding pi picks the point on the opposite edge, so angle 0 puts the start colour at the
        // right and the end colour at the left. The two flags carry the end colours on past the
        // line's ends, so corners are still painted at a slanted angle.
        c.drawLinearGradient(*gradient, GFRectEdgePointAtAngle(r, angle), GFRectEdgePointAtAngle(r, angle + M_PI),
                             GFGradientDrawsBeforeStartLocation | GFGradientDrawsAfterEndLocation);
    });
}

Ref<UXImage> imageWithComposite_blendMode(const UXImage* image, const UXImage* other, GFBlendMode mode) {
    // The other image is stretched over the whole of this one, whatever its own size.
    return image ? imageWithComposite_blendMode_dstRect(image, other, mode, whole(image)) : nullptr;
}

Ref<UXImage> imageWithComposite_blendMode_dstRect(const UXImage* image, const UXImage* other, GFBlendMode mode,
                                                  GFRect rect) {
    if (!image) return nullptr;
    // Rendered at the screen's scale, so the result can have a different pixel count from the
    // source while its size in points is the same.
    return drawn(image->size(), screenScale(), [&](GFContext& c) {
        image->drawInContext(c, whole(image));
        // With nothing to lay on top, the result is still a redrawn copy, not the source object.
        if (!other) return;
        c.setBlendMode(mode);
        other->drawInContext(c, rect);  // the rect's top measured from the top
    });
}

Ref<UXImage> imageByRemovingPath(const UXImage* image, GFPath* path) {
    if (!image || !image->gfImage()) return nullptr;
    GFFloat s = image->scale();
    // This changes the caller's path for good: a 4-point square becomes 8 at scale 2, and passing
    // the same path again would make it 16. Hand over a copy if the path is needed afterwards.
    if (path) path->applyTransform(GFAffineTransformMakeScale(s, s));
    const GFImage& pixels = *image->gfImage();
    Ref<GFContext> c = GFContext::makeBitmap(pixels.width(), pixels.height());
    if (!c) return nullptr;
    GFRect all = GFRectMake(0, 0, GFFloat(pixels.width()), GFFloat(pixels.height()));
    // Drawn before the flip below, because this context is y-up and the pixels would otherwise
    // land upside down.
    c->drawImage(all, pixels);
    if (path) {
        c->translateCTM(0, all.size.height);  // the path is in the image's y-down points
        c->scaleCTM(1, -1);
        // Clear wipes colour and alpha inside the path, whatever the fill colour is.
        c->setBlendMode(GFBlendMode::Clear);
        c->addPath(*path);
        c->fillPath();
    }
    // The raw pixels were copied without turning them, so the source's orientation still applies.
    return wrap(c->makeImage(), s, image->imageOrientation());
}

Ref<UXImage> stretchableMirroredImage(const UXImage* image) {
    Ref<UXImage> mirrored = mirroredImage(image);
    // The left cap is as wide as the original, which keeps the left half fixed and lets stretching
    // begin at the seam. A fractional width is cut to a whole number: 10.5 gives a cap of 10.
    return mirrored ? mirrored->stretchableImageWithLeftCapWidth_topCapHeight(int64_t(image->size().width), 0) : nullptr;
}

Ref<UXImage> mirroredImage(const UXImage* image) {
    if (!image) return nullptr;
    GFSize s = image->size();
    return drawn({s.width * 2, s.height}, screenScale(), [&](GFContext& c) {
        image->drawInContext(c, GFRectMake(0, 0, s.width, s.height));
        // Moving by the full width and then negating x sends x to 2w - x. With w = 4, the image's
        // left edge lands at 8 and its right edge at 4, so the two copies meet in the middle.
        c.translateCTM(s.width * 2, 0);
        c.scaleCTM(-1, 1);
        image->drawInContext(c, GFRectMake(0, 0, s.width, s.height));
    });
}

uint32_t colorAtPixelX_y(const UXImage* image, uint64_t x, uint64_t y) {
    // The limits are in points: an image 4 points wide at scale 2 has 8 pixel columns, yet x must
    // stay below 4.
    if (!image || !(GFFloat(x) < image->size().width && GFFloat(y) < image->size().height)) {
        OB_REPORT("-[UXImage(VXAdditions) colorAtPixelX:y:]", "Invalid parameter not satisfying: %s",
                  "x < self.size.width && y < self.size.height");
        return 0xFFFFFFFFu;
    }
    // The whole image is rendered for a single pixel, so calling this in a loop over an image is
    // costly.
    Ref<GFImage> upright = image->renderedImageForSize(image->size());
    GFFloat s = image->scale();
    // Point 1 at scale 2 reads pixel 2, the top left pixel of the block that the point covers.
    Ref<GFImage> pixel = upright ? upright->imageInRect(GFRectMake(GFFloat(x) * s, GFFloat(y) * s, 1, 1)) : nullptr;
    if (!pixel) {
        OB_REPORT("-[UXImage(VXAdditions) colorAtPixelX:y:]", "Invalid parameter not satisfying: %s", "imageRef");
        return 0xFFFFFFFFu;
    }
    GFPixel p = pixel->pixelAt(0, 0);
    // Pixels without an alpha channel count as opaque; averageColor reads from such a bitmap.
    if (!pixel->hasAlpha()) p.alpha = 255;
    return p.argb();
}

void debugShowInKeyWindow(const UXImage* image) {
    UXWindow* window = UXWindow::keyWindow();
    if (!window || !image) return;
    Ref<UXImageView> view = UXImageView::makeWithImage(Ref<UXImage>(const_cast<UXImage*>(image)));
    GFRect bounds = window->bounds();
    GFSize s = image->size();
    view->setFrame(GFRectMake(GFRectGetMidX(bounds) - s.width / 2, GFRectGetMidY(bounds) - s.height / 2, s.width, s.height));
    window->addSubview(view.get());
    // The message includes a debugger command with the view's address, because nothing here takes
    // the view off the window again.
    OBLog::defaultLog()->log(OBLogLevel::Default, "imageView: %@\n call (void)[%p removeFromSuperview]", view.get(),
                             static_cast<const void*>(view.get()));
}

std::string dumpAsPNGToCachesNamed(const UXImage* image, const std::string& name) {
    // A caller's name stays one file of the cache folder.
    if (!image || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return "";
    std::string lower = name;
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // Compares the last three letters without regard to case, so "cover.PNG" is kept as it is and
    // "page" becomes "page.png".
    bool hasExtension = lower.size() >= 3 && lower.compare(lower.size() - 3, 3, "png") == 0;
    std::string path = applicationCacheDirectory() + "/" + name + (hasExtension ? "" : ".png");
    Ref<GFImage> upright = image->renderedImageForSize(image->size());
    return upright && upright->writeToFile(path, GFImageFileType::PNG) ? path : "";
}

Ref<UXImage> uncachedImageNamed(const std::string& name) {
    OBBundle* bundle = OBBundle::mainBundle();
    if (!bundle || name.empty()) return nullptr;
    size_t dot = name.find_last_of('.');
    // A dot marks an extension only if it is not the first character and no slash follows it:
    // "cover.jpg" splits into "cover" and "jpg", while "a.b/cover" stays whole and is looked up as
    // a png.
    bool hasType = dot != std::string::npos && dot > 0 && name.find('/', dot) == std::string::npos;
    std::string path = bundle->pathForResource(hasType ? name.substr(0, dot) : name, hasType ? name.substr(dot + 1) : "png");
    return path.empty() ? nullptr : UXImage::imageWithContentsOfFile(path);
}

Ref<UXImage> makeDottedLineImageinRect(GFRect rect) {
    // Clamped before the cast, since converting a negative floating-point value to an unsigned
    // type is undefined. Fractions are dropped.
    size_t w = size_t(std::max<GFFloat>(0, rect.size.width)), h = size_t(std::max<GFFloat>(0, rect.size.height));
    Ref<GFContext> c = GFContext::makeBitmap(w, h);
    if (!c) return nullptr;
    c->setStrokeColor(GFColor::makeGray(0.5));
    c->setLineWidth(1);
    c->setLineDash(1, {1, 2});
    c->beginPath();
    c->moveToPoint(rect.origin.x, rect.origin.y);
    c->addLineToPoint(rect.size.width, rect.size.height);
    c->strokePath();
    c->clearRect(rect);
    return wrap(c->makeImage(), 1);
}

Ref<UXImage> interfaceIdiomaticImageNamed(const std::string& name) {
    Ref<UXImage> idiomatic = UXImage::imageNamed(name + (isPad() ? "Pad" : "Phone"));
    return idiomatic ? idiomatic : UXImage::imageNamed(name);
}

Ref<UXImage> imageWithColor(const UXColor* color) {
    return drawn({1, 1}, 1, [&](GFContext& c) {
        // No colour gives a clear pixel, not null and a report as in imageWithSolidColor_atSize.
        if (!color) return;
        c.setFillColor(color->gfColor());
        c.fillRect(GFRectMake(0, 0, 1, 1));
    });
}

Ref<UXImage> imageWithColor_size_cornerRadius(const UXColor* color, GFSize size, GFFloat radius) {
    return drawn(size, screenScale(), [&](GFContext& c) {
        if (!color) return;
        c.setFillColor(color->gfColor());
        c.addPath(*GFPath::makeWithRoundedRect({{0, 0}, size}, radius, radius));
        c.fillPath();
    });
}

UXImage* invisibleImage() {
    // Built once on first use and leaked on purpose, so the pointer stays valid for the life of
    // the process and callers do not own it.
    static UXImage* shared = drawn({1, 1}, 1, [](GFContext&) {}).leak();
    return shared;
}

uint32_t averageColor(const UXImage* image) {
    if (!image) return 0;
    // One pixel, whatever the screen: at a higher scale the pixel read would be only a corner's colour.
    Ref<UXImage> one = drawn({1, 1}, 1, [&](GFContext& c) {
        // Shrinking the image into one pixel does the averaging, so the interpolation has to blend
        // source pixels, not pick one. Half red and half blue come out near 0xFF800080.
        c.setInterpolationQuality(GFInterpolationQuality::Medium);
        image->drawInContext(c, GFRectMake(0, 0, 1, 1));
    }, true);
    return one ? colorAtPixelX_y(one.get(), 0, 0) : 0;
}
