// The expanded view's canvas in its scroll view: zoom by pinch and double tap,
// the single tap that shows or hides the panels, size changes and rotation with
// the expanded rep's rotation controller.

#include "HXWVynExpandedViewController.h"

#include "app/textbook/widgets/HXWFreeTransformGestureRecognizer.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWOptionalSend.h"
#include "app/textbook/widgets/drawables/HXWAdornmentController.h"
#include "app/textbook/widgets/drawables/HXWVynExpandedView.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPinchGestureRecognizer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr uint64_t kFlexibleWidthAndHeight = 18;  // width 2, height 16

// The difference is narrowed to float before it is compared, and a difference equal to the
// tolerance already counts as different.
bool near(double a, double b) { return std::fabs(float(a - b)) < float(HXWVynExpandedViewController::kZoomTolerance); }

GFSize sizeOf(const UXView* view) { return view ? view->frame().size : GFSize{0, 0}; }
// Boxed: hosts answer these with objects of their own types.
OBObject* askObject(OBObject* target, const char* selector) {
    // A null target or one that doesn't answer gives null, so calls can be nested without a check
    // between them. The pointer returned holds no reference; the object must be kept alive
    // elsewhere.
    const OBSel sel = obSel(selector);
    return target && obRespondsToSelector(target, sel) ? obSendBoxed(target, sel).object().get() : nullptr;
}
}  // namespace

// --- Set-up ------------------------------------------------------------------------------------------

void HXWVynExpandedViewController::p_setUpScrollViewAndCanvas() {
    UXView* root = view();
    if (UXView* superview = rootSuperview()) root->setFrame(superview->frame());
    root->setAutoresizingMask(kFlexibleWidthAndHeight);
    root->setAutoresizesSubviews(true);
    // Without a canvas controller only the root view is set up and _scrollView stays unset, which
    // is why the later methods test both.
    if (!_icc) return;
    RVDCanvasView* canvasView = _icc->canvasView();
    // The canvas controller's own scroll view holds the canvas view: its zoom and offsets are the canvas's.
    _scrollView = Ref<RVKScrollView>(_icc->scrollView());
    _scrollView->setFrame(canvasView->bounds());
    // Clipping starts off here; the size-change and rotation steps turn it on through
    // p_setClipping when they end.
    _scrollView->setClipsToBounds(false);
    _scrollView->setScrollEnabled(true);
    _scrollView->setAutoresizingMask(kFlexibleWidthAndHeight);
    // A drawable that isn't an RVDInfo can't go on the canvas, and the canvas then keeps the infos
    // it had.
    if (auto* info = dynamic_cast<RVDInfo*>(_drawableToPresent.get())) _icc->setInfosToDisplay({Ref<RVDInfo>(info)});
    OBObject* rep = expandedRep();
    // Scrolling was turned on above as the default, and a rep that answers the question overrides
    // it either way.
    if (hxwAnswers(rep, "expandedContentScrollEnabled")) _scrollView->setScrollEnabled(obSend<bool>(rep, obSel("expandedContentScrollEnabled")));
    root->addSubview(_scrollView.get());
    RVDGestureDispatcher* dispatcher = _icc->gestureDispatcher();
    // canHandleGesture accepts RVWPTapAndTouch on this same answer, so the kind enabled here and
    // the one accepted there have to stay in step. A rep that handles the zoom directly still
    // needs the gesture, but _allowZoom is false for it.
    if (hxwAskOr<bool>(rep, "expandedContentAllowDoubleTapZoom", false)) {
        dispatcher->enableGestureKinds({std::string(RVWPTapAndTouch)});
        _allowZoom = true;
        if (hxwAnswers(rep, "expandedContentHandlesDoubleTapZoomDirectly"))
            _allowZoom = !obSend<bool>(rep, obSel("expandedContentHandlesDoubleTapZoomDirectly"));
    }
    if (hxwAnswers(rep, "expandedSupportedGestureKinds"))
        dispatcher->enableGestureKinds(obSend<std::vector<std::string>>(rep, obSel("expandedSupportedGestureKinds")));

    // The pinch to close, dispatched to the expanded rep like the engine's own gestures.
    _transformGR = HXWFreeTransformGestureRecognizer::makeWithGestureDispatcher_gestureKind(dispatcher, std::string(RVDFreeTransform));
    // The canvas view controller may name another view for the recognizer; a null answer, or one
    // that is not a view, falls back to the canvas view.
    UXView* host = dynamic_cast<UXView*>(hxwAskOr<OBObject*>(_cvc.get(), "viewForGestureRecognizer:", nullptr,
                                                             static_cast<OBObject*>(_transformGR.get())));
    dispatcher->addGestureRecognizer_forKind_toView(_transformGR.get(), std::string(RVDFreeTransform), host ? host : canvasView);
    _transformGR->setUnmovingParentView(canvasView);

    // The pinch that zooms is the scroll view's own, unless the rep names another canvas to be
    // zoomed. That canvas is followed through its layer host to its view controller's zoom
    // recognizer, and a missing link anywhere on the way leaves the scroll view's pinch in place.
    UXGestureRecognizer* zoom = _scrollView->pinchGestureRecognizer();
    if (OBObject* other = hxwAskOr<OBObject*>(rep, "expandedZoomableInteractiveCanvasController", nullptr)) {
        OBObject* cvc = askObject(askObject(other, "layerHost"), "asVynCVC");
        if (auto* theirs = dynamic_cast<UXGestureRecognizer*>(askObject(cvc, "zoomGestureRecognizer"))) zoom = theirs;
    }
    // Zooming and closing both use a pinch, so the zoom waits until the closing gesture has
    // failed; otherwise both could act on the same fingers.
    if (zoom) zoom->requireGestureRecognizerToFail(_transformGR.get());
}

