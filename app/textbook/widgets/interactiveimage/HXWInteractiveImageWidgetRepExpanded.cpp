// HXWInteractiveImageWidgetRep: the expanded presentation. The page rep is the source of the expand animation and
// the expanded rep (a second rep of the same info whose layout is expanded) its destination; this file gives the
// expanded view's answers, the crop window of the picture during the animation and the pinch, the caption panel,
// and the hand-over of the viewport and of the rendered picture between the two reps.

#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetRep.h"

#include "app/textbook/widgets/HXWAnimationControllerByName.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWImageCropAnimationController.h"
#include "app/textbook/widgets/canvas/HXWControl.h"
#include "app/textbook/widgets/canvas/HXWOverlayableZoomableCanvasController.h"
#include "app/textbook/widgets/drawables/HXWExpandedRepController.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutRep.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageExpandedRotationController.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetInfo.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetLayout.h"
#include "app/textbook/widgets/reps/HXWTapGestureAction.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>
#include <cmath>

namespace {
// The window lands in the first half of the transition, the corners change in the second.
constexpr double kCropDurationScale = 0.5;
// The panel answers below single out these two numbers. Where the caller passes a default, any
// other panel gets that default back unchanged.
constexpr int64_t kCaptionPanel = 1, kControlPanel = 2;
// Line limits for the caption while it is collapsed. Once the reader opens the description, the
// caller's own limit applies instead.
constexpr int64_t kCompactHeightDescriptionLines = 2, kDescriptionLines = 5;
// The whole picture in unit coordinates, where 0 to 1 spans its width and height. It also serves
// as the crop window when no narrower one can be worked out.
const GFRect kUnitRect{{0, 0}, {1, 1}};
const GFEdgeInsets kTransportControlsInsets{7, 5, 6, 5};

// Gives null both for a missing canvas and for one whose controller is not interactive, so callers
// that use the result directly have to test it.
RVDInteractiveCanvasController* iccOf(RVDCanvas* canvas) {
    return canvas ? dynamic_cast<RVDInteractiveCanvasController*>(canvas->canvasController()) : nullptr;
}
void layOut(RVDInteractiveCanvasController* icc) {
    if (icc) icc->layoutIfNeeded();
}
}  // namespace

// Expandable (page rep).

OBObject* HXWInteractiveImageWidgetRep::expandedContentDrawableToPresent() { return widgetInfo(); }

OBObject* HXWInteractiveImageWidgetRep::hostICC() const { return iccOf(canvas()); }

OBObject* HXWInteractiveImageWidgetRep::animationController() {
    // Made on the first request and kept, so that later requests get the same controller and not a
    // second animation for the same rep.
    if (!_animationController)
        _animationController = hxwMakeAnimationController(static_cast<OBObject*>(this), HXWShadowDurationScales{1.0, 0.5});
    return _animationController.get();
}

// One dimension below its limit is enough. The answer is false only when the width and the height
// both reach their limits, so a wide but low stage still qualifies.
bool HXWInteractiveImageWidgetRep::stageSizeMeetsExpandedRequirement(GFSize size) {
    return size.width < kExpandedMaxStageWidth || size.height < kExpandedMaxStageHeight;
}

bool HXWInteractiveImageWidgetRep::meetsStageDimensionRequirementForExpanded() const {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    return l && l->geometry() && stageSizeMeetsExpandedRequirement(l->geometry()->frame().size);
}

// Expanded-rep answers.

bool HXWInteractiveImageWidgetRep::expandedHasContentForPanel(int64_t panel) {
    // The panel contents are decided by the layout. Without a layout this rep reports no content,
    // and the two list answers that follow are empty.
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    return l && l->hasContentForPanel(panel);
}

std::vector<Ref<OBObject>> HXWInteractiveImageWidgetRep::expandedChildInfosForPanel(int64_t panel) {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    return l ? l->infosForPanel(panel) : std::vector<Ref<OBObject>>{};
}

std::vector<Ref<OBObject>> HXWInteractiveImageWidgetRep::expandedAdditionalChildLayoutsForPanel(int64_t panel) {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    return l ? l->additionalLayoutsForPanel(panel) : std::vector<Ref<OBObject>>{};
}

OBObject* HXWInteractiveImageWidgetRep::expandedLayoutGeometryProvider() const { return widgetLayout(); }

std::vector<std::string> HXWInteractiveImageWidgetRep::expandedSupportedGestureKinds() const { return {std::string(RVWPImmediatePress)}; }

// The tapped point is ignored: a double tap leads back to option 0 from wherever it lands. Options
// are viewport indices, as selectViewportAtOnce() shows, so this is the viewport that
// expandedWantsSingleTapBehavior() requires.
void HXWInteractiveImageWidgetRep::expandedContentHandleDoubleTapZoomDirectlyAtPoint(GFPoint) {
    if (_controller) _controller->selectOption(0);
}

// Both conditions must hold: viewport 0 is current and the stage is fully zoomed out. With a
// callout's viewport selected, or with no stage at all, the answer is false.
bool HXWInteractiveImageWidgetRep::expandedWantsSingleTapBehavior() const {
    if (viewportIndex() != 0) return false;
    return _stageCanvasController && _stageCanvasController->isZoomedOut();
}

// Caption and controls are registered as one combined panel, so both numbers get the same answer
// from the layout. Answering them separately could show half of the combined panel. Without a
// layout the caller's default stands.
bool HXWInteractiveImageWidgetRep::expandedPanel_isVisibleWithDefault(int64_t panel, bool fallback) const {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    if ((panel == kCaptionPanel || panel == kControlPanel) && l) return l->isCombinedPanelVisible();
    return fallback;
}

// One hovering placard is enough to refuse the panels. With no placards at all the test holds and
// the panels are allowed. calloutHoveringDidChange() tells the controller to update when the
// answer may have changed.
bool HXWInteractiveImageWidgetRep::expandedPanelAllowVisible() const {
    const std::vector<HXWInteractiveImageCalloutRep*> placards = calloutReps();
    return std::none_of(placards.begin(), placards.end(), [](HXWInteractiveImageCalloutRep* r) { return r->hovering(); });
}

