// The engine's editor controller: the editor that takes typing, the stack of
// editors (oldest first) and the editor for an edit action.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"

// The selector method of this category goes through the guarded block by hand, because it passes a
// selector and a sender on to the engine and needs the typed pointer back.
OB_REGISTERS_FN(obRegisterRVDEditorControllerAccessibility);

void obRegisterRVDEditorControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("RVDEditorControllerAccessibility", "RVDEditorController")
        .method("rvaxTextInputEditor", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "textInputEditor").object(); })
        .method("rvaxCurrentEditors", +[](OBObject* self, OBSel) { return rvaxObjectsOf(rvaxValueForKey(self, "currentEditors")); })
        .method("rvaxEditorForEditAction:withSender:", +[](OBObject* self, OBSel, OBSel action, OBObject* sender) {
            static const OBSel engine = obSel("editorForEditAction:withSender:");
            // The answer stays null when the engine does not respond to the selector, so callers
            // get an empty reference and must test it.
            OBObject* editor = nullptr;
            // The engine is asked inside the guarded block; when the block reports true, the call
            // ends in RVAccessibilityAbort instead of handing on an editor.
            if (obRespondsToSelector(self, engine) &&
                __RVAccessibilityPerformSafeBlock([&] { editor = obSend<OBObject*>(self, engine, action, sender); }))
                RVAccessibilityAbort();
            return Ref<OBObject>(editor);
        });
}
