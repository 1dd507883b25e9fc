// A passthrough view covers the screen without taking its touches: the views beside it stay readable.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

namespace {

bool allowsSiblingsWhenOvergrown(OBObject*, OBSel) { return true; }

}  // namespace

OB_REGISTERS_FN(obRegisterVXPassthroughViewAccessibility);

void obRegisterVXPassthroughViewAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("VXPassthroughViewAccessibility", "VXPassthroughView");
    d.method("_accessibilityAllowsSiblingsWhenOvergrown", &allowsSiblingsWhenOvergrown);
}
