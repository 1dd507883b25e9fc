/*
 * Shows a structured page in a grouped table that fills the controller's view. The page is given
 * at creation; the data source class has a default and can be replaced before the view loads.
 * Loading the view makes the data source from the two and hands it to a new table.
 */
#include "platform/frameworks/storeui/VUStructuredPageViewController.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUStructuredPage.h"
#include "platform/frameworks/storeui/VUStructuredPageGroupedTableDataSource.h"
#include "platform/ui/UXTableView.h"

OB_REGISTERS(VUStructuredPageViewController);

VUStructuredPageViewController::VUStructuredPageViewController() : _dataSourceClass(obClassOf<VUStructuredPageGroupedTableDataSource>()) {}
VUStructuredPageViewController::~VUStructuredPageViewController() = default;

Ref<VUStructuredPageViewController> VUStructuredPageViewController::initWithPage(VUStructuredPage* page) {
    return makeWithPage<VUStructuredPageViewController>(page);
}

bool VUStructuredPageViewController::setDataSourceClass(OBClass* cls) {
    if (!cls || !cls->isSubclassOf(obClassOf<VUStructuredPageGroupedTableDataSource>())) return false;
    // Only the class is stored. Once viewDidLoad has made the data source, a new class leaves the
    // table as it is.
    _dataSourceClass = cls;
    return true;
}

void VUStructuredPageViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<VUViewController>(), OB_SEL("viewDidLoad"));
    setTitle(_page->title());
    // Neither argument is null: makeWithPage gives no controller without a page, and the class is
    // the default or one that setDataSourceClass accepted.
    _dataSource = VUStructuredPageGroupedTableDataSource::makeWithClass_page(_dataSourceClass, _page.get());
    _tableView = UXTableView::makeWithFrame_style(view()->bounds(), UXTableViewStyleGrouped);
    _tableView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // One object serves both roles: rows and titles as the data source, row heights as the
    // delegate.
    _tableView->setDataSource(_dataSource.get());
    _tableView->setDelegate(_dataSource.get());
    view()->addSubview(_tableView.get());
    _tableView->reloadData();
}

void VUStructuredPageViewController::obRegister(OBRegistry& r) {
    r.def<VUStructuredPageViewController, VUViewController>("VUStructuredPageViewController")
        .dispatched("viewDidLoad", &VUStructuredPageViewController::impl_viewDidLoad)
        .exposed("setDataSourceClass:", &VUStructuredPageViewController::setDataSourceClass)
        .exposed("dataSourceClass", &VUStructuredPageViewController::dataSourceClass);
}
