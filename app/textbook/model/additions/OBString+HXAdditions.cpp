/*
 * Text helpers that answer a missing argument with an empty string or a zero size.
 */
#include "OBString+HXAdditions.h"

#include "platform/core/OBIndexPath.h"
#include "platform/frameworks/rvreading/textlayout/RVWPStorageMeasurer.h"

#include <cmath>

std::string stringFromOBIndexPath(const OBIndexPath* indexPath) {
    std::string out;
    if (!indexPath) return out;
    for (uint64_t index : indexPath->indexes()) {
        // Testing the output instead of a position puts dots only between indexes, and an empty
        // path stays "".
        if (!out.empty()) out += ".";
        out += std::to_string(index);
    }
    return out;
}

GFSize sizeWithParagraphStyle(std::string_view string, RVSStyle* paragraphStyle) {
    if (!paragraphStyle) return {};
    Ref<RVWPStorageMeasurer> measurer = RVWPStorageMeasurer::makeWithString_paragraphStyle(string, paragraphStyle);
    if (!measurer) return {};
    double ascent = 0, descent = 0;
    const double width = measurer->oneLineTypographicBounds(&ascent, &descent);
    // Narrowing to float before rounding up drops tiny double residues: 12.0000000001 becomes 12,
    // not 13.
    return {std::ceil(float(width)), std::ceil(float(ascent + descent))};
}
