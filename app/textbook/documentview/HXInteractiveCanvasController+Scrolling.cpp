// HXInteractiveCanvasController: overscroll past the canvas's edges reported to
// the delegate, the mask that stays fixed over a clipped canvas while its
// content scrolls (hoisted off the scrolling layer during animated scrolls), the
// static layout-and-render mode that keeps the scroll view invisible until a
// threaded pass has drawn, and the rectangle layouts are asked to cover.

#include "HXInteractiveCanvasController.h"

#include "app/textbook/documentview/HXNoAnimationLayerDelegate.h"
#include "app/textbook/documentview/HXScrollView.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasLayerHosting.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"

#include <cmath>
#include <utility>

// The controller's scroll view is built here, which is why scrollView() hands back an
// HXScrollView.
Ref<RVDScrollView> HXInteractiveCanvasController::makeScrollView() { return HXScrollView::make(); }

// Overscroll.

HXInteractiveCanvasController::Overscroll HXInteractiveCanvasController::overscrollForOffset(GFPoint offset, GFSize content,
                                                                                             GFSize frame, GFEdgeInsets inset) {
    // One value that is not finite cancels both axes: an x of NaN with a y of -40 reports nothing
    // at the top either.
    const double values[] = {offset.x, offset.y, content.width, content.height, frame.width, frame.height,
                             inset.top, inset.left, inset.bottom, inset.right};
    for (double v : values)
        if (!std::isfinite(v)) return {};  // no edge is passed by a value that is not a number
    // Both distances are signed and are zero at rest on their edge. For content 1200 wide in a
    // frame of 400 without insets, an offset of 805.1 gives right = 805.1 - 1200 + 400 = 5.1. A
    // left inset of 20 moves the left resting offset to -20, where left is 0 again.
    const double left = offset.x + inset.left, right = offset.x - content.width + frame.width - inset.right;
    const double top = offset.y + inset.top, bottom = offset.y - content.height + frame.height - inset.bottom;
    Overscroll past;
    // The comparison is strict, and the stored distance is the whole way past the edge, not the
    // excess over the threshold. Content narrower than the frame can be past both sides at once:
    // 300 in 400 at offset -50 gives left -50 and right 50, and the order of the tests lets the
    // left win.
    if (left < -kOverscrollThreshold) past.left = std::fabs(left);
    else if (right > kOverscrollThreshold) past.right = right;
    if (top < -kOverscrollThreshold) past.top = std::fabs(top);
    else if (bottom > kOverscrollThreshold) past.bottom = bottom;
    return past;
}

// Measures how far the view is past its edges, keeps the result in mOverscrolling and tells the
// delegate. The answer is true when a report was answered with true, meaning that the delegate
// moved the view. A null scroll view or a delegate that ignores overscroll also clears the flag,
// so no earlier state lingers.
bool HXInteractiveCanvasController::evaluateOverscroll(UXScrollView* scroll, int64_t phase) {
    if (!scroll || askDelegate("interactiveCanvasControllerShouldIgnoreOverscroll:", false)) {
        mOverscrolling = false;
        return false;
    }
    // The inset the offset limits come from (the safe area counted), so a view at rest at an edge is not past it.
    const Overscroll past = overscrollForOffset(scroll->contentOffset(), scroll->contentSize(), scroll->frame().size,
                                                scroll->adjustedContentInset());
    // The flag is set before the reports go out, so a delegate that asks during a report gets the
    // current state.
    mOverscrolling = past.any();
    OBObject* d = delegate();
    bool moved = false;
    // A distance of zero means that the edge was not passed, and a delegate may leave out the
    // selectors it has no use for. The send stands to the left of || on purpose: the other way
    // round, a true answer for one edge would skip the report for the next.
    auto report = [&](const char* selector, double distance) {
        const OBSel sel = obSel(selector);
        if (distance > 0 && d && obRespondsToSelector(d, sel))
            moved = obSend<bool>(d, sel, static_cast<OBObject*>(this), distance, phase) || moved;
    };
    Ref<HXInteractiveCanvasController> keep(this);  // a chapter move may replace what the delegate holds
    // At most two of these four are sent, one per axis. The distances were measured beforehand, so
    // a delegate that moves the view in the first report does not change what the second one says.
    report("interactiveCanvasController:didOverscrollLeft:state:", past.left);
    report("interactiveCanvasController:didOverscrollRight:state:", past.right);
    report("interactiveCanvasController:didOverscrollTop:state:", past.top);
    report("interactiveCanvasController:didOverscrollBottom:state:", past.bottom);
    return moved;
}

