// The scene controller's view, the one element of a 3-D scene.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXWSceneControllerAccessibility);

void obRegisterHXWSceneControllerAccessibility(OBRegistry&) {
    // The scene rep tests for this selector before sending it, then puts its insets on the view
    // returned. No override here calls super, so the category class is not kept.
    RVAccessibilitySafeCategoryDefinition("HXWSceneControllerAccessibility", "HXWSceneController")
        .method("hxaxSceneView",
                +[](OBObject* self, OBSel) { return hxaxCategoryForKey(self, "sceneView", "HXWSceneViewAccessibility", "HXWSceneView"); });
}
