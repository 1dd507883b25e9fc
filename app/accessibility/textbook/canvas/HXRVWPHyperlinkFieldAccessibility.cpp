// The textbook's view of a hyperlink field: it adds nothing, so that the rotors and the canvas controller
// cast fields to a type of their own and a field of another engine class is passed over.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXRVWPHyperlinkFieldAccessibility);

void obRegisterHXRVWPHyperlinkFieldAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXRVWPHyperlinkFieldAccessibility", "RVWPHyperlinkField", hxaxEngineBase("RVWPHyperlinkFieldAccessibility"));
    (void)d;
}
