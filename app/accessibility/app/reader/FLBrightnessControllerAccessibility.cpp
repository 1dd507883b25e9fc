// The brightness panel: its slider is named and read first.
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLAXReaderControls.h"
#include "platform/core/OBRuntime.h"

namespace {

// Set at registration and passed to `VXAccessibilitySuper`, which needs it to reach the panel's
// own method.
OBClass* category = nullptr;

// The panel's own method runs first, then the slider is named, again on each appearance. If the
// panel has no slider, the identification is skipped.
void viewWillAppear(OBObject* self, OBSel sel, bool animated) {
    VXAccessibilitySuper(category, self, sel, animated);
    flaxLabelField(self, "_slider", "brightness.button");
    if (Ref<OBObject> slider = flaxField(self, "_slider")) vxaxSetIdentification(slider.get(), "BrightnessSlider");
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLBrightnessControllerAccessibility);

void obRegisterFLBrightnessControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLBrightnessControllerAccessibility", "FLBrightnessController");
    d.method("viewWillAppear:", &viewWillAppear);
    category = d.categoryClass();
}