bool HXWInteractiveImageWidgetRep::controlPanelHoldsTransportControls() const {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    return l && l->showsTransportControls();
}

// A minimum of 0 lets a panel shrink to its content, or to nothing. The control panel keeps the
// caller's minimum only while it has transport controls to hold.
double HXWInteractiveImageWidgetRep::expandedMinHeightForPanel_withDefault(int64_t panel, double fallback) const {
    if (panel == kCaptionPanel) return 0;
    if (panel == kControlPanel) return controlPanelHoldsTransportControls() ? fallback : 0;
    return fallback;
}

// A collapsed caption gets 2 lines when the layout has compact height and otherwise 5, which is
// also the answer without a layout. After toggleDescription() has opened it, the caller's limit is
// returned.
int64_t HXWInteractiveImageWidgetRep::expandedMaxLineCountForTextLayout_inPanel_withDefault(OBObject*, int64_t panel,
                                                                                            int64_t fallback) const {
    if (panel != kCaptionPanel || _panelDescriptionExpanded) return fallback;
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    return l && l->isCompactHeight() ? kCompactHeightDescriptionLines : kDescriptionLines;
}

// The caller's insets would leave padding around an empty panel, so a caption without infos and a
// control panel without transport controls both get zero insets.
GFEdgeInsets HXWInteractiveImageWidgetRep::expandedStackedControlContainerInsetsForPanel_withDefault(int64_t panel,
                                                                                                   GFEdgeInsets fallback) const {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    if (panel == kCaptionPanel) return l && !l->infosForPanel(panel).empty() ? fallback : GFEdgeInsetsZero;
    if (panel == kControlPanel) return controlPanelHoldsTransportControls() ? kTransportControlsInsets : GFEdgeInsetsZero;
    return fallback;
}

// Only the transport controls are measured here, recognised by their tag. Null for every other
// layout means that this rep has no geometry of its own to offer.
Ref<RVDLayoutGeometry> HXWInteractiveImageWidgetRep::expandedLayoutGeometryForLayout_inPanel_withWidth_insets(OBObject* layout, int64_t panel,
                                                                                                              double width,
                                                                                                              GFEdgeInsets insets) const {
    auto* control = dynamic_cast<HXWControl*>(layout);
    if (panel != kControlPanel || !control || control->tag() != HXWInteractiveImageWidgetLayout::kTransportControlsTag) return nullptr;
    // With left and right insets of 5, a panel 320 wide leaves 310 for the controls, while one 8
    // wide would leave -2 and is held at 0. An infinite width passes the clamp, so the next line
    // turns it into 0 as well.
    const double w = std::max(0.0, width - insets.left - insets.right);
    return RVDLayoutGeometry::makeWithFrame({{0, 0}, {GFFloat(std::isfinite(w) ? w : 0), GFFloat(kTransportControlsPanelHeight)}});
}

Ref<OBObject> HXWInteractiveImageWidgetRep::expandedPanel_primaryTargetForGesture(int64_t panel, OBObject*) {
    if (panel != kCaptionPanel) return nullptr;
    // The action may outlive this rep, so it holds the rep weakly and a tap after the rep is gone
    // does nothing.
    Weak<HXWInteractiveImageWidgetRep> self(this);
    return HXWTapGestureAction::makeWithAction([self] {
        if (Ref<HXWInteractiveImageWidgetRep> rep = self.lock()) rep->toggleDescription();
    });
}

OBObject* HXWInteractiveImageWidgetRep::expandedRotationAnimationController() {
    // Held until the rotation's last notice (or the view's dismissal): the controller holds this rep meanwhile.
    _rotationController = HXWInteractiveImageExpandedRotationController::makeWithRep_stageCanvasController(this, _stageCanvasController.get());
    return _rotationController.get();
}

// Only the controller now held is released. A late notice from an earlier rotation, already
// replaced by a newer controller, must not drop the newer one while it is still running.
void HXWInteractiveImageWidgetRep::rotationDidEnd(OBObject* rotation) {
    if (rotation && rotation == _rotationController.get()) _rotationController = nullptr;
}

// Caption panel.

void HXWInteractiveImageWidgetRep::invalidatePanelChildren(int64_t panel, bool wpAuto) {
    hxwTell(expandedRepController(), "expandedRepControllerInvalidateChildrenInPanel:invalidateWPAuto:", panel, wpAuto);
}

void HXWInteractiveImageWidgetRep::updatePanelVisibility() {
    hxwTell(expandedRepController(), "expandedRepControllerUpdatePanelVisibility");
}

// The description of a newly selected callout starts collapsed. The flag is reset even with no
// expanded controller, so an opened description does not carry over to the next callout or the
// next presentation.
void HXWInteractiveImageWidgetRep::selectedCalloutIndexUpdatedAnimated(bool animated) {
    _panelDescriptionExpanded = false;
    OBObject* expanded = expandedRepController();
    if (!expanded) return;
    // The cross-fade is announced before the children are invalidated, the same order as in
    // toggleDescription(). It takes zoomDuration(), so that the text changes in step with the
    // stage's zoom.
    if (animated)
        hxwTell(expanded, "expandedRepControllerAnimatePanel:withCrossFadeContent:backgroundLayout:duration:", kCaptionPanel, true, false,
                zoomDuration());
    invalidatePanelChildren(kCaptionPanel, true);
}

// The flag flips before the controller is told anything, because
// expandedMaxLineCountForTextLayout_inPanel_withDefault() reads it when the caption is laid out
// again.
void HXWInteractiveImageWidgetRep::toggleDescription() {
    _panelDescriptionExpanded = !_panelDescriptionExpanded;
    hxwTell(expandedRepController(), "expandedRepControllerAnimatePanel:withCrossFadeContent:backgroundLayout:duration:", kCaptionPanel, true,
            false, kDescriptionToggleDuration);
    invalidatePanelChildren(kCaptionPanel, true);
}

