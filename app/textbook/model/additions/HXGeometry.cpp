/*
 * Computes fit and fill ratios between sizes and centres rectangles, with the rounded and scaled
 * forms built on the plain centring.
 */
#include "HXGeometry.h"

#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

bool isFinite(GFSize size) { return std::isfinite(size.width) && std::isfinite(size.height); }
// Sizes come from books: one that is not finite scales by 1, as one without area does.
bool scales(GFSize size, GFSize target) {
    // Only the size is divided by, so only it needs an area; a target 0 wide gives a fit of 0.
    return isFinite(size) && isFinite(target) && size.width > 0 && size.height > 0;
}

}  // namespace

GFFloat HXScaleToFitSizeInSize(GFSize size, GFSize target) {
    if (!scales(size, target)) return 1;
    return std::min(target.width / size.width, target.height / size.height);
}

GFFloat HXScaleToFillSizeInSize(GFSize size, GFSize target) {
    if (!scales(size, target)) return 1;
    // For 200 by 100 in 100 by 100 the ratios are 0.5 and 1: fill takes 1 and overflows in width,
    // while fit takes 0.5.
    return std::max(target.width / size.width, target.height / size.height);
}

GFRect HXCenterRectOverRect(GFRect rect, GFRect over) {
    return {{over.origin.x + (over.size.width - rect.size.width) / 2, over.origin.y + (over.size.height - rect.size.height) / 2},
            rect.size};
}

GFRect HXCenterRectOverRectRounded(GFRect rect, GFRect over) {
    return RVDRoundedRectForMainScreen(HXCenterRectOverRect(rect, over));
}

GFRect HXScaleRectAroundCenter(GFRect rect, GFFloat factor) {
    const GFSize size{rect.size.width * factor, rect.size.height * factor};
    // {10, 10, 20, 20} by 2 becomes 40 by 40 at 10 + (20 - 40) / 2 = 0.
    return HXCenterRectOverRect({{0, 0}, size}, rect);
}
