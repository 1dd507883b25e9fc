/*
 * Checks the page geometry through a stub delegate whose page size a test can change and whose
 * calls it counts. Each test makes the stub before its positioners, so the stub outlives them, as
 * the unheld delegate pointer requires. The horizontal and vertical positioners are compared on
 * the same 768 x 1004 page, then the horizontal one is probed at page edges and with too small a
 * page count.
 */
#include "HXPagePositionController.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

namespace {
struct FixedPage : HXPagePositionControllerDelegate {
    GFSize size{768, 1004};
    int asked = 0;
    GFSize pageSizeForPagePositionController(HXPagePositionController*) override {
        ++asked;
        return size;
    }
};

bool same(GFPoint a, GFPoint b) { return GFPointEqualToPoint(a, b); }
bool same(GFSize a, GFSize b) { return GFSizeEqualToSize(a, b); }
}  // namespace

TEST(HXPagePositionController, PlacesPagesAlongItsDirection) {
    FixedPage page;
    Ref<HXPagePositionController> paginated = HXPagePositionController::paginatedPositionerWithDelegate(&page);
    Ref<HXPagePositionController> flow = HXPagePositionController::flowPositionerWithDelegate(&page);
    EXPECT_TRUE(paginated->shouldEnablePaging() && paginated->pageHorizontally());
    EXPECT_FALSE(flow->shouldEnablePaging() || flow->pageHorizontally());
    EXPECT_TRUE(same(paginated->pageOriginForRelativePageIndex(3), {2304, 0}));
    EXPECT_TRUE(same(flow->pageOriginForRelativePageIndex(3), {0, 3012}));
    // OBNotFound as a count gives the size of a single page.
    EXPECT_TRUE(same(paginated->canvasSizeForPageCount(OBNotFound), {768, 1004}));
    EXPECT_TRUE(same(paginated->canvasSizeForPageCount(4), {3072, 1004}));
    EXPECT_TRUE(same(flow->pageSizeWithZeroInPagingDirection(), {768, 0}));
    EXPECT_TRUE(same(paginated->sequentialSizeFromPageSizes({}), {0, 1004}));
    // Only the widths add up, 100 + 200; the heights 5 and 7 give way to the page's own 1004.
    EXPECT_TRUE(same(paginated->sequentialSizeFromPageSizes({{100, 5}, {200, 7}}), {300, 1004}));
    EXPECT_TRUE(same(paginated->sectionOriginWithPrecedingSectionSizes({}), {0, 0}));
    EXPECT_TRUE(same(flow->sectionOriginWithPrecedingSectionSizes({{1, 10}, {2, 20}}), {0, 30}));
    EXPECT_TRUE(same(HXPagePositionController::fixedPageSizeForLandscapeOrientation(true), {1024, 748}));
    // The size is asked afresh on every call.
    const int before = page.asked;
    page.size = {100, 100};
    EXPECT_TRUE(same(paginated->pageOriginForRelativePageIndex(3), {300, 0}));
    EXPECT_GT(page.asked, before);
}

TEST(HXPagePositionController, PointsAndRectsFindTheirPages) {
    FixedPage page;
    Ref<HXPagePositionController> p = HXPagePositionController::paginatedPositionerWithDelegate(&page);
    struct PointCase { double x; uint64_t index; };
    // The x is divided by 768 and truncated: 767.9 stays on page 0, 768 opens page 1, and -50 is
    // held at 0.
    for (const PointCase& c : {PointCase{-50, 0}, {0, 0}, {767.9, 0}, {768, 1}, {2304, 3}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(p->relativePageIndexFromCanvasPoint({c.x, 10}), c.index);
    }
    struct RectCase { GFRect rect; bool padding; uint64_t count; OBRange range; };
    // Padding adds a page on each side, cut to the pages there are: 800 to 900 lies on page 1 and
    // widens to pages 0 to 2. A rect without height finds nothing.
    const RectCase cases[] = {
        {{{10, 0}, {490, 100}}, true, 5, {0, 2}},
        {{{10, 0}, {490, 100}}, true, 1, {0, 1}},
        {{{10, 0}, {490, 100}}, false, 5, {0, 1}},
        {{{10, 0}, {758, 100}}, false, 5, {0, 2}},  // the edge at 768 covers page 1
        {{{800, 0}, {100, 100}}, true, 5, {0, 3}},
        {{{10, 0}, {490, 0}}, false, 5, OBInvalidRange},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.rect.origin.x + c.rect.size.width);
        EXPECT_EQ(p->visibleRelativePageIndexRangeForRect_withPadding_pageCount(c.rect, c.padding, c.count), c.range);
    }
    // Of 700 to 900, page 0 shows 68 points and page 1 shows 132.
    EXPECT_EQ(p->mostVisibleRelativePageIndexForCanvasBoundsRect({{700, 0}, {200, 100}}), 1u);
}

TEST(HXPagePositionController, ARangeOfNoPagesIsEmptyNotWrapped) {
    FixedPage page;
    Ref<HXPagePositionController> p = HXPagePositionController::paginatedPositionerWithDelegate(&page);
    // Pages 3 and 4 are visible but the node has 2: nothing, never a wrapped length.
    EXPECT_EQ(p->visibleRelativePageIndexRangeForRect_withPadding_pageCount({{2400, 0}, {100, 100}}, false, 2),
              OBMakeRange(3, 0));
}
