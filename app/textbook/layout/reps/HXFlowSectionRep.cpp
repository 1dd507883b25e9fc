/*
 * Turns a scroll over an empty section in sight into a layout request, through the canvas
 * controller or by invalidating the section.
 */
#include "HXFlowSectionRep.h"

#include "app/textbook/layout/reps/HXRepsByName.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"

OB_REGISTERS(HXFlowSectionRep);

Ref<HXFlowSectionRep> HXFlowSectionRep::make() { return adopt(new HXFlowSectionRep()); }

void HXFlowSectionRep::canvasDidScrollInFlowMode() {
    RVDLayout* section = layout();
    // Children mean the page layout exists, so there is nothing left to ask for.
    if (!section || !section->children().empty()) return;
    OBObject* controller = canvas() ? canvas()->canvasController() : nullptr;
    const GFRect visible = hxVisibleUnscaledRectForContent(controller);
    const GFRect frame = frameInUnscaledCanvas();
    // Both comparisons are strict, so touching edges do not count: a section from 300 to 900 is
    // out of sight of a view ending at 300.
    if (!(GFRectGetMaxY(frame) > GFRectGetMinY(visible) && GFRectGetMinY(frame) < GFRectGetMaxY(visible))) return;
    if (hxAnswers(controller, "invalidateLayoutInBackground:"))
        obSend<void>(controller, OB_SEL("invalidateLayoutInBackground:"), static_cast<OBObject*>(section));
    else
        section->invalidate();  // the canvas's next layout pass takes it
}

void HXFlowSectionRep::obRegister(OBRegistry& r) {
    r.def<HXFlowSectionRep, HXSectionRep>("HXFlowSectionRep")
        .factory([] { return Ref<OBObject>(HXFlowSectionRep::make()); })
        .exposed("canvasDidScrollInFlowMode", &HXFlowSectionRep::canvasDidScrollInFlowMode);
}
