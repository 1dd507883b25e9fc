/*
 * Checks the thumbnail views by their laid-out frames: the single page, the spread, the spread's
 * grid cell and the ribbon. Each layout test sets page numbers or images, forces a layout and then
 * reads frames and hidden flags. The layoutIfNeeded calls matter, because the setters only mark
 * the views and the old frames stay until layout runs.
 */
#include "app/reader/thumbnails/FLPageThumbnailView.h"

#include "app/reader/thumbnails/FLSpreadThumbnailDirectoryCell.h"
#include "app/reader/thumbnails/FLSpreadThumbnailView.h"
#include "app/reader/thumbnails/FLThumbnailDirectoryCell.h"
#include "app/reader/thumbnails/FLThumbnailTesting.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXTesting.h"

using thumbtest::NF;

class FLPageThumbnailViewTest : public UXToolkitTest {};

TEST_F(FLPageThumbnailViewTest, ShowsTheTitleLargeUntilTheImageComesThenOnlyAsABadgeWhenAsked) {
    Ref<FLPageThumbnailView> page = FLPageThumbnailView::make({{0, 0}, {100, 130}});
    EXPECT_EQ(page->pageNumber(), NF);
    page->setPageNumber(12);
    // The title follows the number, since setting a new number would clear it.
    page->setPageTitle("xii");
    page->layoutIfNeeded();
    EXPECT_EQ(page->pageLabel()->text(), "xii");
    EXPECT_EQ(page->pageLabel()->font()->pointSize(), 24);
    // With no image the label covers the whole view.
    EXPECT_EQ(page->pageLabel()->frame(), GFRectMake(0, 0, 100, 130));
    EXPECT_FALSE(page->pageLabel()->isHidden());

    page->setImage(thumbtest::image({50, 65}));
    page->layoutIfNeeded();
    EXPECT_TRUE(page->pageLabel()->isHidden()) << "no badge over an image unless asked";
    page->setShowsPageNumber(true);
    page->layoutIfNeeded();
    EXPECT_FALSE(page->pageLabel()->isHidden());
    EXPECT_EQ(page->pageLabel()->font()->pointSize(), 14);
    const GFRect badge = page->pageLabel()->frame();
    // The view is 100 by 130, so a 5 point margin puts the badge's edges at 95 and 125.
    EXPECT_EQ(GFRectGetMaxX(badge), 95) << "5 points in from the trailing edge";
    EXPECT_EQ(GFRectGetMaxY(badge), 125);
    // Height is the limit here, as 200 / 65 is less than 200 / 50. The width is no whole number,
    // hence the tolerance.
    EXPECT_NEAR(page->sizeThatFits({200, 200}).width, 200 * 50.0 / 65, 1e-9);
    EXPECT_EQ(page->sizeThatFits({200, 200}).height, 200);
}

TEST_F(FLPageThumbnailViewTest, ANewPageNumberClearsTheTitleTheSameOneKeepsIt) {
    Ref<FLPageThumbnailView> page = FLPageThumbnailView::make();
    page->setPageNumber(3);
    page->setPageTitle("iii");
    // Setting the same number returns early and leaves the title alone.
    page->setPageNumber(3);
    EXPECT_EQ(page->pageTitle(), "iii");
    page->setPageNumber(4);
    EXPECT_EQ(page->pageTitle(), "");
    page->layoutIfNeeded();
    // With the title cleared, the label falls back to the number itself.
    EXPECT_EQ(page->pageLabel()->text(), "4");
}

TEST_F(FLPageThumbnailViewTest, ASpreadWithOnePageGivesItTheWholeFrameAndHidesTheSpine) {
    // The odd width makes the rounding down visible once both pages are there.
    Ref<FLSpreadThumbnailView> spread = FLSpreadThumbnailView::make({{0, 0}, {201, 130}});
    spread->setPageSize({100, 130});
    // The offered 500 by 500 plays no part: the answer comes from the page size and from how many
    // pages are not empty.
    EXPECT_EQ(spread->sizeThatFits({500, 500}), GFSizeZero) << "both pages empty";
    spread->rightPageView()->setPageNumber(1);
    spread->layoutIfNeeded();
    EXPECT_TRUE(spread->leftPageView()->isHidden());
    // A lone page takes all 201 points, not half of them.
    EXPECT_EQ(spread->rightPageView()->frame(), GFRectMake(0, 0, 201, 130));
    EXPECT_TRUE(spread->gutter()->isHidden());
    EXPECT_EQ(spread->sizeThatFits({500, 500}), GFSizeMake(100, 130));

    spread->leftPageView()->setPageNumber(2);
    spread->layoutIfNeeded();
    EXPECT_EQ(spread->leftPageView()->frame(), GFRectMake(0, 0, 100, 130)) << "half the width, floored";
    // Two halves of 100 leave the last of the 201 points unused.
    EXPECT_EQ(spread->rightPageView()->frame(), GFRectMake(100, 0, 100, 130));
    EXPECT_FALSE(spread->gutter()->isHidden());
    // Twice the page's width, with nothing added for the spine.
    EXPECT_EQ(spread->sizeThatFits({500, 500}), GFSizeMake(200, 130));
    spread->setHidesSpine(true);
    spread->layoutIfNeeded();
    EXPECT_TRUE(spread->gutter()->isHidden());
}

