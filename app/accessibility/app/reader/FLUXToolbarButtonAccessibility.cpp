// Toolbar buttons that show only an image: the brightness and bookmark images
// are named by their resource (the file the button's image was read from).
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLAXReaderControls.h"
#include "platform/core/OBRuntime.h"

#include <filesystem>
#include <string>

namespace {

OBClass* category = nullptr;

// The resource name of the image the button shows ("name.png", without the file's scale or idiom
// suffix), empty when it shows none.
std::string imageName(OBObject* self) {
    const std::string file = std::filesystem::path(vxaxValueForKey(self, "_accessibilityImagePath").stringValue()).filename().string();
    const size_t dot = file.rfind('.');
    const std::string stem = file.substr(0, dot), extension = dot == std::string::npos ? std::string() : file.substr(dot);
    return stem.substr(0, stem.find_first_of("@~")) + extension;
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

// A toolbar shows each of its items as a plain button of the toolkit, found by name.
void obRegisterFLUXToolbarButtonAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLUXToolbarButtonAccessibility", "UXButton");
    d.method("accessibilityLabel", &label);
    category = d.categoryClass();
}
