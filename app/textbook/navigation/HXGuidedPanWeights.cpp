/*
 * Turns distances, shares and release velocities into the numbers that steer a guided pan, without
 * keeping any state. The weights map a distance, taken as a fraction of the blend distance, onto a
 * falling cosine; the ratings compare a well's share with the one before and look at the
 * velocity's direction.
 */
#include "HXGuidedPanWeights.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double HXGuidedPanWeights::raisedCosine(double t) {
    const float clamped = float(std::clamp(t, 0.0, 1.0));
    return (std::cos(std::numbers::pi_v<float> * clamped) + 1.0f) / 2.0f;
}

double HXGuidedPanWeights::length(GFPoint v) { return std::hypot(v.x, v.y); }

GFPoint HXGuidedPanWeights::normalized(GFPoint v) {
    const double l = length(v);
    // A zero velocity has no direction; the zero vector avoids a division by zero and fails the
    // direction tests in both ratings.
    return l > 0 ? GFPoint{v.x / l, v.y / l} : GFPoint{0, 0};
}

double HXGuidedPanWeights::columnWeight(GFPoint distance, GFPoint unconsumed, double blendDistance) {
    // Written as a negation so that NaN is refused along with zero and negative distances.
    if (!(blendDistance > 0)) return 0;
    return raisedCosine(std::min(std::hypot(distance.x, unconsumed.y) / blendDistance, 1.0));
}

double HXGuidedPanWeights::neighbourWeight(GFPoint distance, double blendDistance) {
    if (!(blendDistance > 0)) return 0;
    const double t = std::min(length(distance) / blendDistance, 1.0);
    // At t = 0 the angle is -0.3 pi, which gives about 0.79; at t = 1 it is -pi, which gives 0.
    const float angle = std::numbers::pi_v<float> * float((1 - t) * 0.7 - 1);
    return (std::cos(angle) + 1.0f) / 2.0f;
}

int32_t HXGuidedPanWeights::columnRating(double blended, double previousBlended, GFPoint velocity) {
    if (blended > 0.7) return std::fabs(normalized(velocity).y) >= 0.5 ? kColumnScroll : kColumn;
    return blended <= previousBlended ? kFading : kNoClaim;
}

int32_t HXGuidedPanWeights::neighbourRating(double blended, double previousBlended, GFPoint velocity, bool previous) {
    // Tested before the fling, so a well that holds its share claims kNeighbourDrag even at fling
    // speed.
    if (blended > 0.25 && blended > 0.9 * previousBlended) return kNeighbourDrag;
    const bool towards = previous ? velocity.x > 0 : velocity.x < 0;
    if (length(velocity) > kFlingSpeed && std::fabs(normalized(velocity).x) > 0.5 && towards) return kNeighbourFling;
    return kNoClaim;
}

GFPoint HXGuidedPanWeights::distanceFromRect(GFRect rect, GFPoint p) {
    const double minX = GFRectGetMinX(rect), maxX = GFRectGetMaxX(rect), minY = GFRectGetMinY(rect), maxY = GFRectGetMaxY(rect);
    const bool across = p.y >= minY && p.y <= maxY, down = p.x >= minX && p.x <= maxX;
    // Points on an edge count as inside.
    if (across && down) return {0, 0};
    if (across) return {p.x < minX ? p.x - minX : p.x - maxX, 0};
    if (down) return {0, p.y < minY ? p.y - minY : p.y - maxY};
    const GFPoint corner{p.x < minX ? minX : maxX, p.y < minY ? minY : maxY};
    return {corner.x - p.x, corner.y - p.y};
}
