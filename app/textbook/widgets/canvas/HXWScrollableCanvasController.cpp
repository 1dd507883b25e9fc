/*
 * Runs a small canvas inside a control, in one of two modes that share one canvas controller.
 * Layer mode draws into a clipping layer host; view mode hands those layers to a canvas view
 * inside a scroll view inside the stroke view. Almost everything about the content comes from a
 * weakly held delegate, asked by selector with a fallback: size, infos, insets, scale, stroke and
 * mask. Frame changes go through setFrame_scale and delegate changes through delegateUpdate, and
 * both lead to rebuild. Views must be torn down before the canvas controller, since finding the
 * scroll view needs both.
 */
#include "HXWScrollableCanvasController.h"

#include "RVDInteractiveCanvasController+HXCanvasUtilities.h"

#include "HXCanvasCreate.h"
#include "HXWScrollableCanvasControllerDelegate.h"
#include "HXWScrollableCanvasHosting.h"
#include "HXWScrollableCanvasViewController.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/widgets/reps/HXWClippingLayerHost.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDTilingHostingLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDRootLayout.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"

#include <cmath>
#include <functional>

OB_REGISTERS(HXWScrollableCanvasController);

namespace {

// Sends the message only when the target exists and answers the selector, else gives the fallback,
// so callers need no null check. The selector is not kept in a static here: calls with the same
// types share one instantiation, and a static would hold the first name for all of them. Arguments
// go out with the type they are passed in, which is why callers cast themselves to OBObject*.
template <class R, class... A>
R askOr(OBObject* target, const char* selector, R fallback, A... args) {
    const OBSel sel = obSel(selector);
    return target && obRespondsToSelector(target, sel) ? obSend<R>(target, sel, args...) : fallback;
}

bool finiteRect(GFRect r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

// Zero, negative, infinite and NaN scales all read as 1, so later code can multiply by the result
// and compare against it.
double usableScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1; }

// The inner canvas's class: the scrollable one where the program has it, else the textbook's, else none (the
// engine's text one).
OBClass* innerCanvasControllerClass() {
    for (const char* name : {"HXWScrollableInteractiveCanvasController", "HXInteractiveCanvasController"})
        if (OBClass* cls = obClassNamed(name)) return cls;
    return nullptr;
}

}  // namespace

Ref<HXWScrollableCanvasController> HXWScrollableCanvasController::makeWithDocumentRoot(OBObject* documentRoot) {
    Ref<HXWScrollableCanvasController> c = adopt(new HXWScrollableCanvasController());
    // An object of another class is not kept: the controller is still made, with no document root.
    if (dynamic_cast<HXDocumentRoot*>(documentRoot)) c->_documentRoot = Ref<OBObject>(documentRoot);
    return c;
}

// The order matters: scrollView() needs the canvas controller, so with that gone first
// teardownView could no longer find the scroll view to take it out of the stroke view.
HXWScrollableCanvasController::~HXWScrollableCanvasController() {
    teardownView();
    teardownController();
}

// Only view mode has one: in layer mode the canvas scrolls inside the clip.
RVDScrollView* HXWScrollableCanvasController::scrollView() const { return _icc && _layerHost ? _icc->scrollView() : nullptr; }

// The delegate is held weakly, so its owner must keep it alive. Its answers are applied at once if
// a canvas exists; otherwise the create methods apply them later. Setting null leaves the canvas
// showing what it had.
void HXWScrollableCanvasController::setDelegate(OBObject* delegate) {
    _delegate = Weak<OBObject>(delegate);
    delegateUpdate();
}

// Insets that are not finite or are negative read as 0.
GFEdgeInsets HXWScrollableCanvasController::contentInsets() const {
    const GFEdgeInsets in = askOr<GFEdgeInsets>(delegate(), "contentInsetsForScrollableCanvasController:", GFEdgeInsets{},
                                                static_cast<OBObject*>(const_cast<HXWScrollableCanvasController*>(this)));
    auto sane = [](GFFloat v) { return std::isfinite(v) && v > 0 ? v : 0; };
    return {sane(in.top), sane(in.left), sane(in.bottom), sane(in.right)};
}

// Each side is checked by itself, so an answer of 320 by NaN reads as 320 by 0. With no delegate
// the size is zero, which is why rebuild stops early in that case.
GFSize HXWScrollableCanvasController::canvasSize() const {
    const GFSize s = askOr<GFSize>(delegate(), "sizeOfCanvasForScrollableCanvasController:", GFSizeZero,
                                   static_cast<OBObject*>(const_cast<HXWScrollableCanvasController*>(this)));
    return {std::isfinite(s.width) && s.width > 0 ? s.width : 0, std::isfinite(s.height) && s.height > 0 ? s.height : 0};
}

// The host is reached through the delegate, so without a delegate there is no host either.
OBObject* HXWScrollableCanvasController::host() const { return askOr<OBObject*>(delegate(), "scrollableCanvasHost", nullptr); }

// Insets of 5 top, 8 left, 5 bottom and 12 right turn a frame at (10, 20) of 300 by 200 into one
// at (18, 25) of 280 by 190, before rounding to the screen. Insets larger than the frame give a
// side of 0, never a negative one.
GFRect HXWScrollableCanvasController::insetFrame(GFRect frame) const {
    const GFEdgeInsets in = contentInsets();
    return RVDRoundedRectForMainScreen({{frame.origin.x + in.left, frame.origin.y + in.top},
                                        {std::max(0.0, frame.size.width - in.left - in.right),
                                         std::max(0.0, frame.size.height - in.top - in.bottom)}});
}

// The two modes answer different things: the clip stands at the inset frame, while the stroke view
// has the whole frame. A caller that needs the inset size must allow for that, as applyPinchZoom
// does.
GFRect HXWScrollableCanvasController::frame() const {
    if (_clippingLayerHost) return _clippingLayerHost->frame();
    return _strokeView ? _strokeView->frame() : GFRectZero;
}

// Layer mode.

