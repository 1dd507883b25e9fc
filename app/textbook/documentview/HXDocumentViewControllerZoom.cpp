// HXDocumentViewController: the canvas's place in the view, its size, paging and
// clipping, the zoom range and detents, and content-offset clamping. A page width,
// view scale or detent that is 0 or not finite is never divided by.

#include "HXDocumentViewController.h"

#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerTransition.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// The difference is absolute and the comparison strict. A NaN on either side gives false, so a
// scale that isn't a number never counts as being at a detent.
bool near(double a, double b) { return std::fabs(a - b) < HXDocumentViewController::kScaleTolerance; }
bool positive(double v) { return std::isfinite(v) && v > 0; }

// A clamp that never inverts: when the range is empty the lower bound wins.
double clampTo(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }

constexpr const char* kPresentationFadeKey = "HXPresentationModeFade";

// A fade of the duration over the layer, in a transaction of its own whose end runs `done` (in a transaction
// too) once the returned flag is raised. A fade dissolves from the look the layer shows as it is added, so it
// goes on before the change it covers.
std::shared_ptr<bool> addPresentationFade(UXLayer* layer, double duration, std::function<void()> done) {
    // The flag is shared between the caller and the completion block, because the transaction is
    // committed before this function returns. A caller that gives up partway leaves it false, and
    // the fade's end then does nothing.
    auto armed = std::make_shared<bool>(false);
    UXTransaction::begin();
    UXTransaction::setAnimationDuration(duration);
    UXTransaction::setCompletionBlock([armed, done = std::move(done)] {
        if (!*armed) return;
        UXTransaction::begin();
        done();
        UXTransaction::commit();
    });
    Ref<UXLayerTransition> fade = UXLayerTransition::animation();
    fade->setType(std::string(UXTransitionFade));
    fade->setDuration(duration);
    layer->addAnimation_forKey(fade.get(), kPresentationFadeKey);
    UXTransaction::commit();
    return armed;
}

}  // namespace

// The order matters. Two-up is settled before the layout, the layout picks the section controller
// that the zoom range is computed from, and the range is fresh before zoomOutAnimated goes to its
// minimum. Overscroll views are let go first and set up again once the canvas has its final place
// and scale.
void HXDocumentViewController::p_resizeViewsForSize_duration_maintainPageIndex(GFSize size, double duration, bool keepPage) {
    p_releaseOverscrollViews();
    updateTwoUpForSize(size);
    p_layoutCanvasForSize_duration_forceBackgroundLayout(size, duration, false);
    p_dismissActiveAnimated(true);
    p_updateScrollViewAndZoomSettingsForSize(size);
    zoomOutAnimated(false);
    p_updatePageNumberingForce(true);
    if (keepPage) p_ensureVisibleAbsolutePhysicalPageIndexFromFullscreen();
    p_setupOverscrollViews();
}

