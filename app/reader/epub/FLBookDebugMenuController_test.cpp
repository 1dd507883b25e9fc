/*
 * Works the debug menu through its table methods, as a table view would, and checks rows, actions
 * and preferred size while entries are added and removed.
 */
#include "FLBookDebugMenuController.h"

#include "platform/core/OBException.h"
#include "platform/core/OBIndexPath.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTesting.h"

namespace {

class FLBookDebugMenuControllerTest : public UXToolkitTest {};

// Collects the names from the cells the menu hands out, so it checks what is displayed and in
// which order, not just what is stored.
std::vector<std::string> rows(FLBookDebugMenuController* menu) {
    std::vector<std::string> out;
    UXTableView* table = menu->tableView();
    for (int64_t i = 0; i < menu->tableView_numberOfRowsInSection(table, 0); ++i)
        out.push_back(menu->tableView_cellForRowAtIndexPath(table, OBIndexPath::indexPathForRow_inSection(i, 0).get())->textLabel()->text());
    return out;
}

}  // namespace

TEST_F(FLBookDebugMenuControllerTest, EntriesComeAndGoByNameAndRunWhenTapped) {
    Ref<FLBookDebugMenuController> menu = FLBookDebugMenuController::initWithStyle(UXTableViewStylePlain);
    EXPECT_TRUE(menu->entries().empty());
    // Brings the size up to date for the empty menu; the additions and removals below do so
    // without an explicit reload.
    menu->_reload();
    EXPECT_EQ(menu->preferredContentSize().width, 20);
    int ran = 0;
    menu->addEntryWithName_action("A", [&] { ++ran; });
    menu->addEntryWithName_action("Break the layout", {});
    // Names identify entries, so a second "A" throws, and the rows read next are still the two
    // added before.
    EXPECT_THROW(menu->addEntryWithName_action("A", {}), OBException);
    EXPECT_EQ(rows(menu.get()), (std::vector<std::string>{"A", "Break the layout"}));
    EXPECT_EQ(menu->numberOfSectionsInTableView(menu->tableView()), 1);
    // Above 40 means that the longer name measures more than 20, without tying the test to exact
    // font widths.
    EXPECT_GT(menu->preferredContentSize().width, 40);
    EXPECT_EQ(menu->preferredContentSize().height, 2 * FLBookDebugMenuController::kRowHeight);
    // A tap runs the row's action; a row without one does nothing.
    menu->tableView_didSelectRowAtIndexPath(menu->tableView(), OBIndexPath::indexPathForRow_inSection(0, 0).get());
    menu->tableView_didSelectRowAtIndexPath(menu->tableView(), OBIndexPath::indexPathForRow_inSection(1, 0).get());
    EXPECT_EQ(ran, 1);
    menu->removeEntryWithName("A");
    // Removing an unknown name is allowed and leaves the other row in place.
    menu->removeEntryWithName("not there");
    EXPECT_EQ(rows(menu.get()), std::vector<std::string>{"Break the layout"});
    EXPECT_EQ(menu->_entryWithName("A"), nullptr);
    EXPECT_EQ(menu->preferredContentSize().height, FLBookDebugMenuController::kRowHeight);
}
