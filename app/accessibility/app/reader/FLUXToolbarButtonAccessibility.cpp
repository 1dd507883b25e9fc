// Toolbar buttons that show only an image: the brightness and bookmark images
// are named by their resource.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLAXReaderControls.h"
#include "platform/core/OBRuntime.h"

namespace {

OBClass* category = nullptr;

// The resource name of the image the button shows, empty when it shows none.
std::string imageName(OBObject* self) {
    Ref<OBObject> info = flaxField(self, "_info");
    const OBClass* swappable = obClassNamed("UXSwappableImageView");
    if (!info || !swappable || !obIsKindOfClass(info.get(), swappable)) return {};
    Ref<OBObject> image = flaxField(info.get(), "_value");
    return vxaxValueForKey(image.get(), "accessibilityIdentification").stringValue();
}

std::string label(OBObject* self, OBSel sel) {
    const std::string image = imageName(self);
    if (image == "brightness-nav-glyph.png") {
        obSend<void>(self, obSel("setAccessibilityHint:"), FLAXLocString("brightness.button.hint"));
        return FLAXLocString("brightness.button");
    }
    if (image == "fl_tb_icon_bookmark.png") return FLAXLocString("bookmark.button");
    return VXAccessibilitySuper<std::string>(category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLUXToolbarButtonAccessibility);

// The platform's private toolbar button, found by name.
void obRegisterFLUXToolbarButtonAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLUXToolbarButtonAccessibility", "UXToolbarButton");
    d.method("accessibilityLabel", &label);
    category = d.categoryClass();
}
