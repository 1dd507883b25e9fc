/*
 * Draws a shape once into a coverage bitmap and then answers point tests by reading single bytes
 * of it. The factory derives one scale from the resolution's bound, uses it for the drawing and
 * keeps it as a transform. Point tests go through that same transform, so the two must stay equal.
 * A mask whose bitmap could not be made is still returned, and it covers nothing.
 */
#include "HXAlphaMask.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapContextCreate.h"
#include "platform/frameworks/rvutility/RVUMath.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXAlphaMask);

namespace {
// The bitmap's options: one coverage byte a pixel.
constexpr uint32_t kMaskOptions = kRVDBitmapContextColor | kRVDBitmapContextMask;
}  // namespace

GFSize HXAlphaMask::p_maxSizeForResolution_naturalSize(int64_t resolution, GFSize naturalSize) {
    switch (resolution) {
        case Natural: return naturalSize;
        case Medium: return {640, 640};
        case Small: return {64, 64};
        // A zero bound makes the scale and both pixel sides 0, so an unknown resolution ends
        // without a bitmap.
        default: return {0, 0};
    }
}

Ref<HXAlphaMask> HXAlphaMask::makeWithSize_resolution_renderBlock(GFSize natural, int64_t resolution,
                                                                 const RenderBlock& render) {
    Ref<HXAlphaMask> mask = adopt(new HXAlphaMask());
    const bool usable = std::isfinite(natural.width) && std::isfinite(natural.height) && natural.width > 0 &&
                        natural.height > 0;
    if (!usable) return mask;  // covers nothing
    const GFSize most = p_maxSizeForResolution_naturalSize(resolution, natural);
    // The smaller ratio keeps the proportions inside the bound, and it may enlarge: 100 by 50 at
    // Medium gives min(6.4, 12.8) = 6.4, so 640 by 320 pixels.
    const double scale = resolution == Natural ? 1 : std::min(most.width / natural.width, most.height / natural.height);
    // Rounding up keeps a partial last row or column: 33 by 10 at Small is 64 by 19.39, so 20
    // rows.
    const GFSize pixels{std::ceil(natural.width * scale), std::ceil(natural.height * scale)};
    Ref<OBError> error;
    mask->_bitmap = RVDBitmapContextCreate(kMaskOptions, pixels, &error);
    if (!mask->_bitmap) {
        OB_REPORT("-[HXAlphaMask initWithSize:resolution:renderBlock:]", "no mask of %g by %g pixels: %s", pixels.width,
                  pixels.height, error ? error->localizedDescription().c_str() : "");
        return mask;
    }
    mask->_bitmap->scaleCTM(scale, scale);
    if (render) render(mask->_bitmap.get());
    mask->_naturalToBitmap = GFAffineTransformMakeScale(scale, scale);
    return mask;
}

bool HXAlphaMask::testPoint(GFPoint point) const {
    if (!_bitmap) {
        OB_REPORT("-[HXAlphaMask testPoint:]", "%s", "no bitmap context");
        return false;
    }
    const GFPoint p = GFPointApplyAffineTransform(point, _naturalToBitmap);
    if (!(p.x >= 0) || !(p.y >= 0)) return false;  // negative, or not a number
    const double column = RVURound(p.x), row = RVURound(p.y);
    // Rounding can land on the side itself: 639.6 becomes column 640 of a bitmap 640 wide.
    // Comparing as doubles keeps huge or infinite values from reaching the casts below.
    if (!(row < double(_bitmap->height())) || !(column < double(_bitmap->width()))) return false;
    // Rows lie bytesPerRow apart, which need not equal the width. A byte that is not zero is a
    // hit, however faint the coverage.
    return _bitmap->data()[size_t(column) + size_t(row) * _bitmap->bytesPerRow()] != 0;
}

void HXAlphaMask::obRegister(OBRegistry& r) {
    r.def<HXAlphaMask, OBObject>("HXAlphaMask")
        .exposed("testPoint:", &HXAlphaMask::testPoint)
        .classMethod("p_maxSizeForResolution:naturalSize:", &HXAlphaMask::p_maxSizeForResolution_naturalSize);
}
