#include "FLBookDebugMenuController.h"

#include "platform/core/OBException.h"
#include "platform/core/OBIndexPath.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

#include <algorithm>

OB_REGISTERS(FLBookDebugMenuController);

Ref<FLBookDebugMenuController> FLBookDebugMenuController::initWithStyle(UXTableViewStyle style) {
    Ref<FLBookDebugMenuController> menu = makeController<FLBookDebugMenuController>();
    menu->setTableViewStyle(style);
    return menu;
}

FLBookDebugMenuControllerEntry* FLBookDebugMenuController::_entryWithName(const std::string& name) const {
    for (const Ref<FLBookDebugMenuControllerEntry>& entry : _mutableEntries)
        if (entry->name() == name) return entry.get();
    return nullptr;
}

void FLBookDebugMenuController::addEntryWithName_action(const std::string& name, FLBookDebugMenuControllerEntry::Action action) {
    if (_entryWithName(name)) OBException::raise(OBInternalInconsistencyException, "Already have an action named: %s", name.c_str());
    _mutableEntries.push_back(FLBookDebugMenuControllerEntry::makeWithName_action(name, std::move(action)));
    _reload();
}

void FLBookDebugMenuController::removeEntryWithName(const std::string& name) {
    auto found = std::find_if(_mutableEntries.begin(), _mutableEntries.end(), [&](const auto& entry) { return entry->name() == name; });
    if (found != _mutableEntries.end()) _mutableEntries.erase(found);
    _reload();
}

void FLBookDebugMenuController::_reload() {
    Ref<UXLabel> measure = UXLabel::makeWithFrame<UXLabel>(GFRectZero);
    measure->setFont(UXFont::boldSystemFontOfSize(20));
    GFFloat widest = 0;
    for (const Ref<FLBookDebugMenuControllerEntry>& entry : _mutableEntries) {
        measure->setText(entry->name());
        widest = std::max(widest, measure->sizeThatFits({10000, 10000}).width);
    }
    setPreferredContentSize({widest + 20, kRowHeight * GFFloat(_mutableEntries.size())});
    if (isViewLoaded()) tableView()->reloadData();
}

Ref<UXTableViewCell> FLBookDebugMenuController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    Ref<UXTableViewCell> cell = table->dequeueReusableCellWithIdentifier("FLBookDebugViewControllerCell");
    if (!cell) cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "FLBookDebugViewControllerCell");
    const size_t row = size_t(path->row());
    cell->textLabel()->setText(row < _mutableEntries.size() ? _mutableEntries[row]->name() : std::string());
    return cell;
}

void FLBookDebugMenuController::tableView_didSelectRowAtIndexPath(UXTableView*, OBIndexPath* path) {
    const size_t row = size_t(path->row());
    if (row >= _mutableEntries.size()) return;
    // The entry is kept while its action runs: the action may take it out of the menu.
    Ref<FLBookDebugMenuControllerEntry> entry = _mutableEntries[row];
    if (entry->action()) entry->action()();
}

void FLBookDebugMenuController::obRegister(OBRegistry& r) {
    using C = FLBookDebugMenuController;
    r.def<C, UXTableViewController>("FLBookDebugMenuController")
        .classMethod("initWithStyle:", &C::initWithStyle)
        .exposed("removeEntryWithName:", &C::removeEntryWithName)
        .exposed("numberOfSectionsInTableView:", &C::numberOfSectionsInTableView)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:didSelectRowAtIndexPath:", &C::tableView_didSelectRowAtIndexPath)
        .exposed("_reload", &C::_reload);
}
