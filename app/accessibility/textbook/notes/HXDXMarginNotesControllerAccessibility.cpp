// The margin notes add nothing of their own: the popover's and the highlights' answers serve them.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterHXDXMarginNotesControllerAccessibility);

void obRegisterHXDXMarginNotesControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXDXMarginNotesControllerAccessibility", "DXMarginNotesController");
}
