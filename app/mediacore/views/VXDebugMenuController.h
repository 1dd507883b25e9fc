#pragma once
// A small table of named actions for developer tools: each row shows a name and
// runs its action when tapped. Whoever shows it adds and removes the entries by
// name; names are unique. A menu of a kind says which entries it makes, its
// cells' reuse identifier and its preferred size.
#include "app/mediacore/views/VXDebugMenuEntry.h"

#include "platform/ui/UXTableViewController.h"

#include <vector>

class VXDebugMenuController : public UXTableViewController {
public:
    // A second entry under a name already used raises "OBInternalInconsistencyException".
    void addEntryWithName_action(const std::string& name, VXDebugMenuEntry::Action action);
    // Reloads whether or not the name was there.
    void removeEntryWithName(const std::string& name);
    std::vector<Ref<VXDebugMenuEntry>> entries() const { return _mutableEntries; }
    const std::vector<Ref<VXDebugMenuEntry>>& mutableEntries() const noexcept { return _mutableEntries; }
    void setMutableEntries(std::vector<Ref<VXDebugMenuEntry>> entries) { _mutableEntries = std::move(entries); }
    VXDebugMenuEntry* _entryWithName(const std::string& name) const;
    // The preferred size follows the entries, and the table reloads.
    void _reload();
    // The widest name in the bold system font of 20 (0 without entries).
    GFFloat widestEntryName() const;

    int64_t numberOfSectionsInTableView(UXTableView*) override { return 1; }
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return int64_t(_mutableEntries.size()); }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    void tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    VXDebugMenuController() = default;
    virtual Ref<VXDebugMenuEntry> makeEntry(std::string name, VXDebugMenuEntry::Action action) = 0;
    virtual std::string cellReuseIdentifier() const = 0;
    virtual GFSize preferredSizeForEntries() = 0;

private:
    std::vector<Ref<VXDebugMenuEntry>> _mutableEntries;
};
