/*
 * Drives the grid's and the cell's accessibility categories over a real grid of twelve cells in a
 * 320 by 480 window. The position and scroll arithmetic is checked through tables of worked
 * numbers, while the grab, swap, selection and scroll behaviour goes through the live classes,
 * with what they post captured after record(). Setup must lay the grid out before a test looks a
 * cell up by index. The cell tests reuse the grid fixture, so both suites start from the same
 * layout.
 */
#include "app/accessibility/app/mediacore/VXGridViewAccessibility.h"

#include "app/accessibility/app/mediacore/VXGridViewCellAccessibility.h"
#include "app/accessibility/app/mediacore/VXMediaCoreAccessibilityTesting.h"
#include "app/library/gridview/VXGridView.h"
#include "app/library/gridview/VXGridViewCell.h"
#include "app/library/gridview/VXGridViewTesting.h"

class VXGridViewAccessibility : public VXMediaCoreAccessibilityTest {
protected:
    void SetUp() override {
        VXMediaCoreAccessibilityTest::SetUp();
        window = makeVisibleWindow({320, 480});
        grid = VXGridView::make({{0, 0}, {320, 480}});
        // With automatic inset adjustment off, the content offsets depend only on what the test
        // sets.
        grid->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
        window->addSubview(grid.get());
        // One object serves as data source and delegate; the fixture holds a reference, so it
        // lives as long as the test.
        source = TGridSource::withCount(12);
        grid->setDataSource(source.get());
        grid->setDelegate(source.get());
        grid->layoutIfNeeded();
    }
    Ref<UXWindow> window;
    Ref<VXGridView> grid;
    Ref<TGridSource> source;
};

TEST_F(VXGridViewAccessibility, APlaceIsItsRowAndColumnFromOne) {
    struct Case {
        int64_t tag, columns, row, column;
    };
    // Tag 10005 is index 5: with 4 columns, 5 / 4 + 1 is row 2 and 5 % 4 + 1 is column 2. Zero
    // columns must not divide, so 10007 stays in row 1 at column 8.
    const Case cases[] = {{10005, 4, 2, 2}, {10000, 4, 1, 1}, {10003, 4, 1, 4}, {10008, 4, 3, 1}, {10007, 0, 1, 8}, {10002, 1, 3, 1}};
    for (const Case& c : cases) {
        const VXGridPosition at = VXAccessibilityGridPosition(c.tag, c.columns);
        EXPECT_EQ(at.row, c.row) << c.tag << "/" << c.columns;
        EXPECT_EQ(at.column, c.column) << c.tag << "/" << c.columns;
    }
}

TEST_F(VXGridViewAccessibility, GrabbingAndMovingABookAreAnnouncedWithItsTitleAsWritten) {
    ASSERT_EQ(grid->numberOfColumns(), 4);
    VXGridViewCell* first = grid->visibleCellForIndex(0);
    VXGridViewCell* sixth = grid->visibleCellForIndex(5);
    ASSERT_TRUE(first && sixth);
    // A title with format specifiers is spoken as written, and a long one is cut.
    obSend<void>(first, obSel("setAccessibilityLabel:"), std::string("100% %@ ") + std::string(2000, 'x'));
    record();
    grid->setGrabbedCell(first);
    ASSERT_EQ(announcements().size(), 1u);
    // The 1024 limit applies to the title alone, not to "Moving " in front of it: the specifier
    // text takes 8 characters, leaving 1016 of the x's.
    EXPECT_EQ(announcements()[0], "Moving 100% %@ " + std::string(1024 - 8, 'x'));
    grid->setGrabbedCell(first);  // the same cell again: nothing new
    EXPECT_EQ(announcements().size(), 1u);

    // The tag is read after the grid's own swap has run, so the place spoken is the new one: 10005
    // with 4 columns is row 2, column 2. The sound goes out before the words.
    grid->_swapGrabbedCell_withOtherCell(first, sixth);
    EXPECT_EQ(first->tag(), 10005);
    EXPECT_EQ(announcements(), (std::vector<std::string>{announcements()[0], "AXAnnouncementTypeReorderSound",
                                                         "Moved to row 2, column 2"}));
    // Letting go clears the grabbed cell without speaking, so the count stays at three.
    grid->setGrabbedCell(nullptr);
    EXPECT_EQ(announcements().size(), 3u);
}

class VXGridViewCellAccessibility : public VXGridViewAccessibility {};

TEST_F(VXGridViewCellAccessibility, ScrollingIntoViewLeavesAMargin) {
    struct Case {
        GFRect cell, visible;
        GFFloat inset, statusBar;
        GFPoint offset;
    };
    // Worked for the third row: half of 75 is 37.5 and the bars take 40 + 20, so 200 - 37.5 - 60
    // gives 102.5. In the fifth, the right edge at 375 gives 375 - 320 + 10 = 65.
    const Case cases[] = {
        {{{0, 900}, {75, 75}}, {{0, 0}, {320, 480}}, 0, 20, {0, 505}},       // below: its bottom 10 above the edge
        {{{0, 100}, {75, 75}}, {{0, 300}, {320, 480}}, 0, 20, {0, 90}},      // above: 10 over its top
        {{{0, 200}, {75, 75}}, {{0, 0}, {320, 480}}, 40, 20, {0, 102.5}},    // in view: half its height and the bars
        {{{0, 50}, {75, 75}}, {{0, 0}, {320, 480}}, 0, 20, {0, 20}},         // near the top: a 10 margin
        {{{300, 50}, {75, 75}}, {{0, 0}, {320, 480}}, 0, 0, {65, 40}},       // past the right edge
        {{{-20, 50}, {75, 75}}, {{0, 0}, {320, 480}}, 0, 0, {-30, 40}},      // past the left edge
    };
    for (const Case& c : cases) {
        const GFPoint at = VXAccessibilityGridCellScrollOffset(c.cell, c.visible, c.inset, c.statusBar);
        EXPECT_EQ(at.x, c.offset.x) << c.cell.origin.x << "," << c.cell.origin.y;
        EXPECT_EQ(at.y, c.offset.y) << c.cell.origin.x << "," << c.cell.origin.y;
    }
}

TEST_F(VXGridViewCellAccessibility, ACellIsOneElementSelectedWhenItIs) {
    VXGridViewCell* cell = grid->visibleCellForIndex(1);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(UXAccessibility::isElement(cell));
    EXPECT_FALSE(UXAccessibility::traits(cell) & UXAccessibilityTraitSelected);
    cell->setSelected(true);
    EXPECT_TRUE(UXAccessibility::traits(cell) & UXAccessibilityTraitSelected);

    // Tall content gives the grid room to scroll to the cell placed at 1000 below.
    grid->setContentSize({320, 4000});
    VXGridViewCell* last = grid->visibleCellForIndex(11);
    ASSERT_TRUE(last);
    last->setFrame({{0, 1000}, {75, 75}});
    record();
    EXPECT_TRUE(obSend<bool>(last, obSel("accessibilityScrollToVisible")));
    // The cell's bottom edge is past the visible area, so the status bar plays no part in this
    // offset, which comes to 605.
    EXPECT_EQ(grid->contentOffset().y, 1075 - 480 + 10);
    EXPECT_EQ(numbers(), (std::vector<UXAccessibilityNotifications>{UXAccessibilityLayoutChangedNotification}));
}
