// The notes screen over a book of two chapters the test writes, its notes made through the annotation
// controller, in a regular and a compact width: the sidebar's rows and counts, the titles, the no-results and
// first-launch panels, editing and deleting, and a note's page leading back into the book.
#include "HXNotesViewControllerPad.h"

#include "HXNotesDetailTableViewController.h"
#include "HXNotesNoSearchResultsViewController.h"
#include "HXNotesSidebarTableCell.h"
#include "HXNotesSidebarViewController.h"
#include "HXNotesScreenTesting.h"
#include "HXNotesTesting.h"
#include "HXNotesViewAnnotationRenderer.h"

#include "app/textbook/model/HXModelStorageAnchor.h"
#include "platform/core/OBIndexPath.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXSearchBar.h"
#include "platform/ui/UXSplitViewController.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

using namespace hxnotestest;

namespace {

// Lessons are numbered through the whole book, two to a chapter: 0 and 1 belong to the first
// chapter, 2 and 3 to the second. Providers are numbered apart from them, 0 for all chapters and 1
// and 2 for a chapter each, so highlight(2, ...) and choose(2) both mean the second chapter.
class HXNotesViewControllerPadTest : public NotesScreenTest {
protected:
    HXNotesViewControllerPadTest() : NotesScreenTest(2) {}
    HXNotesDetailTableViewController* table() { return screen->notesDetailViewController(); }
    // Asks the sidebar's data source for its cells instead of reading those on screen, so a row
    // scrolled out of sight still counts. The sidebar has one section per row, hence row 0 of
    // section s. A row reads as name and count, such as "Chapter:2".
    std::vector<std::string> sidebarRows() {
        std::vector<std::string> rows;
        UXTableView* t = sidebar()->tableView();
        for (int64_t s = 0; s < t->numberOfSections(); ++s) {
            const Ref<UXTableViewCell> made = sidebar()->tableView_cellForRowAtIndexPath(t, OBIndexPath::indexPathForRow_inSection(0, s).get());
            auto* cell = dynamic_cast<HXNotesSidebarTableCell*>(made.get());
            // ADD_FAILURE records the failure but does not return, so the continue keeps the null
            // cell from being used below.
            if (!cell) {
                ADD_FAILURE() << "no sidebar cell in section " << s;
                continue;
            }
            rows.push_back(cell->chapterName()->text() + ":" + cell->countLabel()->text());
        }
        return rows;
    }
    // A provider's number is not its section: a hidden provider takes no section, so the section
    // is the provider's position among the visible ones. With 0, 1 and 2 visible, provider 2 sits
    // in section 2; were 1 hidden, it would sit in section 1.
    void choose(uint64_t provider) {
        const auto& visible = sidebar()->visibleSectionProviderIndicies();
        auto at = std::find(visible.begin(), visible.end(), provider);
        // A failed ASSERT leaves this helper but not the test that called it; here it stops the
        // end iterator from being turned into a section number.
        ASSERT_NE(at, visible.end());
        sidebar()->tableView_didSelectRowAtIndexPath(sidebar()->tableView(), OBIndexPath::indexPathForRow_inSection(0, at - visible.begin()).get());
        settle();
    }

};

}  // namespace

TEST_F(HXNotesViewControllerPadTest, ARegularWidthShowsTheChaptersBesideTheFirstChaptersNotes) {
    // Two highlights fall in the first chapter (lessons 0 and 1) and one in the second (lesson 2),
    // which gives the counts 2 and 1, and 3 for all chapters.
    book.highlight(0, {0, 5}, 1, "why this");
    book.highlight(1, {5, 5}, 2);
    book.highlight(2, {0, 10}, 3);
    open({1024, 768});
    EXPECT_FALSE(screen->isCollapsed());
    EXPECT_EQ(sidebarRows(), (std::vector<std::string>{"All Chapters:3", "Chapter:2", "Chapter:1"})) << "no row for old notes while there are none";
    EXPECT_EQ(sidebar()->providerIndex(), 1u) << "the chapter it was opened at";
    EXPECT_EQ(table()->title(), "My Notes");
    EXPECT_EQ(table()->numberOfNotes(), 2);
    EXPECT_FALSE(screen->isNoResultsViewShown());
    // With the toolbar hidden, the select and study buttons have to be in the navigation bar,
    // which the next lines check.
    ASSERT_TRUE(screen->detailNavigationController()->isToolbarHidden()) << "both size classes regular";
    const auto& right = table()->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(right.size(), 2u);
    EXPECT_EQ(right[1], screen->selectButtonItem());
    EXPECT_TRUE(screen->selectButtonItem()->isEnabled());
    EXPECT_TRUE(screen->studyButtonItem()->isEnabled());
    EXPECT_TRUE(sidebar()->navigationItem()->rightBarButtonItems().empty()) << "Done only when collapsed";
    EXPECT_EQ(screen->noteLabelHorizontalInset(), 61);

    // Provider 0 joins the chapters: 2 + 1 = 3 notes. Its four sections include lesson 3, which
    // has no note, so an empty lesson keeps its section.
    choose(0);
    EXPECT_EQ(table()->numberOfNotes(), 3);
    EXPECT_FALSE(table()->sections().front()->chapterTitle()) << "the test book's chapters have no label to head them";
    EXPECT_EQ(table()->sections().size(), 4u) << "one per lesson of each chapter";
}

