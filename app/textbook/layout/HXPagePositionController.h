#pragma once
// Turns page indexes into canvas geometry along one paging direction: the
// paginated positioner puts pages side by side left to right and pages the
// canvas, the flow positioner stacks them top to bottom. Nothing is kept: every
// answer comes from the page size the delegate reports at the call.

#include "app/textbook/layout/HXPagePositionControllerDelegate.h"

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <vector>

class OBRegistry;
class RVDLayout;

class HXPagePositionController : public OBObject {
public:
    // 1024 x 748 in landscape, 768 x 1004 in portrait.
    static GFSize fixedPageSizeForLandscapeOrientation(bool landscape);
    // The delegate is not held: it outlives the positioner.
    static Ref<HXPagePositionController> paginatedPositionerWithDelegate(HXPagePositionControllerDelegate* delegate);
    static Ref<HXPagePositionController> flowPositionerWithDelegate(HXPagePositionControllerDelegate* delegate);
    static Ref<HXPagePositionController> makeWithDelegate_enablePaging_pageHorizontally(
        HXPagePositionControllerDelegate* delegate, bool enablePaging, bool pageHorizontally);

    GFSize pageSize();
    uint64_t relativePageIndexFromCanvasPoint(GFPoint point);
    GFSize canvasSizeForPageCount(uint64_t pageCount);
    OBRange visibleRelativePageIndexRangeForRect_withPadding_pageCount(GFRect rect, bool padding, uint64_t pageCount);
    uint64_t mostVisibleRelativePageIndexForCanvasBoundsRect(GFRect rect);
    GFRect pageRectForRelativePageIndex(uint64_t index);
    GFPoint pageOriginForRelativePageIndex(uint64_t index);
    GFSize pageSizeWithZeroInPagingDirection();
    GFPoint sectionOriginWithPrecedingSectionSizes(const std::vector<GFSize>& sizes);
    GFSize p_sequentialPageSizeOffsetFromPageSize(GFSize size);
    // Each layout directly after the one before along the paging direction, the first at the origin.
    void arrangeLayouts(const std::vector<Ref<RVDLayout>>& layouts);
    GFSize sequentialSizeFromPageSizes(const std::vector<GFSize>& sizes);
    GFRect offsetRect_inPagingDirectionWithOffset(GFRect rect, GFPoint offset);
    GFSize offsetSize_inPagingDirectionWithOffset(GFSize size, GFSize offset);

    bool shouldEnablePaging() const noexcept { return _shouldEnablePaging; }
    bool pageHorizontally() const noexcept { return _pageHorizontally; }

    static void obRegister(OBRegistry&);

private:
    HXPagePositionController(HXPagePositionControllerDelegate* delegate, bool enablePaging, bool pageHorizontally)
        : _delegate(delegate), _shouldEnablePaging(enablePaging), _pageHorizontally(pageHorizontally) {}
    double along(GFSize size) const { return _pageHorizontally ? size.width : size.height; }
    double along(GFPoint point) const { return _pageHorizontally ? point.x : point.y; }
    GFSize withAlong(GFSize size, double extent) const;
    // A canvas coordinate over a page extent, truncated; 0 for negatives and for what is not a number.
    static uint64_t pagesIn(double coordinate, double extent);

    HXPagePositionControllerDelegate* _delegate;  // not held; outlives the positioner
    bool _shouldEnablePaging;
    bool _pageHorizontally;
};
