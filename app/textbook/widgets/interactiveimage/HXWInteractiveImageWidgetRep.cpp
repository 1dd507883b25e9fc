/*
 * Shows an interactive image on a canvas: a zoomable stage for the picture, with an overlay canvas
 * above it for the placards and the sidebar. Placard presses, navigation commands and taps become
 * an option index handed to the widget controller; a change of viewport comes in through
 * changeToViewport and ends in p_updateDiagram, which gives the layout and the stage the same zoom
 * and offset. Zooms and offsets are passed around in the book's own units and multiplied by
 * baseViewScale on their way to the stage, while hostViewScale is the page's separate zoom. The
 * layout, the controller and the stage may each be missing, so methods test for them before use.
 * Insets are computed from the stage's current scale and offset, and so have to follow a zoom.
 */
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetRep.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWFreeTransformableRepGestureTargetHandler.h"
#include "app/textbook/widgets/HXWImageCropAnimationController.h"
#include "app/textbook/widgets/canvas/HXWControlRep.h"
#include "app/textbook/widgets/canvas/HXWOverlayableZoomableCanvasController.h"
#include "app/textbook/widgets/canvas/RVDInteractiveCanvasController+HXCanvasUtilities.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutInfo.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutLayout.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutRep.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageRadioPanelLayout.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageRadioPanelRep.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageSidebarLayout.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageSidebarRep.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageSidebarRepHosting.h"
#include "app/textbook/widgets/reps/HXWPressableRepGestureTargetHandler.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetInfo.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetLayout.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFPath.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"
#include "platform/frameworks/rvreading/values/RVDFill.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWInteractiveImageWidgetRep);

namespace {
constexpr const char* kSource = "Classes/Widgets/InteractiveImage/HXWInteractiveImageWidgetRep";
constexpr int32_t kStrokeProperty = 517;

// Zero, negative, infinite and NaN scales become 1, so callers can divide by the result.
double usableScale(double s) { return std::isfinite(s) && s > 0 ? s : 1; }
// Scales the origin along with the size: {{10, 20}, {100, 50}} at 2 becomes {{20, 40}, {200,
// 100}}.
GFRect scaledRect(GFRect r, double s) { return {{r.origin.x * s, r.origin.y * s}, {r.size.width * s, r.size.height * s}}; }
// Reports the misuse and returns false; the callers then return without touching any view.
bool onMainThread(const char* method, int line) {
    if (OBThread::isMainThread()) return true;
    OBAssertionHandler::reportFormat(method, kSource, line, "This operation must only be performed on the main thread.");
    return false;
}
}  // namespace

// The superclass initializer runs first because setUp reads the layout and the canvas from the
// rep. If it returns null or an object of another class, the cast fails and setUp is skipped.
Ref<OBObject> HXWInteractiveImageWidgetRep::initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas) {
    Ref<OBObject> made = obSendSuper<Ref<OBObject>>(self, obClassOf<HXContainerRep>(), selector, layout, canvas);
    if (auto* rep = dynamic_cast<HXWInteractiveImageWidgetRep*>(made.get())) rep->setUp();
    return made;
}

// Unhooks the controller, then takes the stage apart.
HXWInteractiveImageWidgetRep::~HXWInteractiveImageWidgetRep() {
    if (_controller) {
        // The strip's rep may outlive this one on the canvas; it must not call the controller that goes with it.
        if (HXWInteractiveImageRadioPanelRep* strip = _controller->transportControlsRep()) strip->setTransportControlDelegate(nullptr);
        _controller->setDelegate(nullptr);
    }
    if (_stageCanvasController) {
        // The delegate is cleared before the teardown calls, so nothing they trigger can call back
        // into a rep that is being destroyed.
        _stageCanvasController->setDelegate(nullptr);
        _stageCanvasController->teardownController();
        _stageCanvasController->teardownView();
    }
}

// Null when there is no layout or it is of another class; the callers check for that.
HXWInteractiveImageWidgetLayout* HXWInteractiveImageWidgetRep::widgetLayout() const {
    return dynamic_cast<HXWInteractiveImageWidgetLayout*>(layout());
}

HXWInteractiveImageWidgetInfo* HXWInteractiveImageWidgetRep::widgetInfo() const {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    return l ? l->interactiveImageInfo() : nullptr;
}

bool HXWInteractiveImageWidgetRep::isExpanded() const {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    return l && l->isExpanded();
}

// Compares identity. The first test keeps a null argument from matching while there is no stage
// controller yet.
bool HXWInteractiveImageWidgetRep::isStage(const OBObject* stage) const {
    return stage && stage == static_cast<const OBObject*>(_stageCanvasController.get());
}

// The stage's frame in the canvas's unscaled coordinates. Views and layers need it multiplied by
// hostViewScale, whereas setNaturalFrame_scale takes the frame and the scale separately.
GFRect HXWInteractiveImageWidgetRep::stageFrameInRoot() const {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    return l ? convertNaturalRectToUnscaledCanvas(l->stageFrame()) : GFRectZero;
}

// The zoom of the canvas this rep lies on, not the fit of the picture to the stage (baseViewScale)
// nor a viewport's own zoom.
double HXWInteractiveImageWidgetRep::hostViewScale() const {
    RVDCanvas* c = canvas();
    return c ? usableScale(c->viewScale()) : 1;
}

// Builds the parts in order of need: a valid layout for the stage's frame, then the controller,
// which supplies the viewport index, then the stage, and last the first zoom, which needs them
// both. Without a widget layout nothing is built, and the other methods find null members.
void HXWInteractiveImageWidgetRep::setUp() {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    if (!l) return;
    if (l->needsValidation()) l->validate();  // the stage's frame comes from the layout's geometry
    // Pinch-to-expand goes through the widget host's shared free transform.
    _freeTransformableHandler = HXWFreeTransformableRepGestureTargetHandler::makeWithFreeTransformableRep_handler(
        this, hxwAsk<OBObject*>(hxwAsk<OBObject*>(hostICC(), "widgetHost"), "freeTransformRepHandler"));
    _controller = HXWInteractiveImageWidgetController::makeWithLayout(l);
    _controller->setDelegate(this);
    const GFRect frame = stageFrameInRoot();
    OBObject* root = HXWControlCanvasDocumentRoot(this);
    _stageCanvasController = HXWOverlayableZoomableCanvasController::makeWithFrame_documentRoot_delegate(frame, root, this);
    // The layer host takes the frame in scaled coordinates, unlike the factory above, which takes
    // the unscaled one.
    _stageCanvasController->createLayerHostIfNeededWithFrame(scaledRect(frame, hostViewScale()));
    _stageCanvasController->setDelegate(this);
    _stageCanvasController->setNaturalFrame_scale(frame, hostViewScale());
    // The layout is given the stage before the first zoom, which already works on the two
    // together.
    l->setStageCanvasController(_stageCanvasController.get());
    p_setupInitialZoom();
    p_setupBorderAndBackground();
    p_setupPressableHandler();
    widgetInteractionModeChanged();
    // The expanded view starts without placards: while _calloutsHidden is set, the overlay is
    // given no infos.
    if (l->isExpanded()) _calloutsHidden = _wantsCachedImage = true;
}