void HXDocumentViewController::p_layoutCanvasForSize_duration_forceBackgroundLayout(GFSize, double duration, bool force) {
    // When the active section controller is already the selected one there is nothing to swap, and
    // neither the fade nor the flags below are touched.
    if (_activeSectionController == selectedSectionController()) return;
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    // While this is set, interactiveCanvasController_clampContentOffset_forViewScale hands offsets
    // back untouched. The stored canvas size may still belong to the old presentation during the
    // swap, and clamping to it would move the new place. Both ways out below must clear the flag.
    _disableContentOffsetClamping = true;
    _preventVisibleInfoUpdates = true;
    // The new presentation dissolves in over the old one; the vantage change is told once it has.
    UXLayer* fadeLayer = duration > 0 && canvasScrollView() ? canvasScrollView()->layer() : nullptr;
    // The block can outlive this controller, since it runs when the fade ends, so it holds a weak
    // reference and does nothing if the controller has gone.
    Weak<HXDocumentViewController> weak(this);
    std::shared_ptr<bool> fadeArmed;
    if (fadeLayer) fadeArmed = addPresentationFade(fadeLayer, duration, [weak] {
        if (Ref<HXDocumentViewController> self = weak.lock()) self->tellVantage("vantageDidChangeBy:reason:");
    });
    if (icc) icc->disableThreadedLayoutAndRender();
    if (inFlowMode() && icc) p_stopFlowScrollingAndFixCanvas();
    // An anchor kept from an earlier switch wins over one read from the screen, and it is stored
    // back at the end. Going to and fro between presentations thus returns to the same place
    // instead of drifting with each new visible rect. The fallback asks the outgoing section
    // controller, so it must come before the swap.
    Ref<HXModelStorageAnchor> anchor = _orientationAnchor;
    if (!anchor && _activeSectionController && icc)
        anchor = _activeSectionController->bodyAnchorForCanvasRect(icc->visibleUnscaledRect());
    // With a fade the vantage change is deferred and the fade's completion block tells it; without
    // one it isn't deferred.
    p_setActiveSectionControllerDeferVantageDidChange(fadeLayer != nullptr);
    _preventVisibleInfoUpdates = false;
    if (!_activeSectionController) {
        // A corrupt book: no presentation to dissolve into.
        if (fadeLayer) fadeLayer->removeAnimationForKey(kPresentationFadeKey);
        if (icc) icc->enableThreadedLayoutAndRender();
        _disableContentOffsetClamping = false;
        return;
    }
    if (icc) {
        // The new presentation's pages at the place go on the canvas before it scrolls there.
        p_setUnscaledCanvasRect(p_canvasRectForAnchor(anchor.get()));
        // The old range counts pages of the previous presentation, so it is reset to no page
        // before the visible infos are worked out again.
        _visibleRelativePageRange = {OBNotFound, 0};
        p_updateVisibleInfos();
        // Forced, threading comes back first and the layout goes to the background. Otherwise the
        // layout is done here while threading is still off, so the pages are laid out before this
        // method returns.
        if (force) {
            icc->enableThreadedLayoutAndRender();
            icc->forceBackgroundLayout();
        } else {
            icc->layoutIfNeeded();
            icc->enableThreadedLayoutAndRender();
        }
    }
    // Raised after the new presentation is in place, so the fade's end can tell the vantage
    // change. The early return above leaves it down.
    if (fadeArmed) *fadeArmed = true;
    _disableContentOffsetClamping = false;
    _orientationAnchor = anchor;
}

// The flow canvas's move goes into the offset before another presentation takes the canvas; the scroll stops
// first (its motion ends and a drag under way is let go).
void HXDocumentViewController::p_stopFlowScrollingAndFixCanvas() {
    _scrollTargetRect = GFRectNull;
    if (RVDScrollView* scroll = canvasScrollView()) {
        // Setting the offset to its present value without animation halts the motion where it
        // stands.
        scroll->setContentOffset_animated(scroll->contentOffset(), false);
        if (UXPanGestureRecognizer* pan = scroll->panGestureRecognizer(); pan && scroll->isDragging()) {
            // Turning a recognizer off cancels the gesture it is tracking; turning it on again
            // leaves it ready for the next touch.
            pan->setEnabled(false);
            pan->setEnabled(true);
        }
    }
    p_fixScrollViewToMatchCanvas();
    p_removeCanvasTransform();
    _layoutAnchor = nullptr;
}

// Where the active presentation shows an anchor's place: a node's start in flow is the top of its page, else
// the anchor's own rect; the unit's first page when it has none.
GFRect HXDocumentViewController::p_canvasRectForAnchor(HXModelStorageAnchor* anchor) {
    if (!_activeSectionController) return GFRectNull;
    GFRect target = GFRectNull;
    Ref<HXModelContentNode> node = anchor ? anchor->contentNode() : nullptr;
    // The page lookup is for an anchor at location 0 of its node. An anchor further into the node
    // keeps its own rect, and a page that isn't found leaves the target null, so the steps below
    // take over in turn.
    if (node && anchor->range().location == 0 && inFlowMode() && navigationModel()) {
        const uint64_t page = navigationModel()->navigationUnitRelativePageIndexForContentNodeRelativePageIndex_inContentNode_forPresentationType(
            0, node.get(), currentPresentationType());
        if (page != OBNotFound) target = _activeSectionController->canvasRectForRelativePageIndex(page);
    }
    if (GFRectIsNull(target) && anchor) target = _activeSectionController->rectForBodyAnchor(anchor);
    if (GFRectIsNull(target)) target = _activeSectionController->canvasRectForRelativePageIndex(0);
    return target;
}

// The canvas view controller's view stands where the scroll view goes; the scroll view fills it.
void HXDocumentViewController::p_adjustContentViewFrameForSize(GFSize size) {
    RVDScrollView* scroll = canvasScrollView();
    RVDVynCanvasViewController* cvc = canvasViewController();
    // The view isn't asked for until it is loaded, so a layout that comes early changes nothing.
    if (!scroll || !cvc || !cvc->isViewLoaded()) return;
    const GFRect frame = p_contentFrameFrameForSize(size);
    if (!GFRectEqualToRect(frame, cvc->view()->frame())) cvc->view()->setFrame(frame);
    const GFRect bounds{{0, 0}, frame.size};
    // Read before the frame is set; afterwards the old and new heights would be equal and a shrink
    // couldn't be noticed.
    const double oldHeight = scroll->frame().size.height;
    if (!GFRectEqualToRect(bounds, scroll->frame())) scroll->setFrame(bounds);
    p_autoscrollToSelectionAfterShrinkingFrom(oldHeight, bounds.size.height);
}

