/*
 * Supplies the fallback at the end of a pan: a constant rating, the page nearest across to a
 * location, and an eased zoom out to that page. The animation asks this well's own target lookup
 * for the page, so the place it lands on and the target reported for the same location agree.
 */
#include "HXGuidedPanPageWell.h"

#include "app/textbook/navigation/HXGuidedPanController.h"
#include "app/textbook/navigation/HXGuidedPanPageTarget.h"
#include "app/textbook/navigation/HXGuidedPanRectWell.h"
#include "app/textbook/navigation/HXGuidedPanWeights.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDContentPathAnimation.h"
#include "platform/ui/UXMediaTimingFunction.h"

OB_REGISTERS(HXGuidedPanPageWell);

int32_t HXGuidedPanPageWell::guidedPanWellRatingWithMovement_velocity_controller(GFPoint, GFPoint, HXGuidedPanController*) {
    // Movement and velocity play no part, so this claim is the same for a slow release and a
    // fling.
    return HXGuidedPanWeights::kPage;
}

Ref<HXGuidedPanTarget> HXGuidedPanPageWell::guidedPanTargetWithController_location(HXGuidedPanController* controller,
                                                                                   RVDContentLocation* location) {
    return HXGuidedPanPageTarget::guidedPanTargetForPageAtLocation_controller(location, controller);
}

// Out to the whole page under the picture; with no page, to the canvas's origin.
Ref<OBObject> HXGuidedPanPageWell::contentAnimationToFocalPointFromLocation_withMovement_velocity_controller(
    RVDContentLocation* from, GFPoint, GFPoint, HXGuidedPanController* controller) {
    // The controller must be non-null from here on: the target lookup accepts null, but the scale
    // calls below use it directly.
    if (!from) return nullptr;
    Ref<HXGuidedPanTarget> page = guidedPanTargetWithController_location(controller, from);
    const GFRect rect = page ? page->guidedPanTargetUnscaledRect() : GFRectZero;
    double scale = 0;
    // The delegate's scale applies even when no page was found. Only if it gives none is the scale
    // computed from rect, which is then the zero rect.
    if (!controller->delegateZoomedOutViewScale(scale)) scale = controller->viewScaleForUnscaledRect_forPage(rect, true);
    // A page at {100, 0} sized 600 by 800 puts the destination at {400, 400}.
    Ref<RVDContentLocation> to = RVDContentLocation::contentLocationWithUnscaledPoint_viewScale(
        page ? GFPoint{GFRectGetMidX(rect), GFRectGetMidY(rect)} : GFPoint{0, 0}, scale);
    return RVDContentPathAnimation::makeWithLocations_keyTimes_timingFunctions_duration(
        {Ref<RVDContentLocation>(from), to}, {0, 1}, {UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseOut)},
        HXGuidedPanRectWell::kAnimationDuration);
}

void HXGuidedPanPageWell::obRegister(OBRegistry& r) {
    using W = HXGuidedPanPageWell;
    auto b = r.def<W, OBObject>("HXGuidedPanPageWell");
    // These weights are inherited from HXGuidedPanWell, yet are registered on this class's own
    // builder.
    b.ivar("_smoothWeight", &W::_smoothWeight)
        .ivar("_currentWeight", &W::_currentWeight)
        .ivar("_currentBlendedWeight", &W::_currentBlendedWeight)
        .ivar("_previousBlendedWeight", &W::_previousBlendedWeight);
    HXGuidedPanWell::registerMembers(b);
}
