/*
 * Converts between page indexes and canvas coordinates for pages of one size laid end to end. One
 * direction flag picks the paging axis, and small helpers read or replace the extent along it, so
 * the same arithmetic serves both directions. The page size is asked of the delegate on each call,
 * so results follow a change of size. Layouts and sections, whose sizes may differ, are placed by
 * adding up their extents instead of multiplying an index.
 */
#include "HXPagePositionController.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXPagePositionController);

GFSize HXPagePositionController::fixedPageSizeForLandscapeOrientation(bool landscape) {
    return landscape ? GFSize{1024, 748} : GFSize{768, 1004};
}

Ref<HXPagePositionController> HXPagePositionController::makeWithDelegate_enablePaging_pageHorizontally(
    HXPagePositionControllerDelegate* delegate, bool enablePaging, bool pageHorizontally) {
    return adopt(new HXPagePositionController(delegate, enablePaging, pageHorizontally));
}

// Pages run side by side with paging on; the flow variant below stacks them downward with paging
// off.
Ref<HXPagePositionController> HXPagePositionController::paginatedPositionerWithDelegate(
    HXPagePositionControllerDelegate* delegate) {
    return makeWithDelegate_enablePaging_pageHorizontally(delegate, true, true);
}

Ref<HXPagePositionController> HXPagePositionController::flowPositionerWithDelegate(
    HXPagePositionControllerDelegate* delegate) {
    return makeWithDelegate_enablePaging_pageHorizontally(delegate, false, false);
}

// Without a delegate the size is zero, so pagesIn has to cope with a zero extent.
GFSize HXPagePositionController::pageSize() {
    return _delegate ? _delegate->pageSizeForPagePositionController(this) : GFSize{};
}

// Changes only the paging axis of its own copy. With horizontal paging, {768, 1004} and an extent
// of 0 give {0, 1004}.
GFSize HXPagePositionController::withAlong(GFSize size, double extent) const {
    (_pageHorizontally ? size.width : size.height) = extent;
    return size;
}

// Truncates, so a page owns its leading edge: at an extent of 768, coordinate 767 is page 0 and
// 768 is page 1. The limits are tested before the cast because converting NaN or an out-of-range
// double to an integer is undefined. A positive coordinate over a zero extent is infinite and
// comes out as OBNotFound.
uint64_t HXPagePositionController::pagesIn(double coordinate, double extent) {
    const double pages = coordinate / extent;
    if (!(pages > 0)) return 0;  // negatives, NaN and a zero extent's 0/0
    return pages >= 9.0e18 ? OBNotFound : uint64_t(pages);
}

// A point before the canvas counts as page 0. No upper limit is applied, as the page count is not
// known here.
uint64_t HXPagePositionController::relativePageIndexFromCanvasPoint(GFPoint point) {
    return pagesIn(std::max(along(point), 0.0), along(pageSize()));
}

// Three pages of 768 by 1004 side by side give 2304 by 1004. A not-found count is sized as one
// page.
GFSize HXPagePositionController::canvasSizeForPageCount(uint64_t pageCount) {
    const GFSize page = pageSize();
    return withAlong(page, along(page) * double(pageCount == OBNotFound ? 1 : pageCount));
}

// Both ends are worked out as inclusive indexes, then cut to the page count. With pages 768 wide
// and a rect 768 wide at x 800, the pages are 1 and 2; padding widens that to 0 and 3, and a count
// of 3 cuts it to {0, 3}.
OBRange HXPagePositionController::visibleRelativePageIndexRangeForRect_withPadding_pageCount(GFRect rect,
                                                                                           bool padding,
                                                                                           uint64_t pageCount) {
    // The negated comparison refuses a NaN height along with zero and negative ones.
    if (!(rect.size.height > 0)) return OBInvalidRange;
    const double extent = along(pageSize());
    const double minimum = _pageHorizontally ? rect.origin.x : rect.origin.y;
    uint64_t first = pagesIn(minimum, extent);
    uint64_t last = pagesIn(minimum + along(rect.size), extent);
    // The first index is unsigned and must not go below 0. The last may pass the end here, since
    // it is cut to the last page below.
    if (padding) {
        ++last;
        if (first > 0) --first;
    }
    if (last + 1 < first) OB_REPORT("-[HXPagePositionController visibleRelativePageIndexRangeForRect:withPadding:pageCount:]",
                                    "negative page range length");
    const uint64_t lastPage = pageCount ? pageCount - 1 : 0;
    const uint64_t end = std::min(last, lastPage);
    // A rect wholly past the last page gets length 0; the test also keeps the unsigned subtraction
    // from wrapping.
    return {first, end >= first ? end - first + 1 : 0};
}