// Paging and clipping are worked out here from the zoom settings held at this moment.
// p_updateScrollViewAndZoomSettingsForSize sets clipping again once it has new ones, and
// p_canvasDidZoom sets paging again.
void HXDocumentViewController::p_updateScrollViewForSize(GFSize size) {
    RVDScrollView* scroll = canvasScrollView();
    if (!scroll) return;
    p_adjustContentViewFrameForSize(size);
    scroll->setPagingEnabled(shouldPagingBeEnabled());
    p_updateScrollViewClipsToBounds();
}

void HXDocumentViewController::p_updateScrollViewAndZoomSettingsForSize(GFSize size) {
    // The frame goes first because the paginated width below is read from the scroll view's
    // bounds.
    p_updateScrollViewForSize(size);
    if (p_isCompactFlowPresentationForSectionController(_activeSectionController)) {
        _minimumPinchViewScale = 1;
    } else {
        const double spread = p_currentSpreadSize().width;
        RVDScrollView* scroll = canvasScrollView();
        const double width = inFlowMode() ? p_maxScrollViewSizeForViewSize(size).width : scroll ? scroll->bounds().size.width : 0;
        // The minimum is the scale at which a spread fills the width: a spread 1024 wide in a view
        // 768 wide gives 0.75, and the range is 0.75 to 1. A spread 320 wide in a view 480 wide
        // gives 1.5, and the maximum below rises to 1.5 too, leaving no range to pinch in.
        _minimumPinchViewScale = positive(spread) && positive(width) ? width / spread : 1;
    }
    // A spread smaller than its frame is shown filling it: the range never ends below where it starts.
    _maximumPinchViewScale = std::max(1.0, _minimumPinchViewScale);
    // p_allowsPinchZoom compares the two ends of the range, so both must be set before it is
    // asked.
    _allowsPinchZoom = p_allowsPinchZoom();
    if (RVAInteractiveCanvasController* icc = interactiveCanvasController()) {
        icc->setMinimumPinchViewScale(_minimumPinchViewScale);
        icc->setMaximumPinchViewScale(_maximumPinchViewScale);
        icc->setAllowsPinchZoom(_allowsPinchZoom);
    }
    // Clipping depends on _allowsPinchZoom, which may just have changed.
    p_updateScrollViewClipsToBounds();
}

bool HXDocumentViewController::p_allowsPinchZoom() {
    // A range narrower than 0.01 counts as none, so rounding in the division can't turn pinching
    // on.
    return (isCompactWidth() || isCompactHeight()) && std::fabs(_maximumPinchViewScale - _minimumPinchViewScale) >= 0.01 &&
           !p_isCompactFlowPresentationForSectionController(_activeSectionController);
}

bool HXDocumentViewController::p_allowsPageDisplacement() {
    if (!_activeSectionController || inFlowMode()) return false;
    const GFSize spread = p_currentSpreadSize();
    const GFSize screen = RVUScreenBounds().size;
    if (!positive(spread.width) || !positive(screen.width)) return false;
    // True when the spread is taller for its width than the screen. A 768 by 1024 spread (about
    // 1.33) on a 1024 by 768 screen (0.75) qualifies; the same spread on a 768 by 1024 screen
    // doesn't, as equal ratios fail.
    return spread.height / spread.width > screen.height / screen.width;
}

// Content may show outside the scroll view's bounds when it can be pinched or its page displaced.
// The result says whether the stored value changed; the scroll view is given the value either way.
bool HXDocumentViewController::p_updateScrollViewClipsToBounds() {
    const bool clips = !_allowsPinchZoom && !p_allowsPageDisplacement();
    const bool changed = clips != _clipsToBounds;
    _clipsToBounds = clips;
    if (RVDScrollView* scroll = canvasScrollView()) scroll->setClipsToBounds(clips);
    return changed;
}

void HXDocumentViewController::p_updateScrollViewDecelerationRate() {
    if (RVDScrollView* scroll = canvasScrollView())
        scroll->setDecelerationRate(inFlowMode() ? UXScrollViewDecelerationRateFast : UXScrollViewDecelerationRateNormal);
}

