/*
 * Gives every rep default answers to questions about expanding and interaction. The C++ wrappers
 * send the selector instead of calling the defaults directly, so a rep class with its own answer
 * is heard.
 */
#include "app/textbook/widgets/reps/RVDRep+HXWAdditions.h"

#include "app/textbook/widgets/reps/HXWPressableRep.h"
#include "app/textbook/widgets/reps/RVDRep+HXWPressableAdditions.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"

OB_REGISTERS_FN(hxwRegisterRepAdditions);

namespace {
// A rep can expand unless its info is a pop-up owner, so one without any info can.
bool impl_canExpand(OBObject* self, OBSel) {
    OBObject* info = hxwInfoForPressable(static_cast<RVDRep*>(self));
    return !(info && obConformsToProtocol(info, "RVWPopUpOwner"));
}

uint64_t impl_widgetInteractionMode(OBObject* self, OBSel) {
    auto* rep = static_cast<RVDRep*>(self);
    // A rep without a canvas, or on one run by another kind of controller, has no host and ends up
    // with mode 0.
    auto* icc = rep->canvas() ? dynamic_cast<RVDInteractiveCanvasController*>(rep->canvas()->canvasController()) : nullptr;
    // The host may be a rep further up or the controller's delegate, whichever conforms to the
    // protocol.
    OBObject* host = icc ? icc->ancestorRepOfRep_orDelegateConformingToProtocol(rep, HXWInteractionModeHostingProtocol) : nullptr;
    static const OBSel sel = obSel("widgetInteractionModeForRep:");
    return host && obRespondsToSelector(host, sel) ? obSend<uint64_t>(host, sel, self) : 0;
}

// The shared default for both compact questions: not allowed unless a rep class says otherwise.
bool impl_no(OBObject*, OBSel) { return false; }
}  // namespace

// The wrappers accept a null rep and answer false or 0 without sending anything.
bool hxwCanExpand(RVDRep* rep) { return rep && obSend<bool>(rep, OB_SEL("canExpand")); }
uint64_t hxwWidgetInteractionMode(RVDRep* rep) { return rep ? obSend<uint64_t>(rep, OB_SEL("widgetInteractionMode")) : 0; }
bool hxwWidgetInteractionAllowOnPageForCompact(RVDRep* rep) {
    return rep && obSend<bool>(rep, OB_SEL("widgetInteractionAllowOnPageForCompact"));
}
bool hxwWidgetInteractionAllowAutoplayForCompact(RVDRep* rep) {
    return rep && obSend<bool>(rep, OB_SEL("widgetInteractionAllowAutoplayForCompact"));
}

void hxwRegisterRepAdditions(OBRegistry& r) {
    // Registered on RVDRep itself, which is why the functions above can cast self without a check.
    r.extend<RVDRep>()
        .function("canExpand", &impl_canExpand)
        .function("widgetInteractionMode", &impl_widgetInteractionMode)
        .function("widgetInteractionAllowOnPageForCompact", &impl_no)
        .function("widgetInteractionAllowAutoplayForCompact", &impl_no);
}