// The controller's index, which picks the zoom shown. The selected callout's index is kept by the
// layout and read separately. Index 0 is the whole picture and also the answer before there is a
// controller.
uint64_t HXWInteractiveImageWidgetRep::viewportIndex() const { return _controller ? _controller->calloutIndex() : 0; }

uint64_t HXWInteractiveImageWidgetRep::selectedCalloutIndex() const {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    return l ? l->selectedCalloutIndex() : 0;
}

// Null for index 0, since the whole picture has no callout text to show in the sidebar.
HXWInteractiveImageCalloutInfo* HXWInteractiveImageWidgetRep::calloutInfoForDisplay() const {
    const uint64_t i = selectedCalloutIndex();
    HXWInteractiveImageWidgetInfo* info = widgetInfo();
    return i == 0 || !info ? nullptr : info->calloutAtIndex(i);
}

// A rotation in progress, marked by a nonzero _rotationDuration, sets the pace in place of the
// usual zoom time.
double HXWInteractiveImageWidgetRep::zoomDuration() const { return _rotationDuration != 0 ? _rotationDuration : kZoomDuration; }

// How much the authored picture is enlarged to fit the stage. It is passed through usableScale
// because contentOffset and the insets divide by it.
double HXWInteractiveImageWidgetRep::baseViewScale() const {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    return l ? usableScale(l->baseViewScale()) : 1;
}

// Turns the stage's offset back into the book's units: with a base scale of 2, a stage offset of
// {200, 100} reads as {100, 50}.
GFPoint HXWInteractiveImageWidgetRep::contentOffset() const {
    if (!_stageCanvasController) return GFPointZero;
    const GFPoint o = _stageCanvasController->contentOffset();
    const double b = baseViewScale();
    return {o.x / b, o.y / b};
}

// Takes zoom and offset in the book's units and applies the base scale itself, so callers must not
// multiply first. With a base of 2, a zoom of 1.5 at {100, 50} reaches the stage as 3 at {200,
// 100}. Without a stage the completion is called at once with false.
void HXWInteractiveImageWidgetRep::setViewScale_contentOffset_animated_completion(double scale, GFPoint offset, bool animated,
                                                                                  std::function<void(bool)> completion) {
    if (!_stageCanvasController) {
        if (completion) completion(false);
        return;
    }
    const double b = baseViewScale();
    double duration = animated ? zoomDuration() : 0;
    // During a rotation its duration applies even to a change that was asked for without
    // animation, so the stage turns in step with the page.
    if (_rotationDuration != 0) duration = _rotationDuration;
    _stageCanvasController->setViewScale_contentOffset_animationDuration_completion(usableScale(scale) * b, {offset.x * b, offset.y * b},
                                                                                    duration, std::move(completion));
}

// Goes back to the authored zoom and offset of the current viewport, which drops a pan the reader
// has made. Without a callout at that index nothing moves.
void HXWInteractiveImageWidgetRep::updateDiagramAnimated(bool animated) {
    HXWInteractiveImageWidgetInfo* info = widgetInfo();
    HXWInteractiveImageCalloutInfo* viewport = info ? info->calloutAtIndex(viewportIndex()) : nullptr;
    if (viewport) p_updateDiagram(viewport->viewScale(), viewport->contentOffset(), animated, nullptr);
}

// On the page the whole picture does not scroll; a zoomed-in viewport does. The expanded view
// scrolls at every index.
void HXWInteractiveImageWidgetRep::applyScrollingPolicy() {
    if (_stageCanvasController) _stageCanvasController->setScrollEnabled(viewportIndex() != 0 || isExpanded());
}

// If the host offers no press handler, _pressableHandler stays null, and the gesture methods take
// that to mean that no press action is available.
void HXWInteractiveImageWidgetRep::p_setupPressableHandler() {
    RVDCanvas* c = canvas();
    auto* icc = c ? dynamic_cast<RVDInteractiveCanvasController*>(c->canvasController()) : nullptr;
    OBObject* pressHandler = hxwAsk<OBObject*>(icc, "pressHandlerForPressableReps");
    if (!pressHandler) return;
    _pressableHandler = HXWPressableRepGestureTargetHandler::makeWithPressableRep_pressHandler(this, pressHandler);
    // The handler is to act only on pages where the widget itself takes no interaction; elsewhere
    // taps belong to the stage.
    _pressableHandler->setEnabledOnlyIfWidgetInteractionDisabledOnPage(true);
}

// Without a press handler the answer is false.
bool HXWInteractiveImageWidgetRep::p_widgetInteractionDisabledOnPage() const {
    return _pressableHandler && _pressableHandler->widgetInteractionDisabledOnPage();
}

bool HXWInteractiveImageWidgetRep::wantsPressAction() {
    // Whether the stage is large enough to expand is the expanded presentation's to say.
    auto* self = static_cast<OBObject*>(this);
    return hxwAsk<bool>(self, "meetsStageDimensionRequirementForExpanded") || p_widgetInteractionDisabledOnPage();
}

// The layer to animate is the stage's view when it has one, else the layer standing in for that
// view, else the rep's own, so the press effect works before the view is created too.
UXLayer* HXWInteractiveImageWidgetRep::pressableAnimationLayer() {
    if (!_stageCanvasController) return layer();
    if (UXView* view = _stageCanvasController->view()) return view->layer();
    UXLayer* alternate = _stageCanvasController->alternateLayerForView();
    return alternate ? alternate : layer();
}

// Covers the stage alone, in the rep's natural coordinates; the transport strip is not part of it.
GFRect HXWInteractiveImageWidgetRep::pressableNaturalBounds() const {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    return l ? l->stageFrame() : GFRectZero;
}

void HXWInteractiveImageWidgetRep::setUserInteractionEnabled(bool enabled) {
    // The press handler may veto: on a page whose widgets are not interactive the stage takes no touches.
    if (enabled && _pressableHandler && !_pressableHandler->widgetInteractionEnabled()) enabled = false;
    // Stored even when there is no view, because canHandleGesture consults the flag and not the
    // view.
    _userInteractionEnabled = enabled;
    if (UXView* v = _stageCanvasController ? _stageCanvasController->view() : nullptr) v->setUserInteractionEnabled(enabled);
}

// The sidebar is drawn on the stage's overlay canvas, so its rep has to be looked up there and not
// on the rep's own canvas. Null until that canvas has made one.
HXWInteractiveImageSidebarRep* HXWInteractiveImageWidgetRep::sidebarRep() const {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    HXWInteractiveImageSidebarLayout* sidebar = l ? l->sidebarLayout() : nullptr;
    RVDInteractiveCanvasController* overlay = _stageCanvasController ? _stageCanvasController->scrollContainerICC() : nullptr;
    RVDCanvas* c = overlay ? overlay->canvas() : nullptr;
    return sidebar && c ? dynamic_cast<HXWInteractiveImageSidebarRep*>(c->repForLayout(sidebar)) : nullptr;
}

