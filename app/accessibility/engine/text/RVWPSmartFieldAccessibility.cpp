// A field of the text links itself to the text canvas controller and finds its
// text rep by the start of its range. Both sides hold the other weakly, so a
// field or controller that goes leaves no reference behind.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPSmartFieldAccessibility.h"
#include "app/accessibility/engine/text/RVWPTextElementLinking.h"

#include <utility>

namespace {

Ref<OBObject> parentTextRep(OBObject* self, OBSel) {
    return rvaxTextParentTextRep(self, rvaxRangeValueForKey(self, "range").location, "a field");
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPSmartFieldAccessibility);

void obRegisterRVWPSmartFieldAccessibility(OBRegistry&) { RVWPSmartFieldAccessibilityRegister(); }

void RVWPSmartFieldAccessibilityRegister() {
    static bool once = false;
    if (std::exchange(once, true)) return;
    OBRegistry& r = OBRegistry::shared();
    r.protocol("RVWPRepAccessibilityContainedElement")
        .required<Ref<OBObject>()>("rvaxParentInteractiveCanvasController")
        .required<void(Ref<OBObject>)>("rvaxSetParentInteractiveCanvasController:")
        .required<Ref<OBObject>()>("rvaxParentTextRep");
    RVAccessibilitySafeCategoryDefinition d("RVWPSmartFieldAccessibility", "RVWPSmartField");
    d.method("_rvaxParentInteractiveCanvasController", +[](OBObject* self, OBSel) { return rvaxTextLinkedCanvasController(self); })
        .method("_rvaxSetParentInteractiveCanvasController:",
                +[](OBObject* self, OBSel, Ref<OBObject> icc) { rvaxTextLinkToCanvasController(self, icc.get()); })
        .method("rvaxFieldRange", +[](OBObject* self, OBSel) { return rvaxRangeValueForKey(self, "range"); })
        .method("rvaxParentInteractiveCanvasController", +[](OBObject* self, OBSel) { return rvaxTextLinkedCanvasController(self); })
        .method("rvaxSetParentInteractiveCanvasController:",
                +[](OBObject* self, OBSel, Ref<OBObject> icc) { rvaxTextLinkToCanvasController(self, icc.get()); })
        .method("rvaxParentTextRep", &parentTextRep)
        .adopts("RVWPRepAccessibilityContainedElement");
}
