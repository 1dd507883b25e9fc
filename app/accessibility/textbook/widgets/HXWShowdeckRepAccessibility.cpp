// A slide show on the page is one element; its button speaks as the slide show.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXWShowdeckRepAccessibility);

void obRegisterHXWShowdeckRepAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXWShowdeckRepAccessibility", "HXWShowdeckRep")
        .method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityLabel", +[](OBObject*, OBSel) { return HXAccessibilityLocalizedString("showdeck.widget"); })
        .method("hxaxLabelForButtonControlRep:",
                +[](OBObject*, OBSel, OBObject*) { return HXAccessibilityLocalizedString("widgets.showdeck.roledescription"); })
        .adopts("HXWButtonControlRepAccessibilityDelegate");
}
