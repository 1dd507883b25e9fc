/*
 * Steers a pan so that it is drawn to points of focus. At pan start the current target fills a
 * list of wells, which the page well closes. While the finger moves, the wells' locations are
 * blended by weight and kept on the page. On release the best-rated well supplies the closing
 * animation and the next target. Weights stored in the wells carry over from one move to the next,
 * so calls must follow that order. Canvas controller and delegate are optional, and fallbacks
 * stand in for them.
 */
#include "HXGuidedPanController.h"

#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/navigation/HXGuidedPanPageWell.h"
#include "app/textbook/navigation/HXGuidedPanWeights.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasLayerHosting.h"
#include "platform/frameworks/rvreading/canvas/RVDContentPathAnimation.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXGuidedPanController);
OB_REGISTERS_FN(obRegisterHXGuidedPanProtocols);

namespace {

bool isFinite(GFPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool isFinite(const RVDContentLocation* l) { return l && isFinite(l->unscaledPoint()) && std::isfinite(l->viewScale()); }

}  // namespace

HXGuidedPanController::HXGuidedPanController() = default;
HXGuidedPanController::~HXGuidedPanController() = default;

Ref<HXGuidedPanController> HXGuidedPanController::makeWithInteractiveCanvasController(HXInteractiveCanvasController* icc) {
    Ref<HXGuidedPanController> controller = make();
    controller->_interactiveCanvasController = Ref<HXInteractiveCanvasController>(icc);
    return controller;
}

// An object of another class is stored as null, and conversions then pass points through
// unchanged.
void HXGuidedPanController::initWithInteractiveCanvasController(OBObject* icc) {
    _interactiveCanvasController = Ref<HXInteractiveCanvasController>(dynamic_cast<HXInteractiveCanvasController*>(icc));
}

void HXGuidedPanController::setTarget(OBObject* target) { _target = Ref<HXGuidedPanTarget>(dynamic_cast<HXGuidedPanTarget*>(target)); }

void HXGuidedPanController::tellDelegate(const char* selector) const {
    const OBSel sel = obSel(selector);
    if (OBObject* d = delegate(); d && obRespondsToSelector(d, sel)) obSend<void>(d, sel);
}

// False leaves scale untouched, so the caller can work out one of its own.
bool HXGuidedPanController::delegateZoomedOutViewScale(double& scale) const {
    static const OBSel sel = obSel("guidedPanZoomedOutViewScale");
    OBObject* d = delegate();
    if (!d || !obRespondsToSelector(d, sel)) return false;
    scale = obSend<double>(d, sel);
    return true;
}

double HXGuidedPanController::fillScreenViewScale() const {
    static const OBSel sel = obSel("guidedPanFillScreenViewScale");
    OBObject* d = delegate();
    return d && obRespondsToSelector(d, sel) ? obSend<double>(d, sel) : 1;
}

GFPoint HXGuidedPanController::convertBoundsToUnscaled(GFPoint p) const {
    return _interactiveCanvasController ? _interactiveCanvasController->convertBoundsToUnscaledPoint(p) : p;
}

GFPoint HXGuidedPanController::convertUnscaledToBounds(GFPoint p) const {
    return _interactiveCanvasController ? _interactiveCanvasController->convertUnscaledToBoundsPoint(p) : p;
}

GFPoint HXGuidedPanController::clampedCenterPoint(GFPoint p, bool top, double viewScale) const {
    RVDInteractiveCanvasController* icc = _interactiveCanvasController.get();
    if (!icc) return p;
    return icc->clampedCenterPointForPoint_withPlacement_viewScale(
        p, top ? icc->screenTopContentPlacement() : icc->screenBottomContentPlacement(), viewScale);
}

// Pan start: the target's wells, then the page well, which takes whatever share the others leave.
void HXGuidedPanController::guidedPanWillBeginAtPoint_withCenterPoint(GFPoint point, GFPoint centerPoint) {
    // Sent first, while the wells and start points are still those of the previous pan.
    tellDelegate("guidedPanWillBegin");
    _unscaledStartPoint = point;
    _unscaledCenterPoint = centerPoint;
    _consumedMovement = _previousMovement = GFPoint{0, 0};
    std::vector<Ref<HXGuidedPanWell>> wells;
    if (_target) _target->guidedPanTargetAddWellsToArray_withController(&wells, this);
    wells.push_back(HXGuidedPanPageWell::make());
    _currentWells = std::move(wells);
    double scale = 1;
    if (!delegateZoomedOutViewScale(scale))
        scale = _target ? viewScaleForUnscaledRect_forPage(_target->guidedPanTargetUnscaledPageRect(), true) : 1;
    _pageViewScale = scale;
    // Iterates over a copy, because a well is handed this controller and could replace
    // _currentWells during its call. The loop comes after _pageViewScale is set, so wells can read
    // the new value.
    const std::vector<Ref<HXGuidedPanWell>> begun = _currentWells;
    for (const Ref<HXGuidedPanWell>& well : begun) well->guidedPanWillBeginAtPoint_controller(point, this);
}

// Hands out the whole in list order, each well taking its weight's part of what is left: weights
// 0.5, 0.5 and 1 give shares 0.5, 0.25 and 0.25. The stored weights change on the way, so asking
// twice for one movement need not give the same blend.
Ref<RVDContentLocation> HXGuidedPanController::p_contentLocationUsingWellsForMovement_velocity_currentLocation(
    GFPoint movement, GFPoint, RVDContentLocation*) {
    // The free pan: the start's centre moved against the finger, at the page's scale.
    const GFPoint u = convertBoundsToUnscaled(movement);
    // With a centre y of 400 and a converted movement of -50, the proposed y is 450.
    Ref<RVDContentLocation> proposed = RVDContentLocation::contentLocationWithUnscaledPoint_viewScale(
        {_unscaledCenterPoint.x - u.x, _unscaledCenterPoint.y - u.y}, _pageViewScale);
    GFPoint point{0, 0};
    double scale = 0, total = 0;
    for (const Ref<HXGuidedPanWell>& well : _currentWells) {
        double w = well->weightWithMovement_proposedLocation_controller(movement, proposed.get(), this);
        // Goes only part of the way from the last weight, so the picture does not jump when a raw
        // weight does. At a smoothing of 0.2, a well at 1 whose raw weight falls to 0.5 goes to
        // 0.9.
        if (well->smoothWeight() > 0) w = well->currentWeight() + (w - well->currentWeight()) * well->smoothWeight();
        well->setCurrentWeight(w);
        const double share = (1 - total) * w;
        // Saved before the overwrite, and ahead of the skip below, since a column's rating at
        // release compares the two values.
        well->setPreviousBlendedWeight(well->currentBlendedWeight());
        well->setCurrentBlendedWeight(share);
        // Negated so that a NaN share is skipped too and leaves the total alone.
        if (!(share > 0)) continue;
        Ref<RVDContentLocation> location = well->contentLocationWithMovement_controller(movement, this);
        // A well with no location of its own gives its share to the free pan, so that share is not
        // lost from the sum.
        const RVDContentLocation* l = location ? location.get() : proposed.get();
        point.x += share * l->unscaledPoint().x;
        point.y += share * l->unscaledPoint().y;
        scale += share * l->viewScale();
        total = 1 - (1 - total) * (1 - w);
    }
    return RVDContentLocation::contentLocationWithUnscaledPoint_viewScale(point, scale);
}

// Vertically the picture stays on the current page (at the origin, of the delegate's size).
Ref<RVDContentLocation> HXGuidedPanController::clampedToPage(const RVDContentLocation* location) const {
    static const OBSel sizeSel = obSel("guidedPanUnscaledPageSize");
    OBObject* d = delegate();
    // Without a page size there is nothing to clamp against, and the location goes back as it
    // came.
    if (!d || !obRespondsToSelector(d, sizeSel)) return Ref<RVDContentLocation>(const_cast<RVDContentLocation*>(location));
    const GFSize page = obSend<GFSize>(d, sizeSel);
    const double scale = location->viewScale();
    const double top = clampedCenterPoint({page.width / 2, 0}, true, scale).y;
    // For a page shorter than the screen the bottom limit can come out above the top one, say 200
    // against 300. std::clamp needs ordered bounds, so both become 300 and y is pinned there.
    const double bottom = std::max(top, clampedCenterPoint({page.width / 2, page.height}, false, scale).y);
    const GFPoint p = location->unscaledPoint();
    return RVDContentLocation::contentLocationWithUnscaledPoint_viewScale({p.x, std::clamp(p.y, top, bottom)}, scale);
}

Ref<RVDContentLocation> HXGuidedPanController::contentLocationForMovement_velocity_placement_currentLocation(
    GFPoint movement, GFPoint velocity, int32_t* placement, RVDContentLocation* current) {
    // Written before the early return, so the caller's variable is set even when the answer is
    // null.
    if (placement) *placement = kRVDContentPlacementCenter;
    if (!isFinite(movement)) return nullptr;
    _previousMovement = movement;
    // With 120 moved and 100 already consumed, the wells see 20.
    const GFPoint m{movement.x - _consumedMovement.x, movement.y - _consumedMovement.y};
    Ref<RVDContentLocation> blended = p_contentLocationUsingWellsForMovement_velocity_currentLocation(m, velocity, current);
    return isFinite(blended.get()) ? clampedToPage(blended.get()) : nullptr;
}

Ref<OBObject> HXGuidedPanController::p_completionAnimationUsingWellsForMovement_velocity_currentLocation(
    GFPoint movement, GFPoint velocity, RVDContentLocation* current) {
    HXGuidedPanWell* best = nullptr;
    int32_t bestRating = 0;
    for (const Ref<HXGuidedPanWell>& well : _currentWells) {
        const int32_t rating = well->guidedPanWellRatingWithMovement_velocity_controller(movement, velocity, this);
        // The first well is taken whatever its rating, even a negative one. Later ones must be
        // strictly higher, so a tie goes to the earlier well.
        if (!best || rating > bestRating) best = well.get(), bestRating = rating;
    }
    // Holds the outgoing target until the delegate has been told, as _target may be its last
    // owner.
    Ref<HXGuidedPanTarget> old = _target;
    Ref<OBObject> animation;
    // A best rating below the page's own means no well claims the release: there is no animation
    // and the focus is dropped.
    if (!best || bestRating < HXGuidedPanWeights::kPage) {
        _target = nullptr;
    } else {
        // Keeps the well alive should one of the next two calls replace _currentWells.
        Ref<HXGuidedPanWell> keep(best);
        // Asked before _target changes, so the well can still see the old focus through the
        // controller.
        animation = best->contentAnimationToFocalPointFromLocation_withMovement_velocity_controller(current, movement, velocity, this);
        _target = best->guidedPanTargetWithController_location(this, current);
    }
    auto* path = dynamic_cast<RVDContentPathAnimation*>(animation.get());
    // Other animation types, and no animation at all, are announced with the default duration.
    const double duration = path ? path->duration() : kDefaultCompletionDuration;
    static const OBSel willAnimate = obSel("guidedPanWillAnimateFrom:to:duration:");
    // The delegate hears of the change when _target is already the new one but before the caller
    // gets the animation. Either target may be null.
    if (OBObject* d = delegate(); d && obRespondsToSelector(d, willAnimate))
        obSend<void>(d, willAnimate, static_cast<OBObject*>(old.get()), static_cast<OBObject*>(_target.get()), duration);
    return animation;
}

Ref<OBObject> HXGuidedPanController::completionAnimationFromContentLocation_movement_velocity(RVDContentLocation* location,
                                                                                             GFPoint movement, GFPoint velocity) {
    // A gesture's numbers that are not finite move nothing and keep the focus.
    if (!isFinite(location) || !isFinite(movement) || !isFinite(velocity)) return nullptr;
    // The same remainder as during the drag, so ratings and blends measure from one point.
    const GFPoint m{movement.x - _consumedMovement.x, movement.y - _consumedMovement.y};
    return p_completionAnimationUsingWellsForMovement_velocity_currentLocation(m, velocity, location);
}

void HXGuidedPanController::guidedPanDidEnd() { tellDelegate("guidedPanDidEnd"); }

bool HXGuidedPanController::isFocusedOnTarget() const {
    return _target && _target->guidedPanTargetIsTargeted() && (isFocusedOnColumn() || isFocusedOnPage());
}

// A matching kind is not enough: the canvas must also show the target's scale to within
// kFocusTolerance. Pinching well away from that scale makes this false.
bool HXGuidedPanController::isFocusedOnKind(int32_t kind) const {
    if (!_target || !_interactiveCanvasController || _target->guidedPanTargetKind() != kind) return false;
    const double scale = _target->viewScaleWithController(const_cast<HXGuidedPanController*>(this));
    return std::fabs(_interactiveCanvasController->viewScale() - scale) < kFocusTolerance;
}

double HXGuidedPanController::viewScaleForUnscaledRect_forPage(GFRect rect, bool page) const {
    HXInteractiveCanvasController* icc = _interactiveCanvasController.get();
    if (!icc) return 1;
    // This fit goes by width alone, so a tall column may run off the bottom of the screen.
    if (!page) return icc->viewScaleForZoomToFitRect_outset_fitWidthOnly(rect, false, true);
    // The clip around the canvas when its host has one, else the scroll view it shows in.
    RVDCanvasLayerHosting* host = RVDCanvasLayerHostOfController(icc);
    UXLayer* clip = host ? host->clippingLayer() : nullptr;
    const GFSize size = clip ? clip->bounds().size : icc->scrollView()->bounds().size;
    // The negated tests also catch NaN, and leaving here avoids a division by zero below.
    if (!(rect.size.width > 0) || !(rect.size.height > 0)) return icc->minimumPinchViewScale();
    // A 1000 by 800 screen and a 500 by 1000 page give min(2, 0.8) = 0.8, at which the whole page
    // shows.
    const double fit = std::min(size.width / rect.size.width, size.height / rect.size.height);
    // The inner max keeps the bounds ordered should the maximum pinch scale be the smaller one,
    // since std::clamp is undefined otherwise.
    return std::clamp<double>(fit, icc->minimumPinchViewScale(), std::max(icc->minimumPinchViewScale(), icc->maximumPinchViewScale()));
}

int64_t HXGuidedPanController::relativePageIndexForLayout(OBObject* layout) const {
    static const OBSel sel = obSel("guidedPanPageIndexForLayout:");
    OBObject* d = delegate();
    return d && obRespondsToSelector(d, sel) ? int64_t(obSend<uint64_t>(d, sel, layout)) : int64_t(OBNotFound);
}

// The methods are marked required, yet the code above asks before each send, so a delegate lacking
// one leads to a fallback or to silence. The strings must match the selectors used there.
void obRegisterHXGuidedPanProtocols(OBRegistry& r) {
    r.protocol("HXGuidedPanDelegate")
        .required<GFSize()>("guidedPanUnscaledPageSize")
        .required<double()>("guidedPanZoomedOutViewScale")
        .required<double()>("guidedPanFillScreenViewScale")
        .required<void()>("guidedPanWillBegin")
        .required<void(OBObject*, OBObject*, double)>("guidedPanWillAnimateFrom:to:duration:")
        .required<void()>("guidedPanDidEnd")
        .required<int64_t(OBObject*)>("guidedPanPageIndexForLayout:");
    HXGuidedPanTarget::obRegisterProtocol(r);
    HXGuidedPanWell::obRegisterProtocol(r);
}

// The selector strings are how callers by name reach these methods, with one colon per argument,
// so a change to a signature has to be carried into its string as well.
void HXGuidedPanController::obRegister(OBRegistry& r) {
    using C = HXGuidedPanController;
    r.def<C, OBObject>("HXGuidedPanController")
        .adopts("RVDPanGuide")
        .ivar("_interactiveCanvasController", &C::_interactiveCanvasController)
        .ivar("_currentWells", &C::_currentWells)
        .ivar("_target", &C::_target)
        .ivar("_delegate", &C::_delegate)
        .ivar("_pageViewScale", &C::_pageViewScale)
        .ivar("_unscaledStartPoint", &C::_unscaledStartPoint)
        .ivar("_unscaledCenterPoint", &C::_unscaledCenterPoint)
        .ivar("_consumedMovement", &C::_consumedMovement)
        .ivar("_previousMovement", &C::_previousMovement)
        .exposed("initWithInteractiveCanvasController:", &C::initWithInteractiveCanvasController)
        .property("interactiveCanvasController", &C::interactiveCanvasController)
        .property("currentWells", &C::currentWells, &C::setCurrentWells)
        .property("target", &C::target, &C::setTarget)
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("pageViewScale", &C::pageViewScale)
        .property("unscaledStartPoint", &C::unscaledStartPoint, &C::setUnscaledStartPoint)
        .property("unscaledCenterPoint", &C::unscaledCenterPoint, &C::setUnscaledCenterPoint)
        .property("consumedMovement", &C::consumedMovement, &C::setConsumedMovement)
        .property("previousMovement", &C::previousMovement, &C::setPreviousMovement)
        .exposed("guidedPanWillBeginAtPoint:withCenterPoint:", &C::guidedPanWillBeginAtPoint_withCenterPoint)
        .exposed("contentLocationForMovement:velocity:placement:currentLocation:",
                 &C::contentLocationForMovement_velocity_placement_currentLocation)
        .exposed("guidedPanDidPanWithContentLocation:", &C::guidedPanDidPanWithContentLocation)
        .exposed("completionAnimationFromContentLocation:movement:velocity:", &C::completionAnimationFromContentLocation_movement_velocity)
        .exposed("guidedPanDidFinishCompletionAnimation", &C::guidedPanDidFinishCompletionAnimation)
        .exposed("guidedPanShouldPreserveCompletionAnimationEndLocation", &C::guidedPanShouldPreserveCompletionAnimationEndLocation)
        .exposed("guidedPanDidEnd", &C::guidedPanDidEnd)
        .exposed("wantsToHandlePan", &C::wantsToHandlePan)
        .exposed("isFocusedOnTarget", &C::isFocusedOnTarget)
        .exposed("isFocusedOnColumn", &C::isFocusedOnColumn)
        .exposed("isFocusedOnPage", &C::isFocusedOnPage)
        .exposed("viewScaleForUnscaledRect:forPage:", &C::viewScaleForUnscaledRect_forPage)
        .exposed("relativePageIndexForLayout:", &C::relativePageIndexForLayout)
        .exposed("clearTarget", &C::clearTarget)
        .exposed("p_contentLocationUsingWellsForMovement:velocity:currentLocation:",
                 &C::p_contentLocationUsingWellsForMovement_velocity_currentLocation)
        .exposed("p_completionAnimationUsingWellsForMovement:velocity:currentLocation:",
                 &C::p_completionAnimationUsingWellsForMovement_velocity_currentLocation);
}
