/*
 * Runs two stacked canvases, a scrolling content canvas and a fixed container canvas above it,
 * over an optional background layer. They are hosted either in bare layers or in views, and a
 * layer hosting can later be turned into a view hosting, which hands the canvas layers over. Sizes
 * and scales enter through setNaturalFrame_scale, which ends by asking the delegate for the
 * content size and the infos of both canvases. The content is drawn at _uniformScale times
 * _contentScale, so offsets must be converted between those scales. Canvas callbacks arrive here
 * and are passed to the delegate or used to refresh the infos.
 */
#include "app/textbook/widgets/canvas/HXWOverlayableZoomableCanvasController.h"

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/canvas/HXCanvasCreate.h"
#include "app/textbook/widgets/canvas/HXWOverlayableZoomableBackgroundView.h"
#include "app/textbook/widgets/canvas/HXWOverlayableZoomableInteractiveCanvasController.h"
#include "app/textbook/widgets/canvas/RVDInteractiveCanvasController+HXCanvasUtilities.h"
#include "app/textbook/widgets/reps/HXWClippingLayerHost.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWOverlayableZoomableCanvasController);

namespace {
constexpr const char* kSource = "Classes/Widgets/HXWOverlayableZoomableCanvasController";

// Zero, negative, infinite and NaN scales become 1, so callers can divide by the result.
double usableScale(double s) { return std::isfinite(s) && s > 0 ? s : 1; }
double finiteOrZero(double v) { return std::isfinite(v) ? v : 0; }
// Coordinates that are not finite become 0 and negative sizes become 0, each on its own, so one
// bad number does not discard the rest of the rectangle.
GFRect finiteRect(GFRect r) {
    return {{finiteOrZero(r.origin.x), finiteOrZero(r.origin.y)},
            {std::max(0.0, finiteOrZero(r.size.width)), std::max(0.0, finiteOrZero(r.size.height))}};
}
GFRect scaledRect(GFRect r, double s) { return {{r.origin.x * s, r.origin.y * s}, {r.size.width * s, r.size.height * s}}; }
// The same size in the container's own coordinates, for the views and layers that fill it.
GFRect atOrigin(GFRect r) { return {{0, 0}, r.size}; }
// Whole device pixels at the contents scale.
GFRect pixelRounded(GFRect r, double contentsScale) {
    const double k = usableScale(contentsScale);
    const auto round = [k](double v) { return std::round(v * k) / k; };
    const double x = round(r.origin.x), y = round(r.origin.y);
    // Both edges are rounded and the size is their difference, so the far edge lands on a pixel
    // too. At contents scale 2, x 10.3 and width 20.4 give edges 10.5 and 30.5, hence a width of
    // 20.
    return {{x, y}, {round(r.origin.x + r.size.width) - x, round(r.origin.y + r.size.height) - y}};
}
// The tolerance is relative, about a millionth of b. The exact comparison is needed for two zeros,
// where the tolerance is 0 and nothing is below it.
bool scalesEqual(double a, double b) { return a == b || std::fabs(a - b) < std::fabs(b * double(1e-6f)); }

std::vector<Ref<RVDInfo>> infosOf(const std::vector<Ref<OBObject>>& objects) {
    std::vector<Ref<RVDInfo>> infos;
    // Objects that are not RVDInfo are skipped and the order of the others is kept.
    for (const Ref<OBObject>& o : objects)
        if (auto* info = dynamic_cast<RVDInfo*>(o.get())) infos.emplace_back(info);
    return infos;
}
// Handed over only when it differs, element by element, by identity.
void handOver(RVDInteractiveCanvasController* icc, std::vector<Ref<RVDInfo>> infos) {
    if (!icc) return;
    // The content infos are asked for again on scroll callbacks, and an unchanged answer ends here
    // without touching the canvas. A changed order counts as a difference.
    const std::vector<Ref<RVDInfo>>& current = icc->infosToDisplay();
    if (current.size() == infos.size() && std::equal(current.begin(), current.end(), infos.begin(),
                                                     [](const Ref<RVDInfo>& a, const Ref<RVDInfo>& b) { return a.get() == b.get(); }))
        return;
    icc->setInfosToDisplay(std::move(infos));
}
}  // namespace

Ref<HXWOverlayableZoomableCanvasController> HXWOverlayableZoomableCanvasController::makeWithFrame_documentRoot_delegate(
    GFRect, OBObject* documentRoot, OBObject* delegate) {
    // The frame is not used: no canvas, layer or view exists until one of the two create methods
    // is called. The document root is held strongly and the delegate weakly, so the delegate may
    // vanish and is fetched anew for each question.
    Ref<HXWOverlayableZoomableCanvasController> c = adopt(new HXWOverlayableZoomableCanvasController());
    c->_documentRoot = Ref<OBObject>(documentRoot);
    c->_delegate = Weak<OBObject>(delegate);
    return c;
}

bool HXWOverlayableZoomableCanvasController::isContentICC(const OBObject* icc) const {
    // Compared as OBObject pointers, the type in which the callbacks deliver their sender. A null
    // sender is not the content canvas, even while there is no content canvas.
    return icc && icc == static_cast<const OBObject*>(_scrollContentICC.get());
}

HXWOverlayableZoomableCanvasController::~HXWOverlayableZoomableCanvasController() {
    // The hosts and child view controllers come off first, while the canvas controllers they show
    // still exist; teardownController then releases those.
    teardownView();
    teardownController();
}

void HXWOverlayableZoomableCanvasController::setDelegate(OBObject* delegate) {
    _delegate = Weak<OBObject>(delegate);
    // A new delegate is asked for size and infos at once. With a null delegate p_rebuild returns
    // early, so the canvases keep what they have.
    p_rebuild();
}

double HXWOverlayableZoomableCanvasController::askedContentsScale() const {
    // The const_cast is there because the message takes the sender as a plain OBObject pointer.
    const double s = hxwAsk<double>(delegate(), "overlayableZoomableCanvasControllerContentsScale:",
                                    static_cast<OBObject*>(const_cast<HXWOverlayableZoomableCanvasController*>(this)));
    // 0 stands for no usable answer, and applyContentsScale then leaves the canvases at their
    // present scale.
    return std::isfinite(s) && s > 0 ? s : 0;
}

void HXWOverlayableZoomableCanvasController::applyContentsScale() {
    const double s = askedContentsScale();
    if (!(s > 0)) return;
    for (RVDInteractiveCanvasController* icc : {_scrollContainerICC.get(), _scrollContentICC.get()})
        if (icc) icc->canvas()->setContentsScale(s);
}

