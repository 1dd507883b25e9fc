// The engine asks its controller whether the ancestors are to be asked if an
// action can be performed: only for the screen reader's speak and pause.
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"

OB_REGISTERS_FN(obRegisterRVDInteractiveCanvasControllerRVAccessibility);

void obRegisterRVDInteractiveCanvasControllerRVAccessibility(OBRegistry& r) {
    r.extend<RVDInteractiveCanvasController>().function(
        "p_accessibilityShouldCheckAncestorCanPerformAction:withSender:", +[](OBObject*, OBSel, OBSel action, OBObject*) {
            static const OBSel speak = obSel("_accessibilitySpeak:"), pause = obSel("_accessibilityPauseSpeaking:");
            return action == speak || action == pause;
        });
}
