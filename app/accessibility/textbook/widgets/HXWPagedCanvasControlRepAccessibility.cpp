// A paged sub-canvas's control: a rep of the textbook's like any other.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterHXWPagedCanvasControlRepAccessibility);
void obRegisterHXRVDRepAccessibility(OBRegistry&);

void obRegisterHXWPagedCanvasControlRepAccessibility(OBRegistry& r) {
    obRegisterHXRVDRepAccessibility(r);
    RVAccessibilitySafeCategoryDefinition d("HXWPagedCanvasControlRepAccessibility", "HXWPagedCanvasControlRep", "HXRVDRepAccessibility");
}