// --- Size bookkeeping --------------------------------------------------------------------------------

void HXWVynExpandedViewController::p_viewSizeDidChange() {
    // Testing isViewLoaded first means view() isn't used before the view exists.
    if (!_icc || !isViewLoaded()) return;
    auto* rep = dynamic_cast<RVDRep*>(expandedRep());
    RVDLayout* layout = rep ? rep->layout() : nullptr;
    if (layout) {
        // The layout is only marked stale here. It is laid out further down, once the canvas has
        // its new size and the pinch limits are set, so that it doesn't work from the old ones.
        layout->invalidate();
        layout->invalidateChildren();
    }
    p_updateCanvasToSize(view()->frame().size);
    p_updateScrollViewLayout();
    // This also turns _allowZoom on. A rep that doesn't allow pinching keeps the canvas
    // controller's settings as they were.
    if (hxwAskOr<bool>(rep, "expandedContentAllowPinchZoom", false))
        setAllowPinchZoom_withMinimumScale_maximumScale(true, kMinimumPinchScale, kMaximumPinchScale);
    if (layout) _icc->layoutIfNeeded();
    if (_adornmentController) _adornmentController->layoutInFrame(view()->frame());
}

void HXWVynExpandedViewController::p_updateCanvasToSize(GFSize size) {
    if (_icc) _icc->canvas()->setUnscaledSize(size);
}

void HXWVynExpandedViewController::p_updateScrollViewLayout() {
    if (!_scrollView || !isViewLoaded()) return;
    // The content size follows the canvas at its view scale (the canvas controller keeps it).
    _scrollView->setFrame(view()->frame());
}

void HXWVynExpandedViewController::setAllowPinchZoom_withMinimumScale_maximumScale(bool allow, double minimum, double maximum) {
    if (_icc) {
        _icc->setAllowsPinchZoom(allow);
        _icc->setMinimumPinchViewScale(GFFloat(minimum));
        _icc->setMaximumPinchViewScale(GFFloat(maximum));
    }
    // The flag is stored even when there is no canvas controller to pass the limits to.
    _allowZoom = allow;
}

