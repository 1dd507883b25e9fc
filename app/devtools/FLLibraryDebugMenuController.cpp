/*
 * Sets up the library's debug menu over the shared menu controller, supplying its own entry class
 * and the size the menu asks for.
 */
#include "app/devtools/FLLibraryDebugMenuController.h"

#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewDelegate.h"

#include <cmath>

OB_REGISTERS(FLLibraryDebugMenuController);

Ref<FLLibraryDebugMenuController> FLLibraryDebugMenuController::initWithStyle(UXTableViewStyle style) {
    Ref<FLLibraryDebugMenuController> menu = makeController<FLLibraryDebugMenuController>();
    menu->setTableViewStyle(style);
    return menu;
}

Ref<VXDebugMenuEntry> FLLibraryDebugMenuController::makeEntry(std::string name, VXDebugMenuEntry::Action action) {
    return FLLibraryDebugMenuControllerEntry::makeWithName_action(std::move(name), std::move(action));
}

// The width is the widest name without a margin; the height is the number of entries times one
// row's height, and 0 for an empty menu.
GFSize FLLibraryDebugMenuController::preferredSizeForEntries() {
    UXTableView* table = tableView();
    UXTableViewDelegate* delegate = table ? table->tableDelegate() : nullptr;
    GFFloat row = table ? table->rowHeight() : 0;
    // The delegate's answer for the first row replaces the table's own height and stands for every
    // row.
    if (delegate) row = delegate->tableView_heightForRowAtIndexPath(table, OBIndexPath::indexPathForRow_inSection(0, 0).get());
    // Fractions are dropped before multiplying: 3 rows of 44.5 give 132. A height that is not
    // finite or not above zero counts as 0.
    const int64_t rowHeight = std::isfinite(row) && row > 0 ? int64_t(row) : 0;
    return {widestEntryName(), GFFloat(int64_t(mutableEntries().size()) * rowHeight)};
}

void FLLibraryDebugMenuController::obRegister(OBRegistry& r) {
    r.def<FLLibraryDebugMenuController, VXDebugMenuController>("FLLibraryDebugMenuController")
        .classMethod("initWithStyle:", &FLLibraryDebugMenuController::initWithStyle);
}