// Follows the layout's order but leaves out placards the overlay has no rep for yet, so the result
// can be shorter than calloutLayouts, and an index into one need not fit the other.
std::vector<HXWInteractiveImageCalloutRep*> HXWInteractiveImageWidgetRep::calloutReps() const {
    std::vector<HXWInteractiveImageCalloutRep*> reps;
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    RVDInteractiveCanvasController* overlay = _stageCanvasController ? _stageCanvasController->scrollContainerICC() : nullptr;
    if (RVDCanvas* c = overlay && l ? overlay->canvas() : nullptr)
        for (HXWInteractiveImageCalloutLayout* placard : l->calloutLayouts())
            if (auto* rep = dynamic_cast<HXWInteractiveImageCalloutRep*>(c->repForLayout(placard))) reps.push_back(rep);
    return reps;
}

// A sidebar that has no rep yet is hidden or shown through its layout instead, without animation,
// so the state is there when the rep is made.
void HXWInteractiveImageWidgetRep::setCalloutsVisible_animated(bool visible, bool animated) {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    for (HXWInteractiveImageCalloutRep* placard : calloutReps()) placard->setVisible_animated(visible, animated);
    if (HXWInteractiveImageSidebarRep* rep = sidebarRep()) rep->setVisible_animated(visible, animated);
    else if (HXWInteractiveImageSidebarLayout* sidebar = l ? l->sidebarLayout() : nullptr) sidebar->setHidden(!visible);
}

// Maps a point of the picture to the overlay, which depends on the stage's current zoom and scroll
// position. Without a stage the point comes back unchanged.
GFPoint HXWInteractiveImageWidgetRep::convertContentPointToUnscaledOverlayPoint(GFPoint p) const {
    return _stageCanvasController ? _stageCanvasController->unscaledContainerPointFromUnscaledContentPoint(p) : p;
}

// Gets from the pressed rep to its layout, from there to the callout and on to the index the
// controller works with.
void HXWInteractiveImageWidgetRep::interactiveImageCalloutPressed(OBObject* calloutRep) {
    auto* rep = dynamic_cast<RVDRep*>(calloutRep);
    auto* placard = rep ? dynamic_cast<HXWInteractiveImageCalloutLayout*>(rep->layout()) : nullptr;
    HXWInteractiveImageWidgetInfo* info = widgetInfo();
    if (!placard || !info || !_controller) return;
    const uint64_t index = info->indexOfCallout(placard->calloutInfo());
    // A callout that does not belong to this info yields kNotFound, which must not reach the
    // controller as an index.
    if (index != HXWInteractiveImageWidgetInfo::kNotFound) _controller->selectOption(index);
}

// Wraps at the end: with 3 callouts, 1 goes to 2 and 2 goes back to 0. With no callouts the result
// is 0.
void HXWInteractiveImageWidgetRep::handleNavigateNextCommand() {
    HXWInteractiveImageWidgetInfo* info = widgetInfo();
    const uint64_t n = info ? info->calloutCount() : 0, next = selectedCalloutIndex() + 1;
    if (_controller) _controller->selectOption(next >= n ? 0 : next);
}

// Wraps at the start: with 3 callouts, 0 goes to 2 and 2 goes to 1. The test for n > 0 matters
// because the indexes are unsigned, and 0 - 1 would become a huge number.
void HXWInteractiveImageWidgetRep::handleNavigatePreviousCommand() {
    HXWInteractiveImageWidgetInfo* info = widgetInfo();
    const uint64_t n = info ? info->calloutCount() : 0, current = selectedCalloutIndex();
    if (_controller && n > 0) _controller->selectOption((current == 0 ? n : current) - 1);
}

void HXWInteractiveImageWidgetRep::handleNavigateCommandWithNumber(uint64_t number) {
    HXWInteractiveImageWidgetInfo* info = widgetInfo();
    const uint64_t n = info ? info->calloutCount() : 0;
    // A number past the end selects the whole picture: with 3 callouts, 2 stays 2 and 3 becomes 0.
    // The test for zero comes first because n - 1 would wrap around.
    if (_controller) _controller->selectOption(n == 0 || number > n - 1 ? 0 : number);
}

// Takes the zoom from the viewport's callout but the offset from the caller. Touch and scrolling
// are settled again in the completion, which p_updateDiagram also calls when it has no layout or
// stage to work on.
void HXWInteractiveImageWidgetRep::changeToViewport_previousCalloutIndex_contentOffset_animated(uint64_t viewport, uint64_t, GFPoint offset,
                                                                                                bool animated) {
    HXWInteractiveImageWidgetInfo* info = widgetInfo();
    HXWInteractiveImageCalloutInfo* target = info ? info->calloutAtIndex(viewport) : nullptr;
    // The reader must not scroll the stage while it moves to the new viewport;
    // applyScrollingPolicy in the completion decides whether scrolling comes back.
    if (_stageCanvasController) _stageCanvasController->setScrollEnabled(false);
    if (HXWInteractiveImageWidgetLayout* l = widgetLayout()) l->updateSelectedCallout(target);
    // The animation can end after the rep has gone, so the callback holds it weakly. Without
    // animation the callback runs before p_updateDiagram returns.
    Weak<HXWInteractiveImageWidgetRep> weak(this);
    p_updateDiagram(target ? target->viewScale() : 1, offset, animated, [weak](bool) {
        Ref<HXWInteractiveImageWidgetRep> rep = weak.lock();
        if (!rep) return;
        rep->applyScrollingPolicy();
        rep->setUserInteractionEnabled(true);
    });
}

// The single place where a zoom is carried out, for layout, stage, placards, sidebar and insets
// together. Zoom and offset are in the book's units. The layout has to hold the new values before
// the callout frames are invalidated, since the placards are placed from them.
void HXWInteractiveImageWidgetRep::p_updateDiagram(double zoom, GFPoint offset, bool animated, std::function<void(bool)> completion) {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    if (!l || !_stageCanvasController) {
        if (completion) completion(false);
        return;
    }
    zoom = usableScale(zoom);
    // Rounded in the book's units, before the base scale: 10.4 becomes 10, and with a base of 2
    // the stage is sent to 20. An offset that is not finite becomes 0, axis by axis.
    const GFPoint o{std::round(std::isfinite(offset.x) ? offset.x : 0), std::round(std::isfinite(offset.y) ? offset.y : 0)};
    const double b = baseViewScale();
    HXWInteractiveImageSidebarLayout* sidebar = l->sidebarLayout();
    HXWOverlayableZoomableCanvasController* stage = _stageCanvasController.get();
    if (!animated) {
        // The layout takes values already multiplied by the base scale, while the rep's own setter
        // on the next line multiplies them itself. Both end up with the same numbers.
        l->setViewScale_contentOffset_animated(b * zoom, {o.x * b, o.y * b}, false);
        setViewScale_contentOffset_animated_completion(zoom, o, false, nullptr);
        l->invalidateCalloutFrames();
        if (sidebar) {
            sidebar->updateCallout(calloutInfoForDisplay());
            // Without animation there is no transition that still needs the outgoing callout, so
            // it is dropped at once; the animated path drops it when the move has ended.
            sidebar->clearPreviousCallout();
        }
        // Comes after the zoom, because the insets are computed from the scale and offset the
        // stage has now.
        p_adjustScrollViewContentInsets();
        if (completion) completion(true);
        return;
    }
    Weak<HXWInteractiveImageWidgetRep> weak(this);
    // The caller's completion is moved into this closure and must not be used below. It runs even
    // if the rep has gone by then; just the work on the rep itself is skipped.
    auto done = [weak, completion = std::move(completion)](bool finished) {
        Ref<HXWInteractiveImageWidgetRep> rep = weak.lock();
        if (rep) {
            // The insets wait for the end of the move, when the stage has its final scale and
            // offset.
            rep->p_adjustScrollViewContentInsets();
            HXWInteractiveImageWidgetLayout* wl = rep->widgetLayout();
            if (HXWInteractiveImageSidebarLayout* s = wl ? wl->sidebarLayout() : nullptr) s->clearPreviousCallout();
            if (rep->_stageCanvasController) rep->_stageCanvasController->invalidateLayers();
        }
        if (completion) completion(finished);
    };
    // One transaction: the stage's zoom and the placards' new places start together.
    _animatingCallouts = true;
    // Everything up to the commit belongs to the same animation, so a step that should move along
    // with the stage has to go between the two.
    UXTransaction::begin();
    l->setViewScale_contentOffset_animated(b * zoom, {o.x * b, o.y * b}, true);
    setViewScale_contentOffset_animated_completion(zoom, o, true, std::move(done));
    l->invalidateCalloutFrames();
    if (sidebar) sidebar->updateCallout(calloutInfoForDisplay());
    // Lays the overlay out now, inside the transaction and with _animatingCallouts still set. Left
    // to a later pass, the placards would get their new places outside the animation.
    if (RVDInteractiveCanvasController* overlay = stage->scrollContainerICC()) overlay->layoutIfNeeded();
    // The flag covers just the layout pass above, not the time the animation takes to play.
    _animatingCallouts = false;
    UXTransaction::commit();
}