// The caption cross-fades in both directions, so the visible flag is not needed here. The state
// itself changes in expandedPanel_willChangeToVisible().
void HXWInteractiveImageWidgetRep::expandedPanel_willAnimateToVisible_duration(int64_t panel, bool, double duration) {
    if (panel != kCaptionPanel) return;
    hxwTell(expandedRepController(), "expandedRepControllerAnimatePanel:withCrossFadeContent:backgroundLayout:duration:", kCaptionPanel, true,
            false, duration);
}

void HXWInteractiveImageWidgetRep::expandedPanel_willChangeToVisible(int64_t panel, bool visible) {
    if (panel != kCaptionPanel) return;
    // The layout has to know the new visibility before the children are invalidated, or the panel
    // could be filled again from the old state.
    if (HXWInteractiveImageWidgetLayout* l = widgetLayout()) l->setCaptionPanelVisible(visible);
    invalidatePanelChildren(kCaptionPanel, false);
}

void HXWInteractiveImageWidgetRep::calloutHoveringDidChange() { updatePanelVisibility(); }

// Presenting (expanded rep).

int64_t HXWInteractiveImageWidgetRep::expandedState() const {
    return hxwAsk<int64_t>(expandedRepController(), "expandedRepControllerState");
}

// Gives the other rep of the pair, and null when the source is this rep itself or is no
// interactive image. Callers can therefore take null to mean that there is no second view to work
// with.
HXWInteractiveImageWidgetRep* HXWInteractiveImageWidgetRep::expandedSourceRep() const {
    auto* source = dynamic_cast<HXWInteractiveImageWidgetRep*>(hxwAsk<OBObject*>(expandedRepController(), "expandedRepSourceRep"));
    return source != this ? source : nullptr;
}

void HXWInteractiveImageWidgetRep::setRenderingSuppressed(bool suppressed) {
    // The picture is spread over three canvases: the stage's fixed overlay, its zoomable content
    // and the canvas this rep sits on. All three are switched together, or part of the view would
    // show through while the rest is held back.
    RVDInteractiveCanvasController* overlay = _stageCanvasController ? _stageCanvasController->scrollContainerICC() : nullptr;
    RVDInteractiveCanvasController* content = _stageCanvasController ? _stageCanvasController->scrollContentICC() : nullptr;
    for (RVDInteractiveCanvasController* icc : {overlay, content, iccOf(canvas())})
        hxwTell(icc, "setShouldSuppressRendering:animated:", suppressed, false);
}

void HXWInteractiveImageWidgetRep::layOutCanvases() {
    layOut(iccOf(canvas()));
    if (!_stageCanvasController) return;
    layOut(_stageCanvasController->scrollContainerICC());
    layOut(_stageCanvasController->scrollContentICC());
}

void HXWInteractiveImageWidgetRep::expandedWillPresentWithController(OBObject* controller) {
    // The controller is held weakly and stored before the state is asked for, since
    // expandedState() goes through expandedRepController().
    _expandedRepController = Weak<OBObject>(controller);
    _panelDescriptionExpanded = false;
    // While the view is expanding, the page rep's picture makes the movement, so this rep's
    // canvases stay blank until animatableDestinationSetupTarget() or didPresentExpanded() lets
    // them draw.
    if (expandedState() == HXWExpandedRepController::HXWExpandedRepControllerStateExpanding) setRenderingSuppressed(true);
}

void HXWInteractiveImageWidgetRep::animatableDestinationSetupTarget(OBObject*) {
    // With a source rep, the suppression set when presenting began lasts until
    // didPresentExpanded(). Without one there is no picture to travel here, so this view has to be
    // drawn and laid out at once.
    if (expandedSourceRep()) return;
    setRenderingSuppressed(false);
    layOutCanvases();
}

// Ends what presenting began. Rendering comes back whether or not
// animatableDestinationSetupTarget() already restored it, and the callouts are marked visible
// before the overlay's infos are refreshed and laid out.
void HXWInteractiveImageWidgetRep::didPresentExpanded() {
    UXLayer* stageLayer = _stageCanvasController ? _stageCanvasController->layer() : nullptr;
    // The stage has no visible border while expanded. didExitExpanded() puts _borderColor back.
    if (stageLayer) stageLayer->setBorderColor(GFColor::clear());
    setRenderingSuppressed(false);
    _calloutsHidden = false;
    if (!_stageCanvasController) return;
    _stageCanvasController->updateContainerInfosToDisplay();
    layOut(_stageCanvasController->scrollContainerICC());
}

void HXWInteractiveImageWidgetRep::didExitExpanded() {
    // The rotation controller holds this rep while this rep holds the controller. If the view
    // closes before the rotation's last notice, this assignment is what breaks the cycle.
    _rotationController = nullptr;
    if (UXLayer* stageLayer = _stageCanvasController ? _stageCanvasController->layer() : nullptr) stageLayer->setBorderColor(_borderColor);
}

// The order matters: the layout is invalidated and the canvases are laid out first, so that
// stageFrameInRoot() reads the new geometry. The stage then takes that frame at scale 1, and the
// diagram is updated last, against the final stage.
void HXWInteractiveImageWidgetRep::layOutExpandedStage(bool animated) {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    if (!l) return;
    l->invalidate();
    layOutCanvases();
    if (_stageCanvasController) _stageCanvasController->setNaturalFrame_scale(stageFrameInRoot(), 1);
    updateDiagramAnimated(animated);
}

void HXWInteractiveImageWidgetRep::expandedWidgetLayoutFrameDidChangeFromFrame_toFrame(GFRect, GFRect) { layOutExpandedStage(false); }

// The expand animation (page rep, observing its animation controller).