// The scroll view's delegate.

void HXInteractiveCanvasController::scrollViewDidScroll(UXScrollView* scroll) {
    RVWPInteractiveCanvasController::scrollViewDidScroll(scroll);
    evaluateOverscroll(scroll, kOverscrollScrolling);
    // The canvas layer carries its mask along with the content, so the mask has to be placed again
    // at every step of the scroll.
    adjustMaskLayerWithoutActions();
}

void HXInteractiveCanvasController::scrollViewWillEndDragging_withVelocity_targetContentOffset(UXScrollView* scroll,
                                                                                              GFPoint velocity, GFPoint* target) {
    // mOverscrolling holds the outcome of the last evaluation, normally the one made by
    // scrollViewDidScroll. Inside the edges the base class alone decides the target.
    if (!mOverscrolling)
        return RVWPInteractiveCanvasController::scrollViewWillEndDragging_withVelocity_targetContentOffset(scroll, velocity,
                                                                                                          target);
    // Past an edge the drag's end is reported now, before the deceleration sets off: when the delegate moved
    // (to another chapter) the motion ends where the move left the view, not at the old chapter's edge.
    mDragEndReported = true;
    // The evaluation comes first in the condition, so the report goes out even without a target to
    // write. The target is left as proposed unless the delegate moved the view.
    if (evaluateOverscroll(scroll, kOverscrollDragEnded) && target && scroll) *target = scroll->contentOffset();
}

void HXInteractiveCanvasController::scrollViewDidEndDragging_willDecelerate(UXScrollView* scroll, bool decelerate) {
    RVWPInteractiveCanvasController::scrollViewDidEndDragging_willDecelerate(scroll, decelerate);
    // Reading the flag also clears it, so a drag end already reported by the will-end callback is
    // not reported twice and the next drag starts afresh.
    if (!std::exchange(mDragEndReported, false)) evaluateOverscroll(scroll, kOverscrollDragEnded);
}

void HXInteractiveCanvasController::scrollViewDidEndDecelerating(UXScrollView* scroll) {
    RVWPInteractiveCanvasController::scrollViewDidEndDecelerating(scroll);
    // A view that has sprung back inside its edges gets no report here, but the evaluation still
    // brings mOverscrolling down to false.
    evaluateOverscroll(scroll, kOverscrollMotionEnded);
}

void HXInteractiveCanvasController::scrollViewDidEndScrollingAnimation(UXScrollView* scroll) {
    // Only an animated scroll that announced itself hoisted the mask.
    const bool animated = animatingScroll();
    // animatingScroll() is read before this call, so the decision to unhoist does not depend on
    // what the base class does to that state.
    RVWPInteractiveCanvasController::scrollViewDidEndScrollingAnimation(scroll);
    evaluateOverscroll(scroll, kOverscrollMotionEnded);
    if (animated) unhoistMaskLayer();
}

void HXInteractiveCanvasController::scrollViewDidScrollToTop(UXScrollView* scroll) {
    RVWPInteractiveCanvasController::scrollViewDidScrollToTop(scroll);
    // The toolkit's scroll to top does not announce itself as an animated scroll, so it may not have hoisted.
    if (mHoistedMaskLayer) unhoistMaskLayer();
}

void HXInteractiveCanvasController::scrollViewDidLayoutSubviews(UXScrollView*) {
    UXLayer* canvasLayer = maskedCanvasLayer();
    // While the mask is hoisted the canvas layer has none, so this does nothing until
    // unhoistMaskLayer has put it back.
    if (_maskLayer && canvasLayer && canvasLayer->mask()) adjustMaskLayerWithoutActions();
}

// The mask layer.

