/*
 * Checks the menu's size per device, then its cells and selection. The data source and delegate
 * methods are called directly with index paths made by hand, so no touch has to be simulated.
 */
#include "app/mediacore/tables/VXMenuViewController.h"

#include "app/mediacore/tables/VXMenuItem.h"
#include "platform/core/OBIndexPath.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTesting.h"

class VXMenuViewControllerTest : public UXToolkitTest {};

TEST_F(VXMenuViewControllerTest, SizeFollowsTheItemsAndTheDevice) {
    std::vector<Ref<VXMenuItem>> items;
    for (int i = 0; i < 4; ++i) items.push_back(VXMenuItem::menuItemWithTitle_actionBlock("Item " + std::to_string(i), [] {}));
    struct Case { bool tablet; GFSize size; };
    // Both heights are 4 × 45 − 1 = 179; only the width depends on the device.
    for (const Case& c : {Case{false, {286, 179}}, Case{true, {332, 179}}}) {
        // Comes before the controller is made, so that the size is worked out for the case's
        // device, and ends with each pass of the loop.
        PSDeviceModelScope device(c.tablet ? PSDeviceModel::tablet() : PSDeviceModel::phone());
        Ref<VXMenuViewController> menu = VXMenuViewController::make();
        menu->setMenuItems(items);
        EXPECT_EQ(menu->preferredContentSize(), c.size);
    }
}

TEST_F(VXMenuViewControllerTest, RowsShowTitlesAndSelectionRunsTheItem) {
    int ran = 0;
    Ref<VXMenuViewController> menu = VXMenuViewController::make();
    menu->setMenuItems({VXMenuItem::menuItemWithTitle_actionBlock("Copy", [&] { ++ran; }),
                        VXMenuItem::menuItemWithTitle_target_action("Gone", nullptr, OB_SEL("copy:"))});
    // Loads the view, so that the table used below exists.
    menu->view();
    ASSERT_TRUE(menu->tableView());
    Ref<OBIndexPath> first = OBIndexPath::indexPathForRow_inSection(0, 0);
    Ref<UXTableViewCell> cell = menu->tableView_cellForRowAtIndexPath(menu->tableView(), first.get());
    EXPECT_EQ(cell->textLabel()->text(), "Copy");
    EXPECT_EQ(cell->reuseIdentifier(), std::string(VXMenuViewControllerCellIdentifier));
    // Row 0 runs its block. Row 1 has a null target and row 7 lies past the two items; both must
    // pass quietly, so the count stays at 1.
    menu->tableView_didSelectRowAtIndexPath(menu->tableView(), first.get());
    menu->tableView_didSelectRowAtIndexPath(menu->tableView(), OBIndexPath::indexPathForRow_inSection(1, 0).get());
    menu->tableView_didSelectRowAtIndexPath(menu->tableView(), OBIndexPath::indexPathForRow_inSection(7, 0).get());
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(menu->tableView_numberOfRowsInSection(menu->tableView(), 0), 2);
}
