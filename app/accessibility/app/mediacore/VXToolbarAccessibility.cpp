// The library's toolbar reads its items left to right, whatever their heights.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

namespace {

bool onlyComparesByXAxis(OBObject*, OBSel) { return true; }

}  // namespace

OB_REGISTERS_FN(obRegisterVXToolbarAccessibility);

void obRegisterVXToolbarAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("VXToolbarAccessibility", "VXToolbar");
    d.method("_accessibilityOnlyComparesByXAxis", &onlyComparesByXAxis);
}
