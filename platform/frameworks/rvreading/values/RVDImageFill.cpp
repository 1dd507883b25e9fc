/*
 * Keeps an image's data with a technique and an optional tint, and lays an already decoded image
 * into a rect. The factory settles the technique before construction, so painting can switch on it
 * directly. Painting takes the pixels from its caller and reads only the technique from the fill.
 * It narrows the context to the rect, works out one or more target rects and sends each through
 * the same upright drawing step.
 */
#include "RVDImageFill.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/values/RVDValueEquality.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVDImageFill);

RVDImageFill::RVDImageFill(Ref<RVPData> data, int32_t technique, Ref<RVUColor> tint)
    : _data(std::move(data)), _technique(technique), _tint(std::move(tint)) {}
RVDImageFill::~RVDImageFill() = default;

Ref<RVDImageFill> RVDImageFill::imageFillWithData_technique_tintColor(RVPData* data, int32_t technique, RVUColor* tint) {
    if (!data) return nullptr;
    // The range test relies on the techniques being numbered without gaps from Natural to
    // ScaleToFit; one added after the last must widen it, or it would be turned into natural here.
    if (technique < RVDImageFillTechniqueNatural || technique > RVDImageFillTechniqueScaleToFit)
        technique = RVDImageFillTechniqueNatural;
    return adopt(new RVDImageFill(Ref<RVPData>(data), technique, Ref<RVUColor>(tint)));
}

Ref<RVPData> RVDImageFill::imageData() const { return _data; }
Ref<RVUColor> RVDImageFill::tintColor() const { return _tint; }

// Null when the fill has no tint, so callers have to allow for that.
Ref<RVUColor> RVDImageFill::referenceColor() const { return tintColor(); }

bool RVDImageFill::isEqual(const OBObject* other) const {
    const auto* fill = dynamic_cast<const RVDImageFill*>(other);
    return fill && fill->_technique == _technique && fill->_data == _data && rvdEqualParts(fill->_tint.get(), _tint.get());
}

void RVDImageFill::obRegister(OBRegistry& r) {
    r.def<RVDImageFill, RVDFill>("RVDImageFill")
        .classMethod("imageFillWithData:technique:tintColor:", &RVDImageFill::imageFillWithData_technique_tintColor)
        .exposed("imageData", &RVDImageFill::imageData)
        .exposed("technique", &RVDImageFill::technique)
        .exposed("tintColor", &RVDImageFill::tintColor);
}

namespace {

// The image upright in a rect of the context's y-down space.
void drawUpright(GFContext* context, GFRect rect, const GFImage& image) {
    context->saveGState();
    // Together the two steps send y to minY + maxY - y, which maps the rect onto itself and turns
    // over only its content. For a rect from y 10 to 30, 10 goes to 30 and 30 to 10. The save and
    // restore around them keep the flip from carrying over into the next tile.
    context->translateCTM(0, GFRectGetMinY(rect) + GFRectGetMaxY(rect));
    context->scaleCTM(1, -1);
    context->drawImage(rect, image);
    context->restoreGState();
}

bool isUsableRect(GFRect r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height) && r.size.width > 0 && r.size.height > 0;
}

}  // namespace

void RVDImageFill::paintRect_inContext_image(GFRect rect, GFContext* context, const GFImage& image,
                                             GFSize naturalSize) const {
    if (!context || !isUsableRect(rect)) return;
    GFSize natural = naturalSize;
    // Written as a negated test so that a NaN side fails it too and the image's own size steps in.
    if (!(natural.width > 0 && natural.height > 0 && std::isfinite(natural.width) && std::isfinite(natural.height)))
        natural = image.size();
    if (!(natural.width > 0 && natural.height > 0)) return;
    context->saveGState();
    // Natural, tiled and scale-to-fill images can reach past the rect; this clip is what cuts them
    // off.
    context->clipToRect(rect);
    const GFPoint origin = rect.origin;
    switch (_technique) {
        case RVDImageFillTechniqueStretch: drawUpright(context, rect, image); break;
        case RVDImageFillTechniqueTile: {
            // A book's tiny tile over a large shape is bounded: past kMaxTiles the tiles grow.
            const double across = std::ceil(rect.size.width / natural.width), down = std::ceil(rect.size.height / natural.height);
            // Counted in doubles, so a huge count cannot overflow an integer. A 1 by 1 tile over
            // 1000 by 1000 would need 1,000,000 draws; grow is then sqrt(100) = 10, and tiles of
            // 10 by 10 need 10,000.
            const double grow = across * down > double(kMaxTiles) ? std::sqrt(across * down / double(kMaxTiles)) : 1;
            const GFSize tile{natural.width * grow, natural.height * grow};
            for (GFFloat y = origin.y; y < GFRectGetMaxY(rect); y += tile.height)
                for (GFFloat x = origin.x; x < GFRectGetMaxX(rect); x += tile.width)
                    drawUpright(context, {{x, y}, tile}, image);
            break;
        }
        case RVDImageFillTechniqueScaleToFill:
        case RVDImageFillTechniqueScaleToFit: {
            const double sx = rect.size.width / natural.width, sy = rect.size.height / natural.height;
            // The larger ratio covers the rect, the smaller stays inside it. A 100 by 50 image in
            // a 200 by 200 rect has ratios 2 and 4: fill draws it 400 by 200 with 100 cut off at
            // each side, fit draws it 200 by 100 with 50 left above and below.
            const double s = _technique == RVDImageFillTechniqueScaleToFill ? std::max(sx, sy) : std::min(sx, sy);
            const GFSize size{natural.width * s, natural.height * s};
            drawUpright(context, {{GFRectGetMidX(rect) - size.width / 2, GFRectGetMidY(rect) - size.height / 2}, size}, image);
            break;
        }
        // Natural keeps the image's natural size and starts at the rect's origin, without
        // centring.
        default: drawUpright(context, {origin, natural}, image); break;
    }
    context->restoreGState();
}
