/*
 * Draws a small rounded outline into an image context and returns it as a stretchable image, or
 * null when there is no colour or no image.
 */
#include "app/mediacore/views/UXImage+VXOutline.h"

#include "platform/draw/GFContext.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"

namespace {
constexpr GFFloat kSide = 10, kCap = 4;
}  // namespace

Ref<UXImage> vxRoundedOutlineImage(const Ref<UXColor>& color, GFFloat alpha) {
    if (!color) return nullptr;
    UXGraphicsBeginImageContextWithOptions({kSide, kSide}, false, 0);
    if (GFContext* c = UXGraphicsGetCurrentContext()) {
        c->setBlendMode(GFBlendMode::Normal);
        c->setAlpha(alpha);
        // The rectangle runs from 1 to 9 on both axes. Caps of 4 leave 10 - 4 - 4 = 2 points in
        // the middle to stretch, so the corners of radius 2 keep their form.
        Ref<GFPath> path = GFPath::makeWithRoundedRect({{1, 1}, {kSide - 2, kSide - 2}}, 2, 2);
        c->addPath(*path);
        c->setStrokeColor(color->gfColor());
        c->strokePath();
    }
    // The image has to be taken while its context is still current, so this comes before the end
    // call.
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image ? image->resizableImageWithCapInsets({kCap, kCap, kCap, kCap}) : nullptr;
}