bool HXWOverlayableZoomableCanvasController::createLayerHostIfNeededWithFrame(GFRect frame) {
    // Any leftover of either hosting refuses the call. The canvas controllers also exist in the
    // view hosting, so bare layers cannot be made once the views are up.
    if (_scrollContainerICC || _scrollContentICC || _containerClippingLayerHost || _contentClippingLayerHost || _containerLayer)
        return false;
    frame = finiteRect(frame);
    _containerLayer = RVDNoDefaultImplicitActionLayer::make();
    _containerLayer->setFrame(frame);
    _containerLayer->setMasksToBounds(true);
    // Each call fills in a canvas controller and its clipping host. The second is not tried if the
    // first fails, and either failure undoes both.
    if (!HXCanvasAndClippingLayerHostCreateWithClass(this, &_scrollContainerICC, &_containerClippingLayerHost, nullptr) ||
        !HXCanvasAndClippingLayerHostCreateWithClass(this, &_scrollContentICC, &_contentClippingLayerHost, nullptr)) {
        teardownController();
        // teardownController does not release the container layer. Clearing it here leaves all
        // five fields tested at the top null, so a later call can try again.
        _containerLayer = nullptr;
        return false;
    }
    for (RVDInteractiveCanvasController* icc : {_scrollContainerICC.get(), _scrollContentICC.get()}) {
        // createViewIfNeededWithFrame turns this off again and merely allows threaded layout and
        // rendering.
        icc->setStaticLayoutAndRenderOnThread(true);
        icc->canvas()->setCreateRepsForOffscreenLayouts(true);
    }
    _containerClippingLayerHost->setFrame(atOrigin(frame));
    _contentClippingLayerHost->setFrame(atOrigin(frame));
    // The container layer clips both canvases.
    _contentClippingLayerHost->layer()->setMasksToBounds(false);
    // Before applyRasterize, which copies the container canvas's contents scale.
    applyContentsScale();
    // Both hosts exist by now, which this call needs in the layer hosting: without the container's
    // clipping host it would return without storing the frame.
    setNaturalFrame_scale(frame, 1);
    applyRasterize();
    // Stacks the layers only if a background layer is already set; otherwise setBackgroundLayer
    // does it later.
    p_updateSubviewsOrLayers();
    return true;
}

bool HXWOverlayableZoomableCanvasController::createViewIfNeededWithFrame(GFRect frame) {
    if (_scrollContainerHost || _scrollContentHost || _containerView) return false;
    // The delegate can put the views off. Nothing has been made at this point, so the method can
    // simply be called again.
    if (hxwAsk<bool>(delegate(), "overlayableZoomableCanvasControllerDeferViewCreation:", static_cast<OBObject*>(this))) return false;
    frame = finiteRect(frame);
    _containerView = UXView::make(frame);
    _containerView->setClipsToBounds(true);
    _containerViewController = UXViewController::make();
    _containerViewController->setView(_containerView.get());

    // Coming from the layer hosting, both canvas controller fields are already filled when their
    // addresses are passed here, while the two view hosts are still null.
    if (!HXCanvasCreateWithClass(this, &_scrollContainerICC, &_scrollContainerHost, obClassOf<RVWPInteractiveCanvasController>(), nullptr) ||
        !HXCanvasAndScrollViewCreateWithClass(this, &_scrollContentICC, &_scrollContentHost, &_scrollView,
                                              obClassOf<HXWOverlayableZoomableInteractiveCanvasController>(), nullptr, nullptr)) {
        teardownView();
        return false;
    }
    hxDisableAllGestures(_scrollContainerICC.get());
    if (RVDCanvasView* v = _scrollContainerICC->canvasView()) v->layer()->setName("scrollContainerCanvas");
    // The container canvas hit-tests nothing: touches go through to the content's press and scroll view, whose
    // target then finds the overlay's rep under the touch.
    if (UXView* v = _scrollContainerHost->view()) v->setUserInteractionEnabled(false);
    // Reverses the setting made for the layer hosting: threaded work is now permitted instead of
    // fixed.
    _scrollContainerICC->setStaticLayoutAndRenderOnThread(false);
    _scrollContainerICC->setAllowLayoutAndRenderOnThread(true);
    _scrollContainerICC->canvas()->setCreateRepsForOffscreenLayouts(true);
    if (_containerClippingLayerHost) {
        // Unbound first: its teardown would tell the canvas controller its (new) host is gone.
        _containerClippingLayerHost->setInteractiveCanvasController(nullptr);
        // The canvas layers go to the new host before the clipping host is released.
        _containerClippingLayerHost->teardownAndTransferCanvasLayersToHost(_scrollContainerHost.get());
        _containerClippingLayerHost = nullptr;
    }

    hxDisableAllGestures(_scrollContentICC.get());
    if (RVDCanvasView* v = _scrollContentICC->canvasView()) {
        v->layer()->setName("scrollContentCanvas");
        // Neither the content canvas nor the scroll view clips. The container view does, having
        // clipsToBounds set above.
        v->layer()->setMasksToBounds(false);
    }
    _scrollView->setShowsHorizontalScrollIndicator(false);
    _scrollView->setShowsVerticalScrollIndicator(false);
    _scrollView->layer()->setName("scrollView");
    _scrollView->setBackgroundColor(UXColor::clearColor());
    _scrollView->setDecelerationRate(UXScrollViewDecelerationRateFast);
    _scrollView->setClipsToBounds(false);
    _scrollContentICC->setStaticLayoutAndRenderOnThread(false);
    _scrollContentICC->setAllowLayoutAndRenderOnThread(true);
    _scrollContentICC->canvas()->setCreateRepsForOffscreenLayouts(true);
    if (_contentClippingLayerHost) {
        // Unbound before its teardown for the same reason as the container's host.
        _contentClippingLayerHost->setInteractiveCanvasController(nullptr);
        _contentClippingLayerHost->teardownAndTransferCanvasLayersToHost(_scrollContentHost.get());
        _contentClippingLayerHost = nullptr;
    }
    // The container view now does the clipping, and layer() already answers with that view's
    // layer.
    _containerLayer = nullptr;

    // The layer hosting may have stored this very frame at scale 1, and the container view was
    // made with it. Without this reset setNaturalFrame_scale would see no change and return before
    // sizing the new views.
    _naturalFrame = GFRectNull;
    setNaturalFrame_scale(frame, 1);
    applyRasterize();
    // Made after the frame was set, so it takes its size here; later calls of
    // setNaturalFrame_scale resize it with the rest.
    _backgroundView = HXWOverlayableZoomableBackgroundView::make(atOrigin(frame));
    _backgroundView->setAllowLayerDelegate(true);
    // A layer has one parent, so this also takes the background out of the container layer of the
    // earlier hosting.
    if (_backgroundLayer) _backgroundView->addSublayer(_backgroundLayer.get());
    p_updateSubviewsOrLayers();
    return true;
}

