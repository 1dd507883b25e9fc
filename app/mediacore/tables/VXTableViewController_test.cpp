/*
 * Covers both ways of loading: the table built in code, and an interface file that lacks one.
 * Loading is started by calling view().
 */
#include "app/mediacore/tables/VXTableViewController.h"

#include "platform/core/OBException.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXTesting.h"

class VXTableViewControllerTest : public UXToolkitTest {};

TEST_F(VXTableViewControllerTest, BuildsItsOwnTableOfItsStyle) {
    Ref<VXTableViewController> c = VXTableViewController::initWithStyle(UXTableViewStyleGrouped);
    UXView* v = c->view();
    ASSERT_TRUE(c->tableView());
    // The table is the view itself, not a subview of it.
    EXPECT_EQ(v, c->tableView());
    EXPECT_EQ(c->tableView()->style(), UXTableViewStyleGrouped);
    EXPECT_EQ(c->tableView()->dataSourceObject(), c.get());
    EXPECT_EQ(c->tableView_numberOfRowsInSection(c->tableView(), 0), 0);
    // Sent to the controller, to show that it forwards the state to its table.
    c->setEditing_animated(true, false);
    EXPECT_TRUE(c->tableView()->isEditing());
}

TEST_F(VXTableViewControllerTest, AnInterfaceFileWithoutATableIsAnInconsistency) {
    // Connects a view but no table, so the interface file itself loads and only the controller's
    // own check can fail.
    UXNib::registerBuilder_forNibName("VXTableViewControllerTestNoTable", [](OBObject*, const OBDictionary&) {
        UXNibContents c;
        Ref<UXView> plain = UXView::make();
        c.topObjects = {plain};
        c.outlets = {{"view", plain}};
        return c;
    });
    Ref<VXTableViewController> c = UXViewController::makeController<VXTableViewController>("VXTableViewControllerTestNoTable");
    try {
        c->view();
        // Reached only if view() returns without raising.
        FAIL() << "no exception";
    } catch (const OBException& e) {
        EXPECT_EQ(e.name(), "OBInternalInconsistencyException");
        EXPECT_EQ(e.reason(), "-[UXTableViewController loadView] loaded the \"VXTableViewControllerTestNoTable\" interface file "
                              "but didn't get a UXTableView.");
    }
}
