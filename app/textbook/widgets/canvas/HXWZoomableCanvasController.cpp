/*
 * Runs a zoomable canvas in one of two modes: bare layers under a clipping host, or a scroll view.
 * One canvas controller, _icc, serves both and is kept when the layers give way to the scroll
 * view. The weakly held delegate supplies the canvas size, the infos and the gesture targets, and
 * is read again when it is set, when a mode is created and when the viewport changes size. During
 * a zoom the canvas controller calls back for clamped and restricted offsets, and _zoomTargetScale
 * links those calls until recentre or the arrival at the new scale clears it.
 */
#include "app/textbook/widgets/canvas/HXWZoomableCanvasController.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/canvas/HXCanvasCreate.h"
#include "app/textbook/widgets/canvas/HXWZoomableInteractiveCanvasController.h"
#include "app/textbook/widgets/canvas/RVDInteractiveCanvasController+HXCanvasUtilities.h"
#include "app/textbook/widgets/reps/HXWClippingLayerHost.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWZoomableCanvasController);

namespace {
// NaN, infinities and negative values all become 0.
GFFloat sane(GFFloat v) { return std::isfinite(v) && v > 0 ? v : 0; }
// Falls back to 1 instead of 0, because the result is used as a divisor.
GFFloat saneScale(GFFloat s) { return sane(s) > 0 ? s : 1; }
// The frame at the page canvas's scale, all four values, nothing unusable in it.
GFRect scaled(GFRect f, GFFloat s) {
    // An origin may be negative and only has to be finite, while a size must also be positive. At
    // scale 1.5 the frame (10, 20, 400, 200) becomes (15, 30, 600, 300).
    const auto fin = [](GFFloat v) { return std::isfinite(v) ? v : 0; };
    return {{fin(f.origin.x) * s, fin(f.origin.y) * s}, {sane(f.size.width) * s, sane(f.size.height) * s}};
}
}  // namespace

Ref<HXWZoomableCanvasController> HXWZoomableCanvasController::makeWithDocumentRoot(OBObject* documentRoot) {
    Ref<HXWZoomableCanvasController> c = adopt(new HXWZoomableCanvasController());
    // What is kept is the root that the helper finds for the argument, not the argument itself.
    c->_documentRoot = Ref<OBObject>(HXCanvasTextbookDocumentRoot(documentRoot));
    return c;
}

HXWZoomableCanvasController::~HXWZoomableCanvasController() {
    // Both teardowns can be repeated, so it does not matter whether the rep has already called
    // them.
    teardownView();
    teardownController();
}

void HXWZoomableCanvasController::setDelegate(OBObject* delegate) {
    // The delegate is not kept alive from here. Setting null stops the questions but leaves the
    // infos already on the canvas.
    _delegate = Weak<OBObject>(delegate);
    rereadDelegate();
}

bool HXWZoomableCanvasController::createLayerHostIfNeededWithUnscaledFrame_viewScale(GFRect frame, double viewScale) {
    // A remaining canvas controller is enough to refuse, so after teardownView layer mode is not
    // entered again until teardownController has run.
    if (_scrollView || _layerHost || _icc || _clippingLayerHost) return false;
    // The zoomable controller from the start: it is kept when the views come.
    if (!HXCanvasAndClippingLayerHostCreateWithClass(this, &_icc, &_clippingLayerHost, obClassOf<HXWZoomableInteractiveCanvasController>()))
        return false;
    _icc->canvas()->setCreateRepsForOffscreenLayouts(true);
    setUnscaledFrame_viewScale(frame, viewScale);
    // Needed even after the frame was set, since setUnscaledFrame_viewScale fetches nothing when
    // the size is unchanged.
    rereadDelegate();
    return true;
}

bool HXWZoomableCanvasController::createViewIfNeededWithUnscaledFrame_viewScale(GFRect frame, double viewScale) {
    // Unlike the layer mode check, an existing canvas controller does not stop this: it is passed
    // in to be carried over.
    if (_scrollView) return false;
    if (!HXCanvasAndScrollViewCreateWithClass(this, &_icc, &_layerHost, &_scrollView, obClassOf<HXWZoomableInteractiveCanvasController>(),
                                              nullptr, nullptr))
        return false;
    if (_clippingLayerHost) {
        // Unbound first: its teardown would tell the canvas controller its (new) host is gone.
        _clippingLayerHost->setInteractiveCanvasController(nullptr);
        // The canvas layers move to the new host, so what is already drawn goes along into the
        // scroll view.
        _clippingLayerHost->teardownAndTransferCanvasLayersToHost(_layerHost.get());
        _clippingLayerHost = nullptr;
    }
    // The pinch is allowed after the general disabling, so that the general call cannot take it
    // away again.
    hxDisableAllGestures(_icc.get());
    _icc->setAllowsPinchZoom(true);
    setUnscaledFrame_viewScale(frame, viewScale);
    _scrollView->setShowsHorizontalScrollIndicator(false);
    _scrollView->setShowsVerticalScrollIndicator(false);
    rereadDelegate();
    return true;
}

