// The canvas editor tells the canvas controller's category which rep it just
// selected, so focus follows the selection.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"

namespace {

OBClass* category = nullptr;

void setSelectionToRep(OBObject* self, OBSel sel, RVDRep* rep) {
    // The selection is made first, so the controller hears of it once it is in place.
    RVAccessibilitySuper<void>(category, self, sel, rep);
    static const OBSel focus = obSel("rvaxDidFocusRep:");
    Ref<OBObject> controller = rvaxValueForKey(self, "interactiveCanvasController").object();
    // The message goes out for a null rep too, and a controller that does not answer it is
    // skipped. The cast passes the rep as the plain object pointer the message carries.
    if (controller && obRespondsToSelector(controller.get(), focus)) obSend<void>(controller.get(), focus, static_cast<OBObject*>(rep));
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDCanvasEditorAccessibility);

void obRegisterRVDCanvasEditorAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVDCanvasEditorAccessibility", "RVDCanvasEditor");
    d.method("setSelectionToRep:", &setSelectionToRep);
    category = d.categoryClass();
}
