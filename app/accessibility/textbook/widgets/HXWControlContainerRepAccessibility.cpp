// A widget's control container: the base of the containers that speak for their buttons.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterHXWControlContainerRepAccessibility);

// Runs once, whoever calls it first: the interactive image's radio panel derives from it.
void obRegisterHXWControlContainerRepAccessibility(OBRegistry&) {
    static bool done = false;
    if (done) return;
    done = true;
    RVAccessibilitySafeCategoryDefinition d("HXWControlContainerRepAccessibility", "HXWControlContainerRep",
                                            hxaxEngineBase("RVDContainerRepAccessibility"));
}