// Works out how far the stage may scroll beyond the picture's canvas on each side. The picture and
// the placards are joined into one area H, which is widened or centred to cover the viewport as R;
// the insets are the distances by which R reaches past the canvas D. Scale s and viewport v are
// both at the stage's scale, and so is the result.
GFEdgeInsets HXWInteractiveImageWidgetRep::p_insetsWithViewScale_viewportBounds(double s, GFRect v) const {
    HXWInteractiveImageWidgetInfo* info = widgetInfo();
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    if (!info || !l) return GFEdgeInsetsZero;
    s = usableScale(s);
    RVDInfo* image = info->backgroundImageInfo();
    // The image's box before rotation, at the stage's scale. An image without geometry counts as
    // an empty box at the origin.
    const GFRect I = image && image->geometry() ? scaledRect(image->geometry()->boundsBeforeRotation(), s) : GFRectZero;
    const GFRect C = l->calloutFrameWithViewScale(s);
    // The authored canvas, against which the insets are measured; the image inside it may be
    // smaller or shifted.
    const GFRect D = scaledRect({{0, 0}, info->backgroundSize()}, s);
    // A null callout frame means no placards and is kept out of the union.
    GFRect H = GFRectIsNull(C) ? I : GFRectUnion(I, C);
    if (!GFRectIsNull(C)) {
        // Placards that stick out of the picture get a margin on that side.
        double left = 0, top = 0, right = 0, bottom = 0;
        // The margin is added just on sides where a placard passes the picture's edge. A placard
        // reaching from -50 over a picture that starts at 0 moves the left edge of H to -50 less
        // the margin.
        if (C.size.width > 0 && GFRectGetMinX(C) < GFRectGetMinX(I)) left = kCalloutMargin;
        if (C.size.height > 0 && GFRectGetMinY(C) < GFRectGetMinY(I)) top = kCalloutMargin;
        if (C.size.width > 0 && GFRectGetMaxX(C) > GFRectGetMaxX(I)) right = kCalloutMargin;
        if (C.size.height > 0 && GFRectGetMaxY(C) > GFRectGetMaxY(I)) bottom = kCalloutMargin;
        H = {{H.origin.x - left, H.origin.y - top}, {H.size.width + left + right, H.size.height + top + bottom}};
    }
    GFRect R;
    // An area narrower than the viewport is centred in it. With a picture 400 wide and a viewport
    // 1000 wide, R runs from -300 to 700, which gives 300 on the left and 300 on the right.
    if (H.size.width < v.size.width) {
        R.origin.x = GFRectGetMidX(H) - v.size.width / 2;
        R.size.width = v.size.width;
    } else {
        // A wider area keeps its own edges, but R also takes in the viewport's left edge if that
        // lies further out: with H from 0 to 800 and the viewport at -20, the left inset is 20, so
        // the present position stays in range.
        R.origin.x = std::min(GFRectGetMinX(H), GFRectGetMinX(v));
        R.size.width = GFRectGetMaxX(H) - R.origin.x;
    }
    // The same rule for the height, decided on its own: a picture may be centred vertically while
    // it scrolls sideways.
    if (H.size.height < v.size.height) {
        R.origin.y = GFRectGetMidY(H) - v.size.height / 2;
        R.size.height = v.size.height;
    } else {
        R.origin.y = std::min(GFRectGetMinY(H), GFRectGetMinY(v));
        R.size.height = GFRectGetMaxY(H) - R.origin.y;
    }
    // A placard a book put far off the picture must not let the stage pan away from it: no side reaches further
    // than the larger of the picture and the stage.
    const double bx = std::max(D.size.width, v.size.width), by = std::max(D.size.height, v.size.height);
    // Values that are not finite become 0. With picture and stage both 400 wide, a placard 5000 to
    // the left yields 400, not 5000.
    const auto bound = [](double inset, double most) { return std::isfinite(inset) ? std::clamp(inset, -most, most) : 0; };
    // In the order top, left, bottom, right. An inset can be negative where the picture starts
    // inside its canvas, which keeps the blank border from being scrolled into view.
    return {bound(GFRectGetMinY(D) - GFRectGetMinY(R), by), bound(GFRectGetMinX(D) - GFRectGetMinX(R), bx),
            bound(GFRectGetMaxY(R) - GFRectGetMaxY(D), by), bound(GFRectGetMaxX(R) - GFRectGetMaxX(D), bx)};
}

// Reads scale and offset from the live stage, so it has to be called after they have been set.
// Until the content canvas exists there is no scale to read, and nothing happens.
void HXWInteractiveImageWidgetRep::p_adjustScrollViewContentInsets() {
    if (!_stageCanvasController || !_stageCanvasController->scrollContentICC()) return;
    // The part of the content now visible: it starts at the scroll offset and has the size of the
    // stage's frame.
    const GFRect portal{_stageCanvasController->contentOffset(), _stageCanvasController->frame().size};
    _stageCanvasController->setContentInset(
        p_insetsWithViewScale_viewportBounds(_stageCanvasController->scrollContentICC()->viewScale(), portal));
}