void HXWInteractiveImageWidgetRep::animationControllerSetupTarget(OBObject* controller) {
    // The cast gives null when the animation leads to something other than an interactive image.
    // The setup then aims at the whole picture with square corners.
    p_setupImageCropAnimationControllerWithDestinationRep(
        dynamic_cast<HXWInteractiveImageWidgetRep*>(hxwAsk<OBObject*>(controller, "destination")));
}

void HXWInteractiveImageWidgetRep::animationControllerDidAddContentAnimations_uniformTargetScale(OBObject* controller, double scale) {
    HXWImageCropAnimationController* crop = _imageCropAnimationController.get();
    if (!crop) return;
    const double duration = hxwAsk<double>(controller, "animationDuration");
    // Moving to another interactive image, the stage background is scaled along with the picture.
    // For any other destination it gets a scale of 1.
    const bool toImage = dynamic_cast<HXWInteractiveImageWidgetRep*>(hxwAsk<OBObject*>(controller, "destination")) != nullptr;
    crop->addAnimationWithDuration_targetScale(duration, scale);
    crop->addBackgroundAnimationWithDuration_targetScale(duration, toImage ? scale : 1.0);
}

void HXWInteractiveImageWidgetRep::animationControllerDidPresent(OBObject* controller) {
    // A strong reference, because the block below runs after this call returns and the destination
    // has to last until then. This rep is captured weakly and is simply skipped if it has gone.
    Ref<HXWInteractiveImageWidgetRep> destination(
        dynamic_cast<HXWInteractiveImageWidgetRep*>(hxwAsk<OBObject*>(controller, "destination")));
    const bool toOther = destination && destination.get() != this;
    // When the animation ends on the other rep, that rep's placards are hidden now and faded in by
    // the block, while this rep's return without animation. When it ends on this same rep, only
    // the animated return takes place.
    if (toOther) destination->setCalloutsVisible_animated(false, false);
    // After the current transaction: the placards come back once the picture has landed.
    Weak<HXWInteractiveImageWidgetRep> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self, destination, toOther] {
        Ref<HXWInteractiveImageWidgetRep> rep = self.lock();
        if (rep && toOther) rep->setCalloutsVisible_animated(true, false);
        if (destination) destination->setCalloutsVisible_animated(true, true);
    });
}

void HXWInteractiveImageWidgetRep::animationControllerTeardownTarget(OBObject* controller) {
    // During a pinch the wrapper layer is still in use after this notice. freeTransformDidEnd()
    // takes it down instead.
    if (isFreeTransformInProgress()) return;
    p_teardownImageCropAnimationControllerWithDestinationRep(
        dynamic_cast<HXWInteractiveImageWidgetRep*>(hxwAsk<OBObject*>(controller, "destination")));
}

// The crop window.

RVDRep* HXWInteractiveImageWidgetRep::backgroundImageRep() const {
    HXWInteractiveImageWidgetInfo* info = widgetInfo();
    RVDInteractiveCanvasController* content = _stageCanvasController ? _stageCanvasController->scrollContentICC() : nullptr;
    RVDInfo* image = info ? info->backgroundImageInfo() : nullptr;
    return content && content->canvas() && image ? content->canvas()->repForInfo(image) : nullptr;
}

// The layer that shows the whole picture: an image rep's own contents layer when it keeps one apart, else the
// rep's layer, into which the engine's picture rep draws the whole image.
UXLayer* HXWInteractiveImageWidgetRep::backgroundImageContentsLayer() const {
    RVDRep* image = backgroundImageRep();
    if (!image) return nullptr;
    if (hxwAnswers(image, "contentsLayer")) return hxwAsk<UXLayer*>(image, "contentsLayer");
    return image->layer();
}

bool HXWInteractiveImageWidgetRep::stageBackgroundIsTransparent() const {
    // No layer, no colour and an alpha of 0 all count as transparent. A half-transparent colour
    // does not, so the background then still shapes the shadow.
    return !_stageBackgroundLayer || !_stageBackgroundLayer->backgroundColor() || _stageBackgroundLayer->backgroundColor()->alpha() == 0;
}

// Gives the part of the picture seen through the stage, in unit coordinates of the picture. For a
// picture frame of 1000 by 500 at the origin, a content offset of (250, 100) and a stage of 500 by
// 250, the result is origin (0.25, 0.2) and size (0.5, 0.5).
GFRect HXWInteractiveImageWidgetRep::p_backgroundImageContentsRect() const {
    UXLayer* contents = backgroundImageContentsLayer();
    if (!contents || !_stageCanvasController) return kUnitRect;
    const GFRect frame = contents->frame();
    // Guards the divisions below. Written as a negated comparison, the test also catches a width
    // or height that is not a number.
    if (!(frame.size.width > 0) || !(frame.size.height > 0)) return kUnitRect;
    const GFRect portal{_stageCanvasController->contentOffset(), _stageCanvasController->frame().size};
    const GFRect seen = GFRectIntersection(portal, frame);
    // A picture scrolled wholly out of the stage has no visible part, so the whole picture stands
    // in for an empty window.
    if (GFRectIsNull(seen)) return kUnitRect;
    return {{(seen.origin.x - frame.origin.x) / frame.size.width, (seen.origin.y - frame.origin.y) / frame.size.height},
            {seen.size.width / frame.size.width, seen.size.height / frame.size.height}};
}

void HXWInteractiveImageWidgetRep::setStageBackgroundLayerHidden(bool hidden) {
    if (_stageBackgroundLayer) _stageBackgroundLayer->setHidden(hidden);
}

// The rect is in the coordinates of the picture's contents layer, as is the background's target
// frame in the crop. A missing background or picture gives the zero rect.
GFRect HXWInteractiveImageWidgetRep::stageBackgroundFrameInImage() const {
    UXLayer* contents = backgroundImageContentsLayer();
    if (!_stageBackgroundLayer || !contents) return GFRectZero;
    return _stageBackgroundLayer->convertRect_toLayer(_stageBackgroundLayer->bounds(), contents);
}

