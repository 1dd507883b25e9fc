// The notes table announces how many notes are selected as the selection changes in edit mode (and on select
// all and deselect all), and how many it deleted.
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/textbook/notes/HXNotesDetailTableViewHeaderView.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXTableView.h"

namespace {

// The overrides below pass this to their super calls; it is set when registration has added every
// method.
OBClass* category = nullptr;

Ref<OBObject> tableView(OBObject* self, OBSel) { return hxaxCastAsClass("UXTableView", rvaxValueForKey(self, "tableView")); }

// The edit state is the table's, not the controller's. With no table the answer is false, which
// keeps the row and header changes silent.
bool isEditing(OBObject* self, OBSel) {
    Ref<OBObject> table = tableView(self, {});
    return table && rvaxBoolValueForKey(table.get(), "isEditing");
}

// A negative count is taken as 0 before the cast; cast as it is, -1 would be announced as
// 18446744073709551615.
uint64_t selectedCount(OBObject* self, OBSel) {
    const int64_t count = rvaxIntegerValueForKey(self, "countOfItemsToDelete");
    return count > 0 ? uint64_t(count) : 0;
}

// The formats are the system's fixed text; the count is the only argument.
void announce(OBObject* self, uint64_t count, const char* one, const char* many) {
    // Only exactly 1 takes the singular, so an emptied selection is spoken as "0 notes selected".
    RVAccessibilityPostHighPriorityAnnouncementNotification(
        self, obStringWithFormat(count == 1 ? one : many, RVAccessibilityLocalizedUnsignedInteger(count)));
}

// Speaks whatever the mode. Callers that should be silent outside edit mode go through
// announceWhileEditing instead.
void announceSelected(OBObject* self, OBSel) { announce(self, selectedCount(self, {}), "%@ note selected", "%@ notes selected"); }

void announceWhileEditing(OBObject* self) {
    if (isEditing(self, {})) announceSelected(self, {});
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXNotesDetailTableViewControllerAccessibility);

void obRegisterHXNotesDetailTableViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXNotesDetailTableViewControllerAccessibility", "HXNotesDetailTableViewController");
    d.method("_hxaxTableView", &tableView)
        .method("_hxaxIsEditing", &isEditing)
        .method("_hxaxNumberOfSelectedNotes", &selectedCount)
        .method("_hxaxAnnounceNumberOfSelectedNotes", &announceSelected)
        .method("tableView:didSelectRowAtIndexPath:",
                +[](OBObject* self, OBSel sel, UXTableView* table, OBIndexPath* path) {
                    // The target runs first so that the count already includes this row: the first
                    // row selected is spoken as "1 note selected". Announcing before it would lag
                    // one behind.
                    RVAccessibilitySuper(category, self, sel, table, path);
                    announceWhileEditing(self);
                })
        .method("tableView:didDeselectRowAtIndexPath:",
                +[](OBObject* self, OBSel sel, UXTableView* table, OBIndexPath* path) {
                    // The same order as for selecting: the row has to leave the selection before
                    // the count is read.
                    RVAccessibilitySuper(category, self, sel, table, path);
                    announceWhileEditing(self);
                })
        .method("notesDetailTableViewHeaderView:selected:",
                +[](OBObject* self, OBSel sel, HXNotesDetailTableViewHeaderView* header, bool selected) {
                    // The target deals with the chapter's whole selection before the count is
                    // read, so what is spoken is the total over the table and not the size of the
                    // chapter.
                    RVAccessibilitySuper(category, self, sel, header, selected);
                    announceWhileEditing(self);
                })
        .method("selectAllNotes",
                +[](OBObject* self, OBSel sel) {
                    // The target's result is held while the count is announced and then returned
                    // unchanged, so callers see the same answer as without this category. There is
                    // no edit mode check here: selecting all is announced in either mode.
                    const bool all = RVAccessibilitySuper<bool>(category, self, sel);
                    announceSelected(self, {});
                    return all;
                })
        .method("deselectAllNotes",
                +[](OBObject* self, OBSel sel) {
                    RVAccessibilitySuper(category, self, sel);
                    announceSelected(self, {});
                })
        .method("deleteSelectedNotes", +[](OBObject* self, OBSel sel) {
            // Read before the target deletes, because it counts items still waiting to be deleted.
            // Afterwards it would no longer tell how many went; the saved number is what gets
            // announced.
            const uint64_t count = selectedCount(self, {});
            RVAccessibilitySuper(category, self, sel);
            announce(self, count, "%@ note deleted", "%@ notes deleted");
        });
    category = d.categoryClass();
}