bool HXWScrollableCanvasController::createLayerHostIfNeededWithFrame_viewScale(GFRect frame, double viewScale) {
    if (_strokeView || _layerHost || _icc || _clippingLayerHost) return false;
    Ref<RVDInteractiveCanvasController> icc;
    if (!HXCanvasAndClippingLayerHostCreateWithClass(this, &icc, &_clippingLayerHost, innerCanvasControllerClass())) return false;
    _icc = icc;
    _icc->canvas()->setCreateRepsForOffscreenLayouts(true);
    // The clip is already set, so this takes the layer branch and needs no view.
    setFrame_scale(frame, viewScale);
    delegateUpdate();
    applyRasterization();
    return true;
}

// The clip takes the inset frame; only a change of its size rescales and rebuilds the canvas.
void HXWScrollableCanvasController::placeLayerHost(GFRect frame, double scale) {
    const GFRect inset = insetFrame(frame);
    // Read before the new frame is set, to tell a move from a resize. With no insets, going from
    // (0, 0) to (0, 50) at 200 by 100 just moves the clip, and the canvas is left alone.
    const GFSize before = _clippingLayerHost->layer()->bounds().size;
    _clippingLayerHost->setFrame(inset);
    if (_clippingLayerHost->layer()->bounds().size == before) return;
    // The canvas lives in the clip's own coordinates, so its frame starts at (0, 0) and takes only
    // the inset size.
    _icc->setViewScale_andScrollViewFrame_maintainPosition_animated(GFFloat(scale), {{0, 0}, inset.size}, true, false);
    rebuild(true);
}

// The canvas controller is kept; its drawn layers go from the clip to the canvas view.
void HXWScrollableCanvasController::handOverLayers() {
    if (!_clippingLayerHost) return;
    // Unbound first: its teardown would tell the canvas controller its (new) host is gone.
    _clippingLayerHost->setInteractiveCanvasController(nullptr);
    _clippingLayerHost->teardownAndTransferCanvasLayersToHost(_layerHost.get());
    // From here on the methods that test for the clip take their view-mode branch.
    _clippingLayerHost = nullptr;
}

// Adds nothing in view mode. The stroke layer is listed after the clip and not inside it, so the
// clip's bounds and mask do not cut it.
void HXWScrollableCanvasController::addAlternateLayersToArray(std::vector<Ref<UXLayer>>* layers) const {
    if (!layers || !_clippingLayerHost || !_clippingLayerHost->layer()) return;
    layers->emplace_back(_clippingLayerHost->layer());
    if (_strokeLayer) layers->emplace_back(_strokeLayer.get());
}

void HXWScrollableCanvasController::applyContentsScale() {
    if (!_clippingLayerHost || !_icc) return;
    const double scale = askOr<double>(delegate(), "contentsScaleForScrollableCanvasController:", 0.0, static_cast<OBObject*>(this));
    // The fallback of 0 means no answer; that, and any other unusable value, leaves the canvas at
    // the scale it has.
    if (std::isfinite(scale) && scale > 0) _icc->canvas()->setContentsScale(GFFloat(scale));
}

void HXWScrollableCanvasController::setRasterize(bool on) {
    if (on == _rasterize) return;
    // The flag is kept even when there is no layer to apply it to; the create methods call
    // applyRasterization at their end and pick it up.
    _rasterize = on;
    applyRasterization();
}

// The owner turns it on while the page scrolls, so the sub-canvas draws as one bitmap.
void HXWScrollableCanvasController::applyRasterization() {
    UXLayer* layer = _clippingLayerHost ? _clippingLayerHost->layer() : (_strokeView ? _strokeView->layer() : nullptr);
    if (!layer || !_icc) return;
    // The bitmap takes the canvas's own contents scale. At a lower one the sub-canvas would look
    // blurred while it is rasterized.
    layer->setRasterizationScale(_icc->canvas()->contentsScale());
    layer->setShouldRasterize(_rasterize);
}

// View mode.

bool HXWScrollableCanvasController::createViewIfNeededWithFrame_viewScale(GFRect frame, double viewScale) {
    if (_strokeView || _layerHost) return false;
    if (askOr<bool>(delegate(), "deferViewCreationForScrollableCanvasController:", false, static_cast<OBObject*>(this))) return false;
    // A frame that is not finite gives views of zero size at the origin instead of no views; a
    // later setFrame_scale can place them.
    if (!finiteRect(frame)) frame = GFRectZero;
    _strokeView = UXView::make(RVDRoundedRectForMainScreen(frame));
    // Forgets the stroke layer of layer mode. If the delegate answers the same layer again,
    // addStrokeLayer would otherwise see no change and never put it into the stroke view.
    _strokeLayer = nullptr;

    // Starts as the canvas controller of layer mode, if there is one, so the canvas goes on with
    // the same controller. The field is written only after creation has succeeded.
    Ref<RVDInteractiveCanvasController> icc = _icc;
    Ref<RVDVynCanvasViewController> cvc;
    if (!HXCanvasCreateWithClass(this, &icc, &cvc, innerCanvasControllerClass(), obClassOf<HXWScrollableCanvasViewController>())) {
        // Cleared so that a later call can try again; a stroke view left here would make the first
        // check refuse.
        _strokeView = nullptr;
        return false;
    }
    _icc = icc;
    _layerHost = obCast<HXWScrollableCanvasViewController>(cvc);
    handOverLayers();
    _layerHost->view();  // loads it: the recognizers go on the canvas view
    // The scroll view (with the canvas view) stands in the stroke view itself.
    if (RVDScrollView* scroll = scrollView()) {
        // placeScrollView sets this frame. With autoresizing on, each change of the stroke view's
        // size would alter it as well.
        scroll->setAutoresizingMask(0);
        _strokeView->addSubview(scroll);
    }
    // All off first, then the one back on; the other way round the tap would be switched off too.
    hxDisableNormalGestures(_icc.get());
    hxEnableGestureKinds(_icc.get(), {std::string(RVWPImmediateSingleTap)});
    // Off before delegateUpdate runs below, because applyPinchZoom can only switch pinching on.
    _icc->setAllowsPinchZoom(false);
    if (RVDScrollView* scroll = scrollView()) {
        // The engine's canvas draws all of itself, not only its visible bounds: the scroll view clips it (the
        // stroke layer is the stroke view's and may still draw outside).
        scroll->setClipsToBounds(true);
        scroll->setBounces(true);
        // Bouncing stays on, but content that fits the scroll view does not give when dragged.
        scroll->setAlwaysBounceVertical(false);
        scroll->setAlwaysBounceHorizontal(false);
        static const OBSel inset = obSel("scrollViewContentInsetForScrollableCanvasController:");
        // Set only if the delegate answers, unlike the other questions with a fallback: otherwise
        // the scroll view keeps the inset it has.
        if (OBObject* d = delegate(); d && obRespondsToSelector(d, inset))
            scroll->setContentInset(obSend<GFEdgeInsets>(d, inset, static_cast<OBObject*>(this)));
    }
    // The stroke view already has this frame, but the scroll view does not yet, and the check
    // inside looks at both.
    setFrame_scale(frame, viewScale);
    // A canvas smaller than its scroll view (an expanded viewport) sits in the middle of it.
    if (askOr<bool>(delegate(), "centeredInScrollViewForScrollableCanvasController:", false, static_cast<OBObject*>(this)))
        _icc->canvas()->tilingLayer()->setCenteredInScrollView(true);
    delegateUpdate();
    applyRasterization();
    registerPreview();
    return true;
}

