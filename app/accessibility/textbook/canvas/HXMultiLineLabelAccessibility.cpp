// The document view's multi-line label speaks its text.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBRuntime.h"

namespace {

// Null text gives an empty label quietly. A value of another type also gives an empty label, but
// is reported when validation checks are on, so a changed type in the label class shows up.
std::string text(OBObject* self, OBSel) {
    const OBValue value = rvaxValueForKey(self, "text");
    if (value.isString()) return value.string();
    if (!value.isNull() && RVAccessibilityShouldPerformValidationChecks())
        RVAccessibilityReportAfterLaunch("Failed to cast object <%@: %p> as class %@", value, self, "OBString");
    return {};
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXMultiLineLabelAccessibility);

void obRegisterHXMultiLineLabelAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXMultiLineLabelAccessibility", "HXMultiLineLabel", "RVAccessibilitySafeCategory");
    // The label is asked through the selector, not by calling text directly, so whatever answers
    // hxaxText also decides what is spoken.
    d.method("hxaxText", &text).method("accessibilityLabel", +[](OBObject* self, OBSel) { return obSend<std::string>(self, obSel("hxaxText")); });
}
