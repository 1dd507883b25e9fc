/*
 * Runs the drawing callback into an offscreen bitmap at the context's device scale, keeps only the
 * coverage in one colour, blurs that and places the picture back in the context. Lengths arrive in
 * points, the blur works in pixels, and the reach is turned back into points for placing. The
 * context is only read until the shadow image exists, so a false return leaves its pixels and
 * state as they were.
 */
#include "platform/draw/GFShadow.h"

#include "platform/draw/GFImage.h"
#include "platform/draw/GFImageFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The longer of the two transformed unit vectors, so rotation does not change it and uneven scales
// take the finer one: 2 by 3 gives 3.
GFFloat deviceScaleOf(const GFContext& c) {
    const GFAffineTransform m = c.ctm();
    return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
}

bool isBounded(GFRect r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) && std::isfinite(r.size.height) &&
           r.size.width > 0 && r.size.height > 0;
}

// The drawing's coverage in the colour, premultiplied.
Ref<GFImage> silhouette(const GFImage& image, const GFColor& color) {
    const GFRGBA c = color.rgba();
    std::vector<uint32_t> words(image.width() * image.height());
    for (size_t y = 0; y < image.height(); ++y)
        for (size_t x = 0; x < image.width(); ++x) {
            const double a = image.pixelAt(x, y).alpha / 255.0 * c.alpha;
            auto byte = [&](double v) { return uint32_t(std::lround(std::clamp(v * a, 0.0, 1.0) * 255)); };
            // Alpha goes in the top byte and each colour component is already multiplied by a:
            // alpha 128 in opaque full red gives 128 for both alpha and red.
            words[y * image.width() + x] = (byte(1) << 24) | (byte(c.red) << 16) | (byte(c.green) << 8) | byte(c.blue);
        }
    return GFImage::makeWithPixels(image.width(), image.height(), GFBitmapFormat::RGBA, reinterpret_cast<const uint8_t*>(words.data()),
                                   image.width() * 4, image.scale());
}

}  // namespace

bool GFShadow::drawShadow(GFContext& context, GFRect area, GFSize offset, GFFloat blur, const GFColor& color,
                          const std::function<void(GFContext&)>& draw) {
    // Written as not greater than zero so that a NaN alpha is refused too; all of this is checked
    // before the callback runs.
    if (!draw || !(color.rgba().alpha > 0) || !isBounded(area) || !std::isfinite(offset.width) || !std::isfinite(offset.height))
        return false;
    // The floor keeps the division by scale below finite when the matrix collapses to nothing.
    const GFFloat scale = std::max<GFFloat>(deviceScaleOf(context), 1e-3);
    area = GFRectIntegral(area);
    // In pixels: a blur of 6 at scale 2 is 3 points, so 6 here. A negative or non-finite blur
    // becomes 0 and skips the blur step.
    const GFFloat sigma = std::isfinite(blur) ? std::max<GFFloat>(blur, 0) / 2 * scale : 0;
    const GFFloat reach = GFFloat(GFImageFilter::gaussianBlurReach(sigma)) / scale;
    // The limit includes the blur's margin on both sides: 4000 pixels with a reach of 60 makes
    // 4120 and is refused.
    if ((area.size.width + 2 * reach) * scale > kMaximumSide || (area.size.height + 2 * reach) * scale > kMaximumSide) return false;
    // Drawn offscreen the way up the context is, so the picture comes back upright.
    const bool flipped = context.isFlipped();
    Ref<GFContext> offscreen = GFContext::makeBitmap(area.size, scale, GFBitmapFormat::RGBA, flipped);
    if (!offscreen) return false;
    // Puts the area's corner at the bitmap's origin, so the callback draws in the same coordinates
    // it would use in the context.
    offscreen->translateCTM(-area.origin.x, -area.origin.y);
    draw(*offscreen);
    Ref<GFImage> drawn = offscreen->makeImage();
    Ref<GFImage> shadow = drawn ? silhouette(*drawn, color) : nullptr;
    if (shadow && sigma > 0) shadow = GFImageFilter::gaussianBlur(*shadow, sigma);
    if (!shadow) return false;
    // Grown by the reach on every side to hold the blur's spread, then moved: 30 to 70 with a
    // reach of 9 and an offset of 5 becomes 26 to 84.
    const GFRect target = GFRectOffset(GFRectInset(area, -reach, -reach), offset.width, offset.height);
    context.saveGState();
    if (flipped) {
        // Local y 0 lands on the target's far edge and local y equal to its height lands on
        // target.origin.y, which turns the picture over within the same rectangle.
        context.translateCTM(target.origin.x, target.origin.y + target.size.height);
        context.scaleCTM(1, -1);
        context.drawImage({{0, 0}, target.size}, *shadow);
    } else {
        context.drawImage(target, *shadow);
    }
    context.restoreGState();
    return true;
}