// Lets the reader pinch out as far as the widest authored viewport and no further. With viewport
// scales 1, 2 and 3 and a base of 2, the minimum is 2.
void HXWInteractiveImageWidgetRep::p_setupMinimumViewScale() {
    HXWInteractiveImageWidgetInfo* info = widgetInfo();
    if (!info || info->callouts().empty() || !_stageCanvasController || !_stageCanvasController->scrollContentICC()) return;
    double least = info->callouts().front()->viewScale();
    for (const Ref<HXWInteractiveImageCalloutInfo>& c : info->callouts()) least = std::min(least, c->viewScale());
    const double scale = least * baseViewScale();
    // Written this way round so that NaN is turned away along with zero and negative values.
    if (!(scale > 0)) return;
    RVDInteractiveCanvasController* content = _stageCanvasController->scrollContentICC();
    // Expanded, the fit of the stage lifts every scale past the canvas's default maximum, which a minimum above it
    // would read as: the stage would never count as zoomed out.
    if (scale > content->maximumPinchViewScale()) content->setMaximumPinchViewScale(GFFloat(scale));
    content->setMinimumPinchViewScale(scale);
}

// Runs in setUp and again once the stage's view has been created, so it has to bear repeating.
void HXWInteractiveImageWidgetRep::p_setupInitialZoom() {
    // A rep that took over another's state opens at that rep's viewport.
    if (_useStoredViewportIndex && _controller) _controller->selectOption_force_animated(_storedViewportIndex, true, false);
    else updateDiagramAnimated(false);
    // Comes after the viewport is chosen, because the policy depends on the viewport index.
    applyScrollingPolicy();
    p_setupMinimumViewScale();
}

// Needs the stage's layer, so it is called again when a view has been created.
void HXWInteractiveImageWidgetRep::p_setupBorderAndBackground() {
    HXWInteractiveImageWidgetInfo* info = widgetInfo();
    UXLayer* stageLayer = _stageCanvasController ? _stageCanvasController->layer() : nullptr;
    if (!info || !stageLayer) return;
    // Set ahead of the stroke test, so a stage without a border is rounded too.
    stageLayer->setCornerRadius(info->stageCornerRadius());
    RVSStyle* style = info->viewportStyle();
    auto* stroke = style ? dynamic_cast<RVDStroke*>(style->valueForProperty(kStrokeProperty).object().get()) : nullptr;
    // Without a stroke or a stroke colour the border is left as it is.
    if (!stroke || !stroke->color()) return;
    stageLayer->setBorderWidth(stroke->width());
    _borderColor = stroke->color()->gfColor();
    stageLayer->setBorderColor(_borderColor);
}

// Sizes the backdrop to the stage on the scaled canvas, in whole points: 400.4 by 300.6 becomes
// 400 by 301. The origin is dropped because the layer sits at the stage's own corner.
void HXWInteractiveImageWidgetRep::p_updateStageBackgroundBounds() {
    if (!_stageBackgroundLayer) return;
    const GFRect frame = scaledRect(stageFrameInRoot(), hostViewScale());
    _stageBackgroundLayer->setBounds({{0, 0}, {std::round(frame.size.width), std::round(frame.size.height)}});
}

// A colour fill is the layer's colour; a transparent one or none leaves the stage empty. Other fills stand in
// by their reference colour until the engine's fills draw into images.
void HXWInteractiveImageWidgetRep::p_updateStageBackground() {
    // The layer is made on the first pass and kept; later passes change its size and colour.
    if (!_stageBackgroundLayer) {
        _stageBackgroundLayer = UXLayer::make();
        // With the anchor in the corner, a change of size leaves that corner at the stage's origin
        // instead of spreading out from the middle.
        _stageBackgroundLayer->setAnchorPoint({0, 0});
        _stageBackgroundLayer->setPosition({0, 0});
        RVDCanvas* c = canvas();
        _stageBackgroundLayer->setContentsScale(c ? c->contentsScale() : 1);
        // The canvas controller is the layer's delegate until impl_willBeRemoved clears it.
        _stageBackgroundLayer->setDelegate(c ? c->canvasController() : nullptr);
        if (_stageCanvasController) _stageCanvasController->setBackgroundLayer(_stageBackgroundLayer.get());
    }
    p_updateStageBackgroundBounds();
    HXWInteractiveImageWidgetInfo* info = widgetInfo();
    RVDFill* fill = info ? info->backgroundFill() : nullptr;
    Ref<RVUColor> colour = fill ? fill->referenceColor() : nullptr;
    // No fill, no reference colour, no drawable colour and zero alpha are treated alike: the layer
    // gets no colour.
    const bool clear = !colour || !colour->gfColor() || colour->gfColor()->alpha() == 0;
    _stageBackgroundLayer->setBackgroundColor(clear ? nullptr : colour->gfColor());
}

// Brings the stage in line with a changed layout or page zoom. The frame is set without touching
// the viewport, so a caller that changes the scale has to apply the zoom again, as
// impl_viewScaleDidChange does.
void HXWInteractiveImageWidgetRep::impl_updateFromLayout() {
    obSendSuper<void>(this, obClassOf<HXContainerRep>(), OB_SEL("updateFromLayout"));
    if (_stageCanvasController) _stageCanvasController->setNaturalFrame_scale(stageFrameInRoot(), hostViewScale());
    p_updateStageBackground();
    // Tried again on each update, because the strip's rep may not have been on the canvas before.
    p_connectTransportControls();
}

// The strip's rep reports to the nearest control host above it, which is itself; it is found here as well.
void HXWInteractiveImageWidgetRep::p_connectTransportControls() {
    // Looks the strip's rep up on the canvas and passes it to control_repWasAdded, just as if it
    // had been announced. A panel that is already connected is skipped, so repeated calls do no
    // harm.
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    RVDCanvas* c = canvas();
    RVDLayout* strip = l ? static_cast<RVDLayout*>(l->transportControlLayout()) : nullptr;
    if (!c || !strip || !_controller) return;
    auto* panel = dynamic_cast<HXWInteractiveImageRadioPanelRep*>(c->repForLayout(strip));
    if (panel && panel != _controller->transportControlsRep()) control_repWasAdded(strip, panel);
}

// Re-applies the current viewport after the page's zoom has changed, without animation.
void HXWInteractiveImageWidgetRep::impl_viewScaleDidChange() {
    // Read before updateFromLayout gives the stage its new frame and scale, after which the
    // reader's position might no longer be there to read.
    const GFPoint taken = _stageCanvasController ? _stageCanvasController->contentOffset() : GFPointZero;
    updateFromLayout();
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    if (l) l->invalidateCalloutFrames();
    HXWInteractiveImageWidgetInfo* info = widgetInfo();
    HXWInteractiveImageCalloutInfo* viewport = info ? info->calloutAtIndex(viewportIndex()) : nullptr;
    // The reader's pan survives the page's zoom: the stage's offset is at the viewport's own scale.
    if (viewport) p_updateDiagram(viewport->viewScale(), {taken.x / baseViewScale(), taken.y / baseViewScale()}, false, nullptr);
}

void HXWInteractiveImageWidgetRep::impl_willBeRemoved() {
    obSendSuper<void>(this, obClassOf<HXContainerRep>(), OB_SEL("willBeRemoved"));
    // The layer may outlast the rep's time on the canvas and must not go on pointing to the canvas
    // controller.
    if (_stageBackgroundLayer) _stageBackgroundLayer->setDelegate(nullptr);
}

// Touches are tested against the stage, so on the page the strip below it is left to its own rep.
GFRect HXWInteractiveImageWidgetRep::impl_naturalBoundsForHitTesting() {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    return l ? l->stageFrame() : GFRectZero;
}

