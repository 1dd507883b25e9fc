// Undo and redo say what they undid or redid (when something answers the
// after-messages, as this category does), and tell anyone asking that an
// undo or redo is under way while it runs (nested calls restore the outer state).
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBUndoManager.h"

namespace {

OBClass* category = nullptr;
const char kPerforming = 0;

void performing(OBObject* self, OBSel sel, const char* after) {
    Ref<OBObject> keep(self);
    const bool outer = __RVAccessibilityGetAssociatedBool(self, &kPerforming);
    __RVAccessibilitySetAssociatedBool(self, &kPerforming, true);
    RVAccessibilitySuper<void>(category, self, sel);
    __RVAccessibilitySetAssociatedBool(self, &kPerforming, outer);
    if (obRespondsToSelector(self, obSel(after))) obSend<void>(self, obSel(after));
}

// The platform's own words ("Undo Typing"): the action just undone is now the one to redo, and the other way round.
void announce(OBObject* self, bool undone) {
    auto* manager = dynamic_cast<OBUndoManager*>(self);
    if (!manager) return;
    RVAccessibilityPostAnnouncementNotification(self, undone ? manager->undoMenuTitleForUndoActionName(manager->redoActionName())
                                                             : manager->redoMenuTitleForUndoActionName(manager->undoActionName()));
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVAUndoManagerAccessibility);

void obRegisterRVAUndoManagerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVAUndoManagerAccessibility", "RVAUndoManager");
    d.method("undo", +[](OBObject* self, OBSel sel) { performing(self, sel, "rvaxDidUndo"); })
        .method("redo", +[](OBObject* self, OBSel sel) { performing(self, sel, "rvaxDidRedo"); })
        .method("rvaxIsPerformingUndoOrRedo", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kPerforming); })
        .method("rvaxDidUndo", +[](OBObject* self, OBSel) { announce(self, true); })
        .method("rvaxDidRedo", +[](OBObject* self, OBSel) { announce(self, false); });
    category = d.categoryClass();
}