// Firm presses on the canvas view peek at its links.
void HXWScrollableCanvasController::registerPreview() {
    OBClass* cls = obClassNamed("HXPreviewController");
    RVDCanvasView* view = _icc ? _icc->canvasView() : nullptr;
    if (!cls || !_layerHost || !view) return;
    // The instance is made first and then initialized by message, so a class that lacks this
    // initializer is left unused and there is simply no peek.
    Ref<OBObject> preview = cls->makeInstance();
    static const OBSel init = obSel("initWithInteractiveCanvasController:canvasViewController:hostView:");
    static const OBSel setDelegate = obSel("setDelegate:");
    if (!preview || !obRespondsToSelector(preview.get(), init)) return;
    obSend<void>(preview.get(), init, static_cast<OBObject*>(_icc.get()), static_cast<OBObject*>(_layerHost.get()),
                 static_cast<OBObject*>(view));
    // Brings the preview's questions about model links back to this controller, which passes them
    // to its own delegate.
    obSend<void>(preview.get(), setDelegate, static_cast<OBObject*>(this));
    _previewController = preview;
    setPreviewContext(_layerHost->registerForPreviewingWithDelegate_sourceView(preview.get(), view).get());
}

void HXWScrollableCanvasController::setPreviewContext(UXPreviewingContext* context) {
    // Without this check, setting the context already in use would unregister it and then keep it
    // as if it were live.
    if (context == _previewContext.get()) return;
    unregisterPreview();
    _previewContext = Ref<UXPreviewingContext>(context);
}

// Its registration is the canvas view controller's, so it goes before that does.
void HXWScrollableCanvasController::unregisterPreview() {
    if (_previewContext && _layerHost) _layerHost->unregisterForPreviewingWithContext(_previewContext.get());
    _previewContext = nullptr;
}

// Does nothing in layer mode, where scrollView() is null. The position is maintained and the
// change is not animated.
void HXWScrollableCanvasController::placeScrollView(GFRect inner, double scale) {
    if (_icc && scrollView()) _icc->setViewScale_andScrollViewFrame_maintainPosition_animated(GFFloat(scale), inner, true, false);
}

// The delegate may replace the scale, and is given the size inside the insets, not the whole
// frame's. Its answer is checked like the argument: for a scale of 1.5 and an answer of NaN the
// result is 1, not 1.5.
double HXWScrollableCanvasController::scaleForFrame(GFRect frame, double scale) const {
    scale = usableScale(scale);
    static const OBSel scaleSel = obSel("scrollableCanvasController:viewScaleForFrameSize:withScale:");
    OBObject* self = const_cast<HXWScrollableCanvasController*>(this);
    if (OBObject* d = delegate(); d && obRespondsToSelector(d, scaleSel))
        scale = usableScale(obSend<double>(d, scaleSel, self, insetFrame(frame).size, scale));
    return scale;
}

// Places the canvas in whichever mode is on. The control's rep calls this on every layout update,
// so view mode first checks whether anything differs and returns if not. View mode also works on
// the main thread only, and a frame that is not finite changes nothing in either mode.
void HXWScrollableCanvasController::setFrame_scale(GFRect frame, double scale) {
    if (!_icc || !finiteRect(frame)) return;
    if (_clippingLayerHost) return placeLayerHost(frame, scaleForFrame(frame, scale));
    if (!_strokeView || !OBThread::isMainThread()) return;
    const GFRect r = RVDRoundedRectForMainScreen(frame);
    scale = scaleForFrame(frame, scale);
    const GFSize expected = canvasSize();
    const GFSize content = scrollView() ? scrollView()->contentSize() : GFSizeZero;
    // The tolerance grows with the scale: at a scale of 2, differences below 0.000002 count as
    // none.
    const bool sameScale = std::fabs(_icc->viewScale() - scale) < 1e-6 * scale;
    // A canvas of 200 by 600 at a scale of 1.5 should have content of 300 by 900. Being less than
    // one point off still counts as the same, so rounding in the scroll view does not cause a
    // rebuild each time.
    const bool sameContent = std::fabs(content.width - std::round(expected.width * scale)) < 1 &&
                             std::fabs(content.height - std::round(expected.height * scale)) < 1;
    // Measured from the stroke view's own corner. For a control at (40, 60) of 300 by 200 with a
    // top inset of 10, this is (0, 10) with 300 by 190.
    const GFRect inner = insetFrame({{0, 0}, r.size});
    // The scroll view too: the stroke view is made at the frame, so the first placement finds that one already set.
    const bool placed = scrollView() && GFRectEqualToRect(scrollView()->frame(), inner);
    if (GFRectEqualToRect(_strokeView->frame(), r) && placed && sameScale && sameContent) return;
    const bool keepOffset = askOr<bool>(delegate(), "maintainScrollOffsetInFrameChangeForScrollableCanvasController:", true,
                                        static_cast<OBObject*>(this));
    // Read before the frames, scale and size change, as those can move the content; it is put back
    // last, unless the delegate declines.
    const GFPoint offset = _icc->contentOffset();
    _strokeView->setFrame(r);
    placeScrollView(inner, scale);
    rebuild(true);
    if (keepOffset) _icc->setContentOffset(offset);
}

