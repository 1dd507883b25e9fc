/*
 * Keeps a flow page's child reps down to the layouts that the visible part of the canvas touches.
 * On a scroll the page compares the reps it has with the layouts now wanted, asks for an update
 * only when they differ, and then passes the scroll on to its layout. The reps are not made here:
 * the canvas or its controller does that in its own pass, from the layouts this rep names.
 */
#include "HXFlowPageRep.h"

#include "app/textbook/layout/HXFlowPageLayout.h"
#include "app/textbook/layout/reps/HXRepsByName.h"

#include "app/textbook/model/HXWGutterDrawableStorage.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutManager.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"

#include <algorithm>

OB_REGISTERS(HXFlowPageRep);

Ref<HXFlowPageRep> HXFlowPageRep::make() { return adopt(new HXFlowPageRep()); }

HXFlowPageLayout* HXFlowPageRep::flowPageLayout() const { return dynamic_cast<HXFlowPageLayout*>(layout()); }

OBObject* HXFlowPageRep::canvasController() const { return canvas() ? canvas()->canvasController() : nullptr; }

std::vector<Ref<RVDAbstractLayout>> HXFlowPageRep::p_desiredVisibleLayoutsForRect(GFRect rect) const {
    std::vector<Ref<RVDAbstractLayout>> out;
    if (!layout()) return out;
    for (const Ref<RVDAbstractLayout>& child : layout()->children())
        if (GFRectIntersectsRect(child->frameInRoot(), rect)) out.push_back(child);
    return out;
}

std::vector<Ref<RVDAbstractLayout>> HXFlowPageRep::layoutsForChildReps() const {
    // The visible rectangle is read afresh at each call, so the answer follows the scroll
    // position.
    return p_desiredVisibleLayoutsForRect(hxVisibleUnscaledRectForContent(canvasController()));
}

void HXFlowPageRep::canvasDidScrollInFlowMode() {
    HXFlowPageLayout* page = flowPageLayout();
    // A page layout without a parent has left the layout tree, so the scroll means nothing to it.
    if (!page || !page->parent()) return;
    // Without a layout controller the reps are left alone, but the layout still hears of the
    // scroll below.
    if (page->layoutController()) {
        const std::vector<Ref<RVDAbstractLayout>> desired = layoutsForChildReps();
        const auto& reps = childReps();
        // Given both ends of both lists, the comparison also fails when their lengths differ: two
        // reps against three wanted layouts is a change. Order counts too, as the lists are
        // compared pair by pair.
        const bool same = std::equal(reps.begin(), reps.end(), desired.begin(), desired.end(),
                                     [](const Ref<RVDRep>& rep, const Ref<RVDAbstractLayout>& l) { return rep->layout() == l.get(); });
        OBObject* controller = canvasController();
        // An update in the background is preferred; a controller that does not offer it leaves the
        // work to the canvas.
        if (!same && hxAnswers(controller, "invalidateRepsInBackground"))
            obSend<void>(controller, OB_SEL("invalidateRepsInBackground"));
        else if (!same && canvas())
            canvas()->setNeedsRepUpdate();  // the canvas's next pass makes them
    }
    // The layout is told of each scroll, even when the same children stay visible.
    page->canvasDidScroll();
}

void HXFlowPageRep::updateChildrenFromLayout() {
    // The canvas makes child reps for the layouts this rep names, each under its parent in turn.
    if (RVDCanvas* c = canvas()) c->updateRepsFromLayouts();
}

int32_t HXFlowPageRep::marginNoteSideForPageRelativeRect(GFRect) {
    HXFlowPageLayout* page = flowPageLayout();
    // The side depends on the page alone and not on the rectangle: 0 when its right edge is
    // obscured, otherwise 1, which is also the answer without a flow page layout.
    return page && page->isMaxXEdgeObscured() ? 0 : 1;
}

void HXFlowPageRep::obRegister(OBRegistry& r) {
    using C = HXFlowPageRep;
    // Built on the page rep's registration, so whatever is not named here is answered by the page
    // rep.
    r.def<C, HXPageRep>("HXFlowPageRep")
        .factory([] { return Ref<OBObject>(C::make()); })
        .exposed("canvasDidScrollInFlowMode", &C::canvasDidScrollInFlowMode)
        .exposed("updateChildrenFromLayout", &C::updateChildrenFromLayout)
        .exposed("p_desiredVisibleLayoutsForRect:", &C::p_desiredVisibleLayoutsForRect)
        .exposed("layoutsForChildReps", &C::layoutsForChildReps)
        .exposed("marginNoteSideForPageRelativeRect:", &C::marginNoteSideForPageRelativeRect)
        .dispatched("drawsPageBackground", &C::impl_drawsPageBackground);
}
