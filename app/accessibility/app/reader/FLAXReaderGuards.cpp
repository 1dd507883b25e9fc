/*
 * Passes casts and closures to the validation layer and turns its request to stop into
 * VXAccessibilityAbort.
 */
#include "app/accessibility/app/reader/FLAXReaderGuards.h"

#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"

Ref<OBObject> flaxCastAsClass(const OBClass* cls, OBObject* object) {
    // Starts false, so a cast that leaves the flag alone does not abort.
    bool abortNow = false;
    OBObject* cast = __VXAccessibilityCastAsClass(cls, object, true, &abortNow);
    if (abortNow) VXAccessibilityAbort();
    return Ref<OBObject>(cast);
}

void flaxPerformSafely(const std::function<void()>& block) {
    if (__VXAccessibilityPerformSafeBlock(block)) VXAccessibilityAbort();
}