TEST_F(FLPageThumbnailViewTest, ASpreadCellWithAnEmptyLeftPagePlacesThePageInTheRightHalf) {
    Ref<FLSpreadThumbnailDirectoryCell> cell = FLSpreadThumbnailDirectoryCell::make({{0, 0}, {200, 130}});
    struct Case { uint64_t left, right; GFRect rect; };
    // The cases are a first page alone on the right, a last page alone on the left, a full spread,
    // and no page at all. In a 200 by 130 cell each half is 100 wide.
    for (const Case& c : {Case{NF, 1, GFRectMake(100, 0, 100, 130)}, Case{10, NF, GFRectMake(0, 0, 100, 130)},
                          Case{4, 5, GFRectMake(0, 0, 200, 130)}, Case{NF, NF, GFRectZero}}) {
        // One cell serves all the cases, so both numbers are set each time to replace those of the
        // case before.
        cell->spreadView()->leftPageView()->setPageNumber(c.left);
        cell->spreadView()->rightPageView()->setPageNumber(c.right);
        // The page views mark only themselves for layout, so the cell has to be marked separately
        // for its spread to move.
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->spreadView()->frame(), c.rect) << c.left << " " << c.right;
    }
    cell->prepareForReuse();
    EXPECT_EQ(cell->spreadView()->leftPageView()->pageNumber(), NF);
    EXPECT_EQ(cell->spreadView()->rightPageView()->pageNumber(), NF);
}

TEST_F(FLPageThumbnailViewTest, TheRibbonHangsOverThePageTopByTheScreensResolution) {
    for (double scale : {1.0, 2.0}) {
        PSDeviceModel model = PSDevice::currentDevice()->model();
        model.scale = scale;
        // Declared inside the loop and before the cell, so the cell is made and laid out while
        // this scale is in place.
        PSDeviceModelScope device(model);
        Ref<FLThumbnailDirectoryCell> cell = FLThumbnailDirectoryCell::make({{0, 0}, {100, 200}});
        cell->pageView()->setPageNumber(2);
        cell->pageView()->setImage(thumbtest::image({100, 100}));
        cell->setHasRibbon(true);
        cell->layoutIfNeeded();
        ASSERT_NE(cell->ribbonView(), nullptr);
        ASSERT_NE(cell->ribbonView()->image(), nullptr) << "the ribbon is a resource of the folder";
        const GFRect page = cell->pageView()->frame();
        // A square image in a 100 by 200 cell is 100 high and centred, leaving 50 above and below.
        EXPECT_EQ(page, GFRectMake(0, 50, 100, 100)) << "the page keeps its image's shape";
        const GFRect ribbon = cell->ribbonView()->frame();
        // The page's top is at 50, so the ribbon starts at 48.5 when isCrispel() holds and at 48
        // otherwise.
        EXPECT_EQ(GFRectGetMinY(ribbon), 50 - (isCrispel() ? 1.5 : 2.0)) << scale;
        // The ribbon ends 8 points in from the page's right edge, at 92.
        EXPECT_EQ(GFRectGetMaxX(ribbon), 100 - 8);
        // Reuse must clear the ribbon, the number and the image, or the next page would briefly
        // wear them.
        cell->prepareForReuse();
        EXPECT_FALSE(cell->hasRibbon());
        EXPECT_TRUE(cell->ribbonView()->isHidden());
        EXPECT_EQ(cell->pageView()->pageNumber(), NF);
        EXPECT_EQ(cell->pageView()->image(), nullptr);
    }
}
