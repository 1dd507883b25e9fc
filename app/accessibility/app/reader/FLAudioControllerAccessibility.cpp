// The reader's audio panel: its volume slider is named.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLAXReaderControls.h"
#include "platform/core/OBRuntime.h"

namespace {

// Set at registration and needed to run the panel's own viewDidLoad.
OBClass* category = nullptr;

void viewDidLoad(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    // Comes after the panel's own loading, so a slider made there is found. When the field is
    // empty, flaxSetLabel does nothing.
    flaxLabelField(self, "_volumeSlider", "volume.slider");
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLAudioControllerAccessibility);

void obRegisterFLAudioControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLAudioControllerAccessibility", "FLAudioController");
    d.method("viewDidLoad", &viewDidLoad);
    category = d.categoryClass();
}