GFRect HXWVynExpandedViewController::pFrameInUnscaledCanvasSizeForExpandedRep(OBObject* repObject) {
    // The rep's own answer wins over its frame on the canvas, and either is made integral. An
    // object that is not an RVDRep and doesn't answer gives GFRectZero.
    if (hxwAnswers(repObject, "expandedFrameInUnscaledCanvasSize"))
        return GFRectIntegral(obSend<GFRect>(repObject, obSel("expandedFrameInUnscaledCanvasSize")));
    auto* rep = dynamic_cast<RVDRep*>(repObject);
    return rep ? GFRectIntegral(rep->frameInUnscaledCanvas()) : GFRectZero;
}

// --- Taps --------------------------------------------------------------------------------------------

bool HXWVynExpandedViewController::canHandleGesture(RVDGesture* gesture) {
    if (!gesture) return false;
    OBObject* rep = expandedRep();
    OBClass* viewport = obClassNamed("HXWViewportRep");
    // A viewport rep scrolls a canvas of its own. If the gesture hits a link there, it is declined
    // here so that the tap doesn't also toggle the panels or zoom.
    if (rep && viewport && obIsKindOfClass(rep, viewport)) {
        OBObject* scrollable = hxwAskOr<OBObject*>(rep, "scrollableCanvasController", nullptr);
        OBObject* icc = hxwAskOr<OBObject*>(scrollable, "interactiveCanvasController", nullptr);
        if (icc && obIsKindOfClass(icc, obClassNamed("HXInteractiveCanvasController")) &&
            hxwAskOr<bool>(icc, "gestureHitLink:", false, static_cast<OBObject*>(gesture)))
            return false;
    }
    const std::string& kind = gesture->gestureKind();
    // Double taps are taken only when the rep allows them, while the immediate single tap is
    // accepted for any rep that gets this far.
    if (kind == RVWPTapAndTouch && hxwAskOr<bool>(rep, "expandedContentAllowDoubleTapZoom", false)) return true;
    return kind == RVWPImmediateSingleTap;
}

// Both kinds are claimed in every state but acted on only when they end. A single tap marks itself
// as possible and a double tap withdraws that mark, so a double tap zooms without also toggling
// the panels.
bool HXWVynExpandedViewController::handleGesture(RVDGesture* gesture) {
    const std::string& kind = gesture->gestureKind();
    const bool ended = gesture->gestureState() == RVDGestureStateEnded;
    if (kind == RVWPImmediateSingleTap) {
        if (!ended) return true;
        mSingleTapPossible = true;
        // The sequence ends once no second tap can follow: at once without double taps, else after their wait.
        const bool doubleTaps = hxwAskOr<bool>(expandedRep(), "expandedContentAllowDoubleTapZoom", false);
        // The end may run after the delay, when the controller is already gone or torn down. The
        // weak reference doesn't prolong its life, and the torn-down test stops a late toggle.
        Weak<HXWVynExpandedViewController> weak(this);
        auto end = [weak] {
            if (Ref<HXWVynExpandedViewController> self = weak.lock(); self && !self->_wasTornDown) self->gestureSequenceDidEnd();
        };
        if (doubleTaps) obDispatchAfterSeconds(RVDInteractiveCanvasController::kDelayedTapInterval, obDispatchGetMainQueue(), end);
        else end();
        return true;
    }
    if (kind == RVWPTapAndTouch) {
        if (ended) {
            // The end scheduled by the first tap is not cancelled; it finds this flag false and
            // does nothing.
            mSingleTapPossible = false;
            p_handleDoubleTap(gesture);
        }
        return true;
    }
    return false;
}

void HXWVynExpandedViewController::gestureSequenceDidEnd() {
    if (!mSingleTapPossible) return;
    mSingleTapPossible = false;
    handleSingleTap();
}

void HXWVynExpandedViewController::handleSingleTap() {
    // With panels that are always visible the tap does nothing at all: the rep isn't told of the
    // interaction either.
    if (p_alwaysVisible()) return;
    if (_adornmentController) _adornmentController->toggleVisibility();
    hxwTell(expandedRep(), "userInteractionDidTakePlace");
}

