#pragma once
// A controller whose view is a table of its style, with itself as the
// table's data source and delegate. Subclasses answer the data source's
// messages (it has no rows of its own). Appearing again clears the selection
// unless told not to; editing the controller edits the table.

#include "platform/ui/UXTableView.h"
#include "platform/ui/UXViewController.h"

class UXTableViewController : public UXViewController, public UXTableViewDataSource, public UXTableViewDelegate {
public:
    static Ref<UXTableViewController> makeWithStyle(UXTableViewStyle style);
    UXTableViewController() = default;

    UXTableViewStyle tableViewStyle() const noexcept { return _style; }
    // Before the view loads.
    void setTableViewStyle(UXTableViewStyle style) { _style = style; }
    UXTableView* tableView();
    void setTableView(UXTableView* table);
    bool clearsSelectionOnViewWillAppear() const noexcept { return _clearsSelection; }
    void setClearsSelectionOnViewWillAppear(bool on) { _clearsSelection = on; }
    bool isEditing() const noexcept { return _editing; }
    // Dispatched.
    void setEditing_animated(bool on, bool animated);

    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return 0; }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView*, OBIndexPath*) override { return nullptr; }

    static void obRegister(OBRegistry&);

private:
    void impl_loadView();
    void impl_viewWillAppear(bool animated);
    void impl_setEditing(bool on, bool animated);

    UXTableViewStyle _style = UXTableViewStylePlain;
    bool _clearsSelection = true;
    bool _editing = false;
};
