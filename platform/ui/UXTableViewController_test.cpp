/*
 * Puts a table controller on screen and reads its table back. The subclass answers the row count
 * and the cells, and makeRowsController ties those answers to their selectors before the first
 * instance is made, because a table asks its data source by selector. Both tests then follow one
 * path: install the controller in a window, force layout so that cells and insets exist, change
 * one thing and check the table.
 */
#include "platform/ui/UXTableViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouch.h"

namespace {

// A controller with three rows of its own.
class TRowsController : public UXTableViewController {
public:
    TRowsController() = default;
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return 3; }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView*, OBIndexPath* p) override {
        Ref<UXTableViewCell> cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleValue1, "");
        cell->textLabel()->setText("row " + std::to_string(p->row()));
        return cell;
    }
};

}  // namespace

class UXTableViewControllerTest : public UXToolkitTest {};

namespace {

Ref<TRowsController> makeRowsController() {
    // The registry is shared by the whole process while both tests call this function, so the
    // static's initializer keeps the class from being defined twice.
    static bool once = [] {
        // The selectors are bound to this subclass's own methods; the base controller's answers
        // are zero rows and a null cell.
        OBRegistry::shared()
            .def<TRowsController, UXTableViewController>("TRowsController")
            .exposed("tableView:numberOfRowsInSection:", &TRowsController::tableView_numberOfRowsInSection)
            .exposed("tableView:cellForRowAtIndexPath:", &TRowsController::tableView_cellForRowAtIndexPath);
        return true;
    }();
    (void)once;
    return UXViewController::makeController<TRowsController>();
}

}  // namespace

TEST_F(UXTableViewControllerTest, ItsTableAsksItAndAppearingClearsTheSelection) {
    Ref<TRowsController> c = makeRowsController();
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    window->setRootViewController(c.get());
    UXTableView* table = c->tableView();
    ASSERT_TRUE(table);
    // Cells are made during layout. Three rows of 44 points take 132 of the 480 available, so all
    // three are visible.
    table->layoutIfNeeded();
    EXPECT_EQ(table->visibleCells().size(), 3u);
    EXPECT_EQ(table->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(2, 0).get())->textLabel()->text(), "row 2");
    table->selectRowAtIndexPath_animated_scrollPosition(OBIndexPath::indexPathForRow_inSection(1, 0).get(), false,
                                                       UXTableViewScrollPositionNone);
    // Sent by hand to stand for a later appearance. The clearing flag is left at its default of
    // true, so the selected row 1 must be gone afterwards.
    c->viewWillAppear(false);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    c->setEditing_animated(true, false);
    EXPECT_TRUE(table->isEditing());
}

TEST_F(UXTableViewControllerTest, ATableUnderANavigationBarStartsBelowItAndScrollsClearOfIt) {
    Ref<TRowsController> c = makeRowsController();
    Ref<UXNavigationController> nav = UXNavigationController::makeWithRootViewController(c.get());
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    window->setRootViewController(nav.get());
    // The window goes first, since the table's inset depends on where its layout puts the bar.
    window->layoutIfNeeded();
    UXTableView* table = c->tableView();
    table->layoutIfNeeded();
    const GFFloat barBottom = GFRectGetMaxY(nav->navigationBar()->frame());
    ASSERT_GT(barBottom, UXNavigationBar::height);  // the status bar above the bar
    EXPECT_EQ(table->adjustedContentInset().top, barBottom);
    EXPECT_EQ(table->contentInset().top, 0) << "the inset set stays the caller's";
    // Content starts at y 0, so resting below the bar takes a negative offset: a bar ending at 64
    // would give -64.
    EXPECT_EQ(table->contentOffset().y, -barBottom);
    // The first row shows whole just below the bar.
    UXTableViewCell* first = table->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(0, 0).get());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->convertRect_toView(first->bounds(), window.get()).origin.y, barBottom);

    // Hiding the bar gives its room back, and the table stays at its top.
    nav->setNavigationBarHidden_animated(true, false);
    window->layoutIfNeeded();
    table->layoutIfNeeded();
    const GFFloat statusBar = window->safeAreaInsets().top;
    EXPECT_EQ(table->adjustedContentInset().top, statusBar);
    EXPECT_EQ(table->contentOffset().y, -statusBar);

    // A table that asks for none is not adjusted.
    table->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
    // The inset and the offset are both read without another layout, so the setter itself has to
    // bring them to 0.
    EXPECT_EQ(table->adjustedContentInset().top, 0);
    EXPECT_EQ(table->contentOffset().y, 0);
}