void HXWOverlayableZoomableCanvasController::p_updateSubviewsOrLayers() {
    if (_containerView) {
        UXView* containerCanvasView = _scrollContainerHost ? _scrollContainerHost->view() : nullptr;
        std::vector<UXView*> wanted;
        // Listed from back to front: background, scrolling content, then the container canvas on
        // top. Views that do not exist yet are left out.
        for (UXView* v : {static_cast<UXView*>(_backgroundView.get()), static_cast<UXView*>(_scrollView.get()), containerCanvasView})
            if (v) wanted.push_back(v);
        const std::vector<Ref<UXView>>& current = _containerView->subviews();
        // When the stack is already right nothing is removed and added again, so the method can be
        // called after any change.
        if (current.size() == wanted.size() &&
            std::equal(current.begin(), current.end(), wanted.begin(), [](const Ref<UXView>& a, UXView* b) { return a.get() == b; }))
            return;
        // Iterates over a copy, because removing a view changes the container's own list.
        for (const Ref<UXView>& v : std::vector<Ref<UXView>>(current)) v->removeFromSuperview();
        for (const Ref<UXViewController>& child : _childViewControllers) child->removeFromParentViewController();
        _childViewControllers.clear();
        for (UXViewController* host : {static_cast<UXViewController*>(_scrollContentHost.get()),
                                       static_cast<UXViewController*>(_scrollContainerHost.get())}) {
            if (!host) continue;
            // The view controllers become children before their views are added below, the order
            // UIKit expects of a container.
            _containerViewController->addChildViewController(host);
            _childViewControllers.emplace_back(host);
        }
        for (UXView* v : wanted) _containerView->addSubview(v);
        return;
    }
    // The layers are stacked only when all of them exist, so without a background layer the two
    // canvases are not put in the container layer.
    if (!_containerLayer || !_backgroundLayer || !_contentClippingLayerHost || !_containerClippingLayerHost) return;
    const std::vector<Ref<UXLayer>> wanted{_backgroundLayer, Ref<UXLayer>(_contentClippingLayerHost->layer()),
                                           Ref<UXLayer>(_containerClippingLayerHost->layer())};
    // The same order from back to front as for the views, and set only when it differs.
    if (_containerLayer->sublayers() != wanted) _containerLayer->setSublayers(wanted);
}

void HXWOverlayableZoomableCanvasController::setNaturalFrame_scale(GFRect frame, double scale) {
    // The frame is in unscaled points and the scale applies to its origin as well as its size. A
    // frame at (10, 20) of 300 by 200 at scale 1.5 puts the container at (15, 30) with 450 by 300,
    // while the canvases keep 300 by 200 and take 1.5 as their view scale.
    frame = finiteRect(frame);
    scale = usableScale(scale);
    const bool sameScale = scalesEqual(_uniformScale, scale);
    const char* method = "-[HXWOverlayableZoomableCanvasController setNaturalFrame:scale:]";
    if (_containerView) {
        const GFRect r = pixelRounded(scaledRect(frame, scale), _scrollContainerICC ? _scrollContainerICC->canvas()->contentsScale() : 1);
        // The view's origin is compared too, so a container that something else has moved is put
        // back even when frame and scale are unchanged.
        if (frame == _naturalFrame && sameScale && _containerView->frame().origin == r.origin) return;
        // The assertion only reports; the new frame and scale are applied all the same.
        if (_scrollContentICC && _scrollContentICC->isAnimatingViewScale())
            OBAssertionHandler::reportFormat(method, kSource, 476, "shouldn't set frame or scale while animating view scale");
        // The transaction groups the geometry and the rebuilt infos, so they are committed
        // together.
        UXTransaction::begin();
        _naturalFrame = frame;
        _uniformScale = scale;
        _containerView->setFrame(r);
        if (_backgroundView) _backgroundView->setFrame(atOrigin(r));
        if (_scrollContainerICC) {
            _scrollContainerICC->canvas()->setUnscaledSize(frame.size);
            _scrollContainerICC->setViewScale(scale);
        }
        if (_scrollContainerHost && _scrollContainerHost->view()) _scrollContainerHost->view()->setFrame(atOrigin(r));
        // Read before the scroll view is resized and the canvas rescaled, either of which may move
        // it, and set again after both.
        const GFPoint offset = _scrollContentICC ? _scrollContentICC->contentOffset() : GFPointZero;
        if (_scrollView) _scrollView->setFrame(atOrigin(r));
        if (_scrollContentICC) {
            // The canvas gets the product: a stage at 1.5 with its content zoomed to 2 is drawn at
            // 3.
            _scrollContentICC->setViewScale(scale * _contentScale);
            _scrollContentICC->setContentOffset(offset);
        }
        // Last, so that the delegate is asked for infos with the new viewport and scales in place.
        p_rebuild();
        UXTransaction::commit();
        return;
    }
    // With neither hosting there is nothing to size, and the frame is not remembered for later.
    if (!_containerClippingLayerHost) return;
    if (frame == _naturalFrame && sameScale) return;
    if (_scrollContentICC && _scrollContentICC->isAnimatingViewScale())
        OBAssertionHandler::reportFormat(method, kSource, 508, "shouldn't set frame or scale while animating view scale");
    UXTransaction::begin();
    _naturalFrame = frame;
    _uniformScale = scale;
    const GFRect r = scaledRect(frame, scale);
    if (_containerLayer) _containerLayer->setFrame(r);
    // Unchecked, because the container's clipping host, tested above, is created and torn down
    // together with both canvas controllers and the content's host.
    _scrollContainerICC->canvas()->setUnscaledSize(frame.size);
    _scrollContainerICC->canvas()->setViewScale(scale);
    _containerClippingLayerHost->setFrame(atOrigin(r));
    // The content's place is kept in unscaled points across the new scale.
    const double before = usableScale(_scrollContentICC->canvas()->viewScale());
    const GFPoint o = _contentClippingLayerHost->contentOffset();
    // An offset of 100 at scale 2 is 50 unscaled, and becomes 150 at scale 3.
    const GFPoint unscaled{o.x / before, o.y / before};
    _scrollContentICC->canvas()->setUnscaledSize(frame.size);
    _scrollContentICC->canvas()->setViewScale(scale * _contentScale);
    _contentClippingLayerHost->setFrame(atOrigin(r));
    // Read back from the canvas instead of reusing the product, so the offset matches the scale
    // the canvas really holds.
    const double after = usableScale(_scrollContentICC->canvas()->viewScale());
    _contentClippingLayerHost->setContentOffset({unscaled.x * after, unscaled.y * after});
    p_rebuild();
    UXTransaction::commit();
}