// False for a null gesture or a missing handler; callers may then use _pressableHandler without
// testing it again.
bool HXWInteractiveImageWidgetRep::pressableHandlerTakes(RVDGesture* gesture) const {
    return gesture && _pressableHandler && _pressableHandler->canHandleGesture(gesture);
}

bool HXWInteractiveImageWidgetRep::freeTransformHandlerTakes(RVDGesture* gesture) const {
    return gesture && hxwAsk<bool>(_freeTransformableHandler.get(), "canHandleGesture:", gesture);
}

// The order of the tests decides. The press handler comes before the interaction flag, since it
// serves the pages on which the stage takes no touches. Pinches come next. Taps count just on the
// page, and an immediate press counts there when a viewport other than the whole picture is shown.
bool HXWInteractiveImageWidgetRep::canHandleGesture(RVDGesture* gesture) {
    if (pressableHandlerTakes(gesture)) return true;
    if (!gesture || !_userInteractionEnabled) return false;
    if (freeTransformHandlerTakes(gesture)) return true;
    if (!isExpanded() && gesture->gestureKind() == RVDShortTap) return true;
    return !isExpanded() && gesture->gestureKind() == RVWPImmediatePress && viewportIndex() != 0;
}

// Asks the two handlers in the same order as canHandleGesture, so a gesture goes to the one that
// accepted it. Of the rest, taps and immediate presses are taken in whatever state they are, and
// other kinds are refused.
bool HXWInteractiveImageWidgetRep::handleGesture(RVDGesture* gesture) {
    if (pressableHandlerTakes(gesture)) return _pressableHandler->handleGesture(gesture);
    if (freeTransformHandlerTakes(gesture)) return hxwAsk<bool>(_freeTransformableHandler.get(), "handleGesture:", gesture);
    if (!gesture) return false;
    const bool tap = gesture->gestureKind() == RVDShortTap, press = gesture->gestureKind() == RVWPImmediatePress;
    if (!tap && !press) return false;
    // Tells a pan from a tap: a touch that moves the stage must not also reset the zoom when it
    // ends.
    const bool dragging = _stageCanvasController && _stageCanvasController->isDragging();
    if (press && dragging && gesture->gestureState() == RVDGestureStateChanged)
        if (UXGestureRecognizer* r = gesture->gestureRecognizer()) {
            r->setEnabled(false);  // cancels it: the reader is panning the stage
            r->setEnabled(true);
        }
    // Acts on the end of the gesture, for taps and presses alike. The location is taken in the
    // rep's natural coordinates because stageFrame is given in them.
    if (gesture->gestureState() == RVDGestureStateEnded && !dragging) {
        HXWInteractiveImageWidgetLayout* l = widgetLayout();
        // A tap on the picture goes back to the whole of it.
        if (l && GFRectContainsPoint(l->stageFrame(), gesture->naturalLocationForRep(this)) && _controller)
            _controller->selectOption_force_animated(0, true, true);
    }
    return true;
}

// The free transform is the one kind that needs notice before it starts; other kinds pass without
// effect.
void HXWInteractiveImageWidgetRep::willBeginHandlingGesture(RVDGesture* gesture) {
    if (gesture && gesture->gestureKind() == RVDFreeTransform) hxwTell(_freeTransformableHandler.get(), "willBeginHandlingGesture:", gesture);
}

OBObject* HXWInteractiveImageWidgetRep::documentRootForOverlayableZoomableCanvasController(OBObject*) {
    return _stageCanvasController ? _stageCanvasController->documentRoot() : nullptr;
}

// The size is in the content's unscaled units; without a layout it is zero.
GFSize HXWInteractiveImageWidgetRep::sizeOfContentCanvasForOverlayableZoomableCanvasController(OBObject*) {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    return l ? l->zoomableCanvasSize() : GFSizeZero;
}

// Answers for the rep's own stage; another controller gets an empty list.
std::vector<Ref<OBObject>> HXWInteractiveImageWidgetRep::overlayableZoomableCanvasController_infosToDisplayForContentViewport(OBObject* stage,
                                                                                                                             GFRect viewport) {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    return isStage(stage) && l ? l->infosForStageContentViewport(viewport) : std::vector<Ref<OBObject>>{};
}

// Empty while _calloutsHidden is set, which takes the placards and the sidebar off the overlay
// without changing the layout.
std::vector<Ref<OBObject>> HXWInteractiveImageWidgetRep::infosToDisplayForContainerInOverlayableZoomableCanvasController(OBObject*) {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    return _calloutsHidden || !l ? std::vector<Ref<OBObject>>{} : l->infosForContainer();
}

// The widget layout is itself a geometry provider, so it answers for the layouts shown on the
// stage, whichever one is asked about.
OBObject* HXWInteractiveImageWidgetRep::overlayableZoomableCanvasController_geometryProviderForLayout(OBObject*, OBObject*) {
    return widgetLayout();
}

GFEdgeInsets HXWInteractiveImageWidgetRep::overlayableZoomableCanvasController_contentInsetsForViewScale_viewportBounds(OBObject*, double scale,
                                                                                                                       GFRect viewport) {
    // Asked at the content's own scale; the insets are at the stage's.
    const double b = baseViewScale();
    // With a base of 2, a scale of 1.5 and a viewport of 400 by 300, the insets are worked out at
    // 3 for 800 by 600 and then halved.
    const GFEdgeInsets in = p_insetsWithViewScale_viewportBounds(scale * b, scaledRect(viewport, b));
    return {in.top / b, in.left / b, in.bottom / b, in.right / b};
}

// Decides who gets a touch: the press handler first, then a placard or other target on the
// overlay, and this rep when neither takes it.
Ref<OBObject> HXWInteractiveImageWidgetRep::overlayableZoomableCanvasController_primaryTargetForGesture(OBObject*, OBObject* gesture) {
    auto* g = dynamic_cast<RVDGesture*>(gesture);
    if (pressableHandlerTakes(g)) return Ref<OBObject>(_pressableHandler.get());
    // A placard under the touch takes it before the stage does.
    if (RVDInteractiveCanvasController* overlay = g && _stageCanvasController ? _stageCanvasController->scrollContainerICC() : nullptr)
        if (RVDRep* hit = overlay->canvas()->hitRep_withGesture_passingTest(hxGestureUnscaledLocationInICC(g, overlay), g,
                                                                             [](RVDRep* r) { return dynamic_cast<RVDGestureTarget*>(r) != nullptr; }))
            return Ref<OBObject>(hit);
    return Ref<OBObject>(this);
}

// Lets a callout tell a touch that pans the stage from one meant for itself.
bool HXWInteractiveImageWidgetRep::interactiveImageCalloutIsScrollViewDragging(OBObject*) const {
    return _stageCanvasController && _stageCanvasController->isDragging();
}

// True while the page is scrolling, so that the costly view is made after it has come to rest. The
// same method is registered as the answer to whether a related canvas is scrolling.
bool HXWInteractiveImageWidgetRep::overlayableZoomableCanvasControllerDeferViewCreation(OBObject*) {
    RVDCanvas* c = canvas();
    auto* icc = c ? dynamic_cast<RVDInteractiveCanvasController*>(c->canvasController()) : nullptr;
    return icc && icc->currentlyScrolling();
}

