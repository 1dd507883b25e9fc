// Choosing a bookmark speaks where it moved to.
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// Set at the end of registration; the replacement needs it to reach the wrapped selection method.
OBClass* category = nullptr;

// Lets the controller handle the choice first, then announces the row's label. The announcement
// thus follows the move it reports.
void didSelectRow(OBObject* self, OBSel sel, UXTableView* table, OBIndexPath* path) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel, table, path);
    // A missing table or path, or a row without a cell at this moment, leaves the label empty.
    UXTableViewCell* cell = table && path ? table->cellForRowAtIndexPath(path) : nullptr;
    const std::string label = cell ? UXAccessibility::label(cell) : std::string();
    // Nothing to name, so nothing is spoken, rather than a sentence with a gap where the place
    // should be.
    if (label.empty()) return;
    // The label is the book's text: a part of the format, never the format.
    RVAccessibilityPostAnnouncementNotification(
        self, obStringWithFormat(RVAccessibilityLocalizedString("moved.to.format"), VXAccessibilityBoundedSpokenPart(label)));
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXBookmarkMenuPopoverViewControllerAccessibility);

void obRegisterHXBookmarkMenuPopoverViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXBookmarkMenuPopoverViewControllerAccessibility", "HXBookmarkMenuPopoverViewController");
    d.method("tableView:didSelectRowAtIndexPath:", &didSelectRow);
    // The replacement checks this class before it calls the wrapped method, so it must be kept in
    // step with the definition above.
    category = d.categoryClass();
}
