// The notes screen's shared part adds nothing of its own; the tablet layout's category speaks for it.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterHXNotesViewControllerAccessibility);

void obRegisterHXNotesViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXNotesViewControllerAccessibility", "HXNotesViewController");
}
