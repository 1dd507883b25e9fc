// The transport bar's rep: an audio widget knows its bar by this category.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXWAVTransportRepAccessibility);

void obRegisterHXWAVTransportRepAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXWAVTransportRepAccessibility", "HXWAVTransportRep", "HXRVDRepAccessibility");
}
