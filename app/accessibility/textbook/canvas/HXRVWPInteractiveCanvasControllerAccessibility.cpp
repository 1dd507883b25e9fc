// The textbook's view of the text canvas controller: it adds nothing; other categories cast to it.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXRVWPInteractiveCanvasControllerAccessibility);

void obRegisterHXRVWPInteractiveCanvasControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXRVWPInteractiveCanvasControllerAccessibility", "RVWPInteractiveCanvasController",
                                            hxaxEngineBase("RVWPInteractiveCanvasControllerAccessibility"));
    (void)d;
}