// Runs in two modes. The first call wraps the picture and creates the crop controller, either for
// a plain animation or when a pinch begins. If a pinch has already made one, the animation that
// follows only gives it new targets. The placards of both reps are hidden in either mode, since
// they would not move with the cropped picture.
void HXWInteractiveImageWidgetRep::p_setupImageCropAnimationControllerWithDestinationRep(HXWInteractiveImageWidgetRep* d) {
    if (d) d->setCalloutsVisible_animated(false, false);
    setCalloutsVisible_animated(false, false);
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    UXLayer* contents = backgroundImageContentsLayer();
    // Each radius is multiplied by the scale of its own rep's host view, because the page and the
    // expanded view can be shown at different scales. A radius of 8 at a scale of 1.5 becomes 12.
    const double radius = l ? l->stageCornerRadius() * hostViewScale() : 0;
    const double targetRadius = d && d->widgetLayout() ? d->widgetLayout()->stageCornerRadius() * d->hostViewScale() : 0;
    if (HXWImageCropAnimationController* crop = _imageCropAnimationController.get()) {
        // Renewed when a pinch lets go: towards the other view, or back onto this one.
        if (!d) return;
        crop->setTargetContentsRect(d->p_backgroundImageContentsRect());
        crop->setTargetCornerRadius(targetRadius);
        // The pinch was let go without changing views, so the picture returns to where it started.
        // Source and target are then both read from this rep, and the window and corners end as
        // they began.
        if (d == this) {
            crop->setSourceContentsRect(p_backgroundImageContentsRect());
            crop->setSourceCornerRadius(radius);
        }
        crop->setBackgroundTargetFrame(d->stageBackgroundFrameInImage());
        return;
    }
    if (!contents) return;
    Ref<HXWImageCropAnimationController> made = HXWImageCropAnimationController::makeWithImageContentLayer(contents);
    HXWImageCropAnimationController* crop = made.get();
    // The crop window and radii are set before setupWrapperLayer(), because
    // p_backgroundImageContentsRect() relies on the frame the contents layer has within the stage.
    crop->setSourceContentsRect(p_backgroundImageContentsRect());
    crop->setSourceCornerRadius(radius);
    crop->setTargetContentsRect(d ? d->p_backgroundImageContentsRect() : kUnitRect);
    crop->setTargetCornerRadius(targetRadius);
    crop->setCropDurationScale(kCropDurationScale);
    crop->setBackgroundDurationScale(kCropDurationScale);
    crop->setCornerRadiusDurationScale(kCropDurationScale);
    crop->setupWrapperLayer();
    _imageCropAnimationController = std::move(made);
    UXLayer* wrapper = crop->wrapperLayer();
    if (!_stageBackgroundLayer || !wrapper) return;
    // The stage's background travels with the picture while it is cropped.
    const GFRect bounds = _stageBackgroundLayer->convertRect_toLayer(_stageBackgroundLayer->bounds(), wrapper);
    // The background's place was converted to wrapper coordinates above, while it still belonged
    // to the stage. It is then detached, handed to the crop and given that rect as its frame, so
    // it does not jump when its parent changes.
    if (_stageCanvasController) _stageCanvasController->setBackgroundLayer(nullptr);
    crop->setBackgroundLayer(_stageBackgroundLayer.get());
    _stageBackgroundLayer->setFrame(bounds);
    // Done after setFrame(), so that the layer stands at its new frame at once and no animation
    // from its time on the stage runs on into the crop.
    _stageBackgroundLayer->removeAllAnimations();
    // The moving background stands for both views, so the destination's own is hidden to avoid
    // showing two. The teardown shows it again.
    if (d) d->setStageBackgroundLayerHidden(true);
    crop->setBackgroundSourceFrame(bounds);
    // Without a destination rep the target equals the source, and the background stays where it
    // is.
    crop->setBackgroundTargetFrame(d ? d->stageBackgroundFrameInImage() : bounds);
}

// Undoes the setup. The destination's background is shown even when no crop was made. The stage's
// background leaves the crop before it returns to the stage, and its bounds are then renewed
// because the setup had set its frame in wrapper coordinates. The wrapper goes last, once the
// background is out of it.
void HXWInteractiveImageWidgetRep::p_teardownImageCropAnimationControllerWithDestinationRep(HXWInteractiveImageWidgetRep* d) {
    if (d) d->setStageBackgroundLayerHidden(false);
    HXWImageCropAnimationController* crop = _imageCropAnimationController.get();
    if (!crop) return;
    crop->setBackgroundLayer(nullptr);
    if (_stageCanvasController && _stageBackgroundLayer) _stageCanvasController->setBackgroundLayer(_stageBackgroundLayer.get());
    p_updateStageBackgroundBounds();
    crop->teardownWrapperLayer();
    _imageCropAnimationController = nullptr;
}

// Free transform and the animation's source and destination.

OBObject* HXWInteractiveImageWidgetRep::freeTransformController() const {
    return hxwAsk<OBObject*>(_freeTransformableHandler.get(), "ftc");
}

bool HXWInteractiveImageWidgetRep::isFreeTransformInProgress() const {
    return hxwAsk<bool>(freeTransformController(), "isFreeTransformInProgress");
}

GFAffineTransform HXWInteractiveImageWidgetRep::freeTransform() const {
    return isFreeTransformInProgress() ? hxwAsk<GFAffineTransform>(freeTransformController(), "currentTransform") : GFAffineTransformIdentity;
}

// A pinch brings its own layer, which takes precedence. Otherwise, or if the pinch has no layer
// yet, the crop's wrapper moves, and without a crop the answer is null. The same method also
// answers for transformLayer.
UXLayer* HXWInteractiveImageWidgetRep::animationLayer() const {
    if (isFreeTransformInProgress())
        if (UXLayer* layer = hxwAsk<UXLayer*>(freeTransformController(), "freeTransformLayer")) return layer;
    return _imageCropAnimationController ? _imageCropAnimationController->wrapperLayer() : nullptr;
}