TEST_F(HXNotesViewControllerPadTest, ACompactWidthCollapsesToOneSideWithItsToolbar) {
    book.highlight(0, {0, 5}, 1);
    // The height stays 768 as in the regular case, so the differences below come from the width
    // alone.
    open({400, 768});
    EXPECT_TRUE(screen->isCollapsed());
    EXPECT_FALSE(screen->detailNavigationController()->isToolbarHidden());
    EXPECT_EQ(sidebar()->navigationItem()->rightBarButtonItems().size(), 1u) << "Done on the sidebar";
    // The whole detail navigation controller lies on the sidebar's stack, not the notes table by
    // itself.
    EXPECT_EQ(screen->masterNavigationController()->topViewController(), screen->detailNavigationController()) << "the notes pushed";
    EXPECT_EQ(table()->toolbarItems().size(), 3u) << "study, space, select";
    // Only the width is compact and the collapsed split hides its sidebar: the notes keep the wide insets.
    EXPECT_EQ(screen->cellMargin(), 20);
    EXPECT_EQ(screen->dateLabelHorizontalInset(), 34);
}

TEST_F(HXNotesViewControllerPadTest, ABookWithoutNotesShowsHowToMakeThemAndAnEmptyChapterSaysSo) {
    open({1024, 768});
    ASSERT_TRUE(screen->isNoResultsViewShown());
    // The panel is fetched once and checked again after the update below, so the screen is
    // expected to switch the views inside one panel, not to make a new one.
    HXNotesNoSearchResultsViewController* panel = screen->noSearchResultsViewController();
    EXPECT_FALSE(panel->firstLaunchView()->isHidden()) << "first launch";
    EXPECT_TRUE(panel->noResultsView()->isHidden());
    EXPECT_FALSE(screen->notesExist());

    book.highlight(2, {0, 5}, 1);  // a note in the second chapter only
    // The note was made after the screen opened, so the providers are brought up to date before
    // the panel is checked. The screen still stands at the first chapter, which stays empty
    // although the book now has a note.
    screen->updateSectionProviders();
    layout();
    ASSERT_TRUE(screen->isNoResultsViewShown());
    EXPECT_TRUE(panel->firstLaunchView()->isHidden());
    EXPECT_FALSE(panel->noResultsView()->isHidden());
    EXPECT_EQ(panel->noResultsViewHeader()->text(), "No Highlights or Notes in this Chapter");
    // The label for results found elsewhere belongs to a search, and none is running here.
    EXPECT_TRUE(panel->percentFoundLabel()->isHidden());
    EXPECT_FALSE(screen->selectButtonItem()->isEnabled());
    EXPECT_FALSE(screen->studyButtonItem()->isEnabled());

    choose(2);
    EXPECT_FALSE(screen->isNoResultsViewShown());
    EXPECT_FALSE(table()->tableView()->isHidden());
}

TEST_F(HXNotesViewControllerPadTest, EditingSelectsAndDeletesNotesThenTheCountsFollow) {
    book.highlight(0, {0, 5}, 1);
    book.highlight(1, {0, 5}, 2);
    open({1024, 768});
    screen->handleEdit(nullptr);
    ASSERT_TRUE(table()->isEditing());
    ASSERT_TRUE(screen->deleteButtonItem() && screen->actionButtonItem() && screen->selectAllButtonItem());
    EXPECT_FALSE(screen->deleteButtonItem()->isEnabled());
    EXPECT_EQ(screen->selectAllButtonItem()->title(), "Select All");
    // One button does both jobs. The first press selects both notes and turns the title and tag to
    // deselecting; the second press, below, empties the selection and disables Delete again.
    screen->handleSelectAll(nullptr);
    EXPECT_EQ(screen->selectAllButtonItem()->title(), "Deselect All");
    EXPECT_EQ(screen->selectAllButtonItem()->tag(), HXNotesViewControllerPad::kDeselectAllTag);
    EXPECT_TRUE(screen->deleteButtonItem()->isEnabled());
    EXPECT_EQ(table()->countOfItemsToDelete(), 2);
    screen->handleSelectAll(nullptr);
    EXPECT_EQ(table()->countOfItemsToDelete(), 0);
    EXPECT_FALSE(screen->deleteButtonItem()->isEnabled());

    UXTableView* t = table()->tableView();
    Ref<OBIndexPath> first = OBIndexPath::indexPathForRow_inSection(0, 0);
    // The row is selected in the table and the delegate method is then called by hand, so that
    // both the table and its controller know of the choice.
    t->selectRowAtIndexPath_animated_scrollPosition(first.get(), false, UXTableViewScrollPositionNone);
    table()->tableView_didSelectRowAtIndexPath(t, first.get());
    screen->handleDelete(screen->deleteButtonItem());  // a highlight without a note goes at once
    settle();
    EXPECT_FALSE(table()->isEditing());
    EXPECT_TRUE(screen->selectButtonItem()) << "the reading bars again";
    EXPECT_EQ(book.annotations->allAnnotations().size(), 1u);
    // The deleted highlight was lesson 0's, so the first chapter falls from 2 to 1 and the total
    // with it. The second chapter keeps its row at a count of 0.
    EXPECT_EQ(sidebarRows(), (std::vector<std::string>{"All Chapters:1", "Chapter:1", "Chapter:0"}));
    EXPECT_EQ(table()->numberOfNotes(), 1);
}

