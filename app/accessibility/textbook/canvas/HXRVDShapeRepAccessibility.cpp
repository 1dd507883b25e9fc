// Keeps the engine's shape rep in the installed chain.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXRVDShapeRepAccessibility);

void obRegisterHXRVDShapeRepAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXRVDShapeRepAccessibility", "RVDShapeRep", hxaxEngineBase("RVDShapeRepAccessibility"));
    (void)d;
}
