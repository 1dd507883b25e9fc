// The appearance popover's base: its brightness slider and font-size buttons named.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/plugins/FLPluginsAccessibilityText.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXSlider.h"

namespace {

// Needed by viewDidLoad and brightnessSlider, which both call on to the controller's own methods.
OBClass* category = nullptr;

// Reads by key, so the category needs no header for the controller's class; the three getters
// below differ only in the key.
Ref<OBObject> read(OBObject* self, std::string_view key) { return vxaxValueForKey(self, key).object(); }

Ref<OBObject> brightnessSliderByKey(OBObject* self, OBSel) { return read(self, "brightnessSlider"); }
Ref<OBObject> sizeSmallerButton(OBObject* self, OBSel) { return read(self, "sizeSmallerButton"); }
Ref<OBObject> sizeLargerButton(OBObject* self, OBSel) { return read(self, "sizeLargerButton"); }

// Goes through the runtime, so the _vxax getters are reached by the names they are registered
// under.
Ref<OBObject> send(OBObject* self, const char* selector) { return obSend<Ref<OBObject>>(self, obSel(selector)); }

void viewDidLoad(OBObject* self, OBSel sel) {
    // The controller's own loading comes first, so controls it creates there exist when they are
    // named.
    VXAccessibilitySuper(category, self, sel);
    FLAXSetPluginLabel(send(self, "_vxaxBrightnessSlider").get(), "brightness");
    FLAXSetPluginLabel(send(self, "_vxaxSizeSmallerButton").get(), "decrease.font.size");
    FLAXSetPluginLabel(send(self, "_vxaxSizeLargerButton").get(), "increase.font.size");
}

UXSlider* brightnessSlider(OBObject* self, OBSel sel) {
    UXSlider* slider = VXAccessibilitySuper<UXSlider*>(category, self, sel);
    // Named again at each request, replacing the "brightness" label from viewDidLoad: whichever of
    // the two ran last decides what is spoken. The slider itself is returned as the controller
    // gave it.
    FLAXSetPluginLabel(slider, "brightness.slider");
    return slider;
}

}  // namespace

OB_REGISTERS_FN(obRegisterBEAppearanceViewControllerAccessibility);

void obRegisterBEAppearanceViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("BEAppearanceViewControllerAccessibility", "BEAppearanceViewController");
    d.method("viewDidLoad", &viewDidLoad)
        .method("brightnessSlider", &brightnessSlider)
        .method("_vxaxBrightnessSlider", &brightnessSliderByKey)
        .method("_vxaxSizeSmallerButton", &sizeSmallerButton)
        .method("_vxaxSizeLargerButton", &sizeLargerButton);
    category = d.categoryClass();
}
