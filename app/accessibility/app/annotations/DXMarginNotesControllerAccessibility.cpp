// The margin notes answer the class queries only: their layers' elements come from the reader's container.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterDXMarginNotesControllerAccessibility);

void obRegisterDXMarginNotesControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("DXMarginNotesControllerAccessibility", "DXMarginNotesController");
}