// Passes the question on to the delegate of the page's canvas controller, with that controller as
// the sender instead of the stage, because the delegate knows its own canvas. No delegate, or one
// without the method, gives an empty list.
std::vector<Ref<OBObject>> HXWInteractiveImageWidgetRep::additionalGestureTargetsForZoomableCanvasController_gesture(OBObject*,
                                                                                                                 OBObject* gesture) {
    static const OBSel sel = obSel("additionalGestureTargetsForInteractiveCanvasController:gesture:");
    RVDCanvas* c = canvas();
    auto* icc = c ? dynamic_cast<RVDInteractiveCanvasController*>(c->canvasController()) : nullptr;
    Ref<OBObject> d(icc ? icc->delegate() : nullptr);
    if (!d || !obRespondsToSelector(d.get(), sel)) return {};
    return obSend<std::vector<Ref<OBObject>>>(d.get(), sel, static_cast<OBObject*>(icc), gesture);
}

double HXWInteractiveImageWidgetRep::overlayableZoomableCanvasControllerContentsScale(OBObject*) {
    RVDCanvas* c = canvas();
    return c ? c->contentsScale() : 1;
}

// The overlay does not scroll with the content, so the placards have to be placed anew whenever
// the stage moves.
void HXWInteractiveImageWidgetRep::overlayableZoomableCanvasController_interactiveCanvasControllerDidScroll(OBObject*, OBObject*) {
    if (HXWInteractiveImageWidgetLayout* l = widgetLayout()) l->invalidateCalloutFrames();
}

// Connects both ways: the strip reports to the controller, and the controller knows the strip.
// Reps that are not a radio panel are ignored.
void HXWInteractiveImageWidgetRep::control_repWasAdded(OBObject*, OBObject* rep) {
    auto* panel = dynamic_cast<HXWInteractiveImageRadioPanelRep*>(rep);
    if (!panel || !_controller) return;
    panel->setTransportControlDelegate(_controller.get());
    _controller->setTransportControlsRep(panel);
}

// Undoes the connection just for the panel that is connected now. If a new strip has already taken
// over, the late removal of the old one must not cut it off.
void HXWInteractiveImageWidgetRep::control_repWillBeRemoved(OBObject*, OBObject* rep) {
    auto* panel = dynamic_cast<HXWInteractiveImageRadioPanelRep*>(rep);
    if (!panel || !_controller || _controller->transportControlsRep() != panel) return;
    panel->setTransportControlDelegate(nullptr);
    _controller->setTransportControlsRep(nullptr);
}

// Creates the stage's view on demand and hands it to the canvas. The block below runs when a view
// has just been made and repeats what setUp did, since a new view starts without zoom, border and
// insets.
void HXWInteractiveImageWidgetRep::addChildViewsToArray(std::vector<Ref<UXView>>* views) {
    if (!onMainThread("-[HXWInteractiveImageWidgetRep addChildViewsToArray:]", 581)) return;
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    if (!_stageCanvasController || !l) return;
    const GFRect frame = stageFrameInRoot();
    if (l->stageVisible() && _stageCanvasController->createViewIfNeededWithFrame(scaledRect(frame, hostViewScale()))) {
        if (UXView* v = _stageCanvasController->view()) v->layer()->setCornerRadius(l->stageCornerRadius());
        _stageCanvasController->setupImmediatePressGesture();
        _stageCanvasController->setNaturalFrame_scale(frame, hostViewScale());
        // Follows the frame and scale set above, so the zoom is applied to a stage of the right
        // size; the insets further down depend on that zoom.
        p_setupInitialZoom();
        p_setupBorderAndBackground();
        p_adjustScrollViewContentInsets();
        widgetInteractionModeChanged();
    }
    // Also runs when the view existed before, so it follows a stage that has moved or been
    // resized.
    _stageCanvasController->setNaturalFrame_scale(frame, hostViewScale());
    if (UXView* v = _stageCanvasController->view(); v && views) views->emplace_back(v);
}

// Adds the layer that stands in for the stage's view, if the controller has one.
void HXWInteractiveImageWidgetRep::addAlternateLayersForChildViewsToArray(std::vector<Ref<UXLayer>>* layers) {
    if (UXLayer* l = _stageCanvasController ? _stageCanvasController->alternateLayerForView() : nullptr; l && layers) layers->emplace_back(l);
}

// Answers for the stage's view alone; a null or foreign view gets null.
UXViewController* HXWInteractiveImageWidgetRep::viewControllerForView(UXView* view) const {
    return _stageCanvasController && view && view == _stageCanvasController->view() ? _stageCanvasController->viewController() : nullptr;
}

// Removes the view but keeps the stage controller, so addChildViewsToArray can create a view again
// later.
void HXWInteractiveImageWidgetRep::willRemoveChildView(UXView* view) {
    if (!onMainThread("-[HXWInteractiveImageWidgetRep willRemoveChildView:]", 639)) return;
    if (_stageCanvasController && view && view == _stageCanvasController->view()) _stageCanvasController->teardownView();
}

// The stage is drawn as a bitmap while the page scrolls. viewScrollingEnded has to follow, or it
// stays one.
void HXWInteractiveImageWidgetRep::viewScrollWillChange() {
    if (_stageCanvasController) _stageCanvasController->setRasterize(true);
}

void HXWInteractiveImageWidgetRep::viewScrollingEnded() {
    if (_stageCanvasController) _stageCanvasController->setRasterize(false);
}

void HXWInteractiveImageWidgetRep::screenScaleDidChange() {
    if (_stageCanvasController) _stageCanvasController->screenScaleDidChange();
    RVDCanvas* c = canvas();
    // The backdrop was made by this rep with its own contents scale, so it is updated here apart
    // from the stage.
    if (_stageBackgroundLayer) _stageBackgroundLayer->setContentsScale(c ? c->contentsScale() : 1);
}

// Goes through the selector instead of calling the method below directly, so that a class
// registering its own implementation under that name is reached.
void HXWInteractiveImageWidgetRep::overlayableZoomableCanvasController_didEndZoomingAtScale(OBObject* controller, double scale) {
    obSend<void>(this, OB_SEL("overlayableZoomableCanvasController:didEndZoomingAtScale:"), controller, scale);
}

// Nothing needs doing here when a zoom ends; the method gives the selector an implementation to
// fall back on.
void HXWInteractiveImageWidgetRep::impl_overlayableZoomableCanvasController_didEndZoomingAtScale(OBObject*, double) {}

