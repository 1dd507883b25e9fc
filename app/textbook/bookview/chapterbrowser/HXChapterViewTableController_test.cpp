/*
 * Drives the chapter table through a real window, with touches, runtime messages and direct
 * previewing calls, and checks what reaches the browser. Most cases open the table through the
 * chapter page, whose delegate methods turn a row into a followed link and close the table. The
 * presenting case builds its own table instead, so that it controls the last reference. Presenting
 * and dismissing finish over time, so the test pump has to run before the outcome is checked. A
 * last test looks up the registered classes, selectors and protocols by name.
 */
#include "app/textbook/bookview/chapterbrowser/HXChapterViewTableController.h"

#include "app/textbook/bookview/chapterbrowser/HXChapterViewTableControllerCell.h"
#include "app/textbook/bookview/chapterbrowser/HXChapterViewTesting.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewController.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

using namespace hxchapterviewtest;

namespace {

// The table member is a plain pointer to an object the chapter page owns. It must not be used once
// the table has been closed.
class HXChapterViewTableControllerTest : public ChapterViewTest {
protected:
    // The chapter's table, opened as an expanding widget opens it.
    void openTable() {
        show(tiles[0].get());
        chapter->presentRepExpanded(nullptr);
        table = chapter->chapterViewTableController();
        ASSERT_TRUE(table);
        // Lets the presentation finish. The layout calls after it give the table its rows, so that
        // cell() has something to find.
        OBTestPump::runFor(1);
        window->layoutIfNeeded();
        table->tableView()->layoutIfNeeded();
    }
    UXTableViewCell* cell(int64_t row) {
        return table->tableView()->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(row, 0).get());
    }
    // Gives the middle of a row in window coordinates, which the null target view stands for and
    // which the touch driver taps in.
    GFPoint rowMiddle(int64_t row) {
        UXTableView* view = table->tableView();
        const GFRect r = view->rectForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(row, 0).get());
        return view->convertPoint_toView({GFRectGetMidX(r), GFRectGetMidY(r)}, nullptr);
    }
    bool tableShows() const { return browser->presentedViewController() != nullptr; }
    HXChapterViewTableController* table = nullptr;
    // Made on first use and then kept, so tests that never touch the screen create no driver.
    UXTouchDriver* touchDriver() { return (_touches ? _touches : (_touches = UXTouchDriver::driverForWindow(window.get()))).get(); }
    Ref<UXTouchDriver> _touches;
};

TEST_F(HXChapterViewTableControllerTest, ShowsTheChapterEntriesInItsCells) {
    openTable();
    UXTableView* view = table->tableView();
    EXPECT_EQ(view->style(), UXTableViewStylePlain);
    ASSERT_EQ(view->numberOfRowsInSection(0), 2);
    // Both rows are read through the table itself, so the cells have passed through the dequeue
    // and the willDisplayCell callback.
    for (int64_t row = 0; row < 2; ++row) {
        auto* c = dynamic_cast<HXChapterViewTableControllerCell*>(cell(row));
        ASSERT_TRUE(c) << "the interface's cell for the reuse identifier";
        EXPECT_EQ(c->reuseIdentifier(), "HXChapterViewTableControllerCell");
        const HXTOCTileModelEntry* entry = tiles[0]->landscapeEntries()[size_t(row)].get();
        EXPECT_EQ(c->titleLabel()->text(), entry->title());
        EXPECT_EQ(c->sectionLabel()->text(), entry->sectionIdentifier());
        // The entries lie on consecutive pages from 1, so row 0 shows "1" and row 1 shows "2".
        EXPECT_EQ(c->pageLabel()->text(), std::to_string(row + 1));
        // A width above zero shows that the cell's own layout has run, since labels are made
        // without a frame.
        EXPECT_GT(c->titleLabel()->frame().size.width, 0);
    }
    UXBarButtonItem* done = table->navigationController()->topViewController()->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->action(), obSel("p_doneButtonPressed:"));
}

