#pragma once
// A plain view controller that builds its own table (or takes the one its
// interface file connects), reloads it when first shown and flashes its
// indicators once it has appeared.

#include "platform/ui/UXTableViewDataSource.h"
#include "platform/ui/UXTableViewDelegate.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXViewController.h"

class VXTableViewController : public UXViewController, public UXTableViewDataSource, public UXTableViewDelegate {
public:
    static Ref<VXTableViewController> initWithStyle(UXTableViewStyle style);
    VXTableViewController() = default;
    ~VXTableViewController() override;

    UXTableView* tableView() const noexcept { return _tableView.get(); }
    void setTableView(UXTableView* table) { _tableView = Ref<UXTableView>(table); }
    UXTableViewStyle tableViewStyle() const noexcept { return _tableViewStyle; }
    bool clearsSelectionOnViewWillAppear() const noexcept { return _clearsSelectionOnViewWillAppear; }
    void setClearsSelectionOnViewWillAppear(bool on) { _clearsSelectionOnViewWillAppear = on; }

    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return 0; }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView*, OBIndexPath*) override;

    static void obRegister(OBRegistry&);

private:
    void impl_loadView();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_setEditing(bool editing, bool animated);

    Ref<UXTableView> _tableView;
    UXTableViewStyle _tableViewStyle = UXTableViewStylePlain;
    bool _clearsSelectionOnViewWillAppear = false;
};
