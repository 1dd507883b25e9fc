/*
 * Takes one debug menu through its life: empty, filled, refusing a duplicate name, tapped and
 * emptied again. The rows are read back through the table's data source calls, so the checks see
 * what the table would show, and the preferred size is compared after the entries change.
 */
#include "app/devtools/FLLibraryDebugMenuController.h"

#include "platform/core/OBException.h"
#include "platform/core/OBIndexPath.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTesting.h"

namespace {

class FLLibraryDebugMenuControllerTest : public UXToolkitTest {};

// Asks the menu for its cells as the table would, checking on the way that each carries the menu's
// own reuse identifier.
std::vector<std::string> rows(FLLibraryDebugMenuController* menu) {
    std::vector<std::string> out;
    UXTableView* table = menu->tableView();
    for (int64_t i = 0; i < menu->tableView_numberOfRowsInSection(table, 0); ++i) {
        Ref<UXTableViewCell> cell = menu->tableView_cellForRowAtIndexPath(table, OBIndexPath::indexPathForRow_inSection(i, 0).get());
        EXPECT_EQ(cell->reuseIdentifier(), "FLLibraryDebugViewControllerCell");
        out.push_back(cell->textLabel()->text());
    }
    return out;
}

}  // namespace

TEST_F(FLLibraryDebugMenuControllerTest, EntriesComeAndGoByNameRunWhenTappedAndSizeTheMenu) {
    Ref<FLLibraryDebugMenuController> menu = FLLibraryDebugMenuController::initWithStyle(UXTableViewStylePlain);
    menu->_reload();
    EXPECT_EQ(menu->preferredContentSize(), (GFSize{0, 0})) << "an empty menu";
    EXPECT_EQ(menu->numberOfSectionsInTableView(menu->tableView()), 1);
    EXPECT_TRUE(rows(menu.get()).empty());

    int ran = 0;
    menu->addEntryWithName_action("Reload the library", [&] { ++ran; });
    // An entry may have an empty action; tapping its row further down must do nothing.
    menu->addEntryWithName_action("B", {});
    try {
        // The name is taken, so this must throw. Its action would add 10 to `ran`, which the later
        // check for 1 would show if it had replaced the first "B".
        menu->addEntryWithName_action("B", [&] { ran += 10; });
        ADD_FAILURE() << "a second entry of one name";
    } catch (const OBException& e) {
        EXPECT_EQ(e.name(), OBInternalInconsistencyException);
        EXPECT_NE(e.reason().find("Already have an action named: B"), std::string::npos) << e.reason();
    }
    EXPECT_EQ(rows(menu.get()), (std::vector<std::string>{"Reload the library", "B"})) << "unchanged by the refused one";
    const GFFloat row = menu->tableView()->tableDelegate()->tableView_heightForRowAtIndexPath(
        menu->tableView(), OBIndexPath::indexPathForRow_inSection(0, 0).get());
    // The row height is cut to a whole number before it is multiplied, so the expected value is
    // built the same way.
    EXPECT_EQ(menu->preferredContentSize().height, 2 * GFFloat(int64_t(row)));
    EXPECT_GT(menu->preferredContentSize().width, 0);
    EXPECT_EQ(menu->preferredContentSize().width, menu->widestEntryName()) << "no margin of its own";

    menu->tableView_didSelectRowAtIndexPath(menu->tableView(), OBIndexPath::indexPathForRow_inSection(0, 0).get());
    menu->tableView_didSelectRowAtIndexPath(menu->tableView(), OBIndexPath::indexPathForRow_inSection(1, 0).get());
    EXPECT_EQ(ran, 1) << "a row without an action does nothing";

    // Removing an unknown name is no error and leaves both entries in place.
    menu->removeEntryWithName("not there");
    EXPECT_EQ(menu->entries().size(), 2u);
    menu->removeEntryWithName("Reload the library");
    EXPECT_EQ(rows(menu.get()), std::vector<std::string>{"B"});
    EXPECT_EQ(menu->_entryWithName("Reload the library"), nullptr);
    // The cast shows that the menu made its entries through its own makeEntry(), not as plain
    // VXDebugMenuEntry objects.
    EXPECT_NE(dynamic_cast<FLLibraryDebugMenuControllerEntry*>(menu->_entryWithName("B")), nullptr);
    EXPECT_EQ(menu->preferredContentSize().height, GFFloat(int64_t(row)));
}