// Zoomed means away from the original scale in either direction by at least the tolerance. Without
// a canvas the answer is false.
bool HXWVynExpandedViewController::isZoomed() { return _icc && !near(_icc->viewScale(), _originalViewScale); }

// --- Zoom --------------------------------------------------------------------------------------------

void HXWVynExpandedViewController::p_handleDoubleTap(RVDGesture* gesture) {
    OBObject* repObject = expandedRep();
    auto* rep = dynamic_cast<RVDRep*>(repObject);
    // The tap goes from canvas bounds to unscaled canvas points and then to the rep's natural
    // space. The last conversion is a method of RVDRep, hence the cast as well as the answer.
    if (rep && hxwAskOr<bool>(repObject, "expandedContentHandlesDoubleTapZoomDirectly", false)) {
        const GFPoint unscaled = _icc->convertBoundsToUnscaledPoint(gesture->boundsLocation());
        hxwTell(repObject, "expandedContentHandleDoubleTapZoomDirectlyAtPoint:", rep->convertNaturalPointFromUnscaledCanvas(unscaled));
        return;
    }
    p_toggleCanvasZoomAnimated(true);
}

void HXWVynExpandedViewController::p_toggleCanvasZoomAnimated(bool animated) {
    if (!_icc || !_scrollView) return;
    const double c = _icc->viewScale();
    OBObject* rep = expandedRep();
    double b = _originalViewScale;
    // The comparison is exact, so any scale other than the original goes back to it. With an
    // original of 1, a canvas at 1 goes to the rep's maximum, or to 2 if it gives none, and a
    // canvas pinched to 1.7 goes back to 1.
    if (c == _originalViewScale) b = hxwAnswers(rep, "expandedContentMaximumZoomScale") ? obSend<double>(rep, obSel("expandedContentMaximumZoomScale")) : 2 * c;
    // Written as negated comparisons so that a NaN scale is refused along with zero and negative
    // ones, before the divisions below.
    if (near(c, b) || !(c > 0) || !(b > 0)) return;
    // The point at the centre of the scroll view stays where it is.
    const GFPoint o = _icc->contentOffset();
    const GFSize half{_scrollView->bounds().size.width / 2, _scrollView->bounds().size.height / 2};
    // For a view 400 wide going from scale 1 to 2 at offset 100, the centre is at unscaled 300.
    // This gives ((100 + 200) * 2 - 200) / 2 = 200, passed on as 400 at the new scale, and (400 +
    // 200) / 2 is 300 again.
    const GFPoint offset{((o.x * c + half.width) * (b / c) - half.width) * (1 / b), ((o.y * c + half.height) * (b / c) - half.height) * (1 / b)};
    // That offset is in unscaled points; the canvas controller takes them at the new scale.
    _icc->setViewScale_contentOffset_clampOffset_animated(GFFloat(b), {GFFloat(offset.x * b), GFFloat(offset.y * b)}, true, animated);
}

GFPoint HXWVynExpandedViewController::interactiveCanvasController_clampContentOffset_forViewScale(OBObject*, GFPoint p, double s) {
    // Until both the canvas and the scroll view exist, the offset is returned unchanged.
    if (!_icc || !_scrollView) return p;
    const GFSize unscaled = _icc->canvas()->unscaledSize();
    const double W = unscaled.width * s, H = unscaled.height * s;
    const GFSize B = _scrollView->bounds().size;
    UXScreen* screen = UXScreen::mainScreen();
    // With no main screen the scroll view's own size stands in for it and no status bar is taken
    // off.
    const GFSize screenSize = screen ? screen->bounds().size : B;
    const double statusBar = screen ? screen->statusBarHeight() : 0;
    // Content smaller than the screen is centred; larger content scrolls to its edges.
    const double minX = (std::min(float(screenSize.width), float(W)) - B.width) / 2;
    // The status bar shortens the usable height. With a screen and view 800 high, a bar of 20 and
    // content 1000 high, the range is -10 to 210.
    const double minY = (std::min(float(screenSize.height - statusBar), float(H)) - B.height) / 2;
    const double maxX = W - (minX + B.width), maxY = H - (minY + B.height);
    // When the content fits, both ends should be equal, but the float rounding above can put the
    // maximum just below the minimum. std::clamp is undefined for such a range, so the upper end
    // is raised to the lower.
    return {GFFloat(std::clamp<double>(p.x, minX, std::max(minX, maxX))), GFFloat(std::clamp<double>(p.y, minY, std::max(minY, maxY)))};
}

