/*
 * Cuts a line's rectangle around one polygon. The split first finds how far the polygon reaches in
 * x within the line's height, then keeps the strips to its left and right as the wrap type allows,
 * and gives a distance to move down when no strip remains. Nothing is held between calls, so the
 * pieces from one polygon can be split again around the next.
 */
#include "RVWPTextWrapper.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVWPTextWrapper);

namespace {

bool finitePolygon(const std::vector<GFPoint>& polygon) {
    return polygon.size() >= 3 &&
           std::all_of(polygon.begin(), polygon.end(), [](GFPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

double maxYOf(const std::vector<GFPoint>& polygon) {
    double y = -INFINITY;
    for (GFPoint p : polygon) y = std::max(y, p.y);
    return y;
}

}  // namespace

bool RVWPTextWrapper::extentInBand(const std::vector<GFPoint>& polygon, double top, double bottom, double* minX,
                                   double* maxX) {
    double low = INFINITY, high = -INFINITY;
    auto take = [&](double x) { low = std::min(low, x), high = std::max(high, x); };
    for (size_t i = 0; i < polygon.size(); ++i) {
        const GFPoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        // The part of the edge inside the band (touching its edges does not count).
        const double from = std::max(std::min(a.y, b.y), top), to = std::min(std::max(a.y, b.y), bottom);
        // This also drops level edges, where from equals to, so the division by b.y - a.y below
        // never meets zero.
        if (from >= to) continue;
        // An edge is straight, so its extremes in x are at its two clipped ends. From (50, 0) to
        // (60, 20) in the band 0 to 9 they are 50 and 50 + 10 * 9 / 20 = 54.5.
        for (double y : {from, to}) take(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y));
    }
    // With no edge in the band, low is still above high.
    if (!(low <= high)) return false;
    *minX = low;
    *maxX = high;
    return true;
}

uint64_t RVWPTextWrapper::splitLine_lineSegmentRects_polygon_type_skipHint(GFRect line, GFRect* segments,
                                                                         const std::vector<GFPoint>& polygon,
                                                                         int32_t type, double* skipHint) {
    if (skipHint) *skipHint = 0;
    const double left = line.origin.x, right = left + line.size.width;
    double low = 0, high = 0;
    // The finite check must come before the extent is taken. A polygon that only touches the
    // line's left or right end does not meet it.
    const bool meets = type != 0 && finitePolygon(polygon) &&
                       extentInBand(polygon, line.origin.y, line.origin.y + line.size.height, &low, &high) &&
                       high > left && low < right;
    if (!meets) {
        segments[0] = line;
        return 1;
    }
    std::vector<GFRect> out;
    if (type != 2) {
        const GFRect before = GFRectMake(left, line.origin.y, std::max(0.0, low - left), line.size.height);
        const GFRect after = GFRectMake(high, line.origin.y, std::max(0.0, right - high), line.size.height);
        // Equal sides go to the left one.
        if (type == 3) {
            out.push_back(before.size.width >= after.size.width ? before : after);
        } else {
            out.push_back(before);
            out.push_back(after);
        }
        out.erase(std::remove_if(out.begin(), out.end(), [](GFRect r) { return r.size.width <= 0; }), out.end());
    }
    if (out.empty()) {
        // Measured to the bottom of the whole polygon, not just of its part in the band.
        if (skipHint) *skipHint = std::max(1.0, maxYOf(polygon) - line.origin.y);
        return 0;
    }
    const uint64_t n = std::min<uint64_t>(out.size(), kMaxSegments);
    std::copy_n(out.begin(), n, segments);
    return n;
}

void RVWPTextWrapper::obRegister(OBRegistry& r) { r.def<RVWPTextWrapper, OBObject>("RVWPTextWrapper"); }