void HXWOverlayableZoomableCanvasController::p_rebuild() {
    OBObject* d = delegate();
    // Nothing happens until there is both a delegate and a content canvas, so setDelegate may be
    // called before either hosting is created.
    if (!d || !_scrollContentICC) return;
    const GFSize size = hxwAsk<GFSize>(d, "sizeOfContentCanvasForOverlayableZoomableCanvasController:", static_cast<OBObject*>(this));
    // The size is set before the infos are asked for. Negative or non-finite sizes from the
    // delegate become 0.
    _scrollContentICC->canvas()->setUnscaledSize({std::max(0.0, finiteOrZero(size.width)), std::max(0.0, finiteOrZero(size.height))});
    if (_scrollView) _scrollContentICC->setViewScale(_scrollContentICC->viewScale());  // the scroll view follows the size
    updateContentInfos();
    updateContainerInfosToDisplay();
}

void HXWOverlayableZoomableCanvasController::updateContentInfos() {
    OBObject* d = delegate();
    if (!d || !_scrollContentICC) return;
    // In points at the total scale. The layer hosting has no scroll view, so there the delegate is
    // asked with an empty viewport.
    GFRect viewport = _scrollView ? _scrollView->bounds() : GFRectZero;
    // While a zoom is animating the viewport is widened to its destination. From (0, 0) to (800,
    // 0) with a viewport of 400 by 300, the delegate is asked about 1200 by 300, which covers
    // everything passed on the way.
    if (!GFRectIsNull(_targetVisibleRect)) viewport = GFRectUnion(viewport, _targetVisibleRect);
    handOver(_scrollContentICC.get(),
             infosOf(hxwAsk<std::vector<Ref<OBObject>>>(d, "overlayableZoomableCanvasController:infosToDisplayForContentViewport:",
                                                        static_cast<OBObject*>(this), viewport)));
}

// Unlike the content's question this one carries no viewport, so scrolling gives no reason to ask
// again. It is exposed for callers whose container infos change.
void HXWOverlayableZoomableCanvasController::updateContainerInfosToDisplay() {
    OBObject* d = delegate();
    if (!d || !_scrollContainerICC) return;
    handOver(_scrollContainerICC.get(),
             infosOf(hxwAsk<std::vector<Ref<OBObject>>>(d, "infosToDisplayForContainerInOverlayableZoomableCanvasController:",
                                                        static_cast<OBObject*>(this))));
}

GFSize HXWOverlayableZoomableCanvasController::viewportSize() const {
    if (_scrollView) return _scrollView->bounds().size;
    return _contentClippingLayerHost ? _contentClippingLayerHost->layer()->bounds().size : GFSizeZero;
}

GFPoint HXWOverlayableZoomableCanvasController::clampedContentOffset(GFPoint p, double c) const {
    // Offset and result are in points at the content scale, without the stage's own scale.
    c = usableScale(c);
    const GFSize port = viewportSize();
    // The viewport is measured with the stage's scale in it, so that is divided out: 450 points at
    // a uniform scale of 1.5 are 300 here.
    const GFSize v{port.width / _uniformScale, port.height / _uniformScale};
    GFEdgeInsets in = hxwAsk<GFEdgeInsets>(delegate(), "overlayableZoomableCanvasController:contentInsetsForViewScale:viewportBounds:",
                                           static_cast<OBObject*>(const_cast<HXWOverlayableZoomableCanvasController*>(this)), c,
                                           GFRect{p, v});
    in = {finiteOrZero(in.top), finiteOrZero(in.left), finiteOrZero(in.bottom), finiteOrZero(in.right)};
    const GFSize unscaled = _scrollContentICC ? _scrollContentICC->canvas()->unscaledSize() : GFSizeZero;
    const GFSize content{unscaled.width * c, unscaled.height * c};
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow; content smaller than the viewport then rests at the lower bound. Content 600 wide
    // in a viewport of 300 with no insets may go from 0 to 300. Content 200 wide with insets of 50
    // on both sides gives -50 for both bounds, which centres it.
    return {std::clamp(finiteOrZero(p.x), -in.left, std::max(-in.left, content.width + in.right - v.width)),
            std::clamp(finiteOrZero(p.y), -in.top, std::max(-in.top, content.height + in.bottom - v.height))};
}

void HXWOverlayableZoomableCanvasController::setViewScale_contentOffset_animationDuration_completion(double scale, GFPoint offset,
                                                                                                    double duration,
                                                                                                    std::function<void(bool)> completion) {
    // The completion is called here too, with false, so a caller waiting for it is not left
    // hanging.
    if (!_scrollContentICC) {
        if (completion) completion(false);
        return;
    }
    // Kept apart from the stage's scale, so that a later setNaturalFrame_scale can multiply the
    // two again.
    _contentScale = usableScale(scale);
    const double total = _uniformScale * _contentScale;
    const GFPoint p = clampedContentOffset(offset, _contentScale);
    // From the content scale to unscaled points, then to the total scale: with a uniform scale of
    // 1.5 and a content scale of 2, an offset of 100 is 50 unscaled and 150 on the canvas.
    const GFPoint u{p.x / _contentScale, p.y / _contentScale};
    // Both targets are stored before the animation starts, because the conversion methods read
    // them as soon as the canvas reports that it is animating.
    _animatingToViewScale = total;
    _animatingToContentOffset = {u.x * total, u.y * total};
    if (!std::isfinite(duration) || duration < 0) duration = 0;
    if (_scrollView) {
        // The canvas is told not to clamp, as the offset was clamped above with the delegate's
        // insets. Animation is forced only for a duration above 0.
        _scrollContentICC->setViewScale_contentOffset_clampOffset_animationDuration_forceAnimation_completion(
            total, _animatingToContentOffset, false, duration, duration > 0, std::move(completion));
        return;
    }
    // The layer hosting does not animate: scale and offset take effect at once, whatever the
    // duration, and the completion runs before this method returns.
    _scrollContentICC->canvas()->setViewScale(total);
    if (_contentClippingLayerHost) _contentClippingLayerHost->setContentOffset(_animatingToContentOffset);
    if (completion) completion(true);
}