UXLayer* HXInteractiveCanvasController::maskedCanvasLayer() const {
    // A layer offered by the host takes precedence over the canvas view's own. The answer is
    // looked up on every call and may be null, which the callers have to allow for.
    if (RVDCanvasLayerHosting* host = RVDCanvasLayerHostOfController(this))
        if (UXLayer* layer = host->canvasLayer()) return layer;
    return canvasView() ? canvasView()->canvasLayer() : nullptr;
}

// The layer whose bounds are the visible window onto the canvas. Its superlayer is where a hoisted
// mask goes.
UXLayer* HXInteractiveCanvasController::maskClippingLayer() const {
    if (RVDCanvasLayerHosting* host = RVDCanvasLayerHostOfController(this))
        if (UXLayer* layer = host->clippingLayer()) return layer;
    return scrollView() ? scrollView()->layer() : nullptr;
}

void HXInteractiveCanvasController::impl_canvasDidLayout(RVDCanvas* canvas) {
    obSendSuper<void>(this, obClassOf<RVWPInteractiveCanvasController>(), OB_SEL("canvasDidLayout:"), canvas);
    // The delegate is asked again after each canvas layout, so a changed or withdrawn mask takes
    // effect here.
    updateMaskLayer();
}

void HXInteractiveCanvasController::updateMaskLayer() {
    static const OBSel sel = obSel("interactiveCanvasController:maskLayerForBounds:");
    OBObject* d = delegate();
    UXLayer* clip = maskClippingLayer();
    UXLayer* canvasLayer = maskedCanvasLayer();
    // A hoisted mask lives on another layer, and giving the canvas layer a new one meanwhile would
    // leave unhoistMaskLayer with an occupied destination.
    if (mHoistedMaskLayer || !d || !obRespondsToSelector(d, sel) || !clip || !canvasLayer) return;
    // The bounds passed start at zero whatever the scroll position, so the delegate places its
    // mask relative to the visible area.
    Ref<UXLayer> mask = obSend<Ref<UXLayer>>(d, sel, static_cast<OBObject*>(this), GFRect{{0, 0}, clip->bounds().size});
    if (mask) mask->setDelegate(HXNoAnimationLayerDelegate::sharedInstance());
    // For the same layer the stored origin must stay. Its frame has since been moved by
    // adjustMaskLayer: with an origin of 10 and the content scrolled by 200 it reads 210, and
    // taking that as the origin would count the scroll twice.
    if (mask == _maskLayer) return;
    _maskLayer = mask;
    if (mask) {
        // Must be read before adjustMaskLayer overwrites the frame.
        _maskLayerOrigin = mask->frame().origin;
        canvasLayer->setMask(mask);
        adjustMaskLayer();
    } else {
        _maskLayerOrigin = {0, 0};
        canvasLayer->setMask(nullptr);
    }
}

void HXInteractiveCanvasController::adjustMaskLayer() {
    UXLayer* canvasLayer = maskedCanvasLayer();
    UXLayer* clip = maskClippingLayer();
    UXLayer* mask = canvasLayer ? canvasLayer->mask().get() : nullptr;
    // A hoisted mask already stands still and must not be moved with the content.
    if (mHoistedMaskLayer || !mask || !clip) return;
    GFPoint origin = canvasLayer->convertPoint_toLayer(clip->bounds().origin, clip);
    // Adding the remembered origin keeps the delegate's placement: with the content scrolled to
    // 200, an origin of 10, 20 becomes 210, 20.
    origin = {origin.x + _maskLayerOrigin.x, origin.y + _maskLayerOrigin.y};
    mask->setFrame(canvasLayer->convertRect_fromLayer({origin, mask->frame().size}, clip));
}

void HXInteractiveCanvasController::adjustMaskLayerWithoutActions() {
    // Changing a layer's frame can start an implicit animation, which would let the mask trail
    // behind the content. The transaction limits the switched-off actions to this one change.
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    adjustMaskLayer();
    UXTransaction::commit();
}