UXLayer* HXWInteractiveImageWidgetRep::shadowAnimationLayer() const {
    return isFreeTransformInProgress() ? hxwAsk<UXLayer*>(freeTransformController(), "shadowLayer") : nullptr;
}

UXLayer* HXWInteractiveImageWidgetRep::targetLayer() const {
    // Until the pinch has passed its threshold it is not yet heading for the other view, so no
    // target layer is offered.
    if (isFreeTransformInProgress() && !hxwAsk<bool>(freeTransformController(), "passedThreshold")) return nullptr;
    return backgroundImageContentsLayer();
}

GFRect HXWInteractiveImageWidgetRep::ftcTargetFrame() const {
    return isFreeTransformInProgress() ? hxwAsk<GFRect>(freeTransformController(), "completionTargetRect") : GFRectNull;
}

// A visible stage background gives the shadow its outline. With a transparent background the
// outline is the cropped picture's, but only if the picture is opaque. In the remaining cases the
// path is null. The result is kept in _shadowPath because the caller gets a bare pointer, which
// holds only until the next call.
OBObject* HXWInteractiveImageWidgetRep::shadowPath() const {
    const HXWImageCropAnimationController* crop = _imageCropAnimationController.get();
    Ref<RVDBezierPath> path;
    if (crop && !stageBackgroundIsTransparent()) path = crop->backgroundShadowPath();
    else if (crop && !freeTransformUseTracedShadowPath()) path = crop->sourceShadowPath();
    _shadowPath = path ? path->gfPath() : nullptr;
    return _shadowPath.get();
}

// A picture that is not opaque may have any outline, so its shadow has to be traced from its
// pixels and not taken from a rectangle.
bool HXWInteractiveImageWidgetRep::freeTransformUseTracedShadowPath() const { return !hxwAsk<bool>(backgroundImageRep(), "isOpaque"); }

GFRect HXWInteractiveImageWidgetRep::rectForCompletion() const {
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    return l && l->geometry() ? l->geometry()->frame() : GFRectZero;
}

OBObject* HXWInteractiveImageWidgetRep::styledRep() const { return backgroundImageRep(); }

// On the page rep expandedSourceRep() is null, so the crop starts out aimed at the whole picture.
// animationControllerSetupTarget() gives it the real target once the pinch lets go. On the
// expanded rep the target is the page rep from the start.
void HXWInteractiveImageWidgetRep::freeTransformWillBegin() { p_setupImageCropAnimationControllerWithDestinationRep(expandedSourceRep()); }

void HXWInteractiveImageWidgetRep::freeTransformDidEnd() { p_teardownImageCropAnimationControllerWithDestinationRep(expandedSourceRep()); }

// Maps r0 onto r1 within a layer of size b, then applies the original transform. The offsets are
// taken from the layer's centre, since a layer is transformed about it. With b 200 by 100, r0 at
// (100, 0) sized 100 by 100 and r1 at (0, 0) sized 50 by 50, the steps are a move by (-50, 0), a
// scale of 0.5 and a move by (-75, -25).
GFAffineTransform HXWInteractiveImageWidgetRep::shadowTransformFromRect_toRect_inBounds(GFRect r0, GFRect r1, GFSize b,
                                                                                       GFAffineTransform original) {
    if (!(r0.size.width > 0) || !(r0.size.height > 0)) return original;
    const double sx = r1.size.width / r0.size.width, sy = r1.size.height / r0.size.height;
    // A very small r0 can make the quotient overflow to infinity. The shadow then keeps its
    // original transform.
    if (!std::isfinite(sx) || !std::isfinite(sy)) return original;
    const GFPoint c{b.width / 2, b.height / 2};
    GFAffineTransform t = GFAffineTransformMakeTranslation(GFFloat(c.x - GFRectGetMidX(r0)), GFFloat(c.y - GFRectGetMidY(r0)));
    t = GFAffineTransformConcat(t, GFAffineTransformMakeScale(GFFloat(sx), GFFloat(sy)));
    t = GFAffineTransformConcat(t, GFAffineTransformMakeTranslation(GFFloat(GFRectGetMidX(r1) - c.x), GFFloat(GFRectGetMidY(r1) - c.y)));
    return GFAffineTransformConcat(t, original);
}

GFAffineTransform HXWInteractiveImageWidgetRep::shadowAnimationLayerDestinationTransform_uniformTargetScale(OBObject*, double s) const {
    UXLayer* shadow = shadowAnimationLayer();
    const HXWImageCropAnimationController* crop = _imageCropAnimationController.get();
    if (!shadow || !crop) return GFAffineTransformIdentity;
    const GFSize b = shadow->bounds().size;
    const GFAffineTransform original = hxwAsk<GFAffineTransform>(freeTransformController(), "originalShadowTransform");
    auto ofBounds = [b](GFRect unit) {
        return GFRect{{unit.origin.x * b.width, unit.origin.y * b.height}, {unit.size.width * b.width, unit.size.height * b.height}};
    };
    // With a transparent background the shadow belongs to the picture, so it follows the crop
    // window. The unit rects are stretched to the shadow layer's bounds first.
    if (stageBackgroundIsTransparent())
        return shadowTransformFromRect_toRect_inBounds(ofBounds(crop->sourceContentsRect()), ofBounds(crop->targetContentsRect()), b,
                                                      original);
    UXLayer* wrapper = crop->wrapperLayer();
    if (!wrapper) return GFAffineTransformIdentity;
    // Divides the uniform scale back out of the target frame. With s at 2, a target of 200 by 100
    // at (10, 20) becomes 100 by 50 at (5, 10). A scale that is zero, negative or not finite
    // counts as 1.
    const double k = std::isfinite(s) && s > 0 ? 1 / s : 1;
    const GFRect target = crop->backgroundTargetFrame();
    const GFRect scaled{{target.origin.x * k, target.origin.y * k}, {target.size.width * k, target.size.height * k}};
    return shadowTransformFromRect_toRect_inBounds(wrapper->convertRect_toLayer(crop->backgroundSourceFrame(), shadow),
                                                  wrapper->convertRect_toLayer(scaled, shadow), b, original);
}