void HXWVynExpandedViewController::p_resetNonContiguousZoom() {
    if (!_icc || near(_icc->viewScale(), 1)) return;
    if (!hxwAskOr<bool>(expandedRep(), "expandedContentNonContiguousZoomScale", false)) return;
    // Going back to 1 first makes the toggle zoom in again when the original scale is 1, so the
    // rep is asked for its maximum at the new size. A canvas at the old maximum thus lands on the
    // new one, without animation.
    _icc->setViewScale(1);
    p_toggleCanvasZoomAnimated(false);
}

// --- Size changes and rotation -----------------------------------------------------------------------

void HXWVynExpandedViewController::p_setClipping(bool clips) {
    if (_scrollView) _scrollView->setClipsToBounds(clips);
    if (_icc && _icc->canvasView()) _icc->canvasView()->setClipsToBounds(clips);
}

void HXWVynExpandedViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinatorObject) {
    if (_wasTornDown) return;
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size,
                      coordinatorObject);
    auto* coordinator = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinatorObject);
    // With no coordinator there is nothing to animate alongside, so both halves of a plain size
    // change run at once, one after the other.
    if (!coordinator) {
        bookViewWillTransitionToSize_withTransitionCoordinator(size, nullptr);
        bookViewDidTransitionToSize_withContext(size, nullptr);
        return;
    }
    // A target transform other than identity is what tells a rotation from a plain size change,
    // and it decides which pair of steps runs.
    const bool rotation = !GFAffineTransformIsIdentity(coordinator->targetTransform());
    if (rotation) bookViewWillRotateTransitionToSize_withTransitionCoordinator(size, coordinatorObject);
    else bookViewWillTransitionToSize_withTransitionCoordinator(size, coordinatorObject);
    Weak<HXWVynExpandedViewController> weak(this);
    // Both values are shared because the blocks can run after this method has returned. The first
    // carries the canvas transform from the animation to the completion; the second records
    // whether the coordinator accepted the blocks.
    auto kept = std::make_shared<GFAffineTransform>(GFAffineTransformIdentity);
    auto accepted = std::make_shared<bool>(false);
    *accepted = coordinator->animateAlongsideTransition_completion(
        [weak, size, rotation, kept, accepted, coordinatorObject](UXViewControllerTransitionCoordinatorContext*) {
            Ref<HXWVynExpandedViewController> self = weak.lock();
            if (self && rotation && !self->_wasTornDown) *kept = self->bookViewWillAnimateRotationToSize_withContext(size, coordinatorObject);
        },
        [weak, size, rotation, kept, accepted, coordinatorObject](UXViewControllerTransitionCoordinatorContext*) {
            Ref<HXWVynExpandedViewController> self = weak.lock();
            if (!self || self->_wasTornDown) return;
            // The animation's end has to come before the transition's end, because the latter lets
            // go of the rotation controller that both of them notify. If the blocks weren't
            // accepted, the animation's end is skipped.
            if (rotation && *accepted) self->bookViewDidAnimateRotationToSize_withContext_transform(size, coordinatorObject, *kept);
            if (rotation) self->bookViewDidRotateTransitionToSize_withContext(size, coordinatorObject);
            else self->bookViewDidTransitionToSize_withContext(size, coordinatorObject);
        });
}