TEST_F(HXChapterViewTableControllerTest, ATappedRowOpensItsEntryAndClosesTheTable) {
    openTable();
    // Taken before the tap, because afterwards the plain pointer may refer to a destroyed table.
    Weak<HXChapterViewTableController> gone(table);
    touchDriver()->tap(rowMiddle(1));
    touchDriver()->wait(1);
    ASSERT_EQ(browser->followed.size(), 1u);
    // Row 1 must lead to the second entry, which would catch a tap that always opens the first.
    EXPECT_EQ(browser->followed[0], tiles[0]->landscapeEntries()[1]->modelLink());
    EXPECT_FALSE(tableShows());
    EXPECT_FALSE(chapter->chapterViewTableController());
    EXPECT_FALSE(gone.lock()) << "dropped once dismissed";
}

TEST_F(HXChapterViewTableControllerTest, DoneClosesTheTableAndOpensNothing) {
    openTable();
    UXBarButtonItem* done = table->navigationController()->topViewController()->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(done && done->target());
    // Sends the item's own action to its own target through the runtime, so the exposed selector
    // is tested along with the method behind it.
    obSend<void>(done->target(), done->action(), static_cast<OBObject*>(done));
    OBTestPump::runFor(1);
    EXPECT_FALSE(tableShows());
    EXPECT_FALSE(chapter->chapterViewTableController());
    EXPECT_TRUE(browser->followed.empty());
}

// Messages from a table the chapter page no longer keeps are ignored.
TEST_F(HXChapterViewTableControllerTest, AnotherTablesSelectionIsIgnored) {
    openTable();
    // Has the same delegate as the open table but is not the one the chapter page holds, which is
    // the difference the page must notice.
    Ref<HXChapterViewTableController> stray =
        HXChapterViewTableController::makeWithChapterTitle_delegate("Stray", chapter.get());
    // The delegate is called directly with the stray table as sender, as if a row or Done had been
    // pressed in it.
    chapter->chapterViewTable_selectedEntryWithIndex(stray.get(), 0);
    chapter->chapterViewTableDoneButtonPressed(stray.get());
    EXPECT_TRUE(browser->followed.empty());
    // Done from the stray table must not close the one on screen.
    EXPECT_TRUE(tableShows());
    EXPECT_EQ(chapter->chapterViewTableController(), table);
}

TEST_F(HXChapterViewTableControllerTest, APeekedEntryCommitsWithoutAnimationAsASelection) {
    openTable();
    // The browser in the fixture hands this controller out as the preview, so its identity can be
    // checked below.
    browser->preview = UXViewController::makeController<UXViewController>();
    UXPreviewingContext* context = table->previewingContext();
    ASSERT_TRUE(context);
    // rowMiddle answers in window coordinates while the previewing callback takes a point in its
    // source view, so the point is converted back.
    const GFPoint inTable = table->tableView()->convertPoint_fromView(rowMiddle(0), nullptr);
    Ref<UXViewController> preview = table->previewingContext_viewControllerForLocation(context, inTable);
    ASSERT_EQ(preview, browser->preview);
    ASSERT_EQ(browser->previewLinks.size(), 1u);
    EXPECT_EQ(browser->previewLinks[0], tiles[0]->landscapeEntries()[0]->modelLink());
    EXPECT_EQ(context->sourceRect(), cell(0)->frame());
    // The commit relies on this attached path alone to know its row, as it is given no location.
    Ref<OBIndexPath> attached = HXChapterViewTableController::indexPathOfPreview(preview.get());
    ASSERT_TRUE(attached);
    EXPECT_EQ(attached->row(), 0);

    // A point far below the last row finds no index path, so no preview is made.
    EXPECT_FALSE(table->previewingContext_viewControllerForLocation(context, {10, 100000})) << "no row there";

    table->previewingContext_commitViewController(context, preview.get());
    ASSERT_EQ(browser->followed.size(), 1u);
    EXPECT_EQ(browser->followed[0], tiles[0]->landscapeEntries()[0]->modelLink());
    // The peek has already shown the content, so the commit follows the link without animation.
    EXPECT_FALSE(browser->followedAnimated[0]) << "opened at once";
    OBTestPump::runFor(1);
    EXPECT_FALSE(tableShows());
}