// The page under the rect's centre counts as the most visible: bounds 768 wide at x 400 have their
// centre at 784, which is page 1 for pages 768 wide.
uint64_t HXPagePositionController::mostVisibleRelativePageIndexForCanvasBoundsRect(GFRect rect) {
    return relativePageIndexFromCanvasPoint({rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2});
}

GFRect HXPagePositionController::pageRectForRelativePageIndex(uint64_t index) {
    return {pageOriginForRelativePageIndex(index), pageSize()};
}

GFPoint HXPagePositionController::pageOriginForRelativePageIndex(uint64_t index) {
    const GFSize page = pageSize();
    return _pageHorizontally ? GFPoint{double(index) * page.width, 0} : GFPoint{0, double(index) * page.height};
}

GFSize HXPagePositionController::pageSizeWithZeroInPagingDirection() { return withAlong(pageSize(), 0); }

// Sums the extents on the paging axis only; with no preceding sections the origin is the zero
// point.
GFPoint HXPagePositionController::sectionOriginWithPrecedingSectionSizes(const std::vector<GFSize>& sizes) {
    double sum = 0;
    for (const GFSize& size : sizes) sum += along(size);
    return _pageHorizontally ? GFPoint{sum, 0} : GFPoint{0, sum};
}

GFSize HXPagePositionController::p_sequentialPageSizeOffsetFromPageSize(GFSize size) {
    return _pageHorizontally ? GFSize{size.width, 0} : GFSize{0, size.height};
}

// Each layout keeps its size and is moved by the extents of those before it: after widths 768 and
// 300 the third stands at x 1068. A layout without geometry gets a zero-sized one and takes no
// room.
void HXPagePositionController::arrangeLayouts(const std::vector<Ref<RVDLayout>>& layouts) {
    GFSize offset{};
    for (const Ref<RVDLayout>& layout : layouts) {
        const GFSize size = layout->geometry() ? layout->geometry()->size() : GFSize{};
        layout->setGeometry(RVDLayoutGeometry::makeWithSize_transform(
            size, GFAffineTransformMakeTranslation(offset.width, offset.height)));
        const GFSize step = p_sequentialPageSizeOffsetFromPageSize(size);
        offset = {offset.width + step.width, offset.height + step.height};
    }
}

// The extent across the paging direction is the page's own, whatever the sizes say. Widths 768 and
// 300 on a page 1004 high give {1068, 1004}.
GFSize HXPagePositionController::sequentialSizeFromPageSizes(const std::vector<GFSize>& sizes) {
    GFSize out = pageSizeWithZeroInPagingDirection();
    for (const GFSize& size : sizes) out = offsetSize_inPagingDirectionWithOffset(out, size);
    return out;
}

GFRect HXPagePositionController::offsetRect_inPagingDirectionWithOffset(GFRect rect, GFPoint offset) {
    (_pageHorizontally ? rect.origin.x : rect.origin.y) += along(offset);
    return rect;
}

GFSize HXPagePositionController::offsetSize_inPagingDirectionWithOffset(GFSize size, GFSize offset) {
    return withAlong(size, along(size) + along(offset));
}

void HXPagePositionController::obRegister(OBRegistry& r) {
    using C = HXPagePositionController;
    // The methods that take a list of sizes or layouts have no entry in this table, so it offers
    // no selector for them.
    r.def<C, OBObject>("HXPagePositionController")
        .classMethod("fixedPageSizeForLandscapeOrientation:", &C::fixedPageSizeForLandscapeOrientation)
        .exposed("pageSize", &C::pageSize)
        .exposed("relativePageIndexFromCanvasPoint:", &C::relativePageIndexFromCanvasPoint)
        .exposed("canvasSizeForPageCount:", &C::canvasSizeForPageCount)
        .exposed("visibleRelativePageIndexRangeForRect:withPadding:pageCount:",
                 &C::visibleRelativePageIndexRangeForRect_withPadding_pageCount)
        .exposed("mostVisibleRelativePageIndexForCanvasBoundsRect:", &C::mostVisibleRelativePageIndexForCanvasBoundsRect)
        .exposed("pageRectForRelativePageIndex:", &C::pageRectForRelativePageIndex)
        .exposed("pageOriginForRelativePageIndex:", &C::pageOriginForRelativePageIndex)
        .exposed("pageSizeWithZeroInPagingDirection", &C::pageSizeWithZeroInPagingDirection)
        .exposed("p_sequentialPageSizeOffsetFromPageSize:", &C::p_sequentialPageSizeOffsetFromPageSize)
        .exposed("offsetRect:inPagingDirectionWithOffset:", &C::offsetRect_inPagingDirectionWithOffset)
        .exposed("offsetSize:inPagingDirectionWithOffset:", &C::offsetSize_inPagingDirectionWithOffset)
        .exposed("shouldEnablePaging", &C::shouldEnablePaging)
        .exposed("pageHorizontally", &C::pageHorizontally);
}