// Without a delegate or a canvas this does nothing, so setting the delegate and creating the
// canvas may come in either order: whichever is second does the fetching. The size goes first,
// because the infos are then asked for by the visible part of the canvas.
void HXWZoomableCanvasController::rereadDelegate() {
    OBObject* d = delegate();
    if (!d || !_icc) return;
    updateContentSize();
    applyContentsScale();
    hxwTell(d, "zoomableCanvasControllerCustomizeLayerHost:", static_cast<OBObject*>(this));
    updateInfos();
}

// Applies to layer mode only. An answer of 0, a negative one or one that is not finite leaves the
// scale as it is.
void HXWZoomableCanvasController::applyContentsScale() {
    if (!_clippingLayerHost || !_icc) return;
    const GFFloat scale = sane(hxwAsk<GFFloat>(delegate(), "zoomableCanvasControllerContentsScale:", static_cast<OBObject*>(this)));
    if (scale > 0) _icc->canvas()->setContentsScale(scale);
}

// The frame is in the page's unscaled points and is multiplied by the page's view scale here; the
// zoom inside this canvas is a separate scale. With neither host present the call has no effect.
void HXWZoomableCanvasController::setUnscaledFrame_viewScale(GFRect frame, double viewScale) {
    const GFRect f = scaled(frame, saneScale(viewScale));
    GFSize before;
    if (_scrollView) {
        // The old size is read before the frame is replaced, to tell a resize from a move.
        before = _scrollView->frame().size;
        _scrollView->setFrame(f);
    } else if (_clippingLayerHost) {
        before = _clippingLayerHost->frame().size;
        _clippingLayerHost->setFrame(f);
    } else {
        return;
    }
    if (before == f.size) return;  // moved only: nothing to fetch again
    updateContentSize();
    updateInfos();
    // Comes last, since centring depends on the canvas size just fetched.
    recentre();
}

void HXWZoomableCanvasController::updateContentSize() {
    OBObject* d = delegate();
    // A canvas without a layer host is skipped, as it is after its view has been torn down.
    if (!d || !_icc || !_icc->layerHost()) return;
    const GFSize size = hxwAsk<GFSize>(d, "sizeOfCanvasForZoomableCanvasController:", static_cast<OBObject*>(this));
    // An unusable width or height from the delegate becomes 0.
    _icc->canvas()->setUnscaledSize({sane(size.width), sane(size.height)});
}

void HXWZoomableCanvasController::updateInfos() {
    OBObject* d = delegate();
    if (!d || !_icc || !_icc->layerHost()) return;
    const GFRect viewport = _icc->visibleBoundsRect();
    std::vector<Ref<RVDInfo>> infos;
    // Entries that are not infos are dropped, and the rest keep the delegate's order. An empty
    // answer clears the canvas.
    for (const Ref<OBObject>& o : hxwAsk<std::vector<Ref<OBObject>>>(d, "zoomableCanvasController:infosToDisplayForViewport:",
                                                                    static_cast<OBObject*>(this), viewport))
        if (auto* info = dynamic_cast<RVDInfo*>(o.get())) infos.emplace_back(info);
    _icc->setInfosToDisplay(std::move(infos));
}

// The scroll view takes precedence, and with no host at all the size is zero.
GFSize HXWZoomableCanvasController::viewportSize() const {
    if (_scrollView) return _scrollView->bounds().size;
    return _clippingLayerHost ? _clippingLayerHost->layer()->bounds().size : GFSize{0, 0};
}

bool HXWZoomableCanvasController::isZoomedOut() const {
    // The tolerance absorbs small differences left by a pinch: with a minimum of 0.5, a scale of
    // 0.505 counts as zoomed out and 0.52 does not.
    return _icc && std::fabs(double(_icc->viewScale() - _icc->minimumPinchViewScale())) < double(0.01f);
}

