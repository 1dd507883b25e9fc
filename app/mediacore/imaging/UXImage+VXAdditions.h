#pragma once
// The image class's "VXAdditions": stretching, cropping, tinting, masking,
// compositing and pixel reads that readers and library views draw with. Each
// answers a new image (nil when no context or bitmap can be made).

#include "platform/draw/GFContext.h"
#include "platform/draw/GFGeometry.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXImage.h"

#include <cstdint>
#include <string>

class GFPath;
class UXColor;

Ref<UXImage> imageWithWidth_leftCapWidth(const UXImage* image, GFFloat width, int64_t capWidth);
// The receiver itself for no caps; nil when the caps are wider than the width.
Ref<UXImage> imageWithWidth_leftCapWidth_rightCapWidth(const UXImage* image, GFFloat width, int64_t left, int64_t right);
// The rect in points (times the scale in pixels); nil for an empty rect.
Ref<UXImage> imageWithCropRect(const UXImage* image, GFRect rect);
Ref<UXImage> imageWithTint(const UXImage* image, const UXColor* color);
// An image mask made of the image's own pixels, applied to the image.
Ref<UXImage> vx_imageMaskedWithSelf(const UXImage* image);
// (class) The image centred, at its own size, on the colour over the rect's size at scale 1.
Ref<UXImage> image_inRect_withBacking(const UXImage* image, GFRect rect, const UXColor* color);
// (class) Reported and nil for no colour or an empty size.
Ref<UXImage> imageWithSolidColor_atSize(const UXColor* color, GFSize size);
Ref<UXImage> imageWithGradientAngle_startColor_endColor(const UXImage* image, GFFloat angle, const UXColor* start,
                                                        const UXColor* end);
Ref<UXImage> imageWithComposite_blendMode(const UXImage* image, const UXImage* other, GFBlendMode mode);
Ref<UXImage> imageWithComposite_blendMode_dstRect(const UXImage* image, const UXImage* other, GFBlendMode mode,
                                                  GFRect rect);
// The area inside the path (points) made clear; the path is scaled by the image's scale in place.
Ref<UXImage> imageByRemovingPath(const UXImage* image, GFPath* path);
Ref<UXImage> stretchableMirroredImage(const UXImage* image);
// Twice as wide: the image on the left, its mirror on the right.
Ref<UXImage> mirroredImage(const UXImage* image);
// 0xAARRGGBB (premultiplied) of the pixel under the point; outside the image it is reported and all bits set.
uint32_t colorAtPixelX_y(const UXImage* image, uint64_t x, uint64_t y);
void debugShowInKeyWindow(const UXImage* image);
// Writes "<name>.png" into the application's cache folder. The name must be a plain file
// name (no "/", not "." or ".."): anything else is refused. Answers the path written, or "".
std::string dumpAsPNGToCachesNamed(const UXImage* image, const std::string& name);
// (class) From the main bundle, past the named-image cache; "png" when the name has no extension.
Ref<UXImage> uncachedImageNamed(const std::string& name);
// (class) A grey dotted line from the rect's origin to (width, height), the rect then cut out.
Ref<UXImage> makeDottedLineImageinRect(GFRect rect);
// (class) "<name>Pad" on tablets, "<name>Phone" on phones, else the plain name.
Ref<UXImage> interfaceIdiomaticImageNamed(const std::string& name);
Ref<UXImage> imageWithColor(const UXColor* color);
Ref<UXImage> imageWithColor_size_cornerRadius(const UXColor* color, GFSize size, GFFloat radius);
// (class) One shared 1 × 1 transparent image.
UXImage* invisibleImage();
uint32_t averageColor(const UXImage* image);
