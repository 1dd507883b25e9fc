// Installed with the slide show's categories; the shown slide's rep answers as any container rep.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXWShowdeckShowRepAccessibility);

void obRegisterHXWShowdeckShowRepAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXWShowdeckShowRepAccessibility", "HXWShowdeckShowRep");
}
