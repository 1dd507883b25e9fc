/*
 * Turns the expanded view's rotation notices into calls on the interactive image's rep. When the
 * turn is about to animate, the rep lays its stage out animated, with the rotation's duration lent
 * to it for that one call. When the new size has settled, the layout, the stage, the panels and
 * the canvas's infos are brought up to date without animation. Both closing notices end by telling
 * the rep that the rotation is over.
 */
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageExpandedRotationController.h"

#include "app/textbook/widgets/canvas/HXWOverlayableZoomableCanvasController.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetLayout.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetRep.h"

#include "platform/core/OBRegistry.h"
#include "app/mediacore/tables/VXAnimationDragCoefficient.h"

#include <cmath>

OB_REGISTERS(HXWInteractiveImageExpandedRotationController);

// Both arguments are kept in strong references, so the rep and the stage live at least as long as
// this controller. Either may be null: each use below checks first.
Ref<HXWInteractiveImageExpandedRotationController> HXWInteractiveImageExpandedRotationController::makeWithRep_stageCanvasController(
    HXWInteractiveImageWidgetRep* rep, HXWOverlayableZoomableCanvasController* stage) {
    Ref<HXWInteractiveImageExpandedRotationController> c = adopt(new HXWInteractiveImageExpandedRotationController());
    c->_rep = Ref<HXWInteractiveImageWidgetRep>(rep);
    c->_stageCanvasController = Ref<HXWOverlayableZoomableCanvasController>(stage);
    return c;
}

HXWInteractiveImageExpandedRotationController::~HXWInteractiveImageExpandedRotationController() = default;

// A duration that is not finite, zero or negative becomes 0, so the rep is never handed a NaN or a
// negative time. The sizes are not used; the rep finds the new size for itself.
void HXWInteractiveImageExpandedRotationController::expandedWillAnimateRotationFromSize_toSize_duration(GFSize, GFSize, double duration) {
    // The stored value stays unscaled, so duration() reports the rotation's own time; only the
    // rep's copy is multiplied by the drag coefficient.
    _duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    if (!_rep) return;
    // The stage moves to the viewport's own zoom in step with the turn, then later moves take their usual time.
    _rep->setRotationDuration(_duration * VXAnimationDragCoefficient());
    _rep->layOutExpandedStage(true);
    // This must come after the layout call, which runs while the rotation's time is set; left in
    // place, that time would also apply to moves made after the turn.
    _rep->setRotationDuration(0);
}

// Does no layout of its own; it only lets the rep finish. The rep is told from here and from
// expandedDidTransitionToSize, so it can hear of the end twice for one controller.
void HXWInteractiveImageExpandedRotationController::expandedDidRotateTransitionToSize(GFSize) {
    if (_rep) _rep->rotationDidEnd(this);
}

void HXWInteractiveImageExpandedRotationController::expandedDidTransitionToSize(GFSize) {
    if (!_rep) return;
    // The size class may have changed with the size: placards, panels and the strip follow.
    if (HXWInteractiveImageWidgetLayout* layout = _rep->widgetLayout()) layout->invalidateForSizeChange();
    // The layout is invalidated before this call so that the stage is not laid out from values of
    // the old size. The size is final by now, hence no animation.
    _rep->layOutExpandedStage(false);
    _rep->invalidatePanelChildren(1, true);
    _rep->invalidatePanelChildren(2, false);
    _rep->updatePanelVisibility();
    if (_stageCanvasController) _stageCanvasController->updateContainerInfosToDisplay();
    // Comes last, so the rep hears of the end only after its stage and panels match the new size.
    _rep->rotationDidEnd(this);
}

void HXWInteractiveImageExpandedRotationController::obRegister(OBRegistry& r) {
    using C = HXWInteractiveImageExpandedRotationController;
    r.def<C, OBObject>("HXWInteractiveImageExpandedRotationController")
        .adopts(HXWExpandedTransitionRotationAnimationControllerProtocol)
        .classMethod("initWithRep:stageCanvasController:", &C::makeWithRep_stageCanvasController)
        .exposed("autoRotationMode", &C::autoRotationMode)
        .exposed("scaleForCenteredAutoRotateFromSize:toSize:", &C::scaleForCenteredAutoRotateFromSize_toSize)
        .exposed("translateForCenteredAutoRotateFromSize:toSize:", &C::translateForCenteredAutoRotateFromSize_toSize)
        .exposed("expandedWillTransitionFromSize:toSize:", &C::expandedWillTransitionFromSize_toSize)
        .exposed("expandedWillRotateTransitionFromSize:toSize:", &C::expandedWillRotateTransitionFromSize_toSize)
        .exposed("expandedWillAnimateRotationFromSize:toSize:duration:", &C::expandedWillAnimateRotationFromSize_toSize_duration)
        .exposed("expandedDidAnimateRotationToSize:", &C::expandedDidAnimateRotationToSize)
        .exposed("expandedDidRotateTransitionToSize:", &C::expandedDidRotateTransitionToSize)
        .exposed("expandedDidTransitionToSize:", &C::expandedDidTransitionToSize)
        .exposed("rep", &C::rep)
        .exposed("duration", &C::duration)
        .exposed("stageCanvasController", &C::stageCanvasController);
}