// Applies everything the delegate decides. It needs both a delegate and a canvas controller, and
// is called when either arrives, so the order in which an owner sets them does not matter.
void HXWScrollableCanvasController::delegateUpdate() {
    OBObject* d = delegate();
    if (!d || !_icc) return;
    static const OBSel customize = obSel("scrollableCanvasController:customizeLayerHost:");
    if (obRespondsToSelector(d, customize)) obSend<void>(d, customize, static_cast<OBObject*>(this), _icc->layerHost());
    // Set before the rebuild and the layout, so these already work at the delegate's contents
    // scale.
    applyContentsScale();
    rebuild(true);
    // Lays out now instead of at the next pass, so the new infos are in place when the caller goes
    // on.
    _icc->layoutIfNeeded();
    applyPinchZoom();
}

// Only a non-zero answer for the inset frame's size allows it; otherwise the setting stays as it was. The limits
// are the delegate's where it gives them (the canvas controller ignores ones that are not finite or not above
// 0, and reads a minimum above the maximum as the maximum).
void HXWScrollableCanvasController::applyPinchZoom() {
    OBObject* d = delegate();
    OBObject* self = this;
    // The clip already stands at the inset frame; the main view does not.
    const GFSize size = _clippingLayerHost ? _clippingLayerHost->frame().size : insetFrame(frame()).size;
    const double allows = askOr<double>(d, "scrollableCanvasController:allowsPinchZoomForFrameSize:", 0.0, self, size);
    if (!_icc || !std::isfinite(allows) || allows == 0) return;
    _icc->setAllowsPinchZoom(true);
    static const OBSel maxSel = obSel("scrollableCanvasController:maxViewScaleForFrameSize:"),
                       minSel = obSel("scrollableCanvasController:minViewScaleForFrameSize:");
    if (obRespondsToSelector(d, maxSel)) _icc->setMaximumPinchViewScale(GFFloat(obSend<double>(d, maxSel, self, size)));
    if (obRespondsToSelector(d, minSel)) _icc->setMinimumPinchViewScale(GFFloat(obSend<double>(d, minSel, self, size)));
}

// Brings the canvas in line with the delegate: size, infos, stroke and mask, then a new layout.
// Without a delegate it must stop, since canvasSize() would answer zero and empty the canvas.
// Passing false leaves the infos alone.
void HXWScrollableCanvasController::rebuild(bool updateInfos) {
    if (!_icc || !delegate()) return;
    _icc->canvas()->setUnscaledSize(canvasSize());
    // The vertical indicator moves out into the margin that the right inset leaves: an inset of 12
    // gives 2 - 12 = -10.
    if (RVDScrollView* scroll = scrollView())
        scroll->setScrollIndicatorInsets({4, 0, 0, 2 - contentInsets().right});
    if (updateInfos) refreshInfos();
    addStrokeLayer();
    applyMask();
    _icc->layoutInvalidated();
}

void HXWScrollableCanvasController::refreshInfos() {
    OBObject* d = delegate();
    if (!d || !_icc) return;
    OBObject* self = this;
    const bool changes = askOr<bool>(d, "infosChangeForViewportChangeInScrollableCanvasController:", false, self);
    // Infos that do not depend on the viewport are asked for until there are some, and not again
    // after that. A delegate whose infos do depend on it is asked each time.
    if (!changes && !_icc->infosToDisplay().empty()) return;
    static const OBSel infosSel = obSel("scrollableCanvasController:infosToDisplayForViewport:");
    if (!obRespondsToSelector(d, infosSel)) return;
    std::vector<Ref<RVDInfo>> infos = obSend<std::vector<Ref<RVDInfo>>>(d, infosSel, self, _icc->visibleUnscaledRect());
    // A canvas of no size (its delegate's was not finite, or not above 0) shows nothing, not its infos outside it.
    const GFSize size = canvasSize();
    if (!(size.width > 0 && size.height > 0)) infos.clear();
    // Compared first, so that a rebuild with the same infos does not set them on the canvas again.
    if (infos != _icc->infosToDisplay()) _icc->setInfosToDisplay(std::move(infos));
}

// The same layer as before means nothing to do. A different one replaces the old, and a null
// answer just removes it.
void HXWScrollableCanvasController::addStrokeLayer() {
    Ref<UXLayer> layer(askOr<UXLayer*>(delegate(), "strokeLayerForScrollableCanvasController:", nullptr, static_cast<OBObject*>(this)));
    if (layer == _strokeLayer) return;
    if (_strokeLayer) _strokeLayer->removeFromSuperlayer();
    _strokeLayer = layer;
    // In layer mode the owner shows it beside the clip (addAlternateLayersToArray:).
    if (_strokeLayer && _clippingLayerHost) return _strokeLayer->setPosition(_clippingLayerHost->layer()->position());
    if (!_strokeLayer || !_strokeView) return;
    UXTransaction::begin();
    // Keeps the layer from fading or sliding in by implicit animation.
    UXTransaction::setDisableActions(true);
    // The stroke may reach past the edge of the stroke view, which must not cut it off.
    _strokeView->layer()->setMasksToBounds(false);
    _strokeView->layer()->addSublayer(_strokeLayer.get());
    UXTransaction::commit();
}

// The delegate's mask cuts and fades the inner canvas: on the clip in layer mode, on the scroll view in view mode.
void HXWScrollableCanvasController::applyMask() {
    UXLayer* target = _clippingLayerHost ? _clippingLayerHost->layer() : (scrollView() ? scrollView()->layer() : nullptr);
    if (!target) return;
    Ref<UXLayer> mask(askOr<UXLayer*>(delegate(), "maskLayerForScrollableCanvasController:", nullptr, static_cast<OBObject*>(this)));
    _maskFrame = mask ? mask->frame() : GFRectZero;
    // A null answer passes through here as well, and takes an existing mask off the layer.
    if (mask != target->mask()) target->setMask(std::move(mask));
    keepMaskInPlace();
}

