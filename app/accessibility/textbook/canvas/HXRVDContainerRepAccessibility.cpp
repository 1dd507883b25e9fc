// An engine container rep's children are hit only while the rep allows it.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "app/accessibility/textbook/canvas/HXAXHitTestingChildren.h"

namespace {
OBClass* category = nullptr;
}

OB_REGISTERS_FN(obRegisterHXRVDContainerRepAccessibility);
void obRegisterHXRVDRepAccessibility(OBRegistry&);

// Runs once, whoever calls it first: the widget container's category derives from this one.
void obRegisterHXRVDContainerRepAccessibility(OBRegistry& r) {
    static bool done = false;
    if (done) return;
    done = true;
    obRegisterHXRVDRepAccessibility(r);
    RVAccessibilitySafeCategoryDefinition d("HXRVDContainerRepAccessibility", "RVDContainerRep", hxaxEngineBase("RVDContainerRepAccessibility"));
    d.method("childRepsForHitTesting", +[](OBObject* self, OBSel sel) { return hxaxChildRepsForHitTesting(category, self, sel); });
    category = d.categoryClass();
}
