// The notes sidebar on the notes screen over a book of three chapters the test writes, its notes made through
// the annotation controller: the rows a search leaves (and "No Results"), the chosen row, a tap on a row, the
// separators around a pressed row, and a firm press previewing a chapter.
#include "HXNotesSidebarViewController.h"

#include "HXNotesDetailTableViewController.h"
#include "HXNotesSidebarTableCell.h"
#include "HXNotesScreenTesting.h"
#include "HXNotesTesting.h"
#include "HXNotesViewAnnotationRenderer.h"
#include "HXNotesViewControllerPad.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBIndexPath.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXSearchBar.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

using namespace hxnotestest;

namespace {

// Positions in the provider list, not table sections. The two agree while all rows are shown;
// under a search a row's section is its place among the visible indexes, so the tests keep the two
// apart.
constexpr uint64_t kAll = 0, kFirst = 1, kSecond = 2, kThird = 3;

class HXNotesSidebarViewControllerTest : public NotesScreenTest {
protected:
    // Each chapter has two lessons and lessons are numbered across the whole book: 0 and 1 lie in
    // the first chapter, 2 and 3 in the second, 4 and 5 in the third. The notes exist before
    // SetUp() opens the screen.
    HXNotesSidebarViewControllerTest() : NotesScreenTest(3) {
        // Notes in the first two chapters, none in the third.
        book.highlight(0, {0, 5}, 1, "zebra one");
        // A word of its own lets a search match the first chapter alone, while "zebra" matches the
        // first two.
        book.highlight(1, {0, 5}, 2, "quokka");
        book.highlight(2, {0, 5}, 3, "zebra two");
    }
    void SetUp() override { open({1024, 768}); }
    UXTableView* table() { return sidebar()->tableView(); }
    // The provider is chosen before the text is set, so the update the text sets off already knows
    // which row to keep without a match. The text stays in the bar until the next call replaces
    // it.
    void search(uint64_t provider, const std::string& text) {
        sidebar()->setProviderIndex(provider);
        sidebar()->searchBar()->setText(text);  // the screen hears the change and updates the providers
        settle();
    }
    // The rows on screen, top to bottom: "title:count", or the no-results text.
    std::vector<std::string> shownRows() {
        std::vector<std::string> rows;
        for (const Ref<UXTableViewCell>& c : table()->visibleCells()) {
            auto* cell = dynamic_cast<HXNotesSidebarTableCell*>(c.get());
            // A cell of another class shows as "?", so the comparison fails with a readable list
            // instead of a null access.
            if (!cell) {
                rows.push_back("?");
            } else if (auto* label = dynamic_cast<UXLabel*>(cell->contentView()->viewWithTag(HXNotesSidebarViewController::kNoResultsLabelTag))) {
                // The no-results row is of the same cell class as the chapter rows, so the tagged
                // label is what tells them apart, and it has to be looked for first.
                rows.push_back(label->text());
            } else {
                // A hidden count reads "-", which keeps a chapter without matching notes distinct
                // from one whose label shows a number.
                rows.push_back(cell->chapterName()->text() + ":" + (cell->countLabel()->isHidden() ? "-" : cell->countLabel()->text()));
            }
        }
        return rows;
    }
    // The point is in window coordinates, as the touch driver takes it. Tests that call the
    // previewing method directly convert it back to the table's. There is one row per section, so
    // the section alone names the row.
    GFPoint rowCentre(int64_t section) {
        GFRect r = table()->convertRect_toView(table()->rectForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(0, section).get()), nullptr);
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
    // Gives null when there is no cell at that section or it is of another class.
    HXNotesSidebarTableCell* rowCell(int64_t section) {
        return dynamic_cast<HXNotesSidebarTableCell*>(table()->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(0, section).get()));
    }

};

}  // namespace

