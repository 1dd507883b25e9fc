// The full-screen note editor names its text view.
#include "app/accessibility/app/DXBookPluginAccessibility.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/mediacore/OBObject+VXAXControls.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

namespace {

OBClass* category = nullptr;

// Does not call super, and can be sent again to name the text view afresh. A missing localized
// string gives an empty label.
void loadAccessibilityInformation(OBObject* self, OBSel) {
    vxaxSetLabel(vxaxObjectForKey(self, "textView").get(), DXAXLocString("note.text.view.label").value_or(std::string()));
}

// The editor loads its view first, then the label is set through a message to self and not a
// direct call, so the runtime's lookup decides which implementation runs.
void viewDidLoad(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    obSend<void>(self, obSel("_accessibilityLoadAccessibilityInformation"));
}

}  // namespace

OB_REGISTERS_FN(obRegisterDXNoteFullscreenEditorControllerAccessibility);

void obRegisterDXNoteFullscreenEditorControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("DXNoteFullscreenEditorControllerAccessibility", "DXNoteFullscreenEditorController");
    d.method("viewDidLoad", &viewDidLoad).method("_accessibilityLoadAccessibilityInformation", &loadAccessibilityInformation);
    // Lets viewDidLoad call the version beneath it.
    category = d.categoryClass();
}