double HXWOverlayableZoomableCanvasController::contentViewScaleForConversions() const {
    if (!_scrollContentICC) return 1;
    // During an animation the conversions use its destination, so overlay positions are computed
    // for where the content will come to rest.
    if (_scrollContentICC->isAnimatingViewScale()) return usableScale(_animatingToViewScale);
    return usableScale(_scrollContentICC->viewScale());
}

GFPoint HXWOverlayableZoomableCanvasController::contentOffsetForConversions() const {
    // Must switch to the target under the same condition as the scale above. A target scale
    // combined with a current offset would put points in the wrong place.
    if (_scrollContentICC && _scrollContentICC->isAnimatingViewScale()) return _animatingToContentOffset;
    if (_scrollView) return _scrollView->contentOffset();
    return _contentClippingLayerHost ? _contentClippingLayerHost->layer()->bounds().origin : GFPointZero;
}

GFPoint HXWOverlayableZoomableCanvasController::unscaledContainerPointFromUnscaledContentPoint(GFPoint p) const {
    const double k = contentViewScaleForConversions();
    const GFPoint o = contentOffsetForConversions();
    // Scales the point up and takes off the scrolled distance. At scale 3 and offset 150, content
    // point 100 lies at 150 in the container's bounds, which is 100 unscaled for a container at
    // 1.5.
    const GFPoint inContainerBounds{p.x * k - o.x, p.y * k - o.y};
    return _scrollContainerICC ? _scrollContainerICC->convertBoundsToUnscaledPoint(inContainerBounds) : inContainerBounds;
}

GFPoint HXWOverlayableZoomableCanvasController::scaledContainerPointFromUnscaledContentPoint(GFPoint p) const {
    const GFPoint u = unscaledContainerPointFromUnscaledContentPoint(p);
    // Returns to the container's bounds points, 150 in the same example.
    return _scrollContainerICC ? _scrollContainerICC->convertUnscaledToBoundsPoint(u) : u;
}

GFRect HXWOverlayableZoomableCanvasController::unscaledContentRectFromUnscaledContainerRect(GFRect r) const {
    const double k = contentViewScaleForConversions();
    const GFPoint o = contentOffsetForConversions();
    const GFRect b = _scrollContainerICC ? _scrollContainerICC->convertUnscaledToBoundsRect(r) : r;
    // The inverse of the point conversion: container x 100 is 150 in bounds points, and (150 +
    // 150) / 3 gives content x 100. The size is only divided, since an offset does not affect it.
    return {{(b.origin.x + o.x) / k, (b.origin.y + o.y) / k}, {b.size.width / k, b.size.height / k}};
}

GFRect HXWOverlayableZoomableCanvasController::scaledContentRectFromUnscaledContainerRect(GFRect r) const {
    // The same rectangle at the content's total scale, so x 100 becomes 300.
    return scaledRect(unscaledContentRectFromUnscaledContainerRect(r), contentViewScaleForConversions());
}

UXView* HXWOverlayableZoomableCanvasController::view() const noexcept { return _containerView.get(); }
UXViewController* HXWOverlayableZoomableCanvasController::viewController() const noexcept { return _containerViewController.get(); }
UXLayer* HXWOverlayableZoomableCanvasController::layer() const noexcept {
    // Callers can place this layer without knowing which hosting is in use; it is null before
    // either has been created.
    return _containerView ? _containerView->layer() : _containerLayer.get();
}
GFRect HXWOverlayableZoomableCanvasController::frame() const noexcept {
    // Empty in the layer hosting, even though the container layer has a frame of its own.
    return _containerView ? _containerView->frame() : GFRectZero;
}
UXLayer* HXWOverlayableZoomableCanvasController::alternateLayerForView() const noexcept {
    // Null as soon as the container view exists, so this answers only in the layer hosting.
    return _containerView ? nullptr : _containerLayer.get();
}
GFEdgeInsets HXWOverlayableZoomableCanvasController::contentInset() const {
    return _scrollView ? _scrollView->contentInset() : GFEdgeInsetsZero;
}
void HXWOverlayableZoomableCanvasController::setContentInset(GFEdgeInsets inset) {
    // Without a scroll view the value is dropped, not kept for when one is created. The same goes
    // for setScrollEnabled.
    if (_scrollView) _scrollView->setContentInset(inset);
}
bool HXWOverlayableZoomableCanvasController::isScrollEnabled() const { return _scrollView && _scrollView->isScrollEnabled(); }
void HXWOverlayableZoomableCanvasController::setScrollEnabled(bool enabled) {
    if (_scrollView) _scrollView->setScrollEnabled(enabled);
}
bool HXWOverlayableZoomableCanvasController::isDragging() const { return _scrollView && _scrollView->isDragging(); }

GFPoint HXWOverlayableZoomableCanvasController::contentOffset() const {
    // The canvas's offset is in bounds points at the total scale; the stage's is at the content scale, as
    // setViewScale:contentOffset:… takes it.
    GFPoint o = GFPointZero;
    if (_scrollView && _scrollContentICC) o = _scrollContentICC->contentOffset();
    else if (_contentClippingLayerHost) o = _contentClippingLayerHost->layer()->bounds().origin;
    // The reverse of the last step in setViewScale_contentOffset: 150 on the canvas at a uniform
    // scale of 1.5 reads as 100.
    return {o.x / _uniformScale, o.y / _uniformScale};
}

GFRect HXWOverlayableZoomableCanvasController::contentViewFrame() const {
    RVDCanvasView* v = _scrollContentICC ? _scrollContentICC->canvasView() : nullptr;
    // Needs the scroll view as well as the canvas view; the layer hosting answers an empty
    // rectangle.
    return v && _scrollView ? v->frame() : GFRectZero;
}

GFAffineTransform HXWOverlayableZoomableCanvasController::contentViewTransform() const {
    // The canvas's view scale already contains the stage's scale, so this is the total scale and
    // not only the zoom of the content.
    const double s = _scrollContentICC ? usableScale(_scrollContentICC->viewScale()) : 1;
    return GFAffineTransformMakeScale(s, s);
}

