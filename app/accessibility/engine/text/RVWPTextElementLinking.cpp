/*
 * Keeps a text element tied to its canvas controller and uses that tie to find the rep showing the
 * element. The tie has two halves, an associated pointer on the element and a registration with
 * the controller, and linking changes both together. The rep lookup depends on it: without a
 * linked controller there is no rep.
 */
#include "app/accessibility/engine/text/RVWPTextElementLinking.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/text/RVWPAccessibilityTextRanges.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/core/OBRange.h"

namespace {
// Only the address serves, as the association's key; the value is not read.
const char kParentCanvasController = 0;
}

Ref<OBObject> rvaxTextLinkedCanvasController(const OBObject* element) {
    return __RVAccessibilityGetAssociatedObject(element, &kParentCanvasController);
}

void rvaxTextLinkToCanvasController(OBObject* element, OBObject* controller) {
    Ref<OBObject> old = rvaxTextLinkedCanvasController(element);
    // The cast comes before the comparison, so null, or an object the cast refuses, counts as no
    // controller and unlinks the element.
    Ref<OBObject> next(rvaxTextCast("RVWPInteractiveCanvasControllerAccessibility", controller));
    if (old == next) return;
    static const OBSel unregister = obSel("rvaxUnregisterLinkedTextElement:"), add = obSel("rvaxRegisterLinkedTextElement:");
    if (old) obSend<void>(old.get(), unregister, Ref<OBObject>(element));
    // The pointer does not retain the controller, so it must be cleared before the controller goes
    // away.
    __RVAccessibilitySetAssociatedNonRetainedObject(element, &kParentCanvasController, next.get());
    if (next) obSend<void>(next.get(), add, Ref<OBObject>(element));
}

Ref<OBObject> rvaxTextParentTextRep(OBObject* element, uint64_t position, std::string_view what) {
    Ref<OBObject> icc = rvaxTextLinkedCanvasController(element);
    if (!icc) {
        if (RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportAfterLaunch(
                "Can't find interactive canvas controller even though we're asked for the parent text rep of %@.", what);
        return nullptr;
    }
    OBObject* storage = rvaxTextCast("RVWPStorageAccessibility", rvaxValueForKey(element, "parentStorage").object().get());
    if (!storage || position == OBNotFound) return nullptr;
    Ref<OBObject> last;
    for (const Ref<OBObject>& rep : obSend<std::vector<Ref<OBObject>>>(icc.get(), obSel("rvaxTextRepsForStorage:"), Ref<OBObject>(storage))) {
        // Each pass overwrites the fallback. With reps covering 0 to 99 and 100 to 199, position
        // 150 returns the second from inside the loop, and position 250 returns it after the loop.
        last = Ref<OBObject>(rvaxTextCast("RVWPRepAccessibility", rep.get()));
        if (last && RVWPAccessibilityTextRanges::rangeContainsLocation(obSend<OBRange>(last.get(), obSel("rvaxStorageRangeOfRep")), position))
            return last;
    }
    return last;
}
