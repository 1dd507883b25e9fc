// Installed with the widget frame's categories; it changes nothing of the pop-up's content.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXWPopUpContentProviderAccessibility);

void obRegisterHXWPopUpContentProviderAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXWPopUpContentProviderAccessibility", "HXWPopUpContentProvider");
}