void HXWVynExpandedViewController::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    OBObject* rep = expandedRep();
    // The rep is asked only when there is a previous trait collection. If it wants to close, the
    // change is not passed on to the superclass.
    if (previous && hxwAskOr<bool>(rep, "expandedShouldDismissOnChangeFromSizeClassPairWithController:flowMode:", false,
                                   static_cast<OBObject*>(this), inFlowMode())) {
        dismissExpandedImmediate();
        return;
    }
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("traitCollectionDidChange:"), previous);
}

void HXWVynExpandedViewController::bookViewWillTransitionToSize_withTransitionCoordinator(GFSize size, OBObject* coordinator) {
    if (_adornmentController) _adornmentController->controllerWillTransitionToSize_withTransitionCoordinator(size, coordinator);
    // The rep's rotation controller is asked for once and held until the matching did-transition
    // step, so both notices reach the same object.
    _expandedRotationAnimationController = Ref<OBObject>(hxwAskOr<OBObject*>(expandedRep(), "expandedRotationAnimationController", nullptr));
    hxwTell(_expandedRotationAnimationController.get(), "expandedWillTransitionFromSize:toSize:", sizeOf(expandedView()), size);
}

void HXWVynExpandedViewController::bookViewWillRotateTransitionToSize_withTransitionCoordinator(GFSize size, OBObject* coordinator) {
    if (_adornmentController) _adornmentController->controllerWillTransitionToSize_withTransitionCoordinator(size, coordinator);
    UXView* root = view();
    const GFRect bounds = root->bounds();
    Ref<UXLayer> scrim = UXLayer::make();
    scrim->setBackgroundColor(p_targetViewBackgroundColor()->gfColor());
    // The negative insets push the scrim out past the view, sideways in proportion to the height
    // and up and down in proportion to the width, so it still covers the background while the
    // sides trade places.
    scrim->setFrame(GFRectInset(bounds, GFFloat(-kRotationScrimGrowth * bounds.size.height), GFFloat(-kRotationScrimGrowth * bounds.size.width)));
    scrim->setZPosition(GFFloat(kRotationScrimZPosition));
    root->layer()->addSublayer(scrim.get());
    _rotationScrim = Weak<UXLayer>(scrim.get());
    _heldRotationScrim = scrim;
    // The frame is recorded before the size changes, since the animation step takes its width and
    // height ratios from it.
    _preRotateViewFrame = root->frame();
    p_setPanelFrameAnimationDisabled(true);
    _expandedRotationAnimationController = Ref<OBObject>(hxwAskOr<OBObject*>(expandedRep(), "expandedRotationAnimationController", nullptr));
    hxwTell(_expandedRotationAnimationController.get(), "expandedWillRotateTransitionFromSize:toSize:", _preRotateViewFrame.size, size);
    // Clipping would cut off content that reaches past the old or new bounds during the turn; it
    // comes back on when the animation ends.
    p_setClipping(false);
}