TEST_F(HXChapterViewTableControllerTest, PresentingTwiceOnlyCompletesAndDismissingUnshownOnlyCompletes) {
    show(tiles[0].get());
    // Only this reference and the calls below decide how long the table lives, as the chapter page
    // does not keep it.
    Ref<HXChapterViewTableController> own =
        HXChapterViewTableController::makeWithChapterTitle_delegate("Own", chapter.get());
    int completions = 0;
    own->dismissAnimated_completion(false, [&] { ++completions; });
    EXPECT_EQ(completions, 1) << "not shown: only the completion";
    own->presentOnViewController_animated_completion(browser.get(), false, [&] { ++completions; });
    OBTestPump::runFor(1);
    EXPECT_EQ(browser->presentedViewController(), own->navigationController());
    // The table is already up, so this call must only run its completion. The pump is not run
    // before the count is checked, which shows that it happens at once.
    own->presentOnViewController_animated_completion(browser.get(), false, [&] { ++completions; });
    // One from the dismissal that had nothing to dismiss, one from the first presentation and one
    // from the repeated one.
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(browser->presentedViewController(), own->navigationController());
    own->dismissAnimated_completion(false, [&] { ++completions; });
    OBTestPump::runFor(1);
    EXPECT_EQ(completions, 4);
    EXPECT_FALSE(browser->presentedViewController());

    // Its end detaches the table from it.
    Ref<UXTableViewController> root(dynamic_cast<UXTableViewController*>(own->navigationController()->topViewController()));
    // Holding the root keeps its table view alive after the controller has gone, so the links can
    // still be read.
    ASSERT_TRUE(root);
    // Drops the last reference, which runs the destructor.
    own = nullptr;
    EXPECT_FALSE(root->tableView()->dataSource());
    EXPECT_FALSE(root->tableView()->tableDelegate());
}

}  // namespace

namespace {

TEST(HXChapterViewTableController, RegistersItsClassesAndMembers) {
    OBClass* table = obClassNamed("HXChapterViewTableController");
    ASSERT_TRUE(table);
    // Each name is streamed into the failure message, as the loop would otherwise not tell which
    // one was missing.
    for (const char* ivar : {"_navigationController", "_previewingContext"}) EXPECT_TRUE(table->ivarNamed(ivar)) << ivar;
    for (const char* sel : {"delegate", "setDelegate:", "navigationController", "previewingContext",
                            "presentOnViewController:animated:completion:", "dismissAnimated:completion:",
                            "p_doneButtonPressed:", "tableView:numberOfRowsInSection:", "tableView:cellForRowAtIndexPath:",
                            "tableView:willDisplayCell:forRowAtIndexPath:", "tableView:didSelectRowAtIndexPath:",
                            "previewingContext:viewControllerForLocation:", "previewingContext:commitViewController:"})
        EXPECT_TRUE(table->lookupMethod(obSel(sel))) << sel;
    OBClass* cell = obClassNamed("HXChapterViewTableControllerCell");
    ASSERT_TRUE(cell);
    // The runtime's superclass is declared at registration, separately from C++ inheritance, so it
    // is checked on its own.
    EXPECT_EQ(cell->superclass(), obClassOf<UXTableViewCell>());
    for (const char* sel : {"sectionLabel", "titleLabel", "pageLabel"}) EXPECT_TRUE(cell->lookupMethod(obSel(sel))) << sel;
    for (const char* protocol : {"HXChapterViewTableControllerDelegate", "HXChapterViewControllerDelegate"})
        EXPECT_TRUE(OBRegistry::shared().protocolNamed(protocol)) << protocol;
}

}  // namespace
