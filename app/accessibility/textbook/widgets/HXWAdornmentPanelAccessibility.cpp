// A panel's view: the 3-D scene keeps clear of its frame.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXWAdornmentPanelAccessibility);

void obRegisterHXWAdornmentPanelAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXWAdornmentPanelAccessibility", "HXWAdornmentPanel")
        .method("hxaxView", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "view").object(); });
}
