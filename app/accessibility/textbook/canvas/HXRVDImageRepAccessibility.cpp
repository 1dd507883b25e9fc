// An engine image without a label is no element, and activating one does nothing by default.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXRVDImageRepAccessibility);
void obRegisterHXRVDRepAccessibility(OBRegistry&);

// Runs once, whoever calls it first: the textbook image's category derives from this one.
void obRegisterHXRVDImageRepAccessibility(OBRegistry& r) {
    static bool done = false;
    if (done) return;
    done = true;
    obRegisterHXRVDRepAccessibility(r);
    RVAccessibilitySafeCategoryDefinition d("HXRVDImageRepAccessibility", "RVDImageRep", hxaxEngineBase("RVDImageRepAccessibility"));
    d.method("rvaxActivate", +[](OBObject*, OBSel) { return false; })
        .method("hxaxIsElementIgnored", +[](OBObject* self, OBSel) { return obSend<std::string>(self, obSel("rvaxLabel")).empty(); })
        .method("isAccessibilityElement", +[](OBObject* self, OBSel) { return !obSend<bool>(self, obSel("hxaxIsElementIgnored")); })
        .dependsOn({"RVDImageRepAccessibility"});
}
