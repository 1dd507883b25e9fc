#pragma once
// A small table of named actions for the reader's developer tools: each row shows a name and runs its
// action when tapped. Whoever shows it adds and removes the entries by name; names are unique.
#include "FLBookDebugMenuControllerEntry.h"

#include "platform/ui/UXTableViewController.h"

#include <vector>

class FLBookDebugMenuController : public UXTableViewController {
public:
    static constexpr GFFloat kRowHeight = 44;
    static Ref<FLBookDebugMenuController> initWithStyle(UXTableViewStyle style);

    // A second entry under a name already used raises "OBInternalInconsistencyException".
    void addEntryWithName_action(const std::string& name, FLBookDebugMenuControllerEntry::Action action);
    void removeEntryWithName(const std::string& name);
    std::vector<Ref<FLBookDebugMenuControllerEntry>> entries() const { return _mutableEntries; }
    const std::vector<Ref<FLBookDebugMenuControllerEntry>>& mutableEntries() const noexcept { return _mutableEntries; }
    void setMutableEntries(std::vector<Ref<FLBookDebugMenuControllerEntry>> entries) { _mutableEntries = std::move(entries); }

    int64_t numberOfSectionsInTableView(UXTableView*) override { return 1; }
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return int64_t(_mutableEntries.size()); }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    void tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    FLBookDebugMenuControllerEntry* _entryWithName(const std::string& name) const;
    // The preferred size follows the entries (the widest name in bold 20 plus 20, a row each), and the table reloads.
    void _reload();

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    FLBookDebugMenuController() = default;

private:
    std::vector<Ref<FLBookDebugMenuControllerEntry>> _mutableEntries;
};
