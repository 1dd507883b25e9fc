/*
 * Turns gamma-coded components into linear light, weighs them into one luminance, and compares two
 * luminances in either order.
 */
#include "RVUColor+HXAdditions.h"

#include "platform/frameworks/rvutility/RVUColor.h"

#include <algorithm>
#include <cmath>

namespace {

double linearComponent(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

}  // namespace

double relativeLuminance(const RVUColor* color) {
    // No colour counts like black, so null against white gives 1.05 / 0.05 = 21.
    if (!color) return 0;
    double rgba[4] = {0, 0, 0, 0};
    color->getRGBAComponents(rgba);
    return 0.2126 * linearComponent(rgba[0]) + 0.7152 * linearComponent(rgba[1]) + 0.0722 * linearComponent(rgba[2]);
}

double HXContrastRatio(const RVUColor* a, const RVUColor* b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
