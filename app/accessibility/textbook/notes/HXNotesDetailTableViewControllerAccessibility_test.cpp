/*
 * Puts a real notes table in a visible window and checks what a screen reader would get from it.
 * An observer collects the announcements in heard, while labels, hints and traits are asked of the
 * rows, the header and the return button directly. Each case calls show first, since it makes the
 * window and waits for the notes to be drawn; edit and select then change the state that the
 * categories read. One fixture serves three suites through aliases, so each suite is named after
 * the category it tests.
 */
#include "app/accessibility/textbook/notes/HXAXNotesTesting.h"

#include "app/textbook/notes/HXNotesDetailTableViewCell.h"
#include "app/textbook/notes/HXNotesDetailTableViewCellController.h"
#include "app/textbook/notes/HXNotesDetailTableViewController.h"
#include "app/textbook/notes/HXNotesDetailTableViewHeaderView.h"
#include "app/textbook/notes/HXNotesTesting.h"
#include "app/textbook/notes/HXNotesViewAnnotationRenderer.h"
#include "app/textbook/widgets/reps/RVWButton.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBIndexPath.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <gtest/gtest.h>

using namespace hxnotestest;

namespace {

// The notes table over a book the test writes, on screen, every note drawn; what the screen reader is told.
class HXNotesDetailTableViewControllerAccessibility : public UXToolkitTest {
protected:
    // Three is enough for the largest list a case asks for: notes(3) passes 0, 1 and 2 to the
    // book.
    HXNotesDetailTableViewControllerAccessibility() : book(3) {}
    void SetUp() override {
        (void)hxaxNotesLoadSupportForTesting();
        // The observer captures this fixture, so its token is kept for TearDown to remove it.
        token = UXAccessibility::addObserver([this](UXAccessibilityNotifications n, const OBValue& argument) {
            // Layout and screen changes are dropped, which lets the cases compare heard with an
            // exact list of spoken texts.
            if (n != UXAccessibilityAnnouncementNotification) return;
            // An announcement may carry an attributed string or a plain one; both end up in heard
            // as plain text.
            auto* spoken = dynamic_cast<UXAccessibilityAttributedString*>(argument.object().get());
            heard.push_back(spoken ? spoken->string() : argument.stringValue());
        });
    }
    void TearDown() override {
        // Removed first: a notification after the fixture is gone would call a lambda holding a
        // dangling pointer. The members outlive TearDown, so the table can still be used on the
        // next line.
        UXAccessibility::removeObserver(token);
        table->annotationRenderer()->setDelegate(nullptr);
        UXToolkitTest::TearDown();
    }
    // The package reader linked here (through the terms list's search) looks places up in the package, which the
    // test's book has none of; it reports each, whenever the rendering or the table asks (for the whole case).
    OBAssertionCapture packageReports;
    // The delegate and the book view are set before the sections load, so they are in place when
    // drawing starts. A failed ASSERT in here returns from show only; the case itself goes on.
    void show(const std::vector<Ref<HXCachedAnnotation>>& notes) {
        window = makeVisibleWindow({768, 1024});
        table->setDelegate(screen.get());
        table->setBookViewController(bookView.get());
        table->view()->setFrame({{0, 0}, {768, 1024}});
        window->addSubview(table->view());
        table->reloadWithSections({section("Cells", notes)});
        // Drawing finishes later than the reload, so the run loop is pumped until the renderer is
        // done, and only then are the rows laid out.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return table->annotationRenderer()->doneRendering(); }));
        layout();
    }
    void layout() {
        window->layoutIfNeeded();
        table->tableView()->layoutIfNeeded();
    }
    // Ends with a layout pass so that rows and headers are up to date before a case asks for their
    // hints.
    void edit() {
        table->setEditing_animated(true, false);
        table->startEditing();
        layout();
    }
    // Selects in the table and then calls the delegate method by hand, which is where the category
    // announces. In edit mode one call adds exactly one line to heard.
    void select(int64_t row) {
        Ref<OBIndexPath> p = OBIndexPath::indexPathForRow_inSection(row, 0);
        table->tableView()->selectRowAtIndexPath_animated_scrollPosition(p.get(), false, UXTableViewScrollPositionNone);
        table->tableView_didSelectRowAtIndexPath(table->tableView(), p.get());
    }
    // Null when the table has no cell for the row or it is of another class, so cases assert on it
    // before use.
    HXNotesDetailTableViewCell* cell(int64_t row) {
        Ref<OBIndexPath> p = OBIndexPath::indexPathForRow_inSection(row, 0);
        return dynamic_cast<HXNotesDetailTableViewCell*>(table->tableView()->cellForRowAtIndexPath(p.get()));
    }
    HXNotesDetailTableViewHeaderView* header() { return dynamic_cast<HXNotesDetailTableViewHeaderView*>(table->tableView()->headerViewForSection(0)); }
    // Only the first note has text of its own. The others get an empty one, which gives the cases
    // a row without a note part.
    std::vector<Ref<HXCachedAnnotation>> notes(int count) {
        std::vector<Ref<HXCachedAnnotation>> out;
        for (int i = 0; i < count; ++i) out.push_back(book.highlight(size_t(i), {0, 5}, 3, i == 0 ? "remember this" : ""));
        return out;
    }