// Ties the selectors to the methods. Callers ask by name, as hxwAsk does here, so a changed string
// breaks them without an error from the compiler. The entries added with dispatched lead to the
// impl_ methods, three of which first or later call on the superclass or on other methods by
// selector.
void HXWInteractiveImageWidgetRep::obRegister(OBRegistry& r) {
    using C = HXWInteractiveImageWidgetRep;
    r.def<C, HXContainerRep>("HXWInteractiveImageWidgetRep")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .function("initWithLayout:canvas:", &C::initWithLayout_canvas)
        .adopts("HXWControlHosting")
        .adopts("RVDGestureTarget")
        .adopts("HXWOverlayableZoomableCanvasControllerDelegate")
        .adopts("HXWInteractiveImageWidgetControllerDelegate")
        .adopts(HXWPressableRepProtocol)
        .exposed("pressableHandler", &C::pressableHandler)
        .exposed("shouldRecognizePressOnRep:", &C::shouldRecognizePressOnRep)
        .exposed("pressableAnimationLayer", &C::pressableAnimationLayer)
        .exposed("pressableAnimationShadowLayer", &C::pressableAnimationShadowLayer)
        .exposed("wantsPressAnimation", &C::wantsPressAnimation)
        .exposed("wantsPressAction", &C::wantsPressAction)
        .exposed("handlingPress", &C::handlingPress)
        .exposed("setHandlingPress:", &C::setHandlingPress)
        .exposed("pressableAction", &C::pressableAction)
        .exposed("pressableNaturalBounds", &C::pressableNaturalBounds)
        .adopts(HXWInteractiveImageSidebarRepHostingProtocol)
        .exposed(HXWInteractiveImageSidebarIsExpanded, &C::interactiveImageSidebarIsExpanded)
        .exposed(HXWInteractiveImageSidebarAnimationDuration, &C::interactiveImageSidebarAnimationDuration)
        .exposed(HXWInteractiveImageSidebarCurrentAnimationDuration, &C::interactiveImageSidebarCurrentAnimationDuration)
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("viewScaleDidChange", &C::impl_viewScaleDidChange)
        .dispatched("willBeRemoved", &C::impl_willBeRemoved)
        .dispatched("naturalBoundsForHitTesting", &C::impl_naturalBoundsForHitTesting)
        .exposed("stageCanvasController", &C::stageCanvasController)
        .exposed("calloutInfoForDisplay", &C::calloutInfoForDisplay)
        .exposed("viewportIndex", &C::viewportIndex)
        .exposed("selectedCalloutIndex", &C::selectedCalloutIndex)
        .exposed("zoomDuration", &C::zoomDuration)
        .exposed("userInteractionEnabled", &C::userInteractionEnabled)
        .exposed("setUserInteractionEnabled:", &C::setUserInteractionEnabled)
        .exposed("widgetInteractionModeChanged", &C::widgetInteractionModeChanged)
        .exposed("interactiveImageCalloutPressed:", &C::interactiveImageCalloutPressed)
        .exposed("p_widgetInteractionDisabledOnPage", &C::p_widgetInteractionDisabledOnPage)
        .exposed("handleNavigateNextCommand", &C::handleNavigateNextCommand)
        .exposed("handleNavigatePreviousCommand", &C::handleNavigatePreviousCommand)
        .exposed("handleNavigateCommandWithNumber:", &C::handleNavigateCommandWithNumber)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture)
        .exposed("willBeginHandlingGesture:", &C::willBeginHandlingGesture)
        .exposed("documentRootForOverlayableZoomableCanvasController:", &C::documentRootForOverlayableZoomableCanvasController)
        .exposed("sizeOfContentCanvasForOverlayableZoomableCanvasController:", &C::sizeOfContentCanvasForOverlayableZoomableCanvasController)
        .exposed("overlayableZoomableCanvasController:infosToDisplayForContentViewport:",
                 &C::overlayableZoomableCanvasController_infosToDisplayForContentViewport)
        .exposed("infosToDisplayForContainerInOverlayableZoomableCanvasController:",
                 &C::infosToDisplayForContainerInOverlayableZoomableCanvasController)
        .exposed("overlayableZoomableCanvasController:geometryProviderForLayout:",
                 &C::overlayableZoomableCanvasController_geometryProviderForLayout)
        .exposed("overlayableZoomableCanvasController:expandBoundsForHitTesting:",
                 &C::overlayableZoomableCanvasController_expandBoundsForHitTesting)
        .exposed("overlayableZoomableCanvasController:contentInsetsForViewScale:viewportBounds:",
                 &C::overlayableZoomableCanvasController_contentInsetsForViewScale_viewportBounds)
        .exposed("overlayableZoomableCanvasController:primaryTargetForGesture:",
                 &C::overlayableZoomableCanvasController_primaryTargetForGesture)
        .exposed("overlayableZoomableCanvasControllerShouldResampleImages:", &C::onPage)
        .exposed("overlayableZoomableCanvasController:allowsEditMenuForRep:", &C::no)
        .exposed("overlayableZoomableCanvasController:canvasViewShouldBecomeFirstResponder:", &C::no)
        .exposed("overlayableZoomableCanvasControllerDeferViewCreation:", &C::overlayableZoomableCanvasControllerDeferViewCreation)
        .exposed("overlayableZoomableCanvasControllerIsRelatedCanvasScrolling:", &C::overlayableZoomableCanvasControllerDeferViewCreation)
        .exposed("additionalGestureTargetsForZoomableCanvasController:gesture:",
                 &C::additionalGestureTargetsForZoomableCanvasController_gesture)
        .exposed("overlayableZoomableCanvasController:shouldDisableScrollingAtContentEdgesForScrollView:", &C::onPageForScrollView)
        .exposed("overlayableZoomableCanvasController:shouldDisableScrollingWhenCursorIsHiddenForScrollView:", &C::onPageForScrollView)
        .adopts("HXWInteractiveImageCalloutHosting")
        .exposed("interactiveImageCallout:convertContentPointToUnscaledOverlayPoint:",
                 &C::interactiveImageCallout_convertContentPointToUnscaledOverlayPoint)
        .exposed("interactiveImageCalloutIsAnimating:", &C::interactiveImageCalloutIsAnimating)
        .exposed("interactiveImageCalloutZoomAnimationDuration:", &C::interactiveImageCalloutZoomAnimationDuration)
        .exposed("interactiveImageCalloutIsScrollViewDragging:", &C::interactiveImageCalloutIsScrollViewDragging)
        .exposed("overlayableZoomableCanvasControllerContentsScale:", &C::overlayableZoomableCanvasControllerContentsScale)
        .exposed("overlayableZoomableCanvasController:interactiveCanvasControllerDidScroll:",
                 &C::overlayableZoomableCanvasController_interactiveCanvasControllerDidScroll)
        .dispatched("overlayableZoomableCanvasController:didEndZoomingAtScale:", &C::impl_overlayableZoomableCanvasController_didEndZoomingAtScale)
        .exposed("control:repWasAdded:", &C::control_repWasAdded)
        .exposed("control:repWillBeRemoved:", &C::control_repWillBeRemoved)
        .exposed("addChildViewsToArray:", &C::addChildViewsToArray)
        .exposed("addAlternateLayersForChildViewsToArray:", &C::addAlternateLayersForChildViewsToArray)
        .exposed("viewControllerForView:", &C::viewControllerForView)
        .exposed("positionForChildView:", &C::positionForChildView)
        .exposed("willRemoveChildView:", &C::willRemoveChildView)
        .exposed("viewScrollWillChange", &C::viewScrollWillChange)
        .exposed("viewScrollingEnded", &C::viewScrollingEnded)
        .exposed("screenScaleDidChange", &C::screenScaleDidChange);
    registerExpanded(r);
}