GFAffineTransform HXWVynExpandedViewController::bookViewWillAnimateRotationToSize_withContext(GFSize size, OBObject* context) {
    RVDCanvasView* canvasView = _icc ? _icc->canvasView() : nullptr;
    // Leaving before the transaction begins keeps begin and commit paired.
    if (!canvasView) return GFAffineTransformIdentity;
    // Read before anything below changes it: this value is returned and put back on the canvas
    // view when the animation ends.
    const GFAffineTransform T = canvasView->transform();
    auto* ctx = dynamic_cast<UXViewControllerTransitionCoordinatorContext*>(context);
    const double duration = ctx ? ctx->transitionDuration() : 0;
    UXTransaction::begin();
    if (_adornmentController) _adornmentController->controllerWillAnimateToSize_duration_inFrame(size, duration, view()->frame());
    p_updateCanvasToSize(size);
    const GFSize from = _preRotateViewFrame.size, to = view()->frame().size;
    OBObject* rotation = _expandedRotationAnimationController.get();
    hxwTell(rotation, "expandedWillAnimateRotationFromSize:toSize:duration:", from, to, duration);
    if (rotation) {
        const int32_t mode = int32_t(hxwAskOr<int32_t>(rotation, "autoRotationMode", 0));
        double factor = 1;
        GFPoint offset{0, 0};
        switch (mode) {
            case 0: break;
            // From 400 by 800 to 800 by 400, the width ratio gives 2 and the height ratio in the
            // next case gives 0.5. A zero starting side gives 1 instead of a division by zero.
            case 1: factor = from.width > 0 ? to.width / from.width : 1; break;
            case 2: factor = from.height > 0 ? to.height / from.height : 1; break;
            case 3:
                factor = hxwAskOr<double>(rotation, "scaleForCenteredAutoRotateFromSize:toSize:", 1.0, from, to);
                offset = hxwAskOr<GFPoint>(rotation, "translateForCenteredAutoRotateFromSize:toSize:", GFPoint{0, 0}, from, to);
                break;
            // Scaling by 1 leaves the transform as it was, and mode 4 also skips the centring
            // below.
            case 4: canvasView->setTransform(GFAffineTransformScale(T, 1, 1)); break;
            default: break;
        }
        if (mode != 0 && mode != 4) {
            // The scale in mode 3 comes from the rep's controller. A zero, negative or non-finite
            // one would collapse, flip or lose the canvas, so it is replaced by 1.
            if (!std::isfinite(factor) || factor <= 0) factor = 1;
            const GFAffineTransform scaled = GFAffineTransformScale(T, GFFloat(factor), GFFloat(factor));
            // Half the size difference is taken off to keep the content centred: from 400 by 800
            // to 800 by 400 adds 200 across and takes off 200 down, besides the controller's own
            // offset.
            canvasView->setTransform(GFAffineTransformTranslate(scaled, GFFloat(offset.x - (from.width - to.width) / 2),
                                                                GFFloat(offset.y - (from.height - to.height) / 2)));
        }
    }
    UXTransaction::commit();
    return T;
}

void HXWVynExpandedViewController::p_restoreScrimAndTransform() {
    // Only the scrim is taken away here; the caller puts the transform back. With no scrim in
    // place this does nothing but clear the two references.
    if (Ref<UXLayer> scrim = _rotationScrim.lock()) scrim->removeFromSuperlayer();
    _rotationScrim = nullptr;
    _heldRotationScrim = nullptr;
}

void HXWVynExpandedViewController::bookViewDidAnimateRotationToSize_withContext_transform(GFSize size, OBObject*, GFAffineTransform T) {
    if (_adornmentController) _adornmentController->controllerDidTransitionToSize(size);
    p_restoreScrimAndTransform();
    hxwTell(_expandedRotationAnimationController.get(), "expandedDidAnimateRotationToSize:", size);
    p_resetNonContiguousZoom();
    // The scaling was meant for the turn alone, so the transform from before it returns once the
    // scrim is gone and the zoom has been reset.
    if (_icc && _icc->canvasView()) _icc->canvasView()->setTransform(T);
    p_setClipping(true);
    p_setPanelFrameAnimationDisabled(false);
}

void HXWVynExpandedViewController::bookViewDidRotateTransitionToSize_withContext(GFSize size, OBObject*) {
    // The notice goes out before the reference is dropped, since the next line may release the
    // controller.
    hxwTell(_expandedRotationAnimationController.get(), "expandedDidRotateTransitionToSize:", size);
    _expandedRotationAnimationController = nullptr;
    if (_adornmentController) _adornmentController->updateVisibility();
}

void HXWVynExpandedViewController::bookViewDidTransitionToSize_withContext(GFSize size, OBObject*) {
    // The canvas and layout take their new size first, so that the adornments, the rotation
    // controller and the zoom reset after them work with it.
    p_viewSizeDidChange();
    if (_adornmentController) _adornmentController->controllerDidTransitionToSize(size);
    hxwTell(_expandedRotationAnimationController.get(), "expandedDidTransitionToSize:", size);
    p_resetNonContiguousZoom();
    p_setClipping(true);
    _expandedRotationAnimationController = nullptr;
    p_setPanelFrameAnimationDisabled(false);
    if (_adornmentController) _adornmentController->updateVisibility();
}
