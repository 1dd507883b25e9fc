#include "platform/ui/UXTableViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTouch.h"

OB_REGISTERS(UXTableViewController);

Ref<UXTableViewController> UXTableViewController::makeWithStyle(UXTableViewStyle style) {
    Ref<UXTableViewController> c = adopt(new UXTableViewController());
    c->_style = style;
    c->initWithNibName_bundle({}, nullptr);
    return c;
}

UXTableView* UXTableViewController::tableView() { return dynamic_cast<UXTableView*>(view()); }

void UXTableViewController::setTableView(UXTableView* table) { setView(table); }

void UXTableViewController::impl_loadView() {
    Ref<UXTableView> table = UXTableView::makeWithFrame_style(UXScreen::mainScreen()->bounds(), _style);
    table->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(table.get());
}

void UXTableViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillAppear:"), animated);
    if (!_clearsSelection) return;
    if (UXTableView* table = tableView())
        for (const auto& p : table->indexPathsForSelectedRows()) table->deselectRowAtIndexPath_animated(p.get(), animated);
}

void UXTableViewController::setEditing_animated(bool on, bool animated) {
    static const OBSel sel = obSel("setEditing:animated:");
    obSend<void>(this, sel, on, animated);
}

void UXTableViewController::impl_setEditing(bool on, bool animated) {
    _editing = on;
    if (UXTableView* table = tableView()) table->setEditing_animated(on, animated);
}

void UXTableViewController::obRegister(OBRegistry& r) {
    r.def<UXTableViewController, UXViewController>("UXTableViewController")
        .adopts("UXTableViewDataSource")
        .adopts("UXTableViewDelegate")
        .exposed("tableView", &UXTableViewController::tableView)
        .exposed("isEditing", &UXTableViewController::isEditing)
        .property("clearsSelectionOnViewWillAppear", &UXTableViewController::clearsSelectionOnViewWillAppear,
                  &UXTableViewController::setClearsSelectionOnViewWillAppear)
        .exposed("tableView:numberOfRowsInSection:", &UXTableViewController::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &UXTableViewController::tableView_cellForRowAtIndexPath)
        .dispatched("loadView", &UXTableViewController::impl_loadView)
        .dispatched("viewWillAppear:", &UXTableViewController::impl_viewWillAppear)
        .dispatched("setEditing:animated:", &UXTableViewController::impl_setEditing);
}
