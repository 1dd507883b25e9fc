// The root controller: coming back to the library is a new screen.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

OBClass* category = nullptr;

// The notification follows the wrapped switch, so the library is already showing when the screen
// reader is told to start on a new screen. Posted earlier, it could send the reader to the
// outgoing screen.
void showLibrary(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLMainViewControllerAccessibility);

void obRegisterFLMainViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLMainViewControllerAccessibility", "FLMainViewController");
    d.method("showLibrary", &showLibrary);
    category = d.categoryClass();
}
