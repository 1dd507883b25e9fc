/*
 * Rounds, scales and checks points, sizes, rects and transforms, without any shared state. The
 * scaling functions refuse sides that are not above 0 before dividing by them, and the sanity
 * checks test for finite values and limits.
 */
#include "RVDGeometryFunctions.h"

#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
// A zero, negative, infinite or NaN scale counts as 1, so rounding never divides by it.
GFFloat validScale(GFFloat scale) { return scale > 0 && std::isfinite(scale) ? scale : 1; }
bool finiteCoordinate(GFFloat v) { return std::isfinite(v) && std::fabs(v) <= RVDMaximumCoordinate; }
}  // namespace

// Rounds to the nearest 1/scale: 10.3 at scale 2 becomes 20.6, then 21, then 10.5. Halves go away
// from zero.
GFFloat RVDRoundForScale(GFFloat value, GFFloat scale) {
    scale = validScale(scale);
    return std::round(value * scale) / scale;
}

GFPoint RVDRoundedPointForScale(GFPoint point, GFFloat scale) {
    return {RVDRoundForScale(point.x, scale), RVDRoundForScale(point.y, scale)};
}

GFRect RVDRoundedRect(GFRect rect) { return RVDRoundedRectForScale(rect, 1); }

// The edges are rounded, not the width, so rects that share an edge still share it afterwards.
// With x 0.4 and width 1.2 the edges 0.4 and 1.6 become 0 and 2, giving width 2.
GFRect RVDRoundedRectToNearestForScale(GFRect rect, GFFloat scale) {
    rect = GFRectStandardize(rect);
    const GFFloat minX = RVDRoundForScale(GFRectGetMinX(rect), scale), minY = RVDRoundForScale(GFRectGetMinY(rect), scale);
    const GFFloat maxX = RVDRoundForScale(GFRectGetMaxX(rect), scale), maxY = RVDRoundForScale(GFRectGetMaxY(rect), scale);
    return {{minX, minY}, {maxX - minX, maxY - minY}};
}

GFRect RVDFitOrFillSizeInRect(GFSize size, GFRect rect, bool fill) {
    rect = GFRectStandardize(rect);
    const GFPoint centre{GFRectGetMidX(rect), GFRectGetMidY(rect)};
    // Written as a negated "above 0" so that NaN is caught too; the answer is then a zero size at
    // the rect's centre.
    if (!(size.width > 0 && size.height > 0) || !(rect.size.width > 0 && rect.size.height > 0))
        return {centre, {0, 0}};
    const GFFloat sx = rect.size.width / size.width, sy = rect.size.height / size.height;
    // For 100 by 50 in 200 by 200 the ratios are 2 and 4: fitting gives 200 by 100, filling 400 by
    // 200, which overhangs the rect equally on both sides.
    const GFFloat s = fill ? std::max(sx, sy) : std::min(sx, sy);
    const GFSize out{size.width * s, size.height * s};
    return {{centre.x - out.width / 2, centre.y - out.height / 2}, out};
}

namespace {
// Sizes from book data: a side not finite or not above 0 leaves nothing to scale.
bool scalableSize(GFSize s) { return s.width > 0 && s.height > 0 && std::isfinite(s.width) && std::isfinite(s.height); }
GFFloat fitScale(GFSize size, GFSize maxSize) {
    return std::min(maxSize.width / size.width, maxSize.height / size.height);
}
}  // namespace

GFSize RVDShrinkSizeToFitInSize(GFSize size, GFSize maxSize) {
    if (!scalableSize(size) || !scalableSize(maxSize)) return {0, 0};
    // The cap at 1 keeps small sizes as they are: 400 by 200 in 100 by 100 gives 100 by 50, but 50
    // by 50 stays.
    const GFFloat s = std::min<GFFloat>(1, fitScale(size, maxSize));
    return {size.width * s, size.height * s};
}

// Without that cap, this one enlarges as well: 50 by 25 in 100 by 100 gives 100 by 50.
GFSize RVDScaleSizeWithinSize(GFSize size, GFSize maxSize) {
    if (!scalableSize(size) || !scalableSize(maxSize)) return {0, 0};
    const GFFloat s = fitScale(size, maxSize);
    return {size.width * s, size.height * s};
}

// Only the size of the first rect counts; its origin is ignored.
GFRect RVDCenterRectOverRect(GFRect rect, GFRect over) {
    return {{GFRectGetMidX(over) - rect.size.width / 2, GFRectGetMidY(over) - rect.size.height / 2}, rect.size};
}

// One side grows and neither shrinks: 100 by 100 becomes 200 by 100 for aspect 2:1, and 100 by 200
// for 1:2. Unusable input returns the size unchanged, not zero.
GFSize RVDSizeExpandedToMatchAspectRatio(GFSize size, GFSize aspect) {
    if (!scalableSize(size) || !scalableSize(aspect)) return size;
    const GFFloat want = aspect.width / aspect.height, have = size.width / size.height;
    if (have < want) return {size.height * want, size.height};
    return {size.width, size.width / want};
}

GFSize RVDRoundedSize(GFSize size) { return {std::round(size.width), std::round(size.height)}; }

// Zero sides pass here, though the scaling functions above refuse them.
bool RVDIsSaneSize(GFSize size) {
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width >= 0 && size.height >= 0 &&
           size.width <= RVDMaximumDrawableDimension && size.height <= RVDMaximumDrawableDimension;
}

// Only the translation is held to the coordinate limit; the other four entries need just be
// finite.
bool RVDIsSaneTransform(GFAffineTransform t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           finiteCoordinate(t.tx) && finiteCoordinate(t.ty);
}

bool RVDIsSaneInfoGeometry(const RVDInfoGeometry* geometry) {
    if (!geometry) return false;
    const GFPoint p = geometry->position();
    return finiteCoordinate(p.x) && finiteCoordinate(p.y) && std::isfinite(geometry->angle()) &&
           RVDIsSaneSize(geometry->size());
}

bool RVDIsFinitePoint(GFPoint point) { return std::isfinite(point.x) && std::isfinite(point.y); }
