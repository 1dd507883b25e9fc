// The body text offers the engine's edit rotor menu.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXBodyRepAccessibility);
void obRegisterHXWPRepAccessibility(OBRegistry&);

void obRegisterHXBodyRepAccessibility(OBRegistry& r) {
    obRegisterHXWPRepAccessibility(r);  // the base first
    RVAccessibilitySafeCategoryDefinition d("HXBodyRepAccessibility", "HXBodyRep", "HXWPRepAccessibility");
    d.method("rvaxNeedsEditRotorMenu", +[](OBObject*, OBSel) { return true; });
}