bool HXWOverlayableZoomableCanvasController::allowsPinchZoom() const { return _scrollContentICC && _scrollContentICC->allowsPinchZoom(); }
void HXWOverlayableZoomableCanvasController::setAllowsPinchZoom(bool allow) {
    if (_scrollContentICC) _scrollContentICC->setAllowsPinchZoom(allow);
}

bool HXWOverlayableZoomableCanvasController::isZoomedOut() const {
    if (!_scrollContentICC) return false;
    // An absolute tolerance of a hundredth: with a minimum of 1, a scale of 1.005 counts as zoomed
    // out and 1.02 does not.
    return std::fabs(double(_scrollContentICC->viewScale() - _scrollContentICC->minimumPinchViewScale())) < double(0.01f);
}

void HXWOverlayableZoomableCanvasController::setRasterize(bool rasterize) {
    if (_rasterize == rasterize) return;
    // Remembered, so that the create methods can apply it to whichever layer then does the
    // hosting.
    _rasterize = rasterize;
    applyRasterize();
}

void HXWOverlayableZoomableCanvasController::applyRasterize() {
    // In the layer hosting only the container canvas's layer is rasterized, in the view hosting
    // the whole container view.
    UXLayer* l = _containerClippingLayerHost ? _containerClippingLayerHost->layer() : _containerView ? _containerView->layer() : nullptr;
    if (!l) return;
    // Layers rasterize at scale 1 unless told otherwise, which would blur them on a denser screen.
    l->setRasterizationScale(_scrollContainerICC ? _scrollContainerICC->canvas()->contentsScale() : 1);
    l->setShouldRasterize(_rasterize);
}

void HXWOverlayableZoomableCanvasController::setBackgroundLayer(UXLayer* layer) {
    if (layer == _backgroundLayer.get()) return;
    // The old background is taken out through the view when that holds it, and directly from its
    // parent layer otherwise.
    if (_backgroundLayer && _backgroundView) _backgroundView->removeSublayer(_backgroundLayer.get());
    else if (_backgroundLayer) _backgroundLayer->removeFromSuperlayer();
    _backgroundLayer = Ref<UXLayer>(layer);
    if (_backgroundLayer && _backgroundView) _backgroundView->addSublayer(_backgroundLayer.get());
    // In the layer hosting this is what first stacks the canvases, which wait for a background
    // layer. In the view hosting the stack of views stays as it is.
    p_updateSubviewsOrLayers();
}

void HXWOverlayableZoomableCanvasController::setupImmediatePressGesture() {
    // Installed at most once, and only in the view hosting; a call made before the views exist
    // does nothing and can be repeated.
    if (_immediatePressGesture || !_scrollView || !_scrollContentICC) return;
    _immediatePressGesture = hxInstallImmediatePressGesture(_scrollContentICC.get(), _scrollContentHost.get());
    // The press is allowed to run together with the scroll view's pan, so that neither has to fail
    // before the other is recognized.
    if (_immediatePressGesture && _scrollContentICC->gestureDispatcher())
        _scrollContentICC->gestureDispatcher()->allowSimultaneousRecognitionByRecognizers(
            {_immediatePressGesture.get(), _scrollView->panGestureRecognizer()});
}

void HXWOverlayableZoomableCanvasController::invalidateLayers() {
    // Either canvas may be absent, so this can be called in any state.
    for (RVDInteractiveCanvasController* icc : {_scrollContainerICC.get(), _scrollContentICC.get()})
        if (icc) icc->layoutInvalidated();
}

void HXWOverlayableZoomableCanvasController::teardownController() {
    // Cut first, so the scroll view cannot call back into a canvas that is being torn down.
    if (_scrollView) _scrollView->setDelegate(nullptr);
    // The hosts go before the canvas controllers they show. Looping over the addresses of the
    // fields lets each be cleared in place, so a second call finds nothing to do.
    for (Ref<HXWClippingLayerHost>* host : {&_containerClippingLayerHost, &_contentClippingLayerHost}) {
        if (!*host) continue;
        (*host)->teardown();
        *host = nullptr;
    }
    for (Ref<RVDInteractiveCanvasController>* icc : {&_scrollContainerICC, &_scrollContentICC}) {
        if (!*icc) continue;
        (*icc)->teardown();
        *icc = nullptr;
    }
}

void HXWOverlayableZoomableCanvasController::teardownView() {
    // The children are detached before their hosts are torn down below.
    for (const Ref<UXViewController>& child : _childViewControllers) child->removeFromParentViewController();
    _childViewControllers.clear();
    _immediatePressGesture = nullptr;  // it goes with the canvas view
    if (_scrollView) _scrollView->setDelegate(nullptr);
    for (Ref<RVDVynCanvasViewController>* host : {&_scrollContainerHost, &_scrollContentHost}) {
        if (!*host) continue;
        (*host)->teardown();
        *host = nullptr;
    }
    if (_containerView) _containerView->removeFromSuperview();
    // documentRoot() answers null from here on, although the canvas controllers live until
    // teardownController.
    _documentRoot = nullptr;
}

void HXWOverlayableZoomableCanvasController::screenScaleDidChange() {
    // Before the frame is set again, because the view's frame is rounded to pixels at the
    // container canvas's contents scale.
    applyContentsScale();
    const GFRect frame = _naturalFrame;
    _naturalFrame = GFRectNull;  // the view frame is rounded again at the new scale
    setNaturalFrame_scale(frame, _uniformScale);
}

// Answers to the canvas controllers.
OBObject* HXWOverlayableZoomableCanvasController::interactiveCanvasController_layoutGeometryProviderForLayout(OBObject*, OBObject* layout) {
    // The asking canvas is ignored here and in several answers below, so the delegate is not told
    // whether the question came from the content or the container.
    return hxwAsk<OBObject*>(delegate(), "overlayableZoomableCanvasController:geometryProviderForLayout:", static_cast<OBObject*>(this),
                             layout);
}

Ref<OBObject> HXWOverlayableZoomableCanvasController::interactiveCanvasController_primaryTargetForGesture(OBObject*, OBObject* gesture) {
    return hxwAsk<Ref<OBObject>>(delegate(), "overlayableZoomableCanvasController:primaryTargetForGesture:",
                                 static_cast<OBObject*>(this), gesture);
}

