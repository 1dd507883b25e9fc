#include "platform/ui/UXTableViewController.h"

#include "platform/core/OBRuntime.h"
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

TEST_F(UXTableViewControllerTest, ItsTableAsksItAndAppearingClearsTheSelection) {
    static bool once = [] {
        OBRegistry::shared()
            .def<TRowsController, UXTableViewController>("TRowsController")
            .exposed("tableView:numberOfRowsInSection:", &TRowsController::tableView_numberOfRowsInSection)
            .exposed("tableView:cellForRowAtIndexPath:", &TRowsController::tableView_cellForRowAtIndexPath);
        return true;
    }();
    (void)once;
    Ref<TRowsController> c = UXViewController::makeController<TRowsController>();
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    window->setRootViewController(c.get());
    UXTableView* table = c->tableView();
    ASSERT_TRUE(table);
    table->layoutIfNeeded();
    EXPECT_EQ(table->visibleCells().size(), 3u);
    EXPECT_EQ(table->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(2, 0).get())->textLabel()->text(), "row 2");
    table->selectRowAtIndexPath_animated_scrollPosition(OBIndexPath::indexPathForRow_inSection(1, 0).get(), false,
                                                       UXTableViewScrollPositionNone);
    c->viewWillAppear(false);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    c->setEditing_animated(true, false);
    EXPECT_TRUE(table->isEditing());
}
