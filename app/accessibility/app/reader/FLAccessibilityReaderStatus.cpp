/*
 * Turns a page range into a spoken string, and a scroll rectangle into a page number, from the
 * arguments alone.
 */
#include "app/accessibility/app/reader/FLAccessibilityReaderStatus.h"

#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "platform/core/OBStringFormat.h"

#include <cmath>
#include <limits>

std::string FLAccessibilityLocalizedPagePosition(OBRange pages, int64_t pageCount) {
    if (pages.location == uint64_t(std::numeric_limits<int64_t>::max())) return FLAXLocString("page.num.of.loading");
    const int64_t first = int64_t(pages.location);
    // A length of 0 or 1 reads as a single page. Location 12 with length 2 reads as 12 to 13.
    if (pages.length < 2) return obStringWithFormat(FLAXLocString("page.num.of.with.total.single"), first, pageCount);
    return obStringWithFormat(FLAXLocString("page.num.of.with.total.spread"), first, first + int64_t(pages.length) - 1,
                              pageCount);
}

FLAccessibilityZoomPosition FLAccessibilityZoomingScrollPosition(GFRect visible, GFSize content, bool vertical) {
    const double extent = vertical ? visible.size.height : visible.size.width;
    const double whole = vertical ? content.height : content.width;
    const double middle = vertical ? visible.origin.y + visible.size.height / 2 : visible.origin.x + visible.size.width / 2;
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // sizes.
    if (!(extent > 0) || !(whole > 0)) return {};
    FLAccessibilityZoomPosition at;
    // Narrowing to float drops tiny rounding excess that would otherwise add a page. Content 1000
    // with extent 300 gives 4 pages; an origin of 300 has its middle at 450, so 0.45 * 4 = 1.8 and
    // the page is 2.
    at.pages = std::max<int64_t>(1, int64_t(std::ceil(float(whole / extent))));
    const double position = middle / whole;
    at.page = int64_t(std::floor(float(position * double(at.pages)))) + 1;
    // A middle past the content (an overscroll) is on the last page, one before it on the first.
    at.page = std::clamp<int64_t>(at.page, 1, at.pages);
    return at;
}