// A mask lies in its layer's bounds, which a scroll view moves with its content: the mask moves back.
void HXWScrollableCanvasController::keepMaskInPlace() {
    RVDScrollView* scroll = _clippingLayerHost ? nullptr : scrollView();
    UXLayer* mask = scroll ? scroll->layer()->mask().get() : nullptr;
    if (!mask) return;
    const GFPoint origin = scroll->bounds().origin;
    UXTransaction::begin();
    // An implicit animation would let the mask trail behind the content while scrolling.
    UXTransaction::setDisableActions(true);
    mask->setFrame({{_maskFrame.origin.x + origin.x, _maskFrame.origin.y + origin.y}, _maskFrame.size});
    UXTransaction::commit();
}

// Follows each scroll step the inner canvas reports.
void HXWScrollableCanvasController::interactiveCanvasControllerDidScroll(OBObject*) { keepMaskInPlace(); }

void HXWScrollableCanvasController::teardownController() {
    // The clip goes first, while the canvas controller it is bound to still exists, because its
    // teardown reports to that controller. Both fields are cleared, so a second call does nothing.
    if (_clippingLayerHost) {
        _clippingLayerHost->teardown();
        _clippingLayerHost = nullptr;
    }
    if (!_icc) return;
    _icc->teardown();
    _icc = nullptr;
}

// Takes down the views but keeps the canvas controller, so createViewIfNeededWithFrame_viewScale
// can build views around it again. The preview goes first, as its registration needs the layer
// host, and the scroll view next, as scrollView() does too. A second call finds nothing left to
// do.
void HXWScrollableCanvasController::teardownView() {
    unregisterPreview();
    _previewController = nullptr;
    // Detached only if it still stands in the stroke view; a scroll view that was moved elsewhere
    // stays where it is.
    if (RVDScrollView* scroll = scrollView(); scroll && _strokeView && scroll->superview() == _strokeView.get()) {
        scroll->setDelegate(nullptr);
        scroll->removeFromSuperview();
    }
    if (_layerHost) {
        _layerHost->teardown();
        _layerHost = nullptr;
    }
    if (_strokeLayer) _strokeLayer->removeFromSuperlayer();
    _strokeLayer = nullptr;
    _strokeView = nullptr;
}

void HXWScrollableCanvasController::invalidateLayoutsAndFrames() {
    if (!_icc) return;
    // A std::function, because the lambda calls itself. It visits the whole tree; a node that is
    // not an RVDLayout is not invalidated itself, but its children are still reached.
    std::function<void(RVDAbstractLayout*)> walk = [&](RVDAbstractLayout* layout) {
        if (auto* l = dynamic_cast<RVDLayout*>(layout)) {
            l->invalidate();
            l->invalidateChildren();
        }
        for (const Ref<RVDAbstractLayout>& child : layout->children()) walk(child.get());
    };
    if (RVDLayout* root = _icc->canvas()->layoutController()->rootLayout()) walk(root);
    _icc->layoutInvalidated();
}

// Acts in layer mode only, and only on the main thread; otherwise the call is ignored.
void HXWScrollableCanvasController::invalidateViews() {
    if (_icc && _clippingLayerHost && OBThread::isMainThread()) _icc->canvas()->setNeedsRepUpdate();
}

void HXWScrollableCanvasController::invalidateLayers() {
    if (_icc) _icc->canvas()->invalidateLayers();
}

bool HXWScrollableCanvasController::userInteractionEnabled() const {
    RVDCanvasView* view = _icc ? _icc->canvasView() : nullptr;
    return view && view->isUserInteractionEnabled();
}

void HXWScrollableCanvasController::setUserInteractionEnabled(bool on) {
    if (!_icc) return;
    _icc->canvasView()->setUserInteractionEnabled(on);
    // The scroll view handles touches of its own, so switching off the canvas view alone would
    // leave the content scrollable.
    if (RVDScrollView* scroll = scrollView()) {
        scroll->setUserInteractionEnabled(on);
        scroll->setScrollEnabled(on);
    }
    if (_strokeView) _strokeView->setUserInteractionEnabled(on);
}

// The pop-over's display modes.

void HXWScrollableCanvasController::displayModeDidChange(int64_t mode) {
    RVDScrollView* scroll = scrollView();
    if (!_icc || !_layerHost || !scroll) return;
    const GFRect inner = scroll->frame();
    if (mode == 0) return placeScrollView(inner, 1);
    if (mode != 1) return;
    const double width = canvasSize().width;
    // A scroll view 320 wide over a canvas 640 wide gives 0.5. A canvas without width gives 0,
    // which the next check turns away.
    const double f = width > 0 ? inner.size.width / width : 0;
    // Shrinking is applied every time. At 1 or more, a difference under 0.01 from the present
    // scale is left alone.
    if (f > 0 && std::isfinite(f) && (f < 1 || std::fabs(f - _icc->viewScale()) >= 0.01)) placeScrollView(inner, f);
}

GFSize HXWScrollableCanvasController::unscaledContentSizeForFillScreen() const { return _icc ? _icc->canvas()->unscaledSize() : GFSizeZero; }

// Unlike setUserInteractionEnabled(false), this leaves the scroll view on, so the content can
// still be scrolled. It does nothing while there is no canvas view.
void HXWScrollableCanvasController::disableCanvasInteraction() {
    if (RVDCanvasView* view = _icc ? _icc->canvasView() : nullptr) view->setUserInteractionEnabled(false);
}

// Answers to the inner canvas controller.

void HXWScrollableCanvasController::interactiveCanvasControllerWasTapped(OBObject*) {
    static const OBSel tapped = obSel("scrollableCanvasViewControllerDidReceiveBackgroundTap:");
    // Goes to the host, not to the delegate, with this controller as the sender in place of the
    // canvas controller.
    if (OBObject* h = host(); h && obRespondsToSelector(h, tapped)) obSend<void>(h, tapped, static_cast<OBObject*>(this));
}