// The anchor is a fraction of the viewport, with (0.5, 0.5) its centre. At offset (100, 50) in a
// 400 by 200 viewport at scale 2, the centre is the canvas point ((100 + 200) / 2, (50 + 100) / 2)
// = (150, 75).
GFPoint HXWZoomableCanvasController::contentOffsetForAnchor(GFPoint anchor) const {
    if (!_icc) return {0, 0};
    const GFPoint offset = _icc->contentOffset();
    if (!_scrollView) {
        RVU_ASSERT_FAILURE("-[HXWZoomableCanvasController contentOffsetForAnchor:]", "current not supported without scrollView");
        return offset;
    }
    // The canvas controller's offset is in bounds points: the point under the anchor is an unscaled one.
    const GFFloat s = saneScale(_icc->viewScale());
    const GFSize b = _scrollView->bounds().size;
    return {(offset.x + anchor.x * b.width) / s, (offset.y + anchor.y * b.height) / s};
}

// The reverse of contentOffsetForAnchor: puts an unscaled canvas point under the anchor at the new
// scale. A scale that is zero, negative or not finite is ignored.
void HXWZoomableCanvasController::setViewScale_contentOffset_anchor(double scale, GFPoint point, GFPoint anchor) {
    if (!_icc || !(sane(scale) > 0)) return;
    const GFSize b = viewportSize();
    // For point (150, 75) at the centre of a 400 by 200 viewport and scale 4, the unscaled corner
    // is (150 - 50, 75 - 25) = (100, 50), which makes the offset (400, 200).
    const GFPoint unscaled{point.x - anchor.x * b.width / scale, point.y - anchor.y * b.height / scale};
    if (_scrollView) {
        _icc->setViewScale_contentOffset_clampOffset_animated(scale, {unscaled.x * scale, unscaled.y * scale}, true, false);
    } else if (_clippingLayerHost) {
        _icc->setViewScale(scale);
        // No scroll view is there to clamp the offset, so the clamp is called directly.
        const GFPoint o = interactiveCanvasController_clampContentOffset_forViewScale(_icc.get(), {unscaled.x * scale, unscaled.y * scale}, scale);
        UXLayer* clip = _clippingLayerHost->layer();
        // In layer mode the origin of the clipping layer's bounds plays the part of a scroll
        // offset; the size stays as it was.
        clip->setBounds({o, clip->bounds().size});
    }
}

// Content smaller than the viewport at the scale sits centred; larger, the offset stands.
GFPoint HXWZoomableCanvasController::centredOffset(GFPoint offset, double viewScale) const {
    const GFEdgeInsets in = centringInsets(viewScale);
    // Each axis is decided separately, so content can be centred across and scrolled down. A left
    // inset of 50 gives an x offset of -50.
    return {in.left > 0 ? -in.left : offset.x, in.top > 0 ? -in.top : offset.y};
}

GFEdgeInsets HXWZoomableCanvasController::centringInsets(double viewScale) const {
    if (!_icc) return {};
    const GFSize content = _icc->canvas()->unscaledSize();
    const GFFloat s = saneScale(viewScale);
    const GFSize b = viewportSize(), c{content.width * s, content.height * s};
    // Half the free room goes on each side. Content of 400 by 200 at scale 0.5 is 200 by 100; in a
    // 300 by 300 viewport it gets 50 left and right and 100 above and below. Content larger than
    // the viewport gets 0.
    const GFFloat x = b.width > c.width ? (b.width - c.width) / 2 : 0, y = b.height > c.height ? (b.height - c.height) / 2 : 0;
    return {y, x, y, x};
}

void HXWZoomableCanvasController::setScrollInsets(GFEdgeInsets insets) {
    if (_scrollView) _scrollView->setContentInset(insets);
}

GFEdgeInsets HXWZoomableCanvasController::insetsDuringZoom(double viewScale) const {
    const GFEdgeInsets now = centringInsets(viewScale);
    // A target of 0 means that no change of scale is under way.
    if (!(_zoomTargetScale > 0)) return now;
    const GFEdgeInsets then = centringInsets(_zoomTargetScale);
    // The larger inset is taken edge by edge: a top of 0 now and 40 at the target allows 40
    // throughout.
    return {std::max(now.top, then.top), std::max(now.left, then.left), std::max(now.bottom, then.bottom),
            std::max(now.right, then.right)};
}