TEST_F(HXNotesSidebarViewControllerTest, ASearchKeepsTheChaptersWithMatchesAndTheChosenOneOrSaysNoResults) {
    struct Case {
        uint64_t provider;
        std::string search;
        // Provider indexes, whereas the selected field below is a section.
        std::vector<uint64_t> visible;
        std::vector<std::string> rows;
        int64_t selected;  // the selected section, -1 for none
    };
    // The cases run in order on one screen, so each also tests the change from the one before.
    // With kThird and "quokka" the visible indexes are {0, 1, 3}; provider 3 stands third, hence
    // section 2. With "nowhere" even the chosen chapter loses its row, and the last case brings
    // the full list back from that state.
    const Case cases[] = {
        {kFirst, "", {kAll, kFirst, kSecond, kThird}, {"All Chapters:3", "Chapter:2", "Chapter:1", "Chapter:-"}, 1},
        {kThird, "quokka", {kAll, kFirst, kThird}, {"All Chapters:1", "Chapter:1", "Chapter:-"}, 2},
        {kFirst, "zebra", {kAll, kFirst, kSecond}, {"All Chapters:2", "Chapter:1", "Chapter:1"}, 1},
        {kSecond, "quokka", {kAll, kFirst, kSecond}, {"All Chapters:1", "Chapter:1", "Chapter:-"}, 2},
        {HXNotesSidebarViewController::kNoProvider, "zebra", {kAll, kFirst, kSecond}, {"All Chapters:2", "Chapter:1", "Chapter:1"}, -1},
        {kFirst, "nowhere", {}, {"No Results"}, -1},
        {kAll, "", {kAll, kFirst, kSecond, kThird}, {"All Chapters:3", "Chapter:2", "Chapter:1", "Chapter:-"}, 0},
    };
    for (const Case& c : cases) {
        search(c.provider, c.search);
        EXPECT_EQ(sidebar()->visibleSectionProviderIndicies(), c.visible) << c.provider << " '" << c.search << "'";
        EXPECT_EQ(shownRows(), c.rows) << c.provider << " '" << c.search << "'";
        // The path is null when nothing is selected, which the comparison turns into -1.
        Ref<OBIndexPath> selected = table()->indexPathForSelectedRow();
        EXPECT_EQ(selected ? selected->section() : -1, c.selected) << c.provider << " '" << c.search << "'";
    }
}

TEST_F(HXNotesSidebarViewControllerTest, TheNoResultsRowIsCentredAndCannotBeChosen) {
    search(kFirst, "nowhere");
    // The table still has one section although no provider is visible; it holds the message.
    ASSERT_EQ(table()->numberOfSections(), 1);
    HXNotesSidebarTableCell* cell = rowCell(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), HXNotesSidebarViewController::kNoResultCellIdentifier);
    auto* label = dynamic_cast<UXLabel*>(cell->contentView()->viewWithTag(HXNotesSidebarViewController::kNoResultsLabelTag));
    ASSERT_TRUE(label);
    const GFRect f = label->frame();
    // The origin is rounded up to a whole point. In a row 58 high, a label 21 high would start at
    // 29 - 10.5 = 18.5, so at 19.
    EXPECT_EQ(f.origin.x, std::ceil(table()->bounds().size.width / 2 - f.size.width / 2));
    EXPECT_EQ(f.origin.y, std::ceil(58 / 2 - f.size.height / 2));
    EXPECT_TRUE(cell->bottomBorderVisible());
    EXPECT_FALSE(cell->topBorderVisible());
    EXPECT_FALSE(cell->imageBorderVisible());

    auto driver = UXTouchDriver::driverForWindow(window.get());
    driver->tap(rowCentre(0));
    EXPECT_FALSE(table()->indexPathForSelectedRow()) << "no provider behind the row";
    // The choice outlasts a search that hides its row, and the tap does not disturb it.
    EXPECT_EQ(sidebar()->providerIndex(), kFirst);
}

TEST_F(HXNotesSidebarViewControllerTest, TappingARowChoosesItsChapterAndEndsTheSearchTyping) {
    // The field must hold the focus first, or the check that the tap takes it away would prove
    // nothing.
    ASSERT_TRUE(sidebar()->searchBar()->searchField()->becomeFirstResponder());
    auto driver = UXTouchDriver::driverForWindow(window.get());
    driver->tap(rowCentre(2));
    settle();
    EXPECT_EQ(sidebar()->providerIndex(), kSecond);
    // The chapter chosen at the start has two notes, so a count of 1 shows that the detail side
    // really changed.
    EXPECT_EQ(screen->notesDetailViewController()->numberOfNotes(), 1) << "the screen shows the chosen chapter's notes";
    EXPECT_FALSE(sidebar()->searchBar()->searchField()->isFirstResponder());
    ASSERT_TRUE(table()->indexPathForSelectedRow());
    EXPECT_EQ(table()->indexPathForSelectedRow()->section(), 2);
}

TEST_F(HXNotesSidebarViewControllerTest, APressedRowAndTheChosenRowDrawNoSeparatorsAroundThem) {
    // The first chapter (row 1) is chosen: its line and the one above it are gone.
    ASSERT_TRUE(sidebar()->selectedIndexPath());
    EXPECT_EQ(sidebar()->selectedIndexPath()->section(), 1);
    // A cell's separator is the line below it, so clearing both sides of row 1 hides the
    // separators of rows 0 and 1.
    EXPECT_TRUE(rowCell(0)->isSeparatorHidden());
    EXPECT_TRUE(rowCell(1)->isSeparatorHidden());
    EXPECT_FALSE(rowCell(2)->isSeparatorHidden());
    EXPECT_FALSE(rowCell(3)->isSeparatorHidden());

    auto driver = UXTouchDriver::driverForWindow(window.get());
    table()->setDelaysContentTouches(false);  // the row hears the finger as it comes down
    // The finger stays down while the highlight is checked; its number is kept to end this same
    // touch later.
    const size_t finger = driver->touchDown(rowCentre(3));
    ASSERT_TRUE(sidebar()->highlightedIndexPath());
    EXPECT_EQ(sidebar()->highlightedIndexPath()->section(), 3);
    EXPECT_TRUE(rowCell(2)->isSeparatorHidden()) << "the line above the pressed row";
    EXPECT_TRUE(rowCell(3)->isSeparatorHidden());
    EXPECT_TRUE(rowCell(1)->isSeparatorHidden()) << "the chosen row keeps its look";
    // Cancelling, unlike lifting the finger, does not choose the row, so row 1 is still the
    // selected one when the separators come back.
    driver->touchCancel(finger);
    EXPECT_FALSE(sidebar()->highlightedIndexPath());
    EXPECT_FALSE(rowCell(2)->isSeparatorHidden()) << "restored once let go";
    EXPECT_FALSE(rowCell(3)->isSeparatorHidden());
    EXPECT_TRUE(rowCell(1)->isSeparatorHidden());
}

