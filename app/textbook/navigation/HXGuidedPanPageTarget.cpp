/*
 * Focuses the guided pan on one whole page and finds that page in the layout tree. Initialising
 * takes the layout and its frame in the root together, and the scale and rect methods then work
 * from that stored frame. The static lookup goes from the controller to its canvas, the layout
 * controller and the root layout, then searches the tree by horizontal distance and wraps the
 * result as an untargeted target. A targeted page also supplies wells for the stops on either
 * side, while an untargeted one adds none.
 */
#include "HXGuidedPanPageTarget.h"

#include "app/textbook/navigation/RVDAbstractLayout+HXNavigable.h"

#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/layout/HXPageLayout.h"
#include "app/textbook/navigation/HXGuidedPanController.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDRootLayout.h"

#include <cmath>
#include <limits>

OB_REGISTERS(HXGuidedPanPageTarget);

namespace {

// The best page under a layout and how far its middle is across from x; none when it holds no page.
HXPageLayout* nearestPage(RVDAbstractLayout* layout, double x, double& distance) {
    // The search stops descending at a page, so a page nested inside another is not considered.
    // With x = 700 and page middles at 300 and 900, the distances are 400 and 200 and the second
    // page wins.
    HXPageLayout* best = nullptr;
    distance = std::numeric_limits<double>::infinity();
    for (const Ref<RVDAbstractLayout>& child : layout->children()) {
        double d = 0;
        HXPageLayout* candidate = dynamic_cast<HXPageLayout*>(child.get());
        if (candidate) d = std::fabs(GFRectGetMidX(candidate->frameInRoot()) - x);
        else candidate = nearestPage(child.get(), x, d);
        // The comma keeps both assignments under the one condition, so best and distance change
        // together. A subtree without pages returns null and is skipped before its infinite
        // distance is compared.
        if (candidate && d < distance) best = candidate, distance = d;
    }
    return best;
}

}  // namespace

// HXPageLayout is only forward-declared in the header, so construction and destruction of the Ref
// to it are placed here, where the type is complete.
HXGuidedPanPageTarget::HXGuidedPanPageTarget() = default;
HXGuidedPanPageTarget::~HXGuidedPanPageTarget() = default;

Ref<HXGuidedPanPageTarget> HXGuidedPanPageTarget::makeWithLayout_targeted(HXPageLayout* layout, bool targeted) {
    Ref<HXGuidedPanPageTarget> target = make();
    target->initWithLayout_targeted(layout, targeted);
    return target;
}

void HXGuidedPanPageTarget::initWithLayout_targeted(OBObject* layout, bool targeted) {
    _targeted = targeted;
    // An object of another class, or null, leaves the layout null. The frame then becomes the zero
    // rect, and no wells are added even when the target is marked as targeted.
    _layout = Ref<HXPageLayout>(dynamic_cast<HXPageLayout*>(layout));
    _unscaledFrame = _layout ? _layout->frameInRoot() : GFRectZero;
}

double HXGuidedPanPageTarget::viewScaleWithController(HXGuidedPanController* controller) {
    if (!controller) return 1;
    double scale = 0;
    // The delegate's zoomed-out scale wins when the call returns true; otherwise the scale is
    // worked out from the stored frame, treated as a page. Without a controller the answer is 1.
    return controller->delegateZoomedOutViewScale(scale) ? scale : controller->viewScaleForUnscaledRect_forPage(_unscaledFrame, true);
}

Ref<HXGuidedPanTarget> HXGuidedPanPageTarget::guidedPanTargetUpdatedTargetForLocation_withController(RVDContentLocation* location,
                                                                                                     HXGuidedPanController* controller) {
    // The result is looked up afresh and is untargeted, even when this target is itself a targeted
    // stop. It can be null when the lookup finds no page.
    return guidedPanTargetForPageAtLocation_controller(location, controller);
}

void HXGuidedPanPageTarget::guidedPanTargetAddWellsToArray_withController(std::vector<Ref<HXGuidedPanWell>>* wells,
                                                                          HXGuidedPanController*) {
    if (!_targeted || !_layout) return;
    auto* layout = static_cast<RVDAbstractLayout*>(_layout.get());
    // The previous stop goes in before the next one, and the last argument tells the two apart.
    addNeighbourWell(wells, hxPreviousTargetFromLayout_column(layout, layout, nullptr).get(), true);
    // Stops inside this page come before the stops after it, so the search along the layout runs
    // only when the page has no child target. The local Ref keeps the chosen object alive during
    // the call that receives its raw pointer.
    Ref<OBObject> next = hxFirstChildTarget(layout);
    if (!next) next = hxNextTargetFromLayout_column(layout, layout, nullptr);
    addNeighbourWell(wells, next.get(), false);
}

int64_t HXGuidedPanPageTarget::guidedPanRelativePageIndexWithController(HXGuidedPanController* controller) {
    return controller ? controller->relativePageIndexForLayout(_layout.get()) : int64_t(OBNotFound);
}

HXPageLayout* HXGuidedPanPageTarget::p_childPageLayoutAtCenterFromLayout_visibleUnscaledCenter(RVDAbstractLayout* layout, GFPoint center) {
    double distance = 0;
    // Only the centre's x takes part; its y has no influence on which page is chosen.
    return layout ? nearestPage(layout, center.x, distance) : nullptr;
}

Ref<HXGuidedPanTarget> HXGuidedPanPageTarget::guidedPanTargetForPageAtLocation_controller(RVDContentLocation* location,
                                                                                         HXGuidedPanController* controller) {
    HXInteractiveCanvasController* icc = controller ? controller->interactiveCanvasController() : nullptr;
    RVDLayoutController* layouts = icc && icc->canvas() ? icc->canvas()->layoutController() : nullptr;
    // A missing controller, canvas, layout controller or location ends the lookup with null. The
    // root layout is not checked here because the page search itself accepts null.
    if (!location || !layouts) return nullptr;
    HXPageLayout* page = p_childPageLayoutAtCenterFromLayout_visibleUnscaledCenter(layouts->rootLayout(), location->unscaledPoint());
    return page ? Ref<HXGuidedPanTarget>(makeWithLayout_targeted(page, false)) : nullptr;
}

void HXGuidedPanPageTarget::obRegister(OBRegistry& r) {
    using T = HXGuidedPanPageTarget;
    auto b = r.def<T, OBObject>("HXGuidedPanPageTarget");
    b.ivar("_targeted", &T::_targeted)
        .ivar("_layout", &T::_layout)
        .ivar("_unscaledFrame", &T::_unscaledFrame)
        .exposed("initWithLayout:targeted:", &T::initWithLayout_targeted)
        .property("targeted", &T::targeted)
        .property("layout", &T::layout)
        .property("unscaledFrame", &T::unscaledFrame)
        .classMethod("guidedPanTargetForPageAtLocation:controller:", &T::guidedPanTargetForPageAtLocation_controller)
        .classMethod("p_childPageLayoutAtCenterFromLayout:visibleUnscaledCenter:", &T::p_childPageLayoutAtCenterFromLayout_visibleUnscaledCenter);
    // The builder is defined over OBObject, so the members shared by all targets are added to it
    // separately.
    HXGuidedPanTarget::registerMembers(b);
}
