/*
 * Sets page numbers and a ribbon on real spread cells and compares the label the screen reader
 * would get, covering both pages, one page and none.
 */
#include "app/accessibility/app/reader/FLReaderControlAccessibilityTesting.h"
#include "app/reader/thumbnails/FLSpreadThumbnailView.h"
#include "app/reader/thumbnails/FLThumbnailTesting.h"

#include <gtest/gtest.h>

class FLSpreadThumbnailDirectoryCellAccessibility : public FLReaderControlAccessibilityTest {};

TEST_F(FLSpreadThumbnailDirectoryCellAccessibility, ASpreadSaysThePagesItHas) {
    struct Case {
        uint64_t left, right;
        bool ribbon;
        const char* spoken;
    };
    // Given as a page number, this makes that half count as missing.
    const uint64_t NF = thumbtest::NF;
    // A missing left page still yields "Page 3", and a missing right one "Page 1", so either side
    // can stand alone.
    for (const Case& c : {Case{2, 3, false, "Pages 2 and 3"}, Case{NF, 3, false, "Page 3"}, Case{1, NF, false, "Page 1"},
                          Case{2, 3, true, "Pages 2 and 3, bookmarked"}, Case{NF, NF, false, ""},
                          Case{NF, NF, true, ""}}) {  // no page: no label, even with a ribbon
        // A new cell for each case keeps pages and ribbon from carrying over.
        Ref<FLSpreadThumbnailDirectoryCell> cell = FLSpreadThumbnailDirectoryCell::make({{0, 0}, {200, 140}});
        cell->spreadView()->leftPageView()->setPageNumber(c.left);
        cell->spreadView()->rightPageView()->setPageNumber(c.right);
        cell->setHasRibbon(c.ribbon);
        EXPECT_EQ(UXAccessibility::label(cell.get()), c.spoken) << c.left << " " << c.right << " " << c.ribbon;
    }
}
