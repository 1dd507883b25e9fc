#pragma once
// The dictionary screen's list of definitions ("_UXRemoteDictionaryViewController"):
// a table controller whose rows are the screen's definitions. The screen that owns it
// (held weakly) makes each row's cell and is told of each row shown; a tap on a row
// opens that definition whole.

#include "platform/ui/UXTableViewController.h"

class UXReferenceLibraryViewController;

class UXRemoteDictionaryViewController : public UXTableViewController {
public:
    static Ref<UXRemoteDictionaryViewController> initWithStyle_owner(UXTableViewStyle style, UXReferenceLibraryViewController* owner);

    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override;
    // Dispatched.
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    void tableView_willDisplayCell_forRowAtIndexPath(UXTableView* table, UXTableViewCell* cell, OBIndexPath* path) override;
    void tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;

    static void obRegister(OBRegistry&);

protected:
    UXRemoteDictionaryViewController() = default;
    friend class UXViewController;

private:
    void impl_initWithStyle(int64_t style);
    Ref<UXTableViewCell> impl_cellForRow(UXTableView* table, OBIndexPath* path);

    Weak<UXReferenceLibraryViewController> _owner;
};