// The clamp comes before every change of scale, animated or not: until the scrolls of the change reach the
// new scale, the insets allow the centred offsets of both.
GFPoint HXWZoomableCanvasController::interactiveCanvasController_clampContentOffset_forViewScale(OBObject*, GFPoint offset,
                                                                                               double viewScale) {
    if (!_icc) return offset;
    _zoomTargetScale = saneScale(viewScale);
    // The insets start from the scale still in force, while the returned offset is already the one
    // for the new scale.
    setScrollInsets(insetsDuringZoom(_icc->viewScale()));
    return centredOffset(offset, viewScale);
}

GFPoint HXWZoomableCanvasController::interactiveCanvasController_restrictedContentOffset_forViewScale(OBObject*, GFPoint offset,
                                                                                                    double viewScale) {
    if (!_icc) return offset;
    // Once the scale has reached the target the wider insets are no longer needed. The comparison
    // allows for rounding, as an exact match might never come.
    if (std::fabs(viewScale - _zoomTargetScale) < 1e-6) _zoomTargetScale = 0;
    setScrollInsets(insetsDuringZoom(viewScale));
    return centredOffset(offset, viewScale);
}

// A new viewport size, a pinch step or the end of a zoom: the insets are those of the scale, small content
// centred and large content filling the view, even where the offset itself did not change.
void HXWZoomableCanvasController::recentre() {
    // Layer mode has no insets or scrolling to correct.
    if (!_icc || !_scrollView) return;
    const double s = _icc->viewScale();
    // Cleared first, so that insets set from here on are those of the current scale alone.
    _zoomTargetScale = 0;
    setScrollInsets(centringInsets(s));
    const GFPoint offset = _icc->contentOffset();
    const GFSize content = _scrollView->contentSize(), b = viewportSize();
    // Keeps an offset between 0 and the last position that still fills the view: content of 1000
    // in a view of 400 turns 700 into 600. Content smaller than the view gives 0, which
    // centredOffset then replaces by the negative inset.
    const auto inside = [](GFFloat o, GFFloat c, GFFloat v) { return std::clamp<GFFloat>(o, 0, std::max<GFFloat>(0, c - v)); };
    const GFPoint wanted = centredOffset({inside(offset.x, content.width, b.width), inside(offset.y, content.height, b.height)}, s);
    // Set only when it differs, so a view already in place is not scrolled again.
    if (!GFPointEqualToPoint(offset, wanted)) _icc->setContentOffset(wanted);
}

// The delegate is asked each time and nothing is kept here; the canvas controller passed in is
// replaced by this one as the sender.
OBObject* HXWZoomableCanvasController::interactiveCanvasController_layoutGeometryProviderForLayout(OBObject*, OBObject* layout) {
    return hxwAsk<OBObject*>(delegate(), "zoomableCanvasController:geometryProviderForLayout:", static_cast<OBObject*>(this), layout);
}

Ref<OBObject> HXWZoomableCanvasController::interactiveCanvasController_primaryTargetForGesture(OBObject*, OBObject* gesture) {
    return hxwAsk<Ref<OBObject>>(delegate(), "zoomableCanvasController:primaryTargetForGesture:", static_cast<OBObject*>(this), gesture);
}

OBObject* HXWZoomableCanvasController::interactiveCanvasController_delegateConformingToProtocol_forRep(OBObject*, const std::string& protocol,
                                                                                                     OBObject*) {
    OBObject* d = delegate();
    // The delegate is offered only for protocols it conforms to; otherwise the answer is null. The
    // rep plays no part in the choice.
    return d && obConformsToProtocol(d, protocol) ? d : nullptr;
}

void HXWZoomableCanvasController::interactiveCanvasControllerIsZooming_viewScale(OBObject*, double) { recentre(); }

void HXWZoomableCanvasController::interactiveCanvasControllerDidAnimateViewScale(OBObject*) { recentre(); }

void HXWZoomableCanvasController::interactiveCanvasControllerDidZoom(OBObject*) {
    // Recentred before the delegate is told, so that it finds the final insets and offset if it
    // reads them. The two callbacks above recentre without telling it.
    recentre();
    if (_icc) hxwTell(delegate(), "zoomableCanvasController:didEndZoomingAtScale:", static_cast<OBObject*>(this), double(_icc->viewScale()));
}

void HXWZoomableCanvasController::teardownController() {
    // The scroll view stops calling back before the canvas controller is torn down. The view and
    // its layer host are left for teardownView.
    if (_scrollView) _scrollView->setDelegate(nullptr);
    if (_clippingLayerHost) {
        // The clipping host goes while the canvas controller still exists, as it may be bound to
        // it.
        _clippingLayerHost->teardown();
        _clippingLayerHost = nullptr;
    }
    if (_icc) {
        _icc->teardown();
        _icc = nullptr;
    }
}

