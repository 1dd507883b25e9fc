/*
 * Keeps the entries in one vector whose order is the row order; the table methods read it by index
 * on each call. Adding and removing change the vector first and then call _reload, which lets the
 * subclass work out its size from the new entries before the table asks for rows. Subclasses
 * supply the entry objects, the cell identifier and the size.
 */
#include "app/mediacore/views/VXDebugMenuController.h"

#include "platform/core/OBException.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

#include <algorithm>

OB_REGISTERS(VXDebugMenuController);

// Searches in order and compares whole names. The pointer is borrowed from the vector, and null
// means no such entry.
VXDebugMenuEntry* VXDebugMenuController::_entryWithName(const std::string& name) const {
    for (const Ref<VXDebugMenuEntry>& entry : _mutableEntries)
        if (entry->name() == name) return entry.get();
    return nullptr;
}

void VXDebugMenuController::addEntryWithName_action(const std::string& name, VXDebugMenuEntry::Action action) {
    // Checked before anything is added, so a refused name leaves the menu as it was.
    if (_entryWithName(name)) OBException::raise(OBInternalInconsistencyException, "Already have an action named: %s", name.c_str());
    _mutableEntries.push_back(makeEntry(name, std::move(action)));
    _reload();
}

void VXDebugMenuController::removeEntryWithName(const std::string& name) {
    auto found = std::find_if(_mutableEntries.begin(), _mutableEntries.end(), [&](const auto& entry) { return entry->name() == name; });
    if (found != _mutableEntries.end()) _mutableEntries.erase(found);
    _reload();
}

GFFloat VXDebugMenuController::widestEntryName() const {
    Ref<UXLabel> measure = UXLabel::makeWithFrame<UXLabel>(GFRectZero);
    measure->setFont(UXFont::boldSystemFontOfSize(20));
    GFFloat widest = 0;
    for (const Ref<VXDebugMenuEntry>& entry : _mutableEntries) {
        measure->setText(entry->name());
        // The 10000-point limits leave room for a name to be measured at its full width; names 80,
        // 120 and 95 wide give 120.
        widest = std::max(widest, measure->sizeThatFits({10000, 10000}).width);
    }
    return widest;
}

// Before the view has loaded only the preferred size is updated. setMutableEntries does not come
// through here, so its caller has to reload.
void VXDebugMenuController::_reload() {
    setPreferredContentSize(preferredSizeForEntries());
    if (isViewLoaded()) tableView()->reloadData();
}

Ref<UXTableViewCell> VXDebugMenuController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    const std::string identifier = cellReuseIdentifier();
    Ref<UXTableViewCell> cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, identifier);
    const size_t row = size_t(path->row());
    // The text is set on every pass, since a reused cell still carries its former row's name; a
    // row past the end gets an empty one.
    cell->textLabel()->setText(row < _mutableEntries.size() ? _mutableEntries[row]->name() : std::string());
    return cell;
}

void VXDebugMenuController::tableView_didSelectRowAtIndexPath(UXTableView*, OBIndexPath* path) {
    const size_t row = size_t(path->row());
    // A tap on a row that no longer has an entry is ignored; a negative row turns into a huge
    // size_t and stops here too.
    if (row >= _mutableEntries.size()) return;
    // The entry is kept while its action runs: the action may take it out of the menu.
    Ref<VXDebugMenuEntry> entry = _mutableEntries[row];
    // An entry may have no action, and calling an empty std::function would throw.
    if (entry->action()) entry->action()();
}

void VXDebugMenuController::obRegister(OBRegistry& r) {
    using C = VXDebugMenuController;
    r.def<C, UXTableViewController>("VXDebugMenuController")
        .exposed("removeEntryWithName:", &C::removeEntryWithName)
        .exposed("entries", &C::entries)
        .exposed("_entryWithName:", &C::_entryWithName)
        .exposed("numberOfSectionsInTableView:", &C::numberOfSectionsInTableView)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:didSelectRowAtIndexPath:", &C::tableView_didSelectRowAtIndexPath)
        .exposed("_reload", &C::_reload);
}
