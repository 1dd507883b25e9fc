// A note row reads its highlight, its note, its page and when it was made; in edit mode it says whether double
// tapping selects or deselects it.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"

namespace {

// Filled in at the end of registration. hint hands it to the super call, which needs it to reach
// the target's own hint beneath this category's.
OBClass* category = nullptr;

// A null object answers with an empty string, so a row lacking its controller or its annotation
// gives empty parts and needs no check at each use.
std::string ask(OBObject* object, std::string_view selector) {
    return object ? hxaxCastAsString(hxaxSafeSend(object, selector)) : std::string();
}

// The format with the part, none when the part is empty.
std::string part(const char* key, const std::string& text) {
    return text.empty() ? std::string() : obStringWithFormat(HXAccessibilityLocalizedString(key), text);
}

// Walks from the cell to its controller and from there to the annotation. Either may be null, and
// ask then turns the parts that depend on it into empty strings. Empty parts are left out with
// their separators: a row with no note text and no date reads as highlight and page alone, ending
// in ", page 12". The sentinel has to stay last, as it closes the list.
std::string label(OBObject* self, OBSel) {
    Ref<OBObject> controller = hxaxCategoryForKey(self, "tableViewCellController", "HXNotesDetailTableViewCellControllerAccessibility",
                                                  "HXNotesDetailTableViewCellController");
    Ref<OBObject> annotation = controller ? hxaxSafeSend(controller.get(), "hxaxAnnotation").object() : nullptr;
    return __RVAccessibilityStringForVariables(
        true, {OBValue(ask(annotation.get(), "hxaxHighlightedTextDescription")), OBValue(part("note.format", ask(annotation.get(), "hxaxNoteText"))),
               OBValue(part("note.page.format", ask(controller.get(), "hxaxPageNumberString"))),
               OBValue(part("note.created.format", ask(controller.get(), "hxaxDateString"))),
               OBValue(__RVAccessibilityStringForVariablesSentinel)});
}

// Outside edit mode the target's own hint stands, with an empty string as the fallback. In edit
// mode the selection is looked up at each call, so the hint follows the row's state without being
// stored.
std::string hint(OBObject* self, OBSel sel) {
    if (!rvaxBoolValueForKey(self, "isEditing")) return RVAccessibilitySuperOr(std::string(), category, self, sel);
    return HXAccessibilityLocalizedString(rvaxBoolValueForKey(self, "isSelected") ? "notes.editing.selected.hint.vyn" : "notes.editing.hint.vyn");
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXNotesDetailTableViewCellAccessibility);

void obRegisterHXNotesDetailTableViewCellAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXNotesDetailTableViewCellAccessibility", "HXNotesDetailTableViewCell");
    d.method("_hxaxTableViewCellController",
             +[](OBObject* self, OBSel) {
                 return hxaxCategoryForKey(self, "tableViewCellController", "HXNotesDetailTableViewCellControllerAccessibility",
                                           "HXNotesDetailTableViewCellController");
             })
        // The row is read as one element: highlight, note, page and date.
        .method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityLabel", &label)
        .method("accessibilityHint", &hint);
    category = d.categoryClass();
}
