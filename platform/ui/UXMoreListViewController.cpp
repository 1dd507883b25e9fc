/*
 * Feeds the table of controllers that the tab bar has no room for, and hands choices and
 * navigation events back to the tab bar controller. No rows are kept here: the count, the cells
 * and the selection each call extras(), so they follow the tab bar controller's current list. It
 * is held weakly; once it is gone the list is empty and choices and events do nothing.
 */
#include "platform/ui/UXMoreListViewController.h"

#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXTabBarItem.h"
#include "platform/ui/UXTableViewCell.h"

OB_REGISTERS(UXMoreListViewController);

namespace {
constexpr const char* kCellIdentifier = "UXMoreListCell";
}

Ref<UXMoreListViewController> UXMoreListViewController::makeForTabBarController(UXTabBarController* tabs) {
    Ref<UXMoreListViewController> list = makeController<UXMoreListViewController>();
    list->_tabs = Weak<UXTabBarController>(tabs);
    // The system item is built just to read its title, so the list is named like the system's More
    // tab.
    list->setTitle(UXTabBarItem::makeWithTabBarSystemItem_tag(UXTabBarSystemItemMore, 0)->title());
    return list;
}

std::vector<Ref<UXViewController>> UXMoreListViewController::extras() const {
    Ref<UXTabBarController> tabs = _tabs.lock();
    return tabs ? tabs->moreListViewControllers() : std::vector<Ref<UXViewController>>{};
}

void UXMoreListViewController::reloadExtras() {
    // Before the view is loaded there is nothing to refresh, as the table reads extras() when it
    // asks for rows.
    if (isViewLoaded()) tableView()->reloadData();
}

int64_t UXMoreListViewController::tableView_numberOfRowsInSection(UXTableView*, int64_t) { return int64_t(extras().size()); }

Ref<UXTableViewCell> UXMoreListViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    const std::vector<Ref<UXViewController>> list = extras();
    // A reused cell may still show an earlier row, so text, image and accessory are set again
    // without conditions below.
    Ref<UXTableViewCell> cell = table->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, kCellIdentifier);
    // The sign is tested before the cast, which would turn -1 into a huge index. With three
    // extras, rows 0 to 2 pass; otherwise the table still gets a cell, not null.
    if (!path || path->row() < 0 || size_t(path->row()) >= list.size()) return cell;
    UXViewController* extra = list[size_t(path->row())].get();
    UXTabBarItem* item = extra->tabBarItem();
    cell->textLabel()->setText(item->title().empty() ? extra->title() : item->title());
    cell->imageView()->setImage(item->image());
    cell->setAccessoryType(UXTableViewCellAccessoryDisclosureIndicator);
    return cell;
}

void UXMoreListViewController::tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    table->deselectRowAtIndexPath_animated(path, false);
    // This copy holds strong references, so the chosen controller lives through chooseFromMoreList
    // even if that call changes the tab bar controller's own list.
    const std::vector<Ref<UXViewController>> list = extras();
    Ref<UXTabBarController> tabs = _tabs.lock();
    if (tabs && path && path->row() >= 0 && size_t(path->row()) < list.size()) tabs->chooseFromMoreList(list[size_t(path->row())].get());
}

void UXMoreListViewController::navigationController_willShowViewController_animated(UXNavigationController*, UXViewController* shown, bool) {
    // The locked reference lasts for the whole statement, which keeps the tab bar controller alive
    // during the call.
    if (Ref<UXTabBarController> tabs = _tabs.lock()) tabs->moreNavigationController_willShowViewController(shown);
}

void UXMoreListViewController::obRegister(OBRegistry& r) {
    r.def<UXMoreListViewController, UXTableViewController>("UXMoreListViewController")
        .adopts("UXNavigationControllerDelegate")
        .exposed("reloadExtras", &UXMoreListViewController::reloadExtras)
        .exposed("tableView:numberOfRowsInSection:", &UXMoreListViewController::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &UXMoreListViewController::tableView_cellForRowAtIndexPath)
        .exposed("tableView:didSelectRowAtIndexPath:", &UXMoreListViewController::tableView_didSelectRowAtIndexPath)
        .exposed("navigationController:willShowViewController:animated:",
                 &UXMoreListViewController::navigationController_willShowViewController_animated);
}
