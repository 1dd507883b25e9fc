// The now-playing screen's back button carries an identification, so the screen's category finds it.
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/mediacore/VXMediaCoreAccessibilityCategories.h"
#include "app/mediacore/views/VXNowPlayingBackButton.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

namespace {

// Filled in at registration and needed by the wrapper below to call the kit's own maker.
OBClass* category = nullptr;

// The kit's maker runs first and its button is returned unchanged apart from the identification. A
// null result is passed through without being marked.
Ref<VXNowPlayingBackButton> button(OBObject* self, OBSel sel) {
    Ref<VXNowPlayingBackButton> made = VXAccessibilityClassSuper<Ref<VXNowPlayingBackButton>>(category, self, sel);
    if (made) vxaxSetIdentification(made.get(), std::string(VXAccessibilityNowPlayingBackButtonIdentification));
    return made;
}

}  // namespace

OB_REGISTERS_FN(obRegisterVXNowPlayingBackButtonAccessibility);

void obRegisterVXNowPlayingBackButtonAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("VXNowPlayingBackButtonAccessibility", "VXNowPlayingBackButton");
    // Registered as a class method, since the button is made by the class and not by an instance;
    // the wrapper accordingly uses the class form of the super call.
    d.classMethod("button", &button);
    category = d.categoryClass();
}
