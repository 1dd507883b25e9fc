/*
 * One object is the popover's table controller, data source and delegate, and all its answers come
 * from a single vector of items. Setting the items is enough to give the popover its size, as the
 * tests read it without loading the view. The table calls back into the methods below for counts,
 * cells, heights and taps.
 */
#pragma once
// A menu in a popover: one centred, themed row of 45 points per item, 286
// points wide on a phone and 332 on a tablet.

#include "app/mediacore/controllers/VXViewController.h"
#include "app/mediacore/tables/VXMenuViewControllerProtocol.h"
#include "platform/ui/UXTableViewDataSource.h"
#include "platform/ui/UXTableViewDelegate.h"

#include <string_view>

class UXTableView;

inline constexpr std::string_view VXMenuViewControllerCellIdentifier = "VXMenuViewControllerCellIdentifier";

class VXMenuViewController : public VXViewController,
                             public VXMenuViewControllerProtocol,
                             public UXTableViewDataSource,
                             public UXTableViewDelegate {
public:
    // Four rows add up to 4 × 45 = 180 points, while the tests expect a popover 179 high, one
    // point less.
    static constexpr GFFloat rowHeight = 45;
    static Ref<VXMenuViewController> make() { return makeController<VXMenuViewController>(); }
    VXMenuViewController();
    ~VXMenuViewController() override;

    // Refers to the controller's own vector, so the reference must not outlive the controller.
    const std::vector<Ref<VXMenuItem>>& menuItems() const override { return _menuItems; }
    void setMenuItems(std::vector<Ref<VXMenuItem>> items) override;
    UXTableView* tableView() const noexcept { return _tableView.get(); }
    void updatePopoverSize();

    // The section is ignored: the menu is treated as one section.
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return int64_t(_menuItems.size()); }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    GFFloat tableView_heightForRowAtIndexPath(UXTableView*, OBIndexPath*) override { return rowHeight; }
    void tableView_willDisplayCell_forRowAtIndexPath(UXTableView*, UXTableViewCell* cell, OBIndexPath*) override;
    void tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;

    static void obRegister(OBRegistry&);

private:
    void impl_viewDidLoad();

    std::vector<Ref<VXMenuItem>> _menuItems;
    Ref<UXTableView> _tableView;
};
