/*
 * Draws the button into a bitmap measured in pixels, the size times the contents scale. The
 * bundled chevron serves only as a mask through which the ink colour is filled, so its own colours
 * do not matter; the ring is stroked afterwards, outside that mask. If the chevron cannot be
 * loaded, an assertion is raised and the ring is drawn alone.
 */
#include "app/textbook/widgets/reps/HXWButtonUtilities.h"

#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapContextCreate.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUImage.h"

#include <cmath>

OB_REGISTERS(HXWButtonUtilities);

Ref<RVUImage> HXWButtonUtilities::navigationArrowImageWithSize_direction_color_highlighted_contentsScale(
    GFSize size, int64_t direction, GFColor* color, bool highlighted, double contentsScale) {
    // NaN needs the finite test, as it would pass the comparison with zero. An unusable size is
    // left to the context, which then comes back null.
    if (!std::isfinite(contentsScale) || contentsScale <= 0) return nullptr;
    const GFSize pixels{size.width * contentsScale, size.height * contentsScale};
    Ref<GFContext> context = RVDBitmapContextCreate(kRVDBitmapContextAlpha | kRVDBitmapContextColor, pixels);
    if (!context) return nullptr;
    const GFRect bounds{{0, 0}, pixels};
    const double alpha = highlighted ? 0.5 : 1.0;
    Ref<GFColor> ink = color ? Ref<GFColor>(color) : GFColor::black();

    Ref<RVUImage> chevron = RVUImage::imageNamed_inBundle("fl_chevron_forward", HXBundle());
    if (!chevron) {
        RVU_ASSERT_FAILURE("+[HXWButtonUtilities navigationArrowImageWithSize:direction:color:highlighted:contentsScale:]",
                           "%s", "invalid nil value for 'chevron'");
    } else {
        const GFSize chevronSize{chevron->size().width * contentsScale, chevron->size().height * contentsScale};
        // Centred, on whole pixels, and one unit right of centre: the chevron's weight sits left of its box.
        GFRect rect{{std::round((pixels.width - chevronSize.width) / 2), std::round((pixels.height - chevronSize.height) / 2)},
                    chevronSize};
        // One unit is contentsScale pixels: at scale 2, a 20-pixel chevron in a 60-pixel bitmap
        // moves from x 20 to 22.
        rect.origin.x += contentsScale;
        context->saveGState();
        // Together these map x to width - x, so a chevron at 22 to 42 lands at 18 to 38 and its
        // nudge points left.
        if (direction == kDirectionBack) {
            context->scaleCTM(-1, 1);
            context->translateCTM(-pixels.width, 0);
        }
        context->clipToMask(rect, *chevron->GFImageForNaturalSize());
        context->setFillColor(ink->copyWithAlpha(alpha));
        context->setBlendMode(GFBlendMode::Multiply);
        context->fillRect(bounds);
        // Drops the mask, the mirroring and the blend mode before the ring is drawn.
        context->restoreGState();
    }
    context->setStrokeColor(ink->copyWithAlpha(0.4 * alpha));
    context->setLineWidth(contentsScale);
    // A stroke straddles its path, so half a line width of inset keeps the ring inside the bitmap.
    context->strokeEllipseInRect(GFRectInset(bounds, contentsScale / 2, contentsScale / 2));
    Ref<GFImage> image = context->makeImage();
    return image ? RVUImage::imageWithGFImage(image) : nullptr;
}

void HXWButtonUtilities::obRegister(OBRegistry& r) {
    r.def<HXWButtonUtilities, OBObject>("HXWButtonUtilities")
        .classMethod("navigationArrowImageWithSize:direction:color:highlighted:contentsScale:",
                     &HXWButtonUtilities::navigationArrowImageWithSize_direction_color_highlighted_contentsScale);
}
