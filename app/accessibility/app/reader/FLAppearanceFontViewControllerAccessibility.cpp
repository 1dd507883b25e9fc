// The appearance menu's font list: a font's download button is named, and the
// chosen row says it is selected.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLAXReaderControls.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// Set at the end of registration; both handlers pass it on to reach the list's own methods.
OBClass* category = nullptr;

Ref<UXTableViewCell> cellForRow(OBObject* self, OBSel sel, UXTableView* table, OBIndexPath* indexPath) {
    Ref<UXTableViewCell> cell = VXAccessibilitySuper<Ref<UXTableViewCell>>(category, self, sel, table, indexPath);
    // Looked up after the list has built the cell. A row with no accessory, or with one that is
    // not a button, is left as the list made it.
    Ref<OBObject> accessory = flaxField(cell.get(), "accessoryView");
    if (accessory && obIsKindOfClass(accessory.get(), obClassOf<UXButton>()))
        flaxSetLabel(accessory.get(), FLAXLocString("download.font.button"));
    return cell;
}

void setSelectionState(OBObject* self, OBSel sel, UXTableView* table, bool selected, UXTableViewCell* cell) {
    VXAccessibilitySuper(category, self, sel, table, selected, cell);
    // Runs after the list's own work and changes the one trait bit. Passing the flag both ways
    // matters for reused cells: a row that was selected before loses the trait when it is set up
    // as unselected. A null cell is skipped by flaxSetTraits.
    flaxSetTraits(cell, UXAccessibilityTraitSelected, selected);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLAppearanceFontViewControllerAccessibility);

void obRegisterFLAppearanceFontViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLAppearanceFontViewControllerAccessibility", "FLAppearanceFontViewController");
    // Each handler's parameters after the selector must follow the order of the selector's parts.
    d.method("tableView:cellForRowAtIndexPath:", &cellForRow).method("tableView:setSelectionState:cell:", &setSelectionState);
    category = d.categoryClass();
}
