// The notes screen on a tablet: its select button hints at edit mode, the toolbar's changes move the screen
// reader, studying is a new screen and escape returns to the book.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/notes/HXAXGlossaryFocus.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// Set when registration ends; the overrides use it to call the target's methods.
OBClass* category = nullptr;

// Asks for the button together with its own category, because handleAction: sends it hxaxView.
// That is why registration declares a dependency on that category.
Ref<OBObject> selectButton(OBObject* self, OBSel) {
    return hxaxCategoryForKey(self, "_selectButtonItem", "HXUXBarButtonItemAccessibility", "UXBarButtonItem");
}

// Does nothing without a button. Setting the hint again is harmless, so it can run both on loading
// and after each change of the toolbar.
void applyInfo(OBObject* self, OBSel) {
    if (Ref<OBObject> button = selectButton(self, {}))
        obSend<void>(button.get(), obSel("setAccessibilityHint:"), HXAccessibilityLocalizedString("notes.select.button.hint.vyn"));
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXNotesViewControllerPadAccessibility);

void obRegisterHXNotesViewControllerPadAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXNotesViewControllerPadAccessibility", "HXNotesViewControllerPad");
    d.dependsOn({"HXUXBarButtonItemAccessibility"})
        .method("_hxaxSelectButton", &selectButton)
        .method("_hxaxApplyAccessibilityInfo", &applyInfo)
        .method("rvaxLoadAccessibilityInformation",
                +[](OBObject* self, OBSel sel) {
                    // The target need not have this method, so the super call is made only if
                    // something beneath answers it. The hint is applied either way.
                    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel);
                    applyInfo(self, {});
                })
        .method("p_configureToolbarsForEditing:collapsed:",
                +[](OBObject* self, OBSel sel, bool editing, bool collapsed) {
                    // The toolbar is rebuilt first, then the hint goes to the select button it now
                    // holds, and the layout change is posted last, when both are in place.
                    RVAccessibilitySuper(category, self, sel, editing, collapsed);
                    applyInfo(self, {});
                    RVAccessibilityPostLayoutChangedNotification();
                })
        .method("handleAction:",
                +[](OBObject* self, OBSel sel, OBObject* sender) {
                    RVAccessibilitySuper(category, self, sel, sender);
                    // Looked up after the action, so that focus goes to the button as the action
                    // left it. Without a button or a view the move is skipped, but the layout
                    // change is still posted.
                    Ref<OBObject> button = selectButton(self, {});
                    Ref<OBObject> view = button ? hxaxSafeSend(button.get(), "hxaxView").object() : nullptr;
                    if (view) hxaxPostMoveToElement(view.get());
                    RVAccessibilityPostLayoutChangedNotification();
                })
        .method("handleStudy:",
                +[](OBObject* self, OBSel sel, OBObject* sender) {
                    // The target acts first, so the screen reader is told of a new screen only
                    // after the study request has been handled.
                    RVAccessibilitySuper(category, self, sel, sender);
                    UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification);
                })
        .method("accessibilityPerformEscape", +[](OBObject* self, OBSel) {
            // The escape is reported as handled whatever the send gives back, so it isn't passed
            // on to anything else.
            hxaxSafeSend(self, "p_returnToOriginalViewController");
            return true;
        });
    category = d.categoryClass();
}
