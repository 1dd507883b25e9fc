/*
 * Shows a list of menu items as a table with one row for each, sized for a popover. Setting the
 * items updates the preferred size at once and reloads the table if the view has loaded; otherwise
 * the table reads them when it is built. Choosing a row performs its item. The controller is both
 * data source and delegate of the table, and theme styling is applied where a theme exists.
 */
#include "app/mediacore/tables/VXMenuViewController.h"

#include "app/mediacore/tables/VXMenuItem.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

OB_REGISTERS(VXMenuViewController);

VXMenuViewController::VXMenuViewController() = default;
VXMenuViewController::~VXMenuViewController() {
    // Something else may still hold the table, so its links back to this controller are cut before
    // the controller goes. A view that never loaded has no table.
    if (_tableView) {
        _tableView->setDelegate(nullptr);
        _tableView->setDataSource(nullptr);
    }
}

void VXMenuViewController::setMenuItems(std::vector<Ref<VXMenuItem>> items) {
    // An equal list causes neither a resize nor a reload.
    if (items == _menuItems) return;
    _menuItems = std::move(items);
    updatePopoverSize();
    if (_tableView) _tableView->reloadData();
}

void VXMenuViewController::updatePopoverSize() {
    // The height follows the number of rows, less one point: three items ask for 3 * rowHeight -
    // 1. The width depends on the device alone.
    setPreferredContentSize({isPad() ? 332.0 : 286.0, GFFloat(_menuItems.size()) * rowHeight - 1});
}

void VXMenuViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidLoad"));
    _tableView = UXTableView::makeWithFrame_style(view()->bounds(), UXTableViewStylePlain);
    _tableView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _tableView->setDelegate(this);
    _tableView->setDataSource(this);
    _tableView->setBackgroundColor(UXColor::clearColor());
    // The preferred size already has room for the rows, so the table does not need to scroll.
    _tableView->setScrollEnabled(false);
    _tableView->setSeparatorInset({0, 0, 0, 0});
    view()->addSubview(_tableView.get());
    // Styling comes after the plain settings above, so the theme has the last word on what both of
    // them set.
    if (VXTheme* t = theme()) {
        view()->setTintColor(t->tintColor());
        t->stylizeTableView(_tableView.get());
    }
}

Ref<UXTableViewCell> VXMenuViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    const std::string identifier(VXMenuViewControllerCellIdentifier);
    Ref<UXTableViewCell> cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, identifier);
    // A null path becomes row -1 and fails the range check. The table still gets a cell back, just
    // without a title set here.
    const int64_t row = path ? path->row() : -1;
    if (row >= 0 && row < int64_t(_menuItems.size())) {
        cell->textLabel()->setText(_menuItems[size_t(row)]->title());
        cell->textLabel()->setTextAlignment(UXTextAlignmentCenter);
        if (VXTheme* t = theme()) t->stylizeMenuTableViewCell(cell.get());
    }
    return cell;
}

void VXMenuViewController::tableView_willDisplayCell_forRowAtIndexPath(UXTableView*, UXTableViewCell* cell, OBIndexPath*) {
    // Styles the cell again just before it appears, which covers changes made to it after it was
    // handed to the table.
    if (VXTheme* t = theme()) t->stylizeMenuTableViewCell(cell);
}

void VXMenuViewController::tableView_didSelectRowAtIndexPath(UXTableView*, OBIndexPath* path) {
    const int64_t row = path ? path->row() : -1;
    if (row < 0 || row >= int64_t(_menuItems.size())) return;
    // Holds the item for the call, because its action may set new menu items and so drop the
    // list's own reference to it.
    Ref<VXMenuItem> item = _menuItems[size_t(row)];
    item->perform();
}

void VXMenuViewController::obRegister(OBRegistry& r) {
    using C = VXMenuViewController;
    // The table reaches the data source and delegate methods by these selectors, so each string
    // must match the protocol's spelling exactly.
    r.def<C, VXViewController>("VXMenuViewController")
        .adopts("VXMenuViewController")
        .adopts("UXTableViewDataSource")
        .adopts("UXTableViewDelegate")
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .exposed("updatePopoverSize", &C::updatePopoverSize)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:heightForRowAtIndexPath:", &C::tableView_heightForRowAtIndexPath)
        .exposed("tableView:willDisplayCell:forRowAtIndexPath:", &C::tableView_willDisplayCell_forRowAtIndexPath)
        .exposed("tableView:didSelectRowAtIndexPath:", &C::tableView_didSelectRowAtIndexPath);
    r.protocol("VXMenuViewController");
}
