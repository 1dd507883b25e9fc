#include "RVDGeometryFunctions.h"

#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
GFFloat validScale(GFFloat scale) { return scale > 0 && std::isfinite(scale) ? scale : 1; }
bool finiteCoordinate(GFFloat v) { return std::isfinite(v) && std::fabs(v) <= RVDMaximumCoordinate; }
}  // namespace

GFFloat RVDRoundForScale(GFFloat value, GFFloat scale) {
    scale = validScale(scale);
    return std::round(value * scale) / scale;
}

GFPoint RVDRoundedPointForScale(GFPoint point, GFFloat scale) {
    return {RVDRoundForScale(point.x, scale), RVDRoundForScale(point.y, scale)};
}

GFRect RVDRoundedRect(GFRect rect) { return RVDRoundedRectForScale(rect, 1); }

GFRect RVDRoundedRectToNearestForScale(GFRect rect, GFFloat scale) {
    rect = GFRectStandardize(rect);
    const GFFloat minX = RVDRoundForScale(GFRectGetMinX(rect), scale), minY = RVDRoundForScale(GFRectGetMinY(rect), scale);
    const GFFloat maxX = RVDRoundForScale(GFRectGetMaxX(rect), scale), maxY = RVDRoundForScale(GFRectGetMaxY(rect), scale);
    return {{minX, minY}, {maxX - minX, maxY - minY}};
}

GFRect RVDFitOrFillSizeInRect(GFSize size, GFRect rect, bool fill) {
    rect = GFRectStandardize(rect);
    const GFPoint centre{GFRectGetMidX(rect), GFRectGetMidY(rect)};
    if (!(size.width > 0 && size.height > 0) || !(rect.size.width > 0 && rect.size.height > 0))
        return {centre, {0, 0}};
    const GFFloat sx = rect.size.width / size.width, sy = rect.size.height / size.height;
    const GFFloat s = fill ? std::max(sx, sy) : std::min(sx, sy);
    const GFSize out{size.width * s, size.height * s};
    return {{centre.x - out.width / 2, centre.y - out.height / 2}, out};
}

bool RVDIsSaneSize(GFSize size) {
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width >= 0 && size.height >= 0 &&
           size.width <= RVDMaximumDrawableDimension && size.height <= RVDMaximumDrawableDimension;
}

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