// Hands the mask from one layer to the other while it keeps its place on screen. Null layers end
// the call, whereas the two checks on masks only report and let the move go on.
void HXInteractiveCanvasController::moveMaskLayer(UXLayer* source, UXLayer* destination) {
    static constexpr const char* kFunction = "+[HXInteractiveCanvasController moveMaskLayerFrom:to:]";
    if (!source || !destination) {
        RVU_ASSERT_FAILURE(kFunction, "Invalid parameter not satisfying: %s", "sourceLayer != nil && destinationLayer != nil");
        return;
    }
    if (!source->mask()) RVU_ASSERT_FAILURE(kFunction, "source layer should have a mask");
    if (destination->mask()) RVU_ASSERT_FAILURE(kFunction, "destination layer should not have a mask");
    Ref<UXLayer> mask = source->mask();
    // The frame is converted while the mask still belongs to the source, since its numbers mean
    // something only in that layer's coordinates.
    if (mask) mask->setFrame(destination->convertRect_fromLayer(mask->frame(), source));
    // The mask is detached before it is attached elsewhere, and the local reference keeps it alive
    // in between. Without a mask both layers end up with none.
    source->setMask(nullptr);
    destination->setMask(mask);
}

void HXInteractiveCanvasController::hoistMaskLayer() {
    if (mHoistedMaskLayer) {
        RVU_ASSERT_FAILURE("-[HXInteractiveCanvasController hoistMaskLayer]", "mask layer has already been hoisted");
        return;
    }
    // Raised even when there is no mask, so that the unhoist at the end of the scroll finds its
    // counterpart. Until then updateMaskLayer and adjustMaskLayer return early.
    mHoistedMaskLayer = true;
    // A canvas without a mask (the document's own) has nothing to move: no report on each animated scroll.
    UXLayer* clip = maskClippingLayer();
    if (_maskLayer) moveMaskLayer(maskedCanvasLayer(), clip ? clip->superlayer() : nullptr);
}

void HXInteractiveCanvasController::unhoistMaskLayer() {
    if (!mHoistedMaskLayer) {
        RVU_ASSERT_FAILURE("-[HXInteractiveCanvasController unhoistMaskLayer]", "mask layer hasn't been hoisted");
        return;
    }
    UXLayer* clip = maskClippingLayer();
    // The conversion happens at the final scroll position: a mask hoisted at x 10 comes back at
    // 410 after a scroll to 400.
    if (_maskLayer) moveMaskLayer(clip ? clip->superlayer() : nullptr, maskedCanvasLayer());
    mHoistedMaskLayer = false;
}

// Static layout and render.

void HXInteractiveCanvasController::setScrollViewOpacity(float opacity) {
    if (UXScrollView* scroll = scrollView()) scroll->layer()->setOpacity(opacity);
}

void HXInteractiveCanvasController::beginStaticLayoutAndRender() {
    // Saved before it is overwritten, for endStaticLayoutAndRender to restore. There is room for
    // one value, so begin and end must come in pairs and not nest.
    mWasThreadedLayoutAndRenderEnabled = allowLayoutAndRenderOnThread();
    setAllowLayoutAndRenderOnThread(true);
    setStaticLayoutAndRenderOnThread(true);
    setScrollViewOpacity(0);
}

void HXInteractiveCanvasController::impl_didLayoutAndRenderOnThread() {
    obSendSuper<void>(this, obClassOf<RVWPInteractiveCanvasController>(), OB_SEL("didLayoutAndRenderOnThread"));
    // With the reveal suppressed the scroll view stays at opacity 0 until endStaticLayoutAndRender
    // shows it.
    if (!staticLayoutAndRenderOnThread() || mSuppressRevealScrollViewOnLayoutAndRender) return;
    setScrollViewOpacity(1);
    // Sends the new opacity out now instead of at the end of the run loop's turn.
    UXTransaction::flush();
}

void HXInteractiveCanvasController::endStaticLayoutAndRender(bool flush) {
    if (!staticLayoutAndRenderOnThread()) {
        RVU_ASSERT_FAILURE("-[HXInteractiveCanvasController endStaticLayoutAndRender:]", "didn't begin static layout and render");
        return;
    }
    setAllowLayoutAndRenderOnThread(mWasThreadedLayoutAndRenderEnabled);
    setStaticLayoutAndRenderOnThread(false);
    // Layout runs under the restored settings while the view may still be invisible, and the
    // opacity is raised last, whether or not the reveal was suppressed.
    layoutIfNeeded();
    if (flush) UXTransaction::flush();
    setScrollViewOpacity(1);
}

