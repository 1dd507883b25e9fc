/*
 * Gives a plain view controller a table, either built in code or connected by an interface file,
 * and makes itself data source and delegate where none is set. The table appears only when the
 * view loads, so the later steps check for it. Each lifecycle override calls the superclass first
 * and then acts on the table.
 */
#include "app/mediacore/tables/VXTableViewController.h"

#include "platform/core/OBException.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXApplicationDelegate.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS(VXTableViewController);

namespace {
// Falls back to the main screen if the application, its delegate or the window is missing.
GFRect applicationWindowBounds() {
    if (UXApplication* app = UXApplication::sharedApplication())
        if (UXApplicationDelegate* d = app->delegate())
            if (UXWindow* w = d->window()) return w->bounds();
    return UXScreen::mainScreen()->bounds();
}
}  // namespace

Ref<VXTableViewController> VXTableViewController::initWithStyle(UXTableViewStyle style) {
    Ref<VXTableViewController> c = makeController<VXTableViewController>();
    // Early enough, because the table is built only when the view loads; loadView reads the style
    // once.
    c->_tableViewStyle = style;
    return c;
}

VXTableViewController::~VXTableViewController() {
    // The table may be held elsewhere and outlive this controller, so its pointers back are
    // cleared.
    if (_tableView) {
        _tableView->setDelegate(nullptr);
        _tableView->setDataSource(nullptr);
    }
}

void VXTableViewController::impl_loadView() {
    // Without an interface file the table itself becomes the controller's view.
    if (nibName().empty()) {
        _tableView = UXTableView::makeWithFrame_style(applicationWindowBounds(), _tableViewStyle);
        _tableView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        _tableView->setDataSource(this);
        _tableView->setDelegate(this);
        setView(_tableView.get());
        return;
    }
    // Loads the interface file, which has to connect the table before the check below.
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("loadView"));
    // Raising leaves the method, so the lines after it can rely on a table. The tests compare this
    // text exactly.
    if (!_tableView)
        OBException::raise("OBInternalInconsistencyException", "%s loaded the \"%s\" interface file but didn't get a UXTableView.",
                           "-[UXTableViewController loadView]", nibName().c_str());
    // A data source or delegate already connected by the interface file is kept; only empty places
    // are filled.
    if (!_tableView->dataSourceObject()) _tableView->setDataSource(this);
    if (!_tableView->delegate()) _tableView->setDelegate(this);
}

void VXTableViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillAppear:"), animated);
    if (!_tableView) return;
    // No sections is taken to mean not loaded yet. A data source that really reports none is
    // therefore reloaded at each appearance, and clearing the selection is skipped then.
    if (_tableView->numberOfSections() == 0) _tableView->reloadData();
    else if (_clearsSelectionOnViewWillAppear)
        if (Ref<OBIndexPath> selected = _tableView->indexPathForSelectedRow())
            _tableView->deselectRowAtIndexPath_animated(selected.get(), animated);
}

void VXTableViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidAppear:"), animated);
    if (_tableView) _tableView->flashScrollIndicators();
}

void VXTableViewController::impl_setEditing(bool editing, bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("setEditing:animated:"), editing, animated);
    // Before the view is loaded there is no table to pass the state to.
    if (_tableView) _tableView->setEditing_animated(editing, animated);
}

// A blank cell as a default; the row count here is 0, so it matters only once a subclass reports
// rows.
Ref<UXTableViewCell> VXTableViewController::tableView_cellForRowAtIndexPath(UXTableView*, OBIndexPath*) {
    return UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "");
}

void VXTableViewController::obRegister(OBRegistry& r) {
    using C = VXTableViewController;
    // The table field is registered by name, so that an interface file can connect it although it
    // is private.
    r.def<C, UXViewController>("VXTableViewController")
        .adopts("UXTableViewDataSource")
        .adopts("UXTableViewDelegate")
        .ivar("tableView", &C::_tableView)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("setEditing:animated:", &C::impl_setEditing)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath);
}