// Hand-over: the engine replaces one rep of the info by the other when the expanded view opens and when it closes.

void HXWInteractiveImageWidgetRep::selectViewportAtOnce(uint64_t viewport) {
    // Forced, so that the stage is set up even when the controller already has this viewport
    // selected, and without animation, because the reps are exchanged in one step.
    if (_controller) _controller->selectOption_force_animated(viewport, true, false);
}

// Prepares this rep to take over from the other one: it adopts the viewport, the selected callout
// and the background image. The expanded rep keeps the other's sized picture for later, while the
// page rep puts it to use at once.
void HXWInteractiveImageWidgetRep::willReplaceContentsFromRep(RVDRep* rep) {
    auto* other = dynamic_cast<HXWInteractiveImageWidgetRep*>(rep);
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    if (!other || other == this || !l) return;
    _useStoredViewportIndex = true;
    _storedViewportIndex = other->viewportIndex();
    l->setSelectedCalloutIndex(other->selectedCalloutIndex());
    _stageBackgroundImage = other->_stageBackgroundImage;
    RVDRep* image = backgroundImageRep();
    RVDRep* otherImage = other->backgroundImageRep();
    if (isExpanded()) {
        // The picture waits in _cachedImage until the stage is about to lay out its image rep,
        // when overlayableZoomableCanvasController_willLayoutRep() hands it over. If the other rep
        // has none to give, a picture already held is kept.
        if (Ref<OBObject> cached = hxwAsk<Ref<OBObject>>(otherImage, "newCachedSizedImage")) _cachedImage = cached;
        selectViewportAtOnce(_storedViewportIndex);
        return;
    }
    // Paired with popDisableImageSizing in replaceContentsFromRep(). Both sit behind the same
    // conditions, and a change to one has to be made to the other, or image sizing would stay
    // disabled.
    hxwTell(image, "pushDisableImageSizing");
    // Must come before selectViewportAtOnce(), which brings this rep to the other's viewport and
    // would make the comparison useless. When both already show the same viewport, no picture is
    // borrowed.
    Ref<OBObject> cached = other->viewportIndex() != viewportIndex() ? hxwAsk<Ref<OBObject>>(otherImage, "newCachedSizedImage") : nullptr;
    selectViewportAtOnce(_storedViewportIndex);
    if (!cached) return;
    // The picture the reader just saw stands in until the properly sized one is made.
    hxwTell(image, "useCachedSizedImage:", cached.get());
    // The content is laid out before the new picture is requested, so that the request is made at
    // the size the picture now has on the stage.
    if (RVDInteractiveCanvasController* content = _stageCanvasController ? _stageCanvasController->scrollContentICC() : nullptr)
        layOut(content);
    hxwTell(image, "generateSizedImageOnBackgroundThread");
}

void HXWInteractiveImageWidgetRep::replaceContentsFromRep(RVDRep* rep) {
    RVDRep::replaceContentsFromRep(rep);
    auto* other = dynamic_cast<HXWInteractiveImageWidgetRep*>(rep);
    HXWInteractiveImageWidgetLayout* l = widgetLayout();
    if (!other || other == this || !l) return;
    // Repeats the selection made in willReplaceContentsFromRep(), taking the other rep's callout
    // and viewport as they stand now. The caption is invalidated after the callout is set, so that
    // it is filled for the right one.
    l->setSelectedCalloutIndex(other->selectedCalloutIndex());
    invalidatePanelChildren(kCaptionPanel, true);
    selectViewportAtOnce(other->viewportIndex());
    if (!isExpanded()) hxwTell(backgroundImageRep(), "popDisableImageSizing");
}

void HXWInteractiveImageWidgetRep::overlayableZoomableCanvasController_willLayoutRep(OBObject* stage, OBObject* rep) {
    // The stage reports every rep it is about to lay out. Only the background picture of this
    // rep's own stage is of interest here.
    if (!isStage(stage) || !rep || rep != static_cast<OBObject*>(backgroundImageRep())) return;
    if (!_cachedImage && _wantsCachedImage) _cachedImage = hxwAsk<Ref<OBObject>>(rep, "newCachedSizedImageWithNaturalSize");
    // Cleared whether or not a picture came back, so the request for a naturally sized one is made
    // at most once each time it is wanted.
    _wantsCachedImage = false;
    if (!_cachedImage) return;
    hxwTell(rep, "useCachedSizedImage:", _cachedImage.get());
    hxwTell(rep, "generateSizedImageOnBackgroundThread");
    _cachedImage = nullptr;
}

