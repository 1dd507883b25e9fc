/*
 * Helpers that read values and descriptions from loosely typed objects and fall back to null or an
 * empty string when something is absent. The two cast helpers read a key, cast the value and leave
 * the abort decision to castAborting; the others check that an object answers a selector before
 * sending it. The report functions do nothing unless validation checks are on.
 */
#include "app/accessibility/engine/descriptions/RVAccessibilityDescriptionSupport.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"

namespace {
// The cast helpers set the flag through a pointer, so it can be examined only after the cast has
// returned.
Ref<OBObject> castAborting(OBObject* cast, bool shouldAbort) {
    if (shouldAbort) RVAccessibilityAbort();
    return Ref<OBObject>(cast);
}
}  // namespace

Ref<OBObject> rvaxDescriptionReadAs(const OBObject* object, std::string_view key, std::string_view categoryName) {
    Ref<OBObject> value = rvaxValueForKey(object, key).object();
    // An absent value returns before the cast, so only a value of the wrong kind can lead to a
    // report.
    if (!value) return nullptr;
    bool shouldAbort = false;
    OBObject* cast = __RVAccessibilityCastAsSafeCategory(RVAccessibilitySafeCategoryClassNamed(categoryName), value.get(),
                                                         true, &shouldAbort);
    return castAborting(cast, shouldAbort);
}

Ref<OBObject> rvaxDescriptionReadAsClass(const OBObject* object, std::string_view key, std::string_view className) {
    Ref<OBObject> value = rvaxValueForKey(object, key).object();
    if (!value) return nullptr;
    bool shouldAbort = false;
    OBObject* cast = __RVAccessibilityCastAsClass(OBRegistry::shared().classNamed(className), value.get(), true, &shouldAbort);
    return castAborting(cast, shouldAbort);
}

std::string rvaxDescriptionOf(const OBObject* object, std::string_view selector) {
    const OBSel sel = obSel(selector);
    if (!object || !obRespondsToSelector(object, sel)) return {};
    return obSendBoxed(object, sel).stringValue();
}

void rvaxReportAbstract(std::string_view category, std::string_view selector, const OBObject* receiver) {
    if (RVAccessibilityShouldPerformValidationChecks())
        RVAccessibilityReportAfterLaunch("-[%@ %@] is abstract. Please implement %@ in %@.", category, selector, selector,
                                         obClassNameOf(receiver));
}

void rvaxDescriptionReport(const std::string& message) {
    if (RVAccessibilityShouldPerformValidationChecks()) RVAccessibilityReportAfterLaunch("%@", message);
}

// The class object itself receives the message, not an instance. A class that is not registered
// and one that lacks the selector both give null.
Ref<OBObject> rvaxClassValue(std::string_view className, std::string_view selector) {
    OBClass* cls = OBRegistry::shared().classNamed(className);
    const OBSel sel = obSel(selector);
    if (!cls || !obRespondsToSelector(cls, sel)) return nullptr;
    return obSendBoxed(cls, sel).object();
}

bool rvaxObjectsEqual(OBObject* a, OBObject* b) {
    static const OBSel isEqual = obSel("isEqual:");
    // Identity is tested first, so two nulls are equal. One null is unequal to anything else, and
    // otherwise a alone decides through its own comparison.
    if (a == b) return true;
    return a && b && obRespondsToSelector(a, isEqual) && obSendBoxed(a, isEqual, {OBValue(Ref<OBObject>(b))}).boolValue();
}