Ref<OBObject> HXWScrollableCanvasController::actionForHyperlink_inRep_gesture(OBObject* field, OBObject* rep, OBObject* gesture) {
    return askOr<Ref<OBObject>>(delegate(), "scrollableCanvasController:actionForHyperlink:inRep:gesture:", Ref<OBObject>(),
                                static_cast<OBObject*>(this), field, rep, gesture);
}

OBObject* HXWScrollableCanvasController::interactiveCanvasController_layoutGeometryProviderForLayout(OBObject*, OBObject* layout) {
    return askOr<OBObject*>(delegate(), "scrollableCanvasController:geometryProviderForLayout:", nullptr, static_cast<OBObject*>(this), layout);
}

// The delegate is handed out directly, but only for a protocol it conforms to; the rep plays no
// part in the choice.
OBObject* HXWScrollableCanvasController::interactiveCanvasController_delegateConformingToProtocol_forRep(OBObject*,
                                                                                                      const std::string& protocol,
                                                                                                      OBObject*) {
    OBObject* d = delegate();
    return d && obConformsToProtocol(d, protocol) ? d : nullptr;
}

GFRect HXWScrollableCanvasController::interactiveCanvasController_expandBoundsForHitTesting(OBObject*, GFRect bounds) {
    // Without an answer the bounds come back unchanged, so hit testing is as it was.
    return askOr<GFRect>(delegate(), "scrollableCanvasController:expandBoundsForHitTesting:", bounds, static_cast<OBObject*>(this), bounds);
}

Ref<OBObject> HXWScrollableCanvasController::interactiveCanvasController_primaryTargetForGesture(OBObject*, OBObject* gesture) {
    return Ref<OBObject>(askOr<OBObject*>(delegate(), "scrollableCanvasController:primaryTargetForGesture:", nullptr, static_cast<OBObject*>(this), gesture));
}

bool HXWScrollableCanvasController::interactiveCanvasController_allowsEditMenuForRep(OBObject*, OBObject* rep) {
    return askOr<bool>(delegate(), "scrollableCanvasController:allowsEditMenuForRep:", false, static_cast<OBObject*>(this), rep);
}

bool HXWScrollableCanvasController::interactiveCanvasController_shouldBeginEditingHXWPRep_withGesture(OBObject*, OBObject* rep,
                                                                                                     OBObject* gesture) {
    return askOr<bool>(delegate(), "scrollableCanvasController:shouldBeginEditingHXWPRep:withGesture:", false,
                       static_cast<OBObject*>(this), rep, gesture);
}

bool HXWScrollableCanvasController::interactiveCanvasController_allowsHyperlinkWithGesture_forRep(OBObject*, OBObject* gesture,
                                                                                                 OBObject* rep) {
    // A rep that is not an RVDRep reaches the delegate as null, so it must expect that; the
    // question is still asked.
    OBObject* engineRep = dynamic_cast<RVDRep*>(rep) ? rep : nullptr;
    return askOr<bool>(delegate(), "scrollableCanvasController:allowsHyperlinkWithGesture:forRep:", false,
                       static_cast<OBObject*>(this), gesture, engineRep);
}

bool HXWScrollableCanvasController::interactiveCanvasControllerIsRelatedCanvasScrolling(OBObject*) {
    return askOr<bool>(delegate(), "isRelatedCanvasScrollingForScrollableCanvasController:", false, static_cast<OBObject*>(this));
}

OBObject* HXWScrollableCanvasController::bookNavigatorForInteractiveCanvasController(OBObject*) {
    return askOr<OBObject*>(delegate(), "bookNavigatorForScrollableCanvasController:", nullptr, static_cast<OBObject*>(this));
}

OBObject* HXWScrollableCanvasController::documentNavigatorForInteractiveCanvasController(OBObject*) {
    return askOr<OBObject*>(delegate(), "documentNavigatorForScrollableCanvasController:", nullptr, static_cast<OBObject*>(this));
}

// Centres a canvas smaller than the scroll view. With bounds of 300 by 400 and a canvas of 200 by
// 600 at a scale of 1, x becomes -(300 - 200) * 0.5 = -50. The height is larger than the bounds,
// so y stays as given; no limit is applied on that side.
GFPoint HXWScrollableCanvasController::interactiveCanvasController_clampContentOffset_forViewScale(OBObject*, GFPoint offset,
                                                                                                  double viewScale) {
    RVDScrollView* scroll = scrollView();
    if (!scroll || !_icc) return offset;
    const GFSize bounds = scroll->bounds().size, canvas = _icc->canvas()->unscaledSize();
    const double w = canvas.width * viewScale, h = canvas.height * viewScale;
    if (bounds.width > w) offset.x = -(bounds.width - w) * 0.5;
    if (bounds.height > h) offset.y = -(bounds.height - h) * 0.5;
    return offset;
}

void HXWScrollableCanvasController::interactiveCanvasControllerDidLayout(OBObject*) {
    // Takes up a new size from the delegate after a layout, without asking for the infos again.
    if (_updateCanvasSizeOnLayout) rebuild(false);
}

bool HXWScrollableCanvasController::allowSelectionPopover() { return askOr<bool>(delegate(), "allowSelectionPopover", false); }

// The name is answered, not the class; the first one that is registered wins, so the scrollable
// editor comes before the general one.
std::string HXWScrollableCanvasController::wpEditorClassOverride() const {
    for (const char* name : {"HXWScrollableWPEditingController", "HXWPEditingController"})
        if (obClassNamed(name)) return name;
    return {};
}

// Copying is the host's decision, and is refused when there is no host to ask.
bool HXWScrollableCanvasController::allowCopy() { return askOr<bool>(host(), "scrollableCanvasAllowCopy", false); }

Ref<OBObject> HXWScrollableCanvasController::activityItemProviderWithCachedAnnotation(OBObject* annotation) {
    return askOr<Ref<OBObject>>(host(), "scrollableCanvasActivityItemProviderWithCachedAnnotation:", Ref<OBObject>(), annotation);
}

