// The widget container rep's children are hit only while the rep allows it.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/canvas/HXAXHitTestingChildren.h"

namespace {
OBClass* category = nullptr;
}

OB_REGISTERS_FN(obRegisterHXContainerRepAccessibility);
void obRegisterHXRVDContainerRepAccessibility(OBRegistry&);

void obRegisterHXContainerRepAccessibility(OBRegistry& r) {
    obRegisterHXRVDContainerRepAccessibility(r);  // the base first
    RVAccessibilitySafeCategoryDefinition d("HXContainerRepAccessibility", "HXContainerRep", "HXRVDContainerRepAccessibility");
    d.method("childRepsForHitTesting", +[](OBObject* self, OBSel sel) { return hxaxChildRepsForHitTesting(category, self, sel); });
    category = d.categoryClass();
}