OBObject* HXWOverlayableZoomableCanvasController::interactiveCanvasController_delegateConformingToProtocol_forRep(
    OBObject*, const std::string& protocol, OBObject*) {
    OBObject* d = delegate();
    // The delegate serves as the delegate of any rep whose protocol it conforms to; for other
    // protocols the answer is null.
    return d && obConformsToProtocol(d, protocol) ? d : nullptr;
}

GFRect HXWOverlayableZoomableCanvasController::interactiveCanvasController_expandBoundsForHitTesting(OBObject* icc, GFRect bounds) {
    // Sent through the runtime instead of called directly, so that an override of this dispatched
    // method in a subclass is the one that runs.
    return obSend<GFRect>(this, OB_SEL("interactiveCanvasController:expandBoundsForHitTesting:"), icc, bounds);
}

GFRect HXWOverlayableZoomableCanvasController::impl_interactiveCanvasController_expandBoundsForHitTesting(OBObject* icc, GFRect bounds) {
    // For the container canvas the answer is the null rectangle, and the delegate is not asked.
    if (!isContentICC(icc)) return GFRectNull;
    return hxwAsk<GFRect>(delegate(), "overlayableZoomableCanvasController:expandBoundsForHitTesting:", static_cast<OBObject*>(this),
                          bounds);
}

bool HXWOverlayableZoomableCanvasController::interactiveCanvasControllerShouldResampleImages(OBObject*) {
    return hxwAsk<bool>(delegate(), "overlayableZoomableCanvasControllerShouldResampleImages:", static_cast<OBObject*>(this));
}

bool HXWOverlayableZoomableCanvasController::interactiveCanvasController_allowsEditMenuForRep(OBObject*, OBObject* rep) {
    return hxwAsk<bool>(delegate(), "overlayableZoomableCanvasController:allowsEditMenuForRep:", static_cast<OBObject*>(this), rep);
}

UXView* HXWOverlayableZoomableCanvasController::visibleBoundsClipViewForInteractiveCanvasController(OBObject*) {
    // The container view is the one that clips, as the scroll view lets its content run past its
    // bounds. It is null in the layer hosting.
    return _containerView.get();
}

std::vector<Ref<OBObject>> HXWOverlayableZoomableCanvasController::additionalGestureTargetsForInteractiveCanvasController_gesture(
    OBObject*, OBObject* gesture) {
    // This selector says ZoomableCanvasController where the neighbouring ones say
    // overlayableZoomableCanvasController; the delegate has to implement exactly this spelling.
    return hxwAsk<std::vector<Ref<OBObject>>>(delegate(), "additionalGestureTargetsForZoomableCanvasController:gesture:",
                                              static_cast<OBObject*>(this), gesture);
}

bool HXWOverlayableZoomableCanvasController::interactiveCanvasController_canvasViewShouldBecomeFirstResponder(OBObject*, OBObject* view) {
    return hxwAsk<bool>(delegate(), "overlayableZoomableCanvasController:canvasViewShouldBecomeFirstResponder:",
                        static_cast<OBObject*>(this), view);
}

void HXWOverlayableZoomableCanvasController::interactiveCanvasController_willAnimateToViewScale_withDuration_unscaledContentOffset(
    OBObject* icc, double scale, double, GFPoint unscaled) {
    if (!isContentICC(icc) || !_scrollView) return;
    const GFSize b = _scrollView->bounds().size;
    // Where the viewport will be when the animation ends: an unscaled offset of (50, 20) at scale
    // 3 gives an origin of (150, 60), with the viewport's present size.
    _targetVisibleRect = {{unscaled.x * scale, unscaled.y * scale}, b};
    // Asking now brings in the infos for the destination as the animation starts. If threaded
    // layout is pending, the callback for its end does the asking instead.
    if (!_scrollContentICC->currentlyWaitingOnThreadedLayoutAndRender()) updateContentInfos();
}

void HXWOverlayableZoomableCanvasController::interactiveCanvasControllerDidAnimateViewScale(OBObject* icc) {
    // Only cleared, without a new request; the next updateContentInfos goes back to the scroll
    // view's bounds alone.
    if (isContentICC(icc)) _targetVisibleRect = GFRectNull;
}

void HXWOverlayableZoomableCanvasController::interactiveCanvasControllerDidScroll(OBObject* icc) {
    // The delegate hears of scrolling in either canvas, but only the content's scrolling refreshes
    // infos.
    hxwTell(delegate(), "overlayableZoomableCanvasController:interactiveCanvasControllerDidScroll:", static_cast<OBObject*>(this), icc);
    if (isContentICC(icc) && !_scrollContentICC->currentlyWaitingOnThreadedLayoutAndRender()) updateContentInfos();
}

void HXWOverlayableZoomableCanvasController::interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread(OBObject* icc) {
    auto* c = dynamic_cast<RVDInteractiveCanvasController*>(icc);
    // If another threaded pass is already pending, the update is left to the callback that follows
    // it.
    if (!c || c->currentlyWaitingOnThreadedLayoutAndRender()) return;
    // Makes up for the updates that scrolling and zooming skipped while the layout was pending.
    if (isContentICC(icc)) updateContentInfos();
    else if (c == _scrollContainerICC.get()) updateContainerInfosToDisplay();
}

void HXWOverlayableZoomableCanvasController::interactiveCanvasController_layoutRegistered(OBObject* icc, OBObject* layout) {
    // Only the container's layouts are announced; those of the content canvas are dropped here, as
    // they are on unregistering.
    if (icc == static_cast<OBObject*>(_scrollContainerICC.get()))
        hxwTell(delegate(), "overlayableZoomableCanvasController:registeredLayoutInContainerICC:", static_cast<OBObject*>(this), layout);
}

void HXWOverlayableZoomableCanvasController::interactiveCanvasController_layoutUnregistered(OBObject* icc, OBObject* layout) {
    if (icc == static_cast<OBObject*>(_scrollContainerICC.get()))
        hxwTell(delegate(), "overlayableZoomableCanvasController:unregisteredLayoutInContainerICC:", static_cast<OBObject*>(this), layout);
}

void HXWOverlayableZoomableCanvasController::interactiveCanvasControllerWillZoom(OBObject* icc) {
    // Set before the delegate is told and cleared in interactiveCanvasControllerDidZoom only after
    // it is told, so isZooming is true during both calls.
    _zooming = true;
    auto* c = dynamic_cast<RVDInteractiveCanvasController*>(icc);
    // The scale passed is the canvas's own, with the stage's scale included; a sender that is not
    // a canvas controller is reported as 1.
    hxwTell(delegate(), "overlayableZoomableCanvasController:willZoomAtScale:", static_cast<OBObject*>(this),
            c ? double(c->viewScale()) : 1.0);
}

