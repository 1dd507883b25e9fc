// The textbook's text editing controller keeps its edit menu down while the screen reader runs (the
// reader offers the actions itself), and names a rep it edits.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBRuntime.h"

namespace {

// Set at the end of registration; the super call in unlessReaderRuns starts from it.
OBClass* category = nullptr;

// Serves two selectors: sel carries the one that was asked, so the super call goes to the matching
// method. While the reader needs elements, the answer is false without asking the controller.
bool unlessReaderRuns(OBObject* self, OBSel sel) {
    if (RVAccessibility::sharedInstance()->needsAccessibilityElements()) return false;
    return RVAccessibilitySuperOr<bool>(false, category, self, sel);
}

// Answers the first editing rep, or null when there is none.
Ref<OBObject> editingRepWithCaret(OBObject* self, OBSel) {
    const OBValue reps = rvaxValueForKey(self, "editingReps");
    if (reps.isArray()) return reps.array().empty() ? nullptr : reps.array().front().object();
    // A null value is taken quietly as no reps; only a value of another kind is reported, and only
    // with validation checks on.
    if (!reps.isNull() && RVAccessibilityShouldPerformValidationChecks())
        RVAccessibilityReportAfterLaunch("Failed to cast object <%@: %p> as class %@", reps, self, "OBSet");
    return nullptr;
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWPEditingControllerAccessibility);

void obRegisterHXWPEditingControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXWPEditingControllerAccessibility", "HXWPEditingController", hxaxEngineBase("RVWPEditingControllerAccessibility"));
    d.method("shouldShowEditMenu", &unlessReaderRuns)
        .method("editorCanHideEditMenu", &unlessReaderRuns)
        .method("rvaxEditingRepWithCaret", &editingRepWithCaret);
    category = d.categoryClass();
}