bool HXDocumentViewController::shouldPagingBeEnabled() const {
    // Where pinching is allowed, paging holds just at the minimum scale, so that panning around a
    // zoomed page doesn't snap to page bounds. The answer changes with the scale and must be
    // applied again after each zoom.
    return inPaginatedMode() && (!_allowsPinchZoom || near(currentViewScale(), _minimumPinchViewScale));
}

GFSize HXDocumentViewController::p_desiredCanvasSize() {
    if (!_activeSectionController) return {};
    GFSize size = _activeSectionController->preferredCanvasSize();
    // A short flow section still gets a canvas at least one spread tall.
    if (inFlowMode()) size.height = std::max(size.height, p_currentSpreadSize().height);
    return size;
}

void HXDocumentViewController::p_updateCanvasSize() {
    const GFSize size = p_desiredCanvasSize();
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    // Both the stored size and the canvas's own must match before the work is skipped, as a canvas
    // can differ from the size remembered here.
    if (GFSizeEqualToSize(size, _canvasUnscaledSize) && (!icc || GFSizeEqualToSize(size, icc->canvas()->unscaledSize()))) return;
    _preventScrollViewDidScrollReentrance = true;
    // Stored before the canvas is resized, so a clamp asked for during the resize reads the new
    // size.
    _canvasUnscaledSize = size;
    // The scroll content reaches the chapter's end before its last pages are laid out.
    if (icc) icc->canvas()->setUnscaledSize(size);
    _preventScrollViewDidScrollReentrance = false;
}

double HXDocumentViewController::currentViewScale() const {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    return icc ? icc->viewScale() : 1;
}

// The scale at which a spread is as wide as the largest scroll view; 1 when either width can't be
// used.
double HXDocumentViewController::fitWidthViewScale() {
    const double spread = p_currentSpreadSize().width, width = p_maxScrollViewSize().width;
    return positive(spread) && positive(width) ? width / spread : 1;
}

double HXDocumentViewController::fitHeightViewScale() {
    const double spread = p_currentSpreadSize().height, height = p_maxScrollViewSize().height;
    return positive(spread) && positive(height) ? height / spread : 1;
}

// Zooming out.

void HXDocumentViewController::zoomOutAnimated(bool animated) {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (!_activeSectionController || !icc) return;
    // Animated, the canvas tells its end (interactiveCanvasControllerDidAnimateViewScale:); at once, it comes here.
    const bool zooms = !near(icc->viewScale(), _minimumPinchViewScale) && positive(_minimumPinchViewScale);
    if (zooms) icc->setViewScale_contentOffset_clampOffset_animated(_minimumPinchViewScale, icc->contentOffset(), true, animated);
    // When there is nothing to zoom, no end will be told, so the follow-up runs here and a waiting
    // completion is still called.
    if (!zooms || !animated) p_canvasDidZoom();
}

void HXDocumentViewController::zoomOutIfNecessaryPriorToNavigation() {
    if (_allowsPinchZoom) zoomOutAnimated(false);
}

void HXDocumentViewController::zoomOutIfNecessaryAnimated_completion(bool animated, std::function<void()> completion) {
    const double current = currentViewScale();
    // At or below the minimum there is nothing to zoom out of, and the completion runs at once.
    if (!near(current, _minimumPinchViewScale) && current > _minimumPinchViewScale) {
        // Stored before the zoom starts, because an unanimated zoom reaches p_canvasDidZoom, which
        // fires it, before zoomOutAnimated returns.
        _canvasDidZoomCompletion = std::move(completion);
        zoomOutAnimated(animated);
    } else if (completion) {
        completion();
    }
}

void HXDocumentViewController::p_canvasDidZoom() {
    if (RVDScrollView* scroll = canvasScrollView()) scroll->setPagingEnabled(shouldPagingBeEnabled());
    p_setupOverscrollViews();  // zoomed in: hidden
    p_fireCanvasDidZoomCompletion();
    p_updatePageViewsForScrollingAnimated_restoreOrigin(false, false);
}

void HXDocumentViewController::p_fireCanvasDidZoomCompletion() {
    if (!_canvasDidZoomCompletion) return;
    // Moved out and cleared before the call, so a completion that starts another zoom can store
    // its own without this method wiping it, and none runs twice.
    std::function<void()> completion = std::move(_canvasDidZoomCompletion);
    _canvasDidZoomCompletion = nullptr;
    completion();
}

// The canvas delegate's answers.