// Callers reach these methods by name, as hxwAsk and hxwTell do in this file, so each string has
// to match the caller's spelling exactly, with one colon for each argument. A misspelt name still
// compiles. Several names share the fixed answers yes, zero and never.
void HXWInteractiveImageWidgetRep::registerExpanded(OBRegistry& r) {
    using C = HXWInteractiveImageWidgetRep;
    r.extend<C>()
        .adopts("HXWExpandableRep")
        .adopts(HXWExpandedRepProtocol)
        .adopts("HXWFreeTransformableRep")
        .exposed("expandedContentDrawableToPresent", &C::expandedContentDrawableToPresent)
        .exposed("hostICC", &C::hostICC)
        .exposed("animationController", &C::animationController)
        .exposed("freeTransformableHandler", &C::freeTransformableHandler)
        .exposed("expandableShouldPreloadExpanded", &C::expandableShouldPreloadExpanded)
        .exposed("expandedRepController", &C::expandedRepController)
        .exposed("imageCropAnimationController", &C::imageCropAnimationController)
        .exposed("calloutsHidden", &C::calloutsHidden)
        .exposed("wantsCachedImage", &C::wantsCachedImage)
        .exposed("useStoredViewportIndex", &C::useStoredViewportIndex)
        .exposed("storedViewportIndex", &C::storedViewportIndex)
        .exposed("panelDescriptionExpanded", &C::panelDescriptionExpanded)
        .exposed("rotationDuration", &C::rotationDuration)
        .exposed("stageBackgroundImage", &C::stageBackgroundImage)
        .exposed("meetsStageDimensionRequirementForExpanded", &C::meetsStageDimensionRequirementForExpanded)
        .exposed("expandedHasContentForPanel:", &C::expandedHasContentForPanel)
        .exposed("expandedChildInfosForPanel:", &C::expandedChildInfosForPanel)
        .exposed("expandedAdditionalChildLayoutsForPanel:", &C::expandedAdditionalChildLayoutsForPanel)
        .exposed("expandedLayoutGeometryProvider", &C::expandedLayoutGeometryProvider)
        .exposed("expandedPanelUseDarkAppearance", &C::yes)
        .exposed("expandedAppearance", &C::zero)
        .exposed("expandedAppearanceForPanel:", &C::zeroForPanel)
        .exposed("expandedSupportedGestureKinds", &C::expandedSupportedGestureKinds)
        .exposed("expandedShouldCombineBottomAndControlPanels", &C::yes)
        .exposed("expandedContentAllowDoubleTapZoom", &C::yes)
        .exposed("expandedContentHandlesDoubleTapZoomDirectly", &C::yes)
        .exposed("expandedContentHandleDoubleTapZoomDirectlyAtPoint:", &C::expandedContentHandleDoubleTapZoomDirectlyAtPoint)
        .exposed("expandedWantsSingleTapBehavior", &C::expandedWantsSingleTapBehavior)
        .exposed("expandedPanel:isVisibleWithDefault:", &C::expandedPanel_isVisibleWithDefault)
        .exposed("expandedPanelAllowVisible", &C::expandedPanelAllowVisible)
        .exposed("expandedMinHeightForPanel:withDefault:", &C::expandedMinHeightForPanel_withDefault)
        .exposed("expandedMaxLineCountForTextLayout:inPanel:withDefault:", &C::expandedMaxLineCountForTextLayout_inPanel_withDefault)
        .exposed("expandedStackedControlContainerInsetsForPanel:withDefault:", &C::expandedStackedControlContainerInsetsForPanel_withDefault)
        .exposed("expandedLayoutGeometryForLayout:inPanel:withWidth:insets:", &C::expandedLayoutGeometryForLayout_inPanel_withWidth_insets)
        .exposed("expandedPanel:primaryTargetForGesture:", &C::expandedPanel_primaryTargetForGesture)
        .exposed("expandedRotationAnimationController", &C::expandedRotationAnimationController)
        .exposed("expandedPanel:willAnimateToVisible:duration:", &C::expandedPanel_willAnimateToVisible_duration)
        .exposed("expandedPanel:willChangeToVisible:", &C::expandedPanel_willChangeToVisible)
        .exposed("selectedCalloutIndexUpdatedAnimated:", &C::selectedCalloutIndexUpdatedAnimated)
        .exposed("expandedWillPresentWithController:", &C::expandedWillPresentWithController)
        .exposed("animatableDestinationSetupTarget:", &C::animatableDestinationSetupTarget)
        .exposed("didPresentExpanded", &C::didPresentExpanded)
        .exposed("didExitExpanded", &C::didExitExpanded)
        .exposed("expandedWidgetLayoutFrameDidChangeFromFrame:toFrame:", &C::expandedWidgetLayoutFrameDidChangeFromFrame_toFrame)
        .exposed("animationControllerSetupTarget:", &C::animationControllerSetupTarget)
        .exposed("animationControllerDidAddContentAnimations:uniformTargetScale:",
                 &C::animationControllerDidAddContentAnimations_uniformTargetScale)
        .exposed("animationControllerDidPresent:", &C::animationControllerDidPresent)
        .exposed("animationControllerDidPresentPostCommit:", &C::animationControllerDidPresentPostCommit)
        .exposed("animationControllerTeardownTarget:", &C::animationControllerTeardownTarget)
        .exposed("isExpanded", &C::isExpanded)
        .exposed("isFreeTransformInProgress", &C::isFreeTransformInProgress)
        .exposed("freeTransform", &C::freeTransform)
        .exposed("animationLayer", &C::animationLayer)
        .exposed("transformLayer", &C::animationLayer)
        .exposed("shadowAnimationLayer", &C::shadowAnimationLayer)
        .exposed("targetLayer", &C::targetLayer)
        .exposed("ftcTargetFrame", &C::ftcTargetFrame)
        .exposed("shadowPath", &C::shadowPath)
        .exposed("freeTransformUseTracedShadowPath", &C::freeTransformUseTracedShadowPath)
        .exposed("rectForCompletion", &C::rectForCompletion)
        .exposed("styledRep", &C::styledRep)
        .exposed("shouldAnimateTargetLayer:", &C::never)
        .exposed("shouldFadeOutAnimationLayer:", &C::never)
        .exposed("shouldFadeInTargetLayer:", &C::never)
        .exposed("shadowAnimationLayerDestinationTransform:uniformTargetScale:",
                 &C::shadowAnimationLayerDestinationTransform_uniformTargetScale)
        .exposed("freeTransformWillBegin", &C::freeTransformWillBegin)
        .exposed("freeTransformDidEnd", &C::freeTransformDidEnd)
        .exposed("willReplaceContentsFromRep:", &C::willReplaceContentsFromRep)
        .exposed("replaceContentsFromRep:", &C::replaceContentsFromRep)
        .exposed("overlayableZoomableCanvasController:willLayoutRep:", &C::overlayableZoomableCanvasController_willLayoutRep);
}
