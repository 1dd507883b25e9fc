/*
 * Builds the transform between two rectangles from one factor per axis and their two centres.
 */
#include "app/import/reader/QCAffineTransformUtils.h"

#include "platform/core/OBAssertion.h"

float getScaleFactorBetweenLengths(float from, float to) {
    // Lengths 10 to 20 give 2. Zero to zero gives 1 without a report.
    if (from != 0) return to / from;
    if (to != 0) OB_REPORT("getScaleFactorBetweenLengths", "Trying to map a zero-length segment onto a nonzero-length one");
    return 1;
}

std::pair<double, double> getScaleFactorsBetweenRects(const GFRect& from, const GFRect& to) {
    return {getScaleFactorBetweenLengths(float(from.size.width), float(to.size.width)),
            getScaleFactorBetweenLengths(float(from.size.height), float(to.size.height))};
}

GFAffineTransform getAffineTransformMappingRectToRect(const GFRect& from, const GFRect& to) {
    const auto [sx, sy] = getScaleFactorsBetweenRects(from, to);
    // The call written last acts on a point first: move centre(from) to the origin, scale, then
    // move to centre(to).
    GFAffineTransform t = GFAffineTransformMakeTranslation(to.origin.x + to.size.width / 2, to.origin.y + to.size.height / 2);
    t = GFAffineTransformScale(t, sx, sy);
    return GFAffineTransformTranslate(t, -(from.origin.x + from.size.width / 2), -(from.origin.y + from.size.height / 2));
}