void HXWZoomableCanvasController::setupImmediatePressGesture() {
    // Needs the scroll view, so it does nothing in layer mode, and a second call keeps the
    // existing recognizer.
    if (_immediatePressGesture || !_scrollView || !_icc) return;
    _immediatePressGesture = hxInstallImmediatePressGesture(_icc.get(), _layerHost.get());
    // Recognizers normally exclude one another; the pair is allowed together so that a press does
    // not keep the scroll view from panning.
    if (_immediatePressGesture && _icc->gestureDispatcher())
        _icc->gestureDispatcher()->allowSimultaneousRecognitionByRecognizers(
            {_immediatePressGesture.get(), _scrollView->panGestureRecognizer()});
}

// The canvas controller is kept, so createViewIfNeededWithUnscaledFrame_viewScale can build a new
// view around it later. Clearing the gesture lets setupImmediatePressGesture install another one
// for that view.
void HXWZoomableCanvasController::teardownView() {
    _immediatePressGesture = nullptr;  // it goes with the canvas view
    if (_layerHost) {
        _layerHost->teardown();
        _layerHost = nullptr;
    }
    if (_scrollView) _scrollView->removeFromSuperview();
    _scrollView = nullptr;
}

void HXWZoomableCanvasController::obRegister(OBRegistry& r) {
    using C = HXWZoomableCanvasController;
    // What the controller tells its delegate after a zoom, when the delegate answers it.
    r.protocol("HXWZoomableCanvasControllerDelegate")
        .optional<void(OBObject*, double)>("zoomableCanvasController:didEndZoomingAtScale:");
    // These names are strings that the compiler does not check against the methods or the callers,
    // so renaming a selector has to be done on both sides.
    r.def<C, OBObject>("HXWZoomableCanvasController")
        .exposed("documentRoot", &C::documentRoot)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("instanceData", &C::instanceData)
        .exposed("setInstanceData:", &C::setInstanceData)
        .exposed("createLayerHostIfNeededWithUnscaledFrame:viewScale:", &C::createLayerHostIfNeededWithUnscaledFrame_viewScale)
        .exposed("createViewIfNeededWithUnscaledFrame:viewScale:", &C::createViewIfNeededWithUnscaledFrame_viewScale)
        .exposed("setUnscaledFrame:viewScale:", &C::setUnscaledFrame_viewScale)
        .exposed("isZoomedOut", &C::isZoomedOut)
        .exposed("contentOffsetForAnchor:", &C::contentOffsetForAnchor)
        .exposed("setViewScale:contentOffset:anchor:", &C::setViewScale_contentOffset_anchor)
        .exposed("didAddView", &C::didAddView)
        .exposed("setupImmediatePressGesture", &C::setupImmediatePressGesture)
        .exposed("immediatePressGesture", &C::immediatePressGesture)
        .exposed("screenScaleDidChange", &C::screenScaleDidChange)
        .exposed("teardownController", &C::teardownController)
        .exposed("teardownView", &C::teardownView)
        .exposed("isCanvasInteractive", &C::yes)
        .exposed("spellCheckingSuppressed", &C::yes)
        .exposed("shouldResizeCanvasToScrollView", &C::shouldResizeCanvasToScrollView)
        .exposed("interactiveCanvasController:clampContentOffset:forViewScale:",
                 &C::interactiveCanvasController_clampContentOffset_forViewScale)
        .exposed("interactiveCanvasController:restrictedContentOffset:forViewScale:",
                 &C::interactiveCanvasController_restrictedContentOffset_forViewScale)
        .exposed("interactiveCanvasController:layoutGeometryProviderForLayout:",
                 &C::interactiveCanvasController_layoutGeometryProviderForLayout)
        .exposed("interactiveCanvasController:primaryTargetForGesture:", &C::interactiveCanvasController_primaryTargetForGesture)
        .exposed("interactiveCanvasController:delegateConformingToProtocol:forRep:",
                 &C::interactiveCanvasController_delegateConformingToProtocol_forRep)
        .exposed("interactiveCanvasControllerIsZooming:viewScale:", &C::interactiveCanvasControllerIsZooming_viewScale)
        .exposed("interactiveCanvasControllerDidAnimateViewScale:", &C::interactiveCanvasControllerDidAnimateViewScale)
        .exposed("interactiveCanvasControllerDidZoom:", &C::interactiveCanvasControllerDidZoom);
}