    // Declared ahead of bookView, which is built from its root; members are made in this order and
    // destroyed in reverse.
    Book book;
    Ref<TScreen> screen = TScreen::make();
    Ref<TBookView> bookView = TBookView::make(book.root.get());
    Ref<HXNotesDetailTableViewController> table = HXNotesDetailTableViewController::make();
    Ref<UXWindow> window;
    std::vector<std::string> heard;
    int token = 0;
};

using HXNotesDetailTableViewCellAccessibility = HXNotesDetailTableViewControllerAccessibility;
using HXNotesDetailTableViewHeaderViewAccessibility = HXNotesDetailTableViewControllerAccessibility;

}  // namespace

TEST_F(HXNotesDetailTableViewControllerAccessibility, SelectingInEditModeAnnouncesTheCountAndDeletingTheNumberDeleted) {
    show(notes(3));
    select(0);
    EXPECT_TRUE(heard.empty()) << "outside edit mode a selection opens the note and says nothing";
    edit();
    // Rows are added one at a time, so the three lines show both the singular and the plural and
    // that each count includes the row just selected.
    for (int64_t row = 0; row < 3; ++row) select(row);
    EXPECT_EQ(heard, (std::vector<std::string>{"1 note selected", "2 notes selected", "3 notes selected"}));

    heard.clear();
    table->deselectAllNotes();
    // Edit mode is left between the two calls, so the second line shows that selecting all speaks
    // without it.
    table->setEditing_animated(false, false);
    (void)table->selectAllNotes();
    EXPECT_EQ(heard, (std::vector<std::string>{"0 notes selected", "3 notes selected"})) << "select all speaks even outside edit mode";

    heard.clear();
    edit();
    select(1);
    // Drops the line spoken by select(1), leaving only the deletion's. That one says 1, so the
    // three notes chosen earlier by select all no longer count after edit.
    heard.clear();
    table->deleteSelectedNotes();
    EXPECT_EQ(heard, (std::vector<std::string>{"1 note deleted"}));
}

TEST_F(HXNotesDetailTableViewCellAccessibility, ANoteRowReadsHighlightNotePageAndDateSkippingEmptyParts) {
    show(notes(2));
    ASSERT_TRUE(cell(0) && cell(1));
    const std::string withNote = UXAccessibility::label(cell(0));
    const std::string without = UXAccessibility::label(cell(1));
    EXPECT_TRUE(withNote.starts_with("yellow highlight, ")) << withNote;
    EXPECT_TRUE(UXAccessibility::isElement(cell(0))) << "the row is read as one";
    EXPECT_NE(withNote.find(", note: remember this"), std::string::npos) << withNote;
    // The second note has no text, so the words of the format must be missing too, not just the
    // text.
    EXPECT_EQ(without.find("note:"), std::string::npos) << without;

    // No date: only the highlight and the page.
    HXNotesDetailTableViewCellController* row = cell(1)->tableViewCellController();
    // The label is read at each request, so emptying it removes the date from the spoken row. The
    // whole label can then be compared exactly, whatever date the note was made.
    row->dateLabel()->setText("");
    const std::string page = obSend<std::string>(row, obSel("hxaxPageNumberString"));
    ASSERT_EQ(page, "12") << "the book's page for the note";
    EXPECT_EQ(UXAccessibility::label(cell(1)), "yellow highlight, " + row->annotation()->annotationRepresentativeText() + ", page 12");
    EXPECT_EQ(UXAccessibility::label(row->returnToBook()), "go to page 12");
    EXPECT_EQ(UXAccessibility::hint(row->returnToBook()), "Double tap to return to page 12 in the book.");

    // Asked before edit mode, where the category falls back on the target's hint, which is empty
    // here.
    EXPECT_EQ(UXAccessibility::hint(cell(1)), "");
    edit();
    EXPECT_EQ(UXAccessibility::hint(cell(1)), "Double tap to select this note.");
    select(1);
    EXPECT_EQ(UXAccessibility::hint(cell(1)), "Double tap to deselect this note.");
}

TEST_F(HXNotesDetailTableViewHeaderViewAccessibility, AChapterHeaderReadsItsTitlesAndItsSelection) {
    show(notes(2));
    ASSERT_TRUE(header());
    EXPECT_EQ(UXAccessibility::label(header()), "Cells");
    EXPECT_TRUE(UXAccessibility::isElement(header()));
    edit();
    EXPECT_EQ(UXAccessibility::hint(header()), "Double tap to select every note of this chapter.");
    // Only the selected bit is tested, so other traits of the header don't affect the case.
    EXPECT_EQ(UXAccessibility::traits(header()) & UXAccessibilityTraitSelected, 0u);
    // The chapter holds two notes and both are selected before the header is asked again; its hint
    // and its trait then change together.
    select(0);
    select(1);
    EXPECT_EQ(UXAccessibility::hint(header()), "Double tap to deselect every note of this chapter.");
    EXPECT_NE(UXAccessibility::traits(header()) & UXAccessibilityTraitSelected, 0u);
}
