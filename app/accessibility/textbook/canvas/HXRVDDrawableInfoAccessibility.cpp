// A drawable's description: the author's, else the first non-empty one of its descriptions by language.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/core/OBRuntime.h"

namespace {

OBClass* category = nullptr;

// The text found by the next implementation in the chain wins and is returned uncut; the
// dictionary is read only when that text is empty.
std::string userProvidedDescription(OBObject* self, OBSel sel) {
    std::string own = RVAccessibilitySuperOr<std::string>({}, category, self, sel);
    if (!own.empty()) return own;
    const OBValue all = rvaxValueForKey(self, "accessibilityDescriptions");
    if (!all.isDictionary()) {
        // A missing dictionary is normal and passes silently; only a value of another type is
        // reported, and then only with validation on.
        if (!all.isNull() && RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportAfterLaunch("Failed to cast object <%@: %p> as class %@", all, self, "OBDictionary");
        return {};
    }
    // Entries that are not strings, or are empty, are skipped, so {"" , "A heron"} gives "A
    // heron". The text is bounded before it is returned: 4000 letters come back as 1024.
    for (const auto& [language, text] : all.dictionary())
        if (text.isString() && !text.string().empty()) return rvaxTextBounded(text.string());
    return {};
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXRVDDrawableInfoAccessibility);

void obRegisterHXRVDDrawableInfoAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXRVDDrawableInfoAccessibility", "RVDDrawableInfo", hxaxEngineBase("RVDDrawableInfoAccessibility"));
    d.method("rvaxUserProvidedDescription", &userProvidedDescription);
    // Kept for the super call above, which needs this class to find the next implementation.
    category = d.categoryClass();
}