TEST_F(HXNotesViewControllerPadTest, ANotesPageLeadsBackIntoTheBookAndASearchLeavesTheScreen) {
    // The root's anchor for a note, as the book's annotation services answer it.
    static bool once = [] {
        // A throwaway root is asked first whether it already answers the selector, so an existing
        // function is not replaced. The static runs this once per process, because the registry
        // outlives a single test.
        if (!obRespondsToSelector(HXDocumentRoot::makeWithContext(RVPObjectContext::make().get()).get(), obSel("modelStorageAnchorForAnnotation:")))
            OBRegistry::shared().extend("HXDocumentRoot").function("modelStorageAnchorForAnnotation:", +[](OBObject*, OBSel, OBObject* a) {
                auto* note = dynamic_cast<HXCachedAnnotation*>(a);
                return Ref<OBObject>(HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(nullptr, "body",
                                                                                                         note ? note->annotationStorageRange() : OBRange{}));
            });
        return true;
    }();
    (void)once;
    auto note = book.highlight(0, {0, 5}, 1, "page");
    open({1024, 768});
    screen->tableViewController_navigateToNote(table(), note.get());
    ASSERT_EQ(bookView->anchors.size(), 1u) << "the book view goes to the note's anchor";
    EXPECT_TRUE(bookView->anchors[0]);
    EXPECT_EQ(bookView->jumps, 1);

    screen->tableViewController_searchBookForText(table(), "Alpha");
    // The text reaches the book view once, and the screen must then drop its pending copy.
    EXPECT_EQ(bookView->searches, (std::vector<std::string>{"Alpha"}));
    EXPECT_FALSE(screen->pendingBookSearchText()) << "forgotten once back in the book";
}

TEST_F(HXNotesViewControllerPadTest, TheTitleCountsWhatASearchFound) {
    book.highlight(0, {0, 5}, 1, "why this");
    book.highlight(1, {0, 5}, 2, "why that");
    book.highlight(2, {0, 5}, 3, "why not");
    open({1024, 768});
    struct Case {
        uint64_t provider;
        std::string search, title;
    };
    // The word "this" is in one note, giving the singular title; "why" is in two notes of the
    // first chapter and in three of the whole book; "not" is in the second chapter's note alone.
    // The "All Chapters:" prefix goes with a search, so an empty search reads "My Notes" for
    // either provider.
    const Case cases[] = {
        {1, "", "My Notes"},
        {1, "this", "1 Result"},
        {1, "why", "2 Results"},
        {1, "nowhere", "No Results Found"},
        {HXNotesViewController::kNoProvider, "why", "All Chapters: 3 Results"},
        {HXNotesViewController::kNoProvider, "not", "All Chapters: 1 Result"},
        {HXNotesViewController::kNoProvider, "", "My Notes"},
    };
    // The cases share one screen and run in order. The text differs from one row to the next, so
    // each step after the first is a real change of the search, including the way back from a
    // search that found nothing.
    for (const Case& c : cases) {
        sidebar()->setProviderIndex(c.provider);
        sidebar()->searchBar()->setText(c.search);  // the screen hears the change
        settle();
        EXPECT_EQ(table()->title(), c.title) << c.provider << " " << c.search;
    }
    sidebar()->setProviderIndex(2);
    // The second chapter holds just "why not", while "this" occurs once in the first: the header
    // speaks for the chapter and the label below for the book. Nothing is awaited here, so the
    // panel must show as soon as the text changes.
    sidebar()->searchBar()->setText("this");
    ASSERT_TRUE(screen->isNoResultsViewShown()) << "the second chapter has none of it";
    HXNotesNoSearchResultsViewController* panel = screen->noSearchResultsViewController();
    EXPECT_EQ(panel->noResultsViewHeader()->text(), "No Results");
    EXPECT_EQ(panel->percentFoundLabel()->text(), "1 result found total");
    EXPECT_FALSE(screen->studyButtonItem()->isEnabled()) << "no study cards while searching";
    screen->searchBarCancelButtonClicked(sidebar()->searchBar());
    EXPECT_EQ(table()->title(), "My Notes") << "the cancel button ends the search";
}
