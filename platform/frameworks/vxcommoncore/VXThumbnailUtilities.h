#pragma once
// Scaling of page pictures and the bitmap contexts they are drawn in. Sizes are
// in pixels; contexts are RGBA at scale 1 with the origin at the bottom left.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

class GFContext;
class GFImage;
class OBRegistry;

enum VXThumbnailOptions : int64_t {
    // Scale with the high-quality filter (else the medium one).
    VXThumbnailOptionHighQuality = 1,
    // A proportional fit never enlarges the source.
    VXThumbnailOptionNoUpscale = 2,
    // scaleImage keeps the image's proportions, centred on a clear ground (else it fills the size).
    VXThumbnailOptionPreserveAspect = 4,
};

class VXThumbnailUtilities : public OBObject {
public:
    // A new image of the size (whole pixels, rounded), or null for no image or an empty size.
    static Ref<GFImage> scaleImage_toSize_options(GFImage* image, GFSize size, int64_t options);
    // A cleared bitmap context of the size (each side rounded up), or null for an empty or too large one.
    static Ref<GFContext> newBitmapContextForSize(GFSize size);
    // The context's pixels as an image, or null without a context.
    static Ref<GFImage> finalizeBitmap(GFContext* context);
    // The largest size of the source's proportions inside the destination, in whole
    // pixels (at least 1 a side); zero when either size is empty.
    static GFSize proportionalScaleSize_toDestinationSize_options(GFSize source, GFSize destination, int64_t options);

    static void obRegister(OBRegistry&);

private:
    VXThumbnailUtilities() = default;
};