OBObject* HXWScrollableCanvasController::modelViewControllerProviderForPreviewController(OBObject*) {
    return askOr<OBObject*>(delegate(), "modelViewControllerProviderForScrollableCanvasController:", nullptr, static_cast<OBObject*>(this));
}

void HXWScrollableCanvasController::followModelLinkForPreviewController_modelLink(OBObject*, OBObject* link) {
    static const OBSel follow = obSel("scrollableCanvasController:followModelLink:");
    if (OBObject* d = delegate(); d && obRespondsToSelector(d, follow)) obSend<void>(d, follow, static_cast<OBObject*>(this), link);
}

// Needs the canvas view, so it has no effect in layer mode. Two recognizers do not normally
// recognize at once, so the press is paired with the scroll view's pan and with each recognizer
// passed in. The others are not paired with each other, and null entries are skipped.
void HXWScrollableCanvasController::setupImmediatePressGestureWithSimultaneousGestures(
    const std::vector<Ref<UXGestureRecognizer>>& others) {
    if (!_icc || !_icc->canvasView()) return;
    hxEnableGestureKinds(_icc.get(), {std::string(RVWPImmediatePress)});
    UXGestureRecognizer* press = hxGestureRecognizerWithKind(_icc.get(), RVWPImmediatePress);
    RVDGestureDispatcher* dispatcher = _icc->gestureDispatcher();
    if (!press || !dispatcher) return;
    if (RVDScrollView* scroll = scrollView(); scroll && scroll->panGestureRecognizer())
        dispatcher->allowSimultaneousRecognitionByRecognizers({press, scroll->panGestureRecognizer()});
    for (const Ref<UXGestureRecognizer>& other : others)
        if (other) dispatcher->allowSimultaneousRecognitionByRecognizers({press, other.get()});
}