double HXDocumentViewController::pageWidthForSnapping() const {
    RVDScrollView* scroll = canvasScrollView();
    const double width = scroll ? scroll->bounds().size.width : 0;
    // Two pages share the width in two-up, so the snapping step is half of it.
    return _isTwoUp ? width / 2 : width;
}

GFPoint HXDocumentViewController::interactiveCanvasController_clampContentOffset_forViewScale(OBObject*, GFPoint offset,
                                                                                             double scale) {
    if (_disableContentOffsetClamping) return offset;
    RVDScrollView* scroll = canvasScrollView();
    // With no scroll view or unusable numbers the canvas stays where it is, and NaN never reaches
    // the rounding below.
    if (!scroll || !std::isfinite(offset.x) || !std::isfinite(offset.y) || !positive(scale)) {
        RVAInteractiveCanvasController* icc = interactiveCanvasController();
        return icc ? icc->contentOffset() : GFPoint{};
    }
    if (near(scale, _minimumPinchViewScale)) {
        const double w = pageWidthForSnapping();
        // Rounds to the nearest page edge, halves going up. With pages 400 wide, 590 gives
        // floor(790 / 400) = 1, so 400; 650 gives floor(850 / 400) = 2, so 800.
        if (positive(w)) offset.x = std::floor((offset.x + w / 2) / w) * w;
    }
    const GFSize available = near(scale, _minimumPinchViewScale) ? scroll->frame().size : p_maxScrollViewSize();
    const GFSize canvas{_canvasUnscaledSize.width * scale, _canvasUnscaledSize.height * scale};
    const GFSize bounds = scroll->bounds().size;
    // Half the gap between the bounds and what can be shown, negative when the bounds are larger.
    // A canvas 600 wide in bounds of 1000, with 1000 available, gives -200 for both limits, which
    // centers it. A canvas 2000 wide with 900 available gives -50 and 1050, so 50 of margin may
    // show at either end.
    const double mx = (std::min(available.width, canvas.width) - bounds.width) / 2;
    offset.x = clampTo(offset.x, mx, canvas.width - (mx + bounds.width));
    const double my = (std::min(available.height, canvas.height) - bounds.height) / 2;
    offset.y = clampTo(offset.y, my, canvas.height - (my + bounds.height));
    return offset;
}

double HXDocumentViewController::interactiveCanvasController_adjustViewScale(OBObject*, double scale) {
    if (!std::isfinite(scale)) return currentViewScale();
    const double fitWidth = fitWidthViewScale(), fitHeight = fitHeightViewScale();
    // Within 0.1 of a fitting scale the pinch sticks to it: with fit-width at 0.75, a scale of
    // 0.82 becomes 0.75. Width is tried first and wins when both are close. The clamp comes last,
    // so a fit outside the zoom range can't get through.
    if (std::fabs(scale - fitWidth) < 0.1) scale = fitWidth;
    else if (std::fabs(scale - fitHeight) < 0.1) scale = fitHeight;
    return clampTo(scale, _minimumPinchViewScale, _maximumPinchViewScale);
}

double HXDocumentViewController::nextCanvasViewScaleDetentForProposedViewScale_greater(double proposed, bool greater) {
    const double c = currentViewScale(), o = _minimumPinchViewScale, i = _maximumPinchViewScale;
    const double fitWidth = fitWidthViewScale(), fitHeight = fitHeightViewScale();
    const double lo = std::min(fitWidth, fitHeight), hi = std::max(fitWidth, fitHeight);
    double answer = proposed;
    if (greater) {
        // The stops in rising order are the minimum, the smaller fit, the larger fit and the
        // maximum; the first one above the current scale is taken. With stops 0.75, 0.75, 0.9 and
        // 1, a current scale of 0.8 goes up to 0.9 here and down to 0.75 in the other branch. The
        // proposed scale counts just when no stop is left in that direction.
        answer = c < o ? o : c < lo ? lo : c < hi ? hi : c < i ? i : proposed;
    } else {
        answer = c > i ? i : c > hi ? hi : c > lo ? lo : c > o ? o : proposed;
    }
    if (!std::isfinite(answer)) answer = c;
    // A fit can lie outside the pinch range, so the answer is brought back into it.
    return clampTo(answer, o, i);
}

GFRect HXDocumentViewController::canvasPreviewFrameForDocumentManager() const {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    // In unscaled canvas coordinates, so the zoom doesn't enter into it; a zero rect when there is
    // no canvas controller.
    return icc ? icc->visibleUnscaledRect() : GFRectZero;
}