TEST_F(HXNotesSidebarViewControllerTest, AFirmPressPreviewsTheRowsChapterAndPressingThroughChoosesIt) {
    UXPreviewingContext* context = sidebar()->previewingContext();
    ASSERT_TRUE(context);
    // Side by side the screen shows the chapter's notes already: no preview.
    EXPECT_FALSE(sidebar()->previewingContext_viewControllerForLocation(context, table()->convertPoint_fromView(rowCentre(2), nullptr)));
    EXPECT_EQ(sidebar()->providerIndex(), kSecond) << "the pressed row's chapter is chosen all the same";
    // A point below the last row yields no preview and must leave the earlier choice alone.
    EXPECT_FALSE(sidebar()->previewingContext_viewControllerForLocation(context, {10, 10000})) << "no row there";
    EXPECT_EQ(sidebar()->providerIndex(), kSecond);

    open({400, 768});  // one half at a time: the notes are previewed
    ASSERT_TRUE(screen->isCollapsed());
    // Collapsed, the screen has one navigation stack; going back to its root puts the sidebar's
    // rows on screen, where their positions can be measured.
    screen->masterNavigationController()->popToRootViewControllerAnimated(false);
    layout();
    const GFPoint inTable = table()->convertPoint_fromView(rowCentre(3), nullptr);
    Ref<UXViewController> preview = sidebar()->previewingContext_viewControllerForLocation(context, inTable);
    ASSERT_TRUE(preview);
    // The preview is the screen's own detail controller, not a copy made for the press.
    EXPECT_EQ(preview.get(), static_cast<UXViewController*>(screen->detailNavigationController()));
    EXPECT_EQ(sidebar()->providerIndex(), kThird);
    EXPECT_EQ(context->sourceRect(), table()->rectForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(0, 3).get()));
    // Choosing another chapter in between shows that the commit goes by the row that was
    // previewed, not by the current choice.
    sidebar()->setProviderIndex(kFirst);
    sidebar()->previewingContext_commitViewController(context, preview.get());
    EXPECT_EQ(sidebar()->providerIndex(), kThird) << "pressing through chooses the previewed row";
    ASSERT_TRUE(table()->indexPathForSelectedRow());
    EXPECT_EQ(table()->indexPathForSelectedRow()->section(), 3);
    sidebar()->previewingContext_commitViewController(context, UXViewController::make().get());
    EXPECT_EQ(sidebar()->providerIndex(), kThird) << "a controller the sidebar did not make chooses nothing";

    // The first chapter has no match and keeps its row only while chosen: previewing the second drops it, and
    // pressing through still chooses the second where its row is now, not the third below it.
    book.highlight(4, {0, 5}, 1, "three two");
    // "two" matches "zebra two" in the second chapter and "three two" in the third. The first
    // chapter stays because it is chosen, which puts the second at section 2.
    search(kFirst, "two");
    screen->masterNavigationController()->popToRootViewControllerAnimated(false);
    layout();
    ASSERT_EQ(sidebar()->visibleSectionProviderIndicies(), (std::vector<uint64_t>{kAll, kFirst, kSecond, kThird}));
    preview = sidebar()->previewingContext_viewControllerForLocation(context, table()->convertPoint_fromView(rowCentre(2), nullptr));
    ASSERT_TRUE(preview);
    EXPECT_EQ(sidebar()->visibleSectionProviderIndicies(), (std::vector<uint64_t>{kAll, kSecond, kThird}));
    sidebar()->previewingContext_commitViewController(context, preview.get());
    EXPECT_EQ(sidebar()->providerIndex(), kSecond);
    ASSERT_TRUE(table()->indexPathForSelectedRow());
    // The second chapter moved from section 2 to section 1 when the first lost its row. Section 2
    // now belongs to the third, so a remembered path would have chosen wrongly.
    EXPECT_EQ(table()->indexPathForSelectedRow()->section(), 1);
}