// The type in each entry must match the one used where the message is sent above. Required
// questions still go through the same fallbacks as optional ones, so a delegate that lacks one
// gets the default.
void HXWScrollableCanvasController::obRegister(OBRegistry& r) {
    using C = HXWScrollableCanvasController;
    r.protocol(HXWScrollableCanvasControllerDelegateProtocol)
        .required<GFSize(OBObject*)>("sizeOfCanvasForScrollableCanvasController:")
        .required<bool(OBObject*)>("infosChangeForViewportChangeInScrollableCanvasController:")
        .required<std::vector<Ref<RVDInfo>>(OBObject*, GFRect)>("scrollableCanvasController:infosToDisplayForViewport:")
        .required<GFEdgeInsets(OBObject*)>("contentInsetsForScrollableCanvasController:")
        .required<OBObject*(OBObject*, OBObject*)>("scrollableCanvasController:geometryProviderForLayout:")
        .required<GFRect(OBObject*, GFRect)>("scrollableCanvasController:expandBoundsForHitTesting:")
        .required<OBObject*(OBObject*, OBObject*)>("scrollableCanvasController:primaryTargetForGesture:")
        .required<OBObject*()>("scrollableCanvasHost")
        .required<UXLayer*(OBObject*)>("strokeLayerForScrollableCanvasController:")
        .required<UXLayer*(OBObject*)>("maskLayerForScrollableCanvasController:")
        .required<bool(OBObject*, OBObject*)>("scrollableCanvasController:allowsEditMenuForRep:")
        .required<bool(OBObject*, OBObject*, OBObject*)>("scrollableCanvasController:shouldBeginEditingHXWPRep:withGesture:")
        .required<bool(OBObject*, OBObject*, OBObject*)>("scrollableCanvasController:allowsHyperlinkWithGesture:forRep:")
        .required<double(OBObject*)>("contentsScaleForScrollableCanvasController:")
        .required<bool(OBObject*)>("deferViewCreationForScrollableCanvasController:")
        .required<bool()>("allowSelectionPopover")
        .required<Ref<OBObject>(OBObject*, OBObject*, OBObject*, OBObject*)>("scrollableCanvasController:actionForHyperlink:inRep:gesture:")
        .optional<bool(OBObject*)>("isRelatedCanvasScrollingForScrollableCanvasController:")
        .optional<void(OBObject*, OBObject*)>("scrollableCanvasController:customizeLayerHost:")
        .optional<double(OBObject*, GFSize, double)>("scrollableCanvasController:viewScaleForFrameSize:withScale:")
        .optional<bool(OBObject*)>("maintainScrollOffsetInFrameChangeForScrollableCanvasController:")
        .optional<OBObject*(OBObject*)>("bookNavigatorForScrollableCanvasController:")
        .optional<OBObject*(OBObject*)>("documentNavigatorForScrollableCanvasController:")
        .optional<GFEdgeInsets(OBObject*)>("scrollViewContentInsetForScrollableCanvasController:")
        .optional<double(OBObject*, GFSize)>("scrollableCanvasController:allowsPinchZoomForFrameSize:")
        .optional<double(OBObject*, GFSize)>("scrollableCanvasController:minViewScaleForFrameSize:")
        .optional<double(OBObject*, GFSize)>("scrollableCanvasController:maxViewScaleForFrameSize:")
        .optional<OBObject*(OBObject*)>("modelViewControllerProviderForScrollableCanvasController:")
        .optional<void(OBObject*, OBObject*)>("scrollableCanvasController:followModelLink:");
    r.protocol(HXWScrollableCanvasHostingProtocol)
        .required<void(OBObject*)>("scrollableCanvasViewControllerDidReceiveBackgroundTap:")
        .required<bool()>("scrollableCanvasAllowCopy")
        .required<Ref<OBObject>(OBObject*)>("scrollableCanvasActivityItemProviderWithCachedAnnotation:");
    // The fixed answers share yes and no, and allowEditMenuToAppear is the same method as
    // allowSelectionPopover, so a change to that one changes both.
    r.def<C, OBObject>("HXWScrollableCanvasController")
        .adopts("HXInteractiveCanvasControllerDelegate")
        .adopts("HXWPEditingControllerDelegate")
        .adopts("HXPreviewControllerDelegate")
        .exposed("scrollView", &C::scrollView)
        .exposed("setupImmediatePressGestureWithSimultaneousGestures:", &C::setupImmediatePressGestureWithSimultaneousGestures)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("interactiveCanvasController", &C::interactiveCanvasController)
        .exposed("layerHost", &C::layerHost)
        .exposed("canvasViewController", &C::canvasViewController)
        .exposed("mainView", &C::mainView)
        .exposed("strokeLayer", &C::strokeLayer)
        .exposed("updateCanvasSizeOnLayout", &C::updateCanvasSizeOnLayout)
        .exposed("setUpdateCanvasSizeOnLayout:", &C::setUpdateCanvasSizeOnLayout)
        .exposed("clippingLayerHost", &C::clippingLayerHost)
        .exposed("instanceData", &C::instanceData)
        .exposed("setInstanceData:", &C::setInstanceData)
        .exposed("rasterize", &C::rasterize)
        .exposed("setRasterize:", &C::setRasterize)
        .exposed("createLayerHostIfNeededWithFrame:viewScale:", &C::createLayerHostIfNeededWithFrame_viewScale)
        .exposed("createViewIfNeededWithFrame:viewScale:", &C::createViewIfNeededWithFrame_viewScale)
        .exposed("setFrame:scale:", &C::setFrame_scale)
        .exposed("frame", &C::frame)
        .exposed("insetFrame:", &C::insetFrame)
        .exposed("teardownController", &C::teardownController)
        .exposed("teardownView", &C::teardownView)
        .exposed("invalidateLayoutsAndFrames", &C::invalidateLayoutsAndFrames)
        .exposed("invalidateViews", &C::invalidateViews)
        .exposed("invalidateLayers", &C::invalidateLayers)
        .exposed("addAlternateLayersToArray:", &C::addAlternateLayersToArray)
        .exposed("screenScaleDidChange", &C::screenScaleDidChange)
        .exposed("userInteractionEnabled", &C::userInteractionEnabled)
        .exposed("setUserInteractionEnabled:", &C::setUserInteractionEnabled)
        .exposed("displayModeDidChange:", &C::displayModeDidChange)
        .exposed("unscaledContentSizeForFillScreen", &C::unscaledContentSizeForFillScreen)
        .exposed("disableCanvasInteraction", &C::disableCanvasInteraction)
        .exposed("documentRoot", &C::canvasDocumentRoot)
        .exposed("isCanvasInteractive", &C::yes)
        .exposed("spellCheckingSuppressed", &C::yes)
        .exposed("shouldResizeCanvasToScrollView", &C::yes)
        .exposed("shouldClipToScrollViewBoundsInVisibleBounds", &C::yes)
        .exposed("shouldPopKnobsOutsideEnclosingScrollView", &C::yes)
        .exposed("editorAllowsKeyboard", &C::no)
        .exposed("editorAllowsMagnifier", &C::no)
        .exposed("editorAllowsCaret", &C::no)
        .exposed("allowSearchBook", &C::no)
        .exposed("editorAllowsHyperlinkInteraction", &C::no)
        .exposed("interactiveCanvasControllerWasTapped:", &C::interactiveCanvasControllerWasTapped)
        .exposed("actionForHyperlink:inRep:gesture:", &C::actionForHyperlink_inRep_gesture)
        .exposed("interactiveCanvasController:layoutGeometryProviderForLayout:", &C::interactiveCanvasController_layoutGeometryProviderForLayout)
        .exposed("interactiveCanvasController:delegateConformingToProtocol:forRep:",
                 &C::interactiveCanvasController_delegateConformingToProtocol_forRep)
        .exposed("interactiveCanvasController:expandBoundsForHitTesting:", &C::interactiveCanvasController_expandBoundsForHitTesting)
        .exposed("interactiveCanvasController:primaryTargetForGesture:", &C::interactiveCanvasController_primaryTargetForGesture)
        .exposed("interactiveCanvasController:allowsEditMenuForRep:", &C::interactiveCanvasController_allowsEditMenuForRep)
        .exposed("interactiveCanvasController:shouldBeginEditingHXWPRep:withGesture:",
                 &C::interactiveCanvasController_shouldBeginEditingHXWPRep_withGesture)
        .exposed("interactiveCanvasController:allowsHyperlinkWithGesture:forRep:",
                 &C::interactiveCanvasController_allowsHyperlinkWithGesture_forRep)
        .exposed("interactiveCanvasControllerIsRelatedCanvasScrolling:", &C::interactiveCanvasControllerIsRelatedCanvasScrolling)
        .exposed("bookNavigatorForInteractiveCanvasController:", &C::bookNavigatorForInteractiveCanvasController)
        .exposed("documentNavigatorForInteractiveCanvasController:", &C::documentNavigatorForInteractiveCanvasController)
        .exposed("interactiveCanvasController:clampContentOffset:forViewScale:",
                 &C::interactiveCanvasController_clampContentOffset_forViewScale)
        .exposed("interactiveCanvasControllerDidLayout:", &C::interactiveCanvasControllerDidLayout)
        .exposed("interactiveCanvasControllerDidScroll:", &C::interactiveCanvasControllerDidScroll)
        .exposed("allowSelectionPopover", &C::allowSelectionPopover)
        .exposed("allowEditMenuToAppear", &C::allowSelectionPopover)
        .exposed("allowCopy", &C::allowCopy)
        .exposed("wpEditorClassOverride", &C::wpEditorClassOverride)
        .exposed("activityItemProviderWithCachedAnnotation:", &C::activityItemProviderWithCachedAnnotation)
        .exposed("previewController", &C::previewController)
        .exposed("setPreviewController:", &C::setPreviewController)
        .exposed("previewContext", &C::previewContext)
        .exposed("setPreviewContext:", &C::setPreviewContext)
        .exposed("modelViewControllerProviderForPreviewController:", &C::modelViewControllerProviderForPreviewController)
        .exposed("followModelLinkForPreviewController:modelLink:", &C::followModelLinkForPreviewController_modelLink);
}