void HXWOverlayableZoomableCanvasController::interactiveCanvasControllerDidZoom(OBObject* icc) {
    auto* c = dynamic_cast<RVDInteractiveCanvasController*>(icc);
    hxwTell(delegate(), "overlayableZoomableCanvasController:didEndZoomingAtScale:", static_cast<OBObject*>(this),
            c ? double(c->viewScale()) : 1.0);
    _zooming = false;
}

void HXWOverlayableZoomableCanvasController::obRegister(OBRegistry& r) {
    using C = HXWOverlayableZoomableCanvasController;
    // What the controller tells its delegate when the delegate answers it.
    r.protocol("HXWOverlayableZoomableCanvasControllerDelegate")
        .optional<void(OBObject*, double)>("overlayableZoomableCanvasController:willZoomAtScale:")
        .optional<void(OBObject*, OBObject*)>("overlayableZoomableCanvasController:registeredLayoutInContainerICC:")
        .optional<void(OBObject*, OBObject*)>("overlayableZoomableCanvasController:unregisteredLayoutInContainerICC:");
    // These selector strings are what the canvases and other runtime callers look up, so they must
    // stay as they are even if a C++ method is renamed. The hit-test expansion is the one
    // dispatched entry, bound to its impl_ method, and the two fixed answers share one function.
    r.def<C, OBObject>("HXWOverlayableZoomableCanvasController")
        .exposed("scrollContainerICC", &C::scrollContainerICC)
        .exposed("scrollContentICC", &C::scrollContentICC)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("documentRoot", &C::documentRoot)
        .exposed("createLayerHostIfNeededWithFrame:", &C::createLayerHostIfNeededWithFrame)
        .exposed("createViewIfNeededWithFrame:", &C::createViewIfNeededWithFrame)
        .exposed("setNaturalFrame:scale:", &C::setNaturalFrame_scale)
        .exposed("view", &C::view)
        .exposed("viewController", &C::viewController)
        .exposed("layer", &C::layer)
        .exposed("frame", &C::frame)
        .exposed("alternateLayerForView", &C::alternateLayerForView)
        .exposed("contentInset", &C::contentInset)
        .exposed("setContentInset:", &C::setContentInset)
        .exposed("isScrollEnabled", &C::isScrollEnabled)
        .exposed("setScrollEnabled:", &C::setScrollEnabled)
        .exposed("isDragging", &C::isDragging)
        .exposed("contentOffset", &C::contentOffset)
        .exposed("contentViewFrame", &C::contentViewFrame)
        .exposed("allowsPinchZoom", &C::allowsPinchZoom)
        .exposed("setAllowsPinchZoom:", &C::setAllowsPinchZoom)
        .exposed("isZooming", &C::isZooming)
        .exposed("isZoomedOut", &C::isZoomedOut)
        .exposed("setRasterize:", &C::setRasterize)
        .exposed("setBackgroundLayer:", &C::setBackgroundLayer)
        .exposed("setupImmediatePressGesture", &C::setupImmediatePressGesture)
        .exposed("updateContainerInfosToDisplay", &C::updateContainerInfosToDisplay)
        .exposed("unscaledContainerPointFromUnscaledContentPoint:", &C::unscaledContainerPointFromUnscaledContentPoint)
        .exposed("scaledContainerPointFromUnscaledContentPoint:", &C::scaledContainerPointFromUnscaledContentPoint)
        .exposed("unscaledContentRectFromUnscaledContainerRect:", &C::unscaledContentRectFromUnscaledContainerRect)
        .exposed("scaledContentRectFromUnscaledContainerRect:", &C::scaledContentRectFromUnscaledContainerRect)
        .exposed("invalidateLayers", &C::invalidateLayers)
        .exposed("teardownController", &C::teardownController)
        .exposed("teardownView", &C::teardownView)
        .exposed("screenScaleDidChange", &C::screenScaleDidChange)
        .exposed("isCanvasInteractive", &C::yes)
        .exposed("spellCheckingSuppressed", &C::yes)
        .exposed("interactiveCanvasController:layoutGeometryProviderForLayout:",
                 &C::interactiveCanvasController_layoutGeometryProviderForLayout)
        .exposed("interactiveCanvasController:primaryTargetForGesture:", &C::interactiveCanvasController_primaryTargetForGesture)
        .exposed("interactiveCanvasController:delegateConformingToProtocol:forRep:",
                 &C::interactiveCanvasController_delegateConformingToProtocol_forRep)
        .dispatched("interactiveCanvasController:expandBoundsForHitTesting:", &C::impl_interactiveCanvasController_expandBoundsForHitTesting)
        .exposed("interactiveCanvasControllerShouldResampleImages:", &C::interactiveCanvasControllerShouldResampleImages)
        .exposed("interactiveCanvasController:allowsEditMenuForRep:", &C::interactiveCanvasController_allowsEditMenuForRep)
        .exposed("visibleBoundsClipViewForInteractiveCanvasController:", &C::visibleBoundsClipViewForInteractiveCanvasController)
        .exposed("additionalGestureTargetsForInteractiveCanvasController:gesture:",
                 &C::additionalGestureTargetsForInteractiveCanvasController_gesture)
        .exposed("interactiveCanvasController:canvasViewShouldBecomeFirstResponder:",
                 &C::interactiveCanvasController_canvasViewShouldBecomeFirstResponder)
        .exposed("interactiveCanvasController:willAnimateToViewScale:withDuration:unscaledContentOffset:",
                 &C::interactiveCanvasController_willAnimateToViewScale_withDuration_unscaledContentOffset)
        .exposed("interactiveCanvasControllerDidAnimateViewScale:", &C::interactiveCanvasControllerDidAnimateViewScale)
        .exposed("interactiveCanvasControllerDidScroll:", &C::interactiveCanvasControllerDidScroll)
        .exposed("interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread:",
                 &C::interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread)
        .exposed("interactiveCanvasController:layoutRegistered:", &C::interactiveCanvasController_layoutRegistered)
        .exposed("interactiveCanvasController:layoutUnregistered:", &C::interactiveCanvasController_layoutUnregistered)
        .exposed("interactiveCanvasControllerWillZoom:", &C::interactiveCanvasControllerWillZoom)
        .exposed("interactiveCanvasControllerDidZoom:", &C::interactiveCanvasControllerDidZoom);
}