// What layouts are asked to cover.

GFRect HXInteractiveCanvasController::visibleUnscaledRectForContent() const {
    // What the reader sees (the flow presentation's move of the canvas layer counted), grown to three times
    // its size about the same centre, within the canvas.
    GFRect rect = readerVisibleUnscaledRect();
    // Nothing visible is an ordinary answer, so it returns before the check below can report it.
    if (GFRectIsEmpty(rect)) return rect;
    // A negative inset adds one width and one height on every side. A visible rectangle at x 400,
    // 400 by 600, becomes x 0, y -600, 1200 by 1800, and a canvas of 1200 by 600 cuts that back to
    // itself.
    rect = GFRectInset(rect, -rect.size.width, -rect.size.height);
    if (RVDCanvasView* view = canvasView()) rect = GFRectIntersection(rect, convertBoundsToUnscaledRect(view->bounds()));
    if (GFRectIsEmpty(rect))
        RVU_ASSERT_FAILURE("-[HXInteractiveCanvasController visibleUnscaledRectForContent]", "shouldn't result in an empty rect");
    return rect;
}

// Measured on the scroll view's layer in view points, not in unscaled canvas units; 0 without a
// scroll view.
double HXInteractiveCanvasController::visibleHeight() const {
    UXScrollView* scroll = scrollView();
    return scroll ? scroll->layer()->bounds().size.height : 0;
}

void HXInteractiveCanvasController::obRegisterScrolling(OBRegistry& r) {
    using C = HXInteractiveCanvasController;
    // Methods are found at run time by these strings, so a selector has to be spelled exactly as
    // its senders spell it; the compiler does not compare them.
    r.extend<C>()
        .ivar("mWasThreadedLayoutAndRenderEnabled", &C::mWasThreadedLayoutAndRenderEnabled)
        .ivar("mSuppressRevealScrollViewOnLayoutAndRender", &C::mSuppressRevealScrollViewOnLayoutAndRender)
        .ivar("mOverscrolling", &C::mOverscrolling)
        .ivar("mHoistedMaskLayer", &C::mHoistedMaskLayer)
        .ivar("_maskLayer", &C::_maskLayer)
        .ivar("_maskLayerOrigin", &C::_maskLayerOrigin)
        .exposed("scrollViewDidScroll:", &C::scrollViewDidScroll)
        .exposed("scrollViewWillEndDragging:withVelocity:targetContentOffset:",
                 &C::scrollViewWillEndDragging_withVelocity_targetContentOffset)
        .exposed("scrollViewDidEndDragging:willDecelerate:", &C::scrollViewDidEndDragging_willDecelerate)
        .exposed("scrollViewDidEndDecelerating:", &C::scrollViewDidEndDecelerating)
        .exposed("scrollViewDidEndScrollingAnimation:", &C::scrollViewDidEndScrollingAnimation)
        .exposed("scrollViewDidScrollToTop:", &C::scrollViewDidScrollToTop)
        .exposed("scrollViewDidLayoutSubviews:", &C::scrollViewDidLayoutSubviews)
        .exposed("maskLayer", &C::maskLayer)
        .exposed("maskLayerOrigin", &C::maskLayerOrigin)
        .exposed("beginStaticLayoutAndRender", &C::beginStaticLayoutAndRender)
        .exposed("endStaticLayoutAndRender:", &C::endStaticLayoutAndRender)
        .property("suppressRevealScrollViewOnLayoutAndRender", &C::suppressRevealScrollViewOnLayoutAndRender,
                  &C::setSuppressRevealScrollViewOnLayoutAndRender)
        .exposed("visibleUnscaledRectForContent", &C::visibleUnscaledRectForContent)
        .exposed("visibleHeight", &C::visibleHeight)
        .dispatched("canvasDidLayout:", &C::impl_canvasDidLayout)
        .dispatched("didLayoutAndRenderOnThread", &C::impl_didLayoutAndRenderOnThread);
}
