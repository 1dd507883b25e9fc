/*
 * Checks what a page thumbnail says and where the screen reader frames it. The first test sets
 * label, caption and ribbon separately to show which text wins and how the bookmark's words are
 * added. The second gives the cell a real image, asks the cell where the page lies, and expects
 * that rectangle moved by the cell's position.
 */
#include "app/accessibility/app/reader/FLReaderControlAccessibilityTesting.h"
#include "app/reader/thumbnails/FLThumbnailDirectoryCell.h"
#include "app/reader/thumbnails/FLThumbnailTesting.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

class FLThumbnailDirectoryCellAccessibility : public FLReaderControlAccessibilityTest {};

TEST_F(FLThumbnailDirectoryCellAccessibility, ACellReadsItsCaptionOrItsLabelWithItsBookmark) {
    struct Case {
        const char* label;    // what the directory set
        const char* caption;  // the cell's text label ("" none)
        bool ribbon;
        const char* spoken;
    };
    // The caption "iv" replaces "Page 4", and the ribbon adds its words to whichever text was
    // chosen. With both texts empty no stray comma is left, and percent signs come through
    // unchanged, so a label must not be treated as a format.
    for (const Case& c : {Case{"Page 4", "", false, "Page 4"}, Case{"Page 4", "iv", true, "iv, bookmarked"},
                          Case{"Page 4", "", true, "Page 4, bookmarked"}, Case{"", "", true, "bookmarked"},
                          Case{"Page %@ %d", "", false, "Page %@ %d"}}) {
        Ref<FLThumbnailDirectoryCell> cell = FLThumbnailDirectoryCell::make({{0, 0}, {100, 140}});
        send(cell.get(), "setAccessibilityLabel:", std::string(c.label));
        if (*c.caption) cell->textLabel()->setText(c.caption);
        cell->setHasRibbon(c.ribbon);
        EXPECT_TRUE(UXAccessibility::isElement(cell.get()));
        EXPECT_EQ(UXAccessibility::label(cell.get()), c.spoken) << c.label << "/" << c.caption;
    }
}

TEST_F(FLThumbnailDirectoryCellAccessibility, TheFrameIsThePageInsideTheCell) {
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    Ref<FLThumbnailDirectoryCell> cell = FLThumbnailDirectoryCell::make({{20, 30}, {100, 200}});
    window->addSubview(cell.get());
    // A page half as high as it is wide, fitted in the cell's content.
    cell->pageView()->setImage(thumbtest::image({200, 100}));
    cell->layoutIfNeeded();
    const GFRect page = cell->contentRectForBounds(cell->contentView()->bounds());
    // A zero rectangle would make the override answer the whole cell's frame, and the comparisons
    // below would no longer test the page.
    ASSERT_FALSE(GFRectEqualToRect(page, GFRectZero));
    const GFRect frame = UXAccessibility::frame(cell.get());
    EXPECT_EQ(frame.size, page.size);
    // The cell sits directly in a window at the origin, so its own (20, 30) is also its place on
    // the screen.
    EXPECT_EQ(frame.origin.x, 20 + page.origin.x);
    EXPECT_EQ(frame.origin.y, 30 + page.origin.y);
}
