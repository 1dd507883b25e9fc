/*
 * Lets the user pinch, turn and drag a layer out of its place, then flies it to a target rectangle
 * or back home. The recognizer reports to transformGRChanged; its first report lifts the target
 * into a temporary wrapper with a curtain and a shadow, and later ones move the wrapper.
 * endGesture decides whether the scale passed the threshold and leads, directly, through the snap
 * animation or through the delegate, to completionStep, which restores the layers and informs the
 * delegate. State flags and a generation number keep a late callback from touching a later
 * gesture. Work is on the main thread, as the gesture counter and the windows are shared by all
 * controllers.
 */
#include "HXWFreeTransformController.h"

#include "HXWFreeTransformGestureRecognizer.h"
#include "HXWOptionalSend.h"
#include "UXLayer+HXWFreeTransformControllerAdditions.h"
#include "UXLayer+HXAdditions.h"
#include "UXWindow+HXAdditions.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBThread.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVULayerSaveRestore.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXApplication+InteractionEvents.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXKeyframeAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTiming.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow+InterfaceAutorotation.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWFreeTransformController);

namespace {

using C = HXWFreeTransformController;

// Gestures in progress over every controller; main thread only.
int64_t gFreeTransformsInProgress = 0;

// The float value lies just below 0.96, at about 0.95999998, so a scale of exactly 0.96 held as a
// double does not reach the threshold.
constexpr double kCurtainThreshold = double(0.96f);
constexpr GFFloat kAboveStatusBarZ = 10000;
constexpr GFFloat kShadowSide = 200;
constexpr double kSnapDuration = 0.51;
constexpr const char* kCounterNegative = "FTC-in-progress counter should be nonnegative";
constexpr const char* kNilValue = "invalid nil value for '%s'";

bool finite(GFPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool finite(GFAffineTransform t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) && std::isfinite(t.tx) &&
           std::isfinite(t.ty);
}
GFPoint mid(GFRect r) { return {GFRectGetMidX(r), GFRectGetMidY(r)}; }
GFRect centred(GFSize size, GFPoint centre) {
    return {{centre.x - size.width / 2, centre.y - size.height / 2}, size};
}
GFRect scaledAboutCentre(GFRect r, double k) { return centred({r.size.width * k, r.size.height * k}, mid(r)); }

// Returns a scaled copy and leaves the given path alone, as it may belong to the target layer or
// the delegate. Null stays null, which lets setUpShadow go on to its next source for a path.
Ref<GFPath> scaledPath(const GFPath* path, double k) {
    if (!path) return nullptr;
    Ref<GFPath> out = GFPath::make();
    out->addPath(*path, GFAffineTransformMakeScale(k, k));
    return out;
}

Ref<UXMediaTimingFunction> named(std::string_view name) { return UXMediaTimingFunction::functionWithName(name); }

// The final value stays on screen after the duration because the animation is neither removed nor
// reset. Whoever adds such an animation must later remove it or its layer, or it goes on covering
// the layer's own value.
template <class A>
void holdAtEnd(A& a, double duration) {
    a.setDuration(duration);
    a.setFillMode(std::string(UXFillModeForwards));
    a.setRemovedOnCompletion(false);
}

// With a null start value no fromValue is set, so the fade begins at whatever the layer has at
// that moment.
Ref<UXBasicAnimation> fade(std::string_view keyPath, OBValue from, double to, std::string_view timing, double duration) {
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath(std::string(keyPath));
    if (!from.isNull()) a->setFromValue(from);
    a->setToValue(OBValue(to));
    a->setTimingFunction(named(timing));
    holdAtEnd(*a, duration);
    return a;
}

UXView* owningView(const UXLayer* layer) { return layer ? dynamic_cast<UXView*>(layer->delegate()) : nullptr; }

}  // namespace

Ref<GFPath> HXWFreeTransformControllerDelegate::shadowPathForFreeTransformController(C*) { return nullptr; }

Ref<HXWFreeTransformController> HXWFreeTransformController::make() { return adopt(new HXWFreeTransformController()); }

Ref<HXWFreeTransformController> HXWFreeTransformController::makeWithSharedGestureRecognizer(bool shared) {
    Ref<HXWFreeTransformController> c = make();
    c->mSharedTransformGR = shared;
    return c;
}

HXWFreeTransformController::~HXWFreeTransformController() {
    // Ending while lifted: put everything back without telling a delegate about a controller that is going.
    if (mStartedFreeTransform) restoreLayersSilently();
    // The recognizer was made with this controller as its target, so it is taken off its view
    // before the controller is gone.
    clearGestureRecognizer();
}

// The lock ends with this call, so the returned pointer keeps nothing alive. The methods below
// lock for themselves and hold the delegate while they call it.
HXWFreeTransformControllerDelegate* HXWFreeTransformController::delegate() const {
    auto held = _delegate.lock();
    return held ? held.view : nullptr;
}

// Guards the optional delegate methods. The required ones are called with no more than a check
// that a delegate exists.
bool HXWFreeTransformController::answers(const char* selector) const { return _delegate.respondsToSelector(obSel(selector)); }

void HXWFreeTransformController::setWrapperView(UXView* view) { _wrapperView = Ref<UXView>(view); }
void HXWFreeTransformController::setTargetLayer(UXLayer* layer) {
    if (_targetLayer.get() != layer) _targetLayer = Ref<UXLayer>(layer);
}
void HXWFreeTransformController::setTransformGR(HXWFreeTransformGestureRecognizer* r) {
    _transformGR = Ref<HXWFreeTransformGestureRecognizer>(r);
}
void HXWFreeTransformController::setShadowLayer(UXLayer* layer) { _shadowLayer = Ref<UXLayer>(layer); }
void HXWFreeTransformController::setCurtainLayer(UXLayer* layer) { _curtainLayer = Ref<UXLayer>(layer); }
void HXWFreeTransformController::setLayerSaveRestore(RVULayerSaveRestore* s) { _layerSaveRestore = Ref<RVULayerSaveRestore>(s); }

UXLayer* HXWFreeTransformController::wrapperLayer() const { return _wrapperView ? _wrapperView->layer() : nullptr; }

UXLayer* HXWFreeTransformController::superLayerForWrapper() const {
    auto d = _delegate.lock();
    UXView* unmoving = d ? d->unmovingParentViewForFreeTransformController(const_cast<C*>(this)) : nullptr;
    return unmoving ? unmoving->layer() : nullptr;
}

// The layer that receives the gesture's transform: the wrapper while one exists, otherwise the
// target. setUp creates the wrapper and cleanupExtraLayers drops it, so the answer changes in the
// course of a gesture.
UXLayer* HXWFreeTransformController::freeTransformLayer() const {
    UXLayer* wrapper = wrapperLayer();
    return wrapper ? wrapper : _targetLayer.get();
}

bool HXWFreeTransformController::isFreeTransformInProgressAnywhere() {
    if (gFreeTransformsInProgress < 0) {
        RVU_ASSERT_FAILURE("+[HXWFreeTransformController isFreeTransformInProgress]", kCounterNegative);
        return false;
    }
    return gFreeTransformsInProgress > 0;
}

// Holds the scale between the starting size and the one that fits the destination, but softly, so
// the item still gives under the fingers. Growing from 100 by 100 to 300 by 200 gives limits 1 and
// 2; shrinking from 300 by 200 to 100 by 100 gives 0.5 and 1.
double HXWFreeTransformController::clampedScale(double s, GFRect from, GFRect to) {
    const double rw = to.size.width / from.size.width, rh = to.size.height / from.size.height;
    if (!std::isfinite(rw) || !std::isfinite(rh)) return s;  // no starting size: nothing to hold the scale between
    double lower, upper;
    if (to.size.width > from.size.width) {
        lower = 1;
        upper = std::min(rw, rh);
    } else {
        lower = std::max(rw, rh);
        upper = 1;
    }
    // Beyond a limit a third of the excess remains. With limits 1 and 2, a scale of 0.7 becomes
    // 0.7 * 0.333 + 0.667, about 0.9, and a scale of 3 becomes 2.333.
    if (s < lower) s = s * (1 - 0.667) + lower * 0.667;
    if (s > upper) s = upper + (s - upper) * 0.333;
    return s;
}

// --- The recognizer's questions ------------------------------------------------------------

OBObject* HXWFreeTransformController::recognizerQuestionsTarget() const {
    // The second delegate is a stand-by for when there is no main delegate. A main delegate that
    // does not answer a question gets the default for it, and the stand-by is not asked.
    Ref<OBObject> d = _delegate.object();
    return d ? d.get() : _gestureRecognizerDelegate.lock().get();
}

bool HXWFreeTransformController::freeTransformGestureRecognizerShouldDelayRecognizeUntilScaleChange(
    HXWFreeTransformGestureRecognizer*) {
    // Bounce-up-only mode settles this without asking anyone: recognition waits for a change of
    // scale, the recognizer rubberbands and pinching down is refused. Pinching up is still asked
    // about.
    if (_bounceUpOnly) return true;
    return hxwAskOr<bool>(recognizerQuestionsTarget(), "freeTransformControllerShouldDelayRecognizeUntilScaleChange:", false,
                          static_cast<OBObject*>(this));
}

bool HXWFreeTransformController::freeTransformGestureRecognizerShouldRubberband(HXWFreeTransformGestureRecognizer*) {
    return _bounceUpOnly;
}

bool HXWFreeTransformController::freeTransformGestureRecognizerShouldAllowPinchDown(HXWFreeTransformGestureRecognizer*) {
    if (_bounceUpOnly) return false;
    return hxwAskOr<bool>(recognizerQuestionsTarget(), "freeTransformControllerShouldAllowPinchDown:", true,
                          static_cast<OBObject*>(this));
}

bool HXWFreeTransformController::freeTransformGestureRecognizerShouldAllowPinchUp(HXWFreeTransformGestureRecognizer*) {
    return hxwAskOr<bool>(recognizerQuestionsTarget(), "freeTransformControllerShouldAllowPinchUp:", true,
                          static_cast<OBObject*>(this));
}

// With no delegate, or one that does not answer, the gesture may begin; the opposite default holds
// for simultaneous recognition below.
bool HXWFreeTransformController::gestureRecognizerShouldBegin(UXGestureRecognizer*) {
    auto d = _delegate.lock();
    return !d || !answers("freeTransformControllerShouldBegin:") || d->freeTransformControllerShouldBegin(this);
}

bool HXWFreeTransformController::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(UXGestureRecognizer*,
                                                                                                  UXGestureRecognizer* other) {
    auto d = _delegate.lock();
    return d && answers("freeTransformController:shouldRecognizeSimultaneouslyWithGestureRecognizer:") &&
           d->freeTransformController_shouldRecognizeSimultaneouslyWithGestureRecognizer(this, other);
}

// --- Owning a recognizer -------------------------------------------------------------------

void HXWFreeTransformController::recreateGestureRecognizerOnView(UXView* view) {
    // Asking again for the same view keeps the present recognizer, so a gesture running on it is
    // not broken off.
    if (_transformGR && view && _transformGR->view() == view) return;
    clearGestureRecognizer();
    if (!view) return;
    _transformGR = HXWFreeTransformGestureRecognizer::make(this, obSel("transformGRChanged:"));
    _transformGR->setFreeTransformDelegate(this);
    view->addGestureRecognizer(_transformGR.get());
    updateUnmovingParentView();
}

void HXWFreeTransformController::clearGestureRecognizer() {
    if (!_transformGR) return;
    if (UXView* v = _transformGR->view()) v->removeGestureRecognizer(_transformGR.get());
}

// The view is worked out once, here, and handed over. A delegate's answer comes first, then the
// superview of the view that owns the target layer; with neither the recognizer gets null.
void HXWFreeTransformController::updateUnmovingParentView() {
    if (!_transformGR) return;
    UXView* owner = owningView(_targetLayer.get());
    auto d = _delegate.lock();
    UXView* unmoving = d ? d->unmovingParentViewForFreeTransformController(this) : nullptr;
    if (!unmoving && owner) unmoving = owner->superview();
    _transformGR->setUnmovingParentView(unmoving);
}

// The addition goes into the stored base transform as well as the layer, because
// transformGRChanged can rebuild the shadow's transform from that base and would otherwise lose
// it. setUpShadow sets the base anew for each shadow.
void HXWFreeTransformController::appendShadowTransform(GFAffineTransform t) {
    _originalShadowTransform = GFAffineTransformConcat(_originalShadowTransform, t);
    if (_shadowLayer) _shadowLayer->setAffineTransform(_originalShadowTransform);
}

// The gesture may come from a recognizer this controller does not own, so the one seen in setUp
// goes first. It is held weakly, and once it is gone the controller's own is used.
HXWFreeTransformGestureRecognizer* HXWFreeTransformController::runningRecognizer() const {
    HXWFreeTransformGestureRecognizer* r = _runningGR.lock().get();
    return r ? r : _transformGR.get();
}

void HXWFreeTransformController::cancelTransform() {
    if (HXWFreeTransformGestureRecognizer* r = runningRecognizer(); _isFreeTransformInProgress && r) r->cancel();
}

// --- The gesture ---------------------------------------------------------------------------

void HXWFreeTransformController::transformGRChanged(HXWFreeTransformGestureRecognizer* r) {
    if (!OBThread::isMainThread())
        RVU_ASSERT_FAILURE("-[HXWFreeTransformController transformGRChanged:]",
                           "This operation must only be performed on the main thread.");
    // Once the ending has begun, further reports are ignored until finishBookkeeping clears the
    // flag. This also covers a report raised by the cancel call in teardown.
    if (!r || _ending) return;
    if (!mStartedFreeTransform) setUp(r);
    const UXGestureRecognizerState state = r->state();
    const bool over = state == UXGestureRecognizerStateEnded || state == UXGestureRecognizerStateCancelled;
    GFAffineTransform t = r->transform();
    const double s = r->scale();
    auto d = _delegate.lock();
    // Asked on every report, so the limits of the scale follow a destination that changes during
    // the gesture.
    const GFRect completion = d ? d->freeTransformControllerRectForCompletionAnimation(this) : GFRectNull;
    const double applied = clampedScale(s, _originalTargetLayerFrame, completion);
    if (applied != s) t = r->transformWithScale_angle(applied, r->angle());
    // Setting a transform replaces the old one, so the wrapper's counter-scale from setUp must be
    // put in again each time, ahead of the gesture's own. With a transform scale of 2 and a pinch
    // of 1.5 the factor is 0.75 on a wrapper laid out twice as large.
    if (_transformScale != 0) t = GFAffineTransformConcat(GFAffineTransformMakeScale(1 / _transformScale, 1 / _transformScale), t);
    const GFPoint centre = r->centerPoint();
    // A smoothed velocity per report, not per second: half the old value plus a quarter of the new
    // step. From rest a step of 8 gives 2, then 3, and steady steps of 8 approach 4. If the centre
    // then stops, the value halves with each report.
    const GFPoint v{(_lastVelocity.x + 0.5 * (centre.x - _lastDragCenter.x)) / 2,
                    (_lastVelocity.y + 0.5 * (centre.y - _lastDragCenter.y)) / 2};
    // A scale, turn or centre that is not a number cannot place the item: it stays and springs back.
    if (_faulted || !std::isfinite(s) || !std::isfinite(r->angle()) || !finite(t) || !finite(v)) {
        // The fault sticks for the rest of the gesture, even if later values are finite again, and
        // endGesture then never counts the threshold as passed.
        _faulted = true;
        if (over) endGesture(true, s, GFAffineTransformIdentity);
        else {
            r->cancel();
            // The cancel may already have come back through this method and finished the gesture.
            // The two flags tell whether the ending still has to be started here.
            if (mStartedFreeTransform && !_ending) endGesture(true, s, GFAffineTransformIdentity);
        }
        return;
    }
    UXLayer* ft = freeTransformLayer();
    if (ft) {
        ft->setAffineTransform(t);
        // A shadow inside the wrapper moves along with it. Only when the target itself carries the
        // transform must the shadow be moved separately, with implicit animation off so that it
        // does not lag behind.
        if (ft == _targetLayer.get() && _shadowLayer) {
            UXTransaction::begin();
            UXTransaction::setDisableActions(true);
            _shadowLayer->setAffineTransform(GFAffineTransformConcat(_originalShadowTransform, t));
            UXTransaction::commit();
        }
    }
    // Compares the recognizer's raw scale, not the clamped one, and the started flag lets the fade
    // begin once per gesture.
    if (s <= kCurtainThreshold && !mStartedCurtainFadeOut && d && d->freeTransformControllerWantsCurtainFadeOut(this))
        fadeOutCurtain();
    if (ft) {
        // Clears the tilt left by the previous report before a new one is added, so tilts do not
        // pile up.
        ft->removeAllAnimations();
        // Tilting stops once the pinch has gone far enough: from scale 1.5 when the threshold lies
        // above 1. For a threshold below 1 it applies under 0.5.
        const bool tilts = (s < 1.5 && _scaleThreshold > 1) || (s < 0.5 && _scaleThreshold < 1);
        if (tilts && !(v == GFPointZero)) addMomentumTiltWithVelocity(ft, v);
    }
    _lastDragCenter = centre;
    _lastVelocity = v;
    // The raw scale and the applied transform are both passed on: the first decides about the
    // threshold, the second is where the snap animation must start.
    if (r->isEnabled() && over) endGesture(state == UXGestureRecognizerStateCancelled, s, t);
    else if (d && answers("freeTransformControllerDidContinue:withScale:")) d->freeTransformControllerDidContinue_withScale(this, s);
}

// Runs once per gesture, on the first report. The order matters: the layer's state is saved and
// its frame measured before anything is moved, the wrapper is in the tree before the target's
// position is converted into it, and the shadow comes last because it needs the target's new
// superlayer.
void HXWFreeTransformController::setUp(HXWFreeTransformGestureRecognizer* r) {
    if (mStartedFreeTransform) RVU_ASSERT_FAILURE("-[HXWFreeTransformController p_setUp]", "Already started transforming.");
    mStartedFreeTransform = true;
    // Touches are switched off in the windows so that nothing else reacts during the gesture.
    // finishBookkeeping switches them on without looking at the earlier state, hence the report if
    // one was off already.
    for (const Ref<UXWindow>& w : UXWindow::windows()) {
        if (!w->isUserInteractionEnabled())
            RVU_ASSERT_FAILURE("-[HXWFreeTransformController p_setUp]", "we'll end up switching this on later...");
        w->setUserInteractionEnabled(false);
    }
    // The window is remembered weakly, because another may be key by the end and the lock on
    // rotation has to be released on the same one.
    if (UXWindow* key = UXWindow::keyWindow()) {
        beginDisablingInterfaceAutorotation(key);
        _autorotationWindow = Weak<UXWindow>(key);
    }
    ++gFreeTransformsInProgress;
    _isFreeTransformInProgress = true;
    _passedThreshold = false;
    auto d = _delegate.lock();
    if (d) d->freeTransformControllerDidBegin(this);

    UXLayer* target = _targetLayer.get();
    if (!_layerSaveRestore) _layerSaveRestore = RVULayerSaveRestore::make();
    if (target) {
        _layerSaveRestore->saveLayer(target);
        // Kept apart from the saved layer state because setUpShadow sets the opacity to 0 while a
        // separate layer casts the shadow.
        _savedTargetShadowOpacity = target->shadowOpacity();
    }
    UXLayer* p = superLayerForWrapper();
    if (!p && target) p = target->superlayer();
    _originalTargetLayerFrame = GFRectZero;
    if (target) {
        // Only the centre is converted to the parent's coordinates; the size is taken over from
        // the frame unchanged.
        const GFPoint c = p ? p->convertPoint_fromLayer(mid(target->frame()), target->superlayer()) : mid(target->frame());
        _originalTargetLayerFrame = centred(target->frame().size, c);
    }
    if (d && answers("freeTransformControllerOriginalTargetLayerFrame:"))
        _originalTargetLayerFrame = d->freeTransformControllerOriginalTargetLayerFrame(this);

    // With a transform scale the wrapper is laid out larger and scaled down by the same factor.
    // For a scale of 2 a 100 point target gets a 200 point wrapper shown at one half, and the
    // target's own factor of 2 makes up for it, so nothing appears to change at the start.
    const GFRect wrapperFrame =
        _transformScale != 0 ? scaledAboutCentre(_originalTargetLayerFrame, _transformScale) : _originalTargetLayerFrame;
    _wrapperView = UXView::make(wrapperFrame);
    UXLayer* wrapper = _wrapperView->layer();
    if (_transformScale != 0) {
        wrapper->setAffineTransform(GFAffineTransformMakeScale(1 / _transformScale, 1 / _transformScale));
        if (target) target->setAffineTransform(GFAffineTransformMakeScale(_transformScale, _transformScale));
    }
    wrapper->setBackgroundColor(UXColor::clearColor()->gfColor());
    wrapper->setName(std::string(HXWFreeTransformWrapperLayerName));
    _curtainLayer = UXLayer::make();
    _curtainLayer->setName(std::string(HXWFreeTransformCurtainLayerName));
    if (p) {
        // Below the target, or below the sublayer of P that holds it.
        UXLayer* below = target;
        while (below && below->superlayer() && below->superlayer() != p) below = below->superlayer();
        if (below && below->superlayer() == p) {
            // Both go directly below the same layer, so the second insertion ends up above the
            // first: curtain at the back, then wrapper, then the layers already there.
            p->insertSublayer_below(_curtainLayer.get(), below);
            p->insertSublayer_below(wrapper, below);
        } else {
            p->addSublayer(_curtainLayer.get());
            p->addSublayer(wrapper);
        }
    }
    if (target) {
        // Must be read before addSublayer, which changes the superlayer this position refers to.
        // With the converted position the target stays where it was on screen.
        const GFPoint q = wrapper->convertPoint_fromLayer(target->position(), target->superlayer());
        if (d && answers("freeTransformControllerWillMoveTargetLayer:")) d->freeTransformControllerWillMoveTargetLayer(target);
        wrapper->addSublayer(target);
        target->setPosition(q);
    }
    // The raster is made at the screen's scale, as a coarser one would make the content look soft.
    if (_smoothEdges) {
        wrapper->setShouldRasterize(true);
        wrapper->setRasterizationScale(UXScreen::mainScreen()->scale());
    }
    // Raising above the status bar, and using the effects window for it, is the default; a
    // delegate has to answer false to prevent either.
    const bool raise = !d || !answers("freeTransformControllerShouldMoveFreeTransformViewAboveStatusBar:") ||
                       d->freeTransformControllerShouldMoveFreeTransformViewAboveStatusBar(this);
    if (raise) {
        UXView* v = owningView(freeTransformLayer());
        UXView* h = owningView(p);
        const bool effects = !d || !answers("freeTransformControllerShouldUseEffectsWindow:") ||
                             d->freeTransformControllerShouldUseEffectsWindow(this);
        if (effects) moveViewToEffectsWindowAboveStatusBar_zPosition_hostView(v, kAboveStatusBarZ, h);
        else moveViewAboveStatusBar_zPosition_hostView(h ? h->window() : nullptr, v, kAboveStatusBarZ, h);
    }
    if (UXLayer* ft = freeTransformLayer()) ft->setZPosition(kAboveStatusBarZ);
    if (d && d->freeTransformControllerWantsCurtainFadeOut(this)) setUpCurtain();
    if (!d || !answers("freeTransformControllerWantsShadow:") || d->freeTransformControllerWantsShadow(this)) setUpShadow();
    _lastVelocity = GFPointZero;
    // Starting from the current centre makes the first computed velocity zero rather than a leap
    // from an old gesture's position.
    _lastDragCenter = r->centerPoint();
    _runningGR = Weak<HXWFreeTransformGestureRecognizer>(r);
}

void HXWFreeTransformController::setUpCurtain() {
    constexpr const char* method = "-[HXWFreeTransformController p_setupCurtain]";
    if (!_curtainLayer) {
        RVU_ASSERT_FAILURE(method, kNilValue, "self.curtainLayer");
        return;
    }
    auto d = _delegate.lock();
    Ref<UXColor> colour = d ? d->curtainColorForFreeTransformController(this) : nullptr;
    // A missing colour is reported but does not stop the method: the curtain still gets its frame,
    // with no background.
    if (!colour) RVU_ASSERT_FAILURE(method, kNilValue, "curtainColor");
    GFSize size = d ? d->curtainSizeForFreeTransformController(this) : GFSize{};
    UXLayer* ft = freeTransformLayer();
    // A zero size from the delegate means "as large as the layer that holds the moving one".
    if (size == GFSize{} && ft && ft->superlayer()) size = ft->superlayer()->frame().size;
    if (UXLayer* parent = _curtainLayer->superlayer()) {
        _curtainLayer->setFrame(centred(size, parent->position()));
        _curtainLayer->setBackgroundColor(colour ? colour->gfColor() : nullptr);
    }
}

void HXWFreeTransformController::fadeOutCurtain() {
    auto d = _delegate.lock();
    if (d && answers("freeTransformControllerWillFadeOutCurtain:")) d->freeTransformControllerWillFadeOutCurtain(this);
    // Set before any early return, so a missing curtain is reported once and not on every later
    // report of the gesture.
    mStartedCurtainFadeOut = true;
    if (!_curtainLayer) {
        RVU_ASSERT_FAILURE("-[HXWFreeTransformController p_fadeOutCurtain]", kNilValue, "self.curtainLayer");
        return;
    }
    // A zero size shows that setUp did not prepare the curtain, for instance because the delegate
    // began to want it only later in the gesture.
    if (_curtainLayer->frame().size == GFSize{}) setUpCurtain();
    Ref<UXLayer> curtain = _curtainLayer;
    Weak<C> weak(this);
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    // The block keeps the curtain alive but not the controller. The comparison matters because a
    // new gesture may have made another curtain by now, and that one must stay.
    UXTransaction::setCompletionBlock([weak, curtain] {
        curtain->removeFromSuperlayer();
        if (Ref<C> c = weak.lock(); c && c->_curtainLayer == curtain) c->_curtainLayer = nullptr;
    });
    curtain->addAnimation_forKey(fade("opacity", OBValue(1.0), 0, UXMediaTimingFunctionLinear, 0.25).get(),
                                 std::string(HXWFreeTransformControllerCurtainFadeOutKey));
    UXTransaction::commit();
}

void HXWFreeTransformController::setUpShadow() {
    UXLayer* target = _targetLayer.get();
    if (!target) return;
    auto d = _delegate.lock();
    HXWFreeTransformShadowProperties props;
    Ref<GFColor> colour;
    Ref<GFPath> ownPath;
    // A target without a shadow gets defaults that the delegate may change. One that has a shadow
    // keeps its opacity, offset, radius, colour and path, so the lifted item looks as it did in
    // place.
    if (target->shadowOpacity() == 0) {
        const HXWFreeTransformShadowProperties defaults{0.667, 0, 10, 15};
        props = d ? d->shadowPropertiesForFreeTransformController_defaults(this, defaults) : defaults;
    } else {
        props = {target->shadowOpacity(), target->shadowOffset().width, target->shadowOffset().height, target->shadowRadius()};
        colour = target->shadowColor();
        ownPath = target->shadowPath();
    }
    GFRect b = target->bounds();
    if (d && answers("shadowBoundsForFreeTransformController:")) b = d->shadowBoundsForFreeTransformController(this);
    // Drawn small and scaled up: never more than 200 × 200 points of shadow to render.
    double fit = std::min({1.0, kShadowSide / b.size.width, kShadowSide / b.size.height});
    if (!std::isfinite(fit) || fit <= 0) fit = 1;
    const GFSize small{b.size.width * fit, b.size.height * fit};
    const double k = small.width > 0 ? b.size.width / small.width : 1;
    mShadowScale = k;
    Ref<UXLayer> shadow = UXLayer::make();
    shadow->setAnchorPoint(target->anchorPoint());
    shadow->setBounds({{0, 0}, small});
    shadow->setPosition(target->position());
    shadow->setTransform(target->transform());
    shadow->setShadowColor(colour ? colour : UXColor::blackColor()->gfColor());
    shadow->setShadowOpacity(float(props.opacity));
    // Offset and radius are divided by k because the layer is scaled up by k afterwards. With k at
    // 2 a radius of 15 is set as 7.5 and shows as 15.
    shadow->setShadowOffset({props.offsetWidth / k, props.offsetHeight / k});
    shadow->setShadowRadius(props.radius / k);
    // Sources for the path in order: the target's own, one traced from its content, the
    // delegate's, and at last the plain rectangle. All are brought to the small size, the traced
    // one by tracing it at that scale.
    Ref<GFPath> path = scaledPath(ownPath.get(), 1 / k);
    // Irregular content casts the shadow of what it draws.
    if (!path && d && answers("freeTransformControllerShouldUsedTracedShadowPath:") && d->freeTransformControllerShouldUsedTracedShadowPath(this))
        if (Ref<RVDBezierPath> traced = tracedShadowPathWithScale(target, 1 / k)) path = traced->gfPath();
    if (!path && d && answers("shadowPathForFreeTransformController:"))
        path = scaledPath(d->shadowPathForFreeTransformController(this).get(), 1 / k);
    if (!path) path = GFPath::makeWithRect(shadow->bounds());
    shadow->setShadowPath(path);
    // The enlargement is applied first and the target's own transform after it. The product is
    // stored as the base for later changes.
    _originalShadowTransform = GFAffineTransformConcat(GFAffineTransformMakeScale(k, k), shadow->affineTransform());
    shadow->setAffineTransform(_originalShadowTransform);
    if (UXLayer* parent = target->superlayer()) parent->insertSublayer_below(shadow.get(), target);
    shadow->setName(std::string(HXWFreeTransformShadowLayerName));
    _shadowLayer = shadow;
    // The separate layer now casts the shadow; leaving the target's own in place would draw it
    // twice. cleanupExtraLayers puts the opacity back.
    target->setShadowOpacity(0);
    shadow->addAnimation_forKey(
        [&] {
            // Replaces the fill mode set by fade. The layer's own opacity already is the end
            // value, so nothing has to be held once the fade is over.
            Ref<UXBasicAnimation> a = fade("shadowOpacity", OBValue(0.0), props.opacity, UXMediaTimingFunctionEaseIn, 0.15);
            a->setFillMode(std::string(UXFillModeRemoved));
            return a;
        }().get(),
        std::string(HXWFreeTransformControllerFadeInAnimation));
    // The styled rep's own shadow and reflection are hidden by animation alone. Their opacity is
    // not changed, so removing the animations in cleanupExtraLayers shows them again.
    OBObject* styled = d && answers("freeTransformControllerStyledRep:") ? d->freeTransformControllerStyledRep(this) : nullptr;
    for (const char* name : {"shadowLayer", "reflectionLayer"})
        if (UXLayer* l = hxwAskOr<UXLayer*>(styled, name, nullptr))
            l->addAnimation_forKey(fade("opacity", OBValue(double(l->opacity())), 0, UXMediaTimingFunctionEaseOut, 0.15).get(),
                                   std::string(HXWFreeTransformControllerFadeOutAnimation));
}

void HXWFreeTransformController::endGesture(bool cancelled, double s, GFAffineTransform applied) {
    // Set first, since the delegate calls and layer changes below may bring another report, which
    // transformGRChanged then ignores.
    _ending = true;
    UXLayer* ft = freeTransformLayer();
    if (ft) {
        removeMomentumTiltAnimation(ft);
        ft->setZPosition(0);
    }
    // The direction depends on the threshold: with 1.2 a scale of 1.3 passes, with 0.8 a scale of
    // 0.7 does. A threshold of exactly 1 is never passed, nor is any after a cancel or a fault.
    const bool passed = !cancelled && !_faulted &&
                        ((_scaleThreshold > 1 && s > _scaleThreshold) || (_scaleThreshold < 1 && s < _scaleThreshold));
    _completionTargetRect = GFRectNull;
    GFRect from = _originalTargetLayerFrame;
    auto d = _delegate.lock();
    if (d && answers("freeTransformControllerWillBeginCompletionAnimation:passedThreshold:"))
        d->freeTransformControllerWillBeginCompletionAnimation_passedThreshold(this, passed);
    _currentTransform = applied;
    _passedThreshold = passed;
    if (passed) {
        _completionTargetRect = d ? d->freeTransformControllerRectForCompletionAnimation(this) : GFRectNull;
        // A passed gesture flies from where the item is now, so the starting rectangle is moved to
        // the current centre; a failed one keeps the original frame.
        if (!GFRectIsNull(_completionTargetRect) && ft) {
            from = centred(from.size, mid(ft->frame()));
            if (_transformScale != 0) from = scaledAboutCentre(from, _transformScale);
        }
    } else {
        _completionTargetRect = _transformScale != 0 ? scaledAboutCentre(_originalTargetLayerFrame, 1 / _transformScale)
                                                     : _originalTargetLayerFrame;
    }
    Weak<C> weak(this);
    const uint64_t generation = _gestureGeneration;
    // The step works once, and only for this gesture. A second call, or one after teardown, finds
    // another generation number and does nothing.
    std::function<void()> step = [weak, generation, passed] {
        Ref<C> c = weak.lock();
        if (c && c->_gestureGeneration == generation && c->mStartedFreeTransform) c->completionStep(passed);
    };
    if (!mStartedCurtainFadeOut && passed && d && d->freeTransformControllerWantsCurtainFadeOut(this)) fadeOutCurtain();
    // A delegate that answers takes over the rest and must call the block, as the windows stay
    // without touches until completionStep has run. Otherwise an empty destination, a cancel or a
    // fault finishes at once, and everything else is animated.
    if (d && answers("freeTransformControllerDidFinishFreeTransforming:passedThreshold:completionBlock:"))
        d->freeTransformControllerDidFinishFreeTransforming_passedThreshold_completionBlock(this, passed, step);
    else if (GFRectIsEmpty(_completionTargetRect) || cancelled || _faulted)
        step();
    else
        snapToSize(from, applied, _completionTargetRect, GFAffineTransformIdentity, step);
}

// Flies the layer from its current transform to the destination in two parts: past the end first,
// then back onto it. If no flight can be computed the completion is called directly, before
// touches are blocked, so there is nothing to undo.
void HXWFreeTransformController::snapToSize(GFRect o, GFAffineTransform to, GFRect r, GFAffineTransform tr,
                                            std::function<void()> completion) {
    UXLayer* ft = freeTransformLayer();
    const GFPoint d{mid(r).x - mid(o).x, mid(r).y - mid(o).y};
    const double rw = r.size.width / o.size.width, rh = r.size.height / o.size.height;
    // The size of the current transform as one number: 1.5 for an upright scale of 1.5. The test
    // below also fails when it is not a number.
    const double sigma = (std::abs(to.a + to.c) + std::abs(to.b + to.d)) / 2;
    if (!ft || !std::isfinite(rw) || !std::isfinite(rh) || !(sigma > 0)) {
        completion();  // no size to fly from: put it back at once
        return;
    }
    // The smaller ratio keeps the proportions and fits the item inside the destination: ratios of
    // 3 and 2 give 2.
    const double fitScale = std::min(rw, rh);
    const UXTransform3D end = UXTransform3DConcat(
        UXTransform3DScale(UXTransform3DTranslate(UXTransform3DIdentity, d.x, d.y, 0), fitScale, fitScale, 1),
        UXTransform3DMakeAffineTransform(tr));
    // Overshoots in the direction the size is changing, by 4 percent at most. Going from 1.6 to 2
    // gives (1.25 - 1) * 0.12 + 1 = 1.03, and going back from 1.25 to 1 gives 0.976.
    const double a = std::clamp(((rw + rh) / 2 / sigma - 1) * 0.12 + 1, 0.96, 1.04);
    const double turn = std::atan2(to.c, to.d) - std::atan2(tr.c, tr.d);
    // Swings past the final angle by 19 percent of the turn: 0.5 radians overshoot by 0.095. For
    // large turns the other term takes over and keeps turn and overshoot together at about 3.1406,
    // just under half a circle; 3 radians get about 0.14.
    const double back = turn == 0 ? 0 : turn * std::min(3.1405926535897932 / std::abs(turn) - 1, 0.19);
    const UXTransform3D overshoot =
        UXTransform3DTranslate(UXTransform3DRotate(UXTransform3DScale(end, a, a, 1), back, 0, 0, 1),
                               0.05 * (d.x - to.tx), 0.05 * (d.y - to.ty), 0);

    // Paired with one call that ends it, made by the completion block below or by endSnapAtOnce.
    // _snapRunning records that the end is still owed, so it is neither left out nor done twice.
    beginIgnoringInteractionEvents();
    _snapRunning = true;
    Weak<C> weak(this);
    const uint64_t generation = _gestureGeneration;
    UXTransaction::begin();
    UXTransaction::setCompletionBlock([weak, generation, completion] {
        Ref<C> c = weak.lock();
        // A teardown already ended this run (and gave touches back).
        if (!c || c->_gestureGeneration != generation || !c->_snapRunning) return;
        // Cleared before the completion runs, so that a teardown called from within it does not
        // give touches back a second time.
        c->_snapRunning = false;
        completion();
        endIgnoringInteractionEvents();
    });
    // Carries the item on a little in the direction it was moving and brings it back: a velocity
    // of (2, 0) drifts 16 points, reached after about 0.13 seconds.
    Ref<UXKeyframeAnimation> drift = UXKeyframeAnimation::animationWithKeyPath("transform.translation");
    drift->setValues({obBox(GFSize{}), obBox(GFSize{8 * _lastVelocity.x, 8 * _lastVelocity.y}), obBox(GFSize{})});
    drift->setKeyTimes({OBValue(0.0), OBValue(0.333), OBValue(1.0)});
    drift->setTimingFunctions({named(UXMediaTimingFunctionEaseOut), named(UXMediaTimingFunctionEaseInEaseOut)});
    holdAtEnd(*drift, 0.39);
    Ref<UXKeyframeAnimation> fly = UXKeyframeAnimation::animationWithKeyPath("transform");
    fly->setValues({obBox(UXTransform3DMakeAffineTransform(to)), obBox(overshoot), obBox(end)});
    // The overshoot comes at 0.5294118 of 0.51 seconds, that is after 0.27 seconds, the moment at
    // which the shadow's fade ends.
    fly->setKeyTimes({OBValue(0.0), OBValue(0.5294118), OBValue(1.0)});
    fly->setTimingFunctions({UXMediaTimingFunction::functionWithControlPoints(0.25f, 0.25f, 0.55f, 1.0f),
                             UXMediaTimingFunction::functionWithControlPoints(0.45f, 0.0f, 0.55f, 1.0f)});
    holdAtEnd(*fly, kSnapDuration);
    Ref<UXAnimationGroup> group = UXAnimationGroup::animation();
    group->setAnimations({drift, fly});
    holdAtEnd(*group, kSnapDuration);
    ft->addAnimation_forKey(group.get(), std::string(HXWFreeTransformControllerSnapToSizeAnimation));
    auto del = _delegate.lock();
    const bool fadeShadow = !del || !answers("freeTransformControllerShouldFadeShadowOut:") ||
                            del->freeTransformControllerShouldFadeShadowOut(this);
    if (fadeShadow && _shadowLayer)
        _shadowLayer->addAnimation_forKey(fade("shadowOpacity", OBValue(), 0, UXMediaTimingFunctionEaseInEaseOut, 0.27).get(),
                                          std::string(HXWFreeTransformControllerFadeOutAnimation));
    UXTransaction::commit();
}

// Ends the gesture in a fixed order: the delegate hears of the end while the extra layers still
// exist, then they are removed, then it hears of the removal and the end. The bookkeeping comes
// last, so during these calls the gesture still counts as in progress.
void HXWFreeTransformController::completionStep(bool passed) {
    auto d = _delegate.lock();
    if (!mStartedCurtainFadeOut && d && d->freeTransformControllerWantsCurtainFadeOut(this)) fadeOutCurtain();
    if (d && answers("freeTransformControllerWillEnd:passedThreshold:")) d->freeTransformControllerWillEnd_passedThreshold(this, passed);
    cleanupExtraLayers();
    if (d && answers("freeTransformControllerDidCleanupViews:passedThreshold:"))
        d->freeTransformControllerDidCleanupViews_passedThreshold(this, passed);
    if (d) d->freeTransformControllerDidEnd_passedThreshold(this, passed);
    finishBookkeeping();
}

// Undoes setUp on the layers. Transform and animations go first, because the held animations would
// otherwise go on covering the restored values.
void HXWFreeTransformController::cleanupExtraLayers() {
    if (UXLayer* ft = freeTransformLayer()) {
        ft->setAffineTransform(GFAffineTransformIdentity);
        ft->removeAnimationForKey(HXWFreeTransformControllerSnapToSizeAnimation);
        removeMomentumTiltAnimation(ft);
    }
    if (_shadowLayer) {
        _shadowLayer->removeAnimationForKey(HXWFreeTransformControllerSnapToSizeAnimation);
        _shadowLayer->removeAnimationForKey(HXWFreeTransformControllerFadeOutAnimation);
    }
    auto d = _delegate.lock();
    OBObject* styled = d && answers("freeTransformControllerStyledRep:") ? d->freeTransformControllerStyledRep(this) : nullptr;
    for (const char* name : {"shadowLayer", "reflectionLayer"})
        if (UXLayer* l = hxwAskOr<UXLayer*>(styled, name, nullptr)) l->removeAllAnimations();
    // Only a view that was raised goes back below the status bar.
    if (_wrapperView && isViewAboveStatusBar(_wrapperView.get()))
        moveViewBackBelowStatusBar_preserveCurrentFrame(_wrapperView->window(), _wrapperView.get(), false);
    // The target is restored while the wrapper is still in place, and only afterwards is the
    // wrapper taken out of the tree. The shadow opacity follows the restore so that the value read
    // in setUp is the one that remains.
    if (UXLayer* target = _targetLayer.get()) {
        if (_wrapperView && _transformScale != 0) target->setAffineTransform(GFAffineTransformIdentity);
        if (_layerSaveRestore) _layerSaveRestore->restoreLayer(target);
        target->setShadowOpacity(_savedTargetShadowOpacity);
    }
    if (_wrapperView) {
        _wrapperView->layer()->removeFromSuperlayer();
        _wrapperView = nullptr;
    }
    if (_shadowLayer) _shadowLayer->removeFromSuperlayer();
    if (_curtainLayer) _curtainLayer->removeFromSuperlayer();
    _shadowLayer = nullptr;
    _curtainLayer = nullptr;
}

// Undoes the shared effects of setUp: the counter, the touches in the windows and the lock on
// rotation. It then resets the flags, so the next report starts a new gesture.
void HXWFreeTransformController::finishBookkeeping() {
    _isFreeTransformInProgress = false;
    // The counter stops at zero, so one surplus end is reported but does not hide a later gesture
    // from isFreeTransformInProgressAnywhere.
    if (gFreeTransformsInProgress > 0) --gFreeTransformsInProgress;
    else RVU_ASSERT_FAILURE("-[HXWFreeTransformController p_finish]", kCounterNegative);
    for (const Ref<UXWindow>& w : UXWindow::windows()) w->setUserInteractionEnabled(true);
    if (Ref<UXWindow> w = _autorotationWindow.lock()) endDisablingInterfaceAutorotation(w.get());
    _autorotationWindow = Weak<UXWindow>();
    _currentTransform = GFAffineTransformIdentity;
    mStartedCurtainFadeOut = false;
    mStartedFreeTransform = false;
    _faulted = false;
    _ending = false;
    ++_gestureGeneration;  // a completion still pending from this gesture does nothing now
}

// Does nothing unless a snap is running. The flag is cleared first, so the completion block of the
// removed animation finds it false and returns without ending the block on touches again.
void HXWFreeTransformController::endSnapAtOnce() {
    if (!_snapRunning) return;
    _snapRunning = false;
    if (UXLayer* ft = freeTransformLayer()) ft->removeAnimationForKey(HXWFreeTransformControllerSnapToSizeAnimation);
    endIgnoringInteractionEvents();
}

// Ends a running gesture before returning, in whatever phase it is: under the fingers, flying, or
// waiting for the delegate to call its block.
void HXWFreeTransformController::teardown() {
    if (!mStartedFreeTransform) return;
    // Raised first, so that a step or snap completion handed out earlier is void before the layers
    // are touched.
    ++_gestureGeneration;
    endSnapAtOnce();
    // A gesture still under the fingers ends as cancelled.
    if (HXWFreeTransformGestureRecognizer* r = runningRecognizer(); !_ending && r) r->cancel();
    // The cancel above may already have led through endGesture to the end. If not, for instance
    // because the delegate kept the block, the end is made here, and that block does nothing when
    // it is called later.
    if (mStartedFreeTransform) completionStep(_passedThreshold);
}

// The same undoing as a normal end, without completionStep and its delegate calls. Clearing the
// delegate before the cleanup also stops the question about the styled rep.
void HXWFreeTransformController::restoreLayersSilently() {
    endSnapAtOnce();
    _delegate.set(nullptr);  // nothing is told about a controller that is going away
    cleanupExtraLayers();
    finishBookkeeping();
}

void HXWFreeTransformController::obRegister(OBRegistry& r) {
    // Optional methods that this class calls are first checked with answers(), so the spelling
    // here has to agree with the strings used there. Required ones are called on any delegate, and
    // a new one therefore has to be implemented by all of them.
    r.protocol("HXWFreeTransformControllerDelegate")
        .required<bool(C*)>("freeTransformControllerWantsCurtainFadeOut:")
        .required<Ref<UXColor>(C*)>("curtainColorForFreeTransformController:")
        .required<GFSize(C*)>("curtainSizeForFreeTransformController:")
        .required<void(C*)>("freeTransformControllerDidBegin:")
        .required<GFRect(C*)>("freeTransformControllerRectForCompletionAnimation:")
        .required<void(C*, bool)>("freeTransformControllerDidEnd:passedThreshold:")
        .required<UXView*(C*)>("unmovingParentViewForFreeTransformController:")
        .required<HXWFreeTransformShadowProperties(C*, HXWFreeTransformShadowProperties)>(
            "shadowPropertiesForFreeTransformController:defaults:")
        .optional<bool(C*)>("freeTransformControllerShouldFadeShadowOut:")
        .optional<bool(C*)>("freeTransformControllerShouldUsedTracedShadowPath:")
        .optional<Ref<GFPath>(C*)>("shadowPathForFreeTransformController:")
        .optional<GFRect(C*)>("shadowBoundsForFreeTransformController:")
        .optional<bool(C*)>("freeTransformControllerWantsShadow:")
        .optional<bool(C*)>("freeTransformControllerShouldBegin:")
        .optional<bool(C*)>("freeTransformControllerShouldUpdateAngleAfterBegin:")
        .optional<bool(C*)>("freeTransformControllerShouldMoveFreeTransformViewAboveStatusBar:")
        .optional<bool(C*)>("freeTransformControllerShouldUseEffectsWindow:")
        .optional<void(C*, double)>("freeTransformControllerDidContinue:withScale:")
        .optional<void(C*)>("freeTransformControllerWillFadeOutCurtain:")
        .optional<void(C*, bool)>("freeTransformControllerWillBeginCompletionAnimation:passedThreshold:")
        .optional<void(C*, bool)>("freeTransformControllerWillEnd:passedThreshold:")
        .optional<void(C*, bool)>("freeTransformControllerDidCleanupViews:passedThreshold:")
        .optional<void(UXLayer*)>("freeTransformControllerWillMoveTargetLayer:")
        .optional<bool(C*, UXGestureRecognizer*)>("freeTransformController:shouldRecognizeSimultaneouslyWithGestureRecognizer:")
        .optional<void(C*, bool, std::function<void()>)>(
            "freeTransformControllerDidFinishFreeTransforming:passedThreshold:completionBlock:")
        .optional<OBObject*(C*)>("freeTransformControllerStyledRep:")
        .optional<GFRect(C*)>("freeTransformControllerOriginalTargetLayerFrame:");
    // The questions for the recognizer form a protocol of their own, so an object that is not the
    // main delegate can answer them; recognizerQuestionsTarget chooses between the two.
    r.protocol("HXWFreeTransformControllerGestureRecognizerDelegate")
        .required<bool(C*)>("freeTransformControllerShouldDelayRecognizeUntilScaleChange:")
        .required<bool(C*)>("freeTransformControllerShouldAllowPinchDown:")
        .required<bool(C*)>("freeTransformControllerShouldAllowPinchUp:");
    // transformGRChanged: must keep this name, as recreateGestureRecognizerOnView passes it to the
    // recognizer as its action.
    r.def<C, OBObject>("HXWFreeTransformController")
        .adopts("HXWFreeTransformGestureRecognizerDelegate")
        .adopts("UXGestureRecognizerDelegate")
        .exposed("transformGRChanged:", &C::transformGRChanged)
        .exposed("cancelTransform", &C::cancelTransform)
        .exposed("recreateGestureRecognizerOnView:", &C::recreateGestureRecognizerOnView)
        .exposed("clearGestureRecognizer", &C::clearGestureRecognizer)
        .exposed("updateUnmovingParentView", &C::updateUnmovingParentView)
        .exposed("appendShadowTransform:", &C::appendShadowTransform)
        .exposed("teardown", &C::teardown)
        .exposed("freeTransformLayer", &C::freeTransformLayer)
        .exposed("shadowLayer", &C::shadowLayer)
        .exposed("wrapperLayer", &C::wrapperLayer)
        .exposed("currentTransform", &C::currentTransform)
        .exposed("originalShadowTransform", &C::originalShadowTransform)
        .exposed("completionTargetRect", &C::completionTargetRect)
        .property("passedThreshold", &C::passedThreshold, &C::setPassedThreshold)
        .property("scaleThreshold", &C::scaleThreshold, &C::setScaleThreshold)
        .property("isFreeTransformInProgress", &C::isFreeTransformInProgress, &C::setIsFreeTransformInProgress)
        .exposed("freeTransformGestureRecognizerShouldDelayRecognizeUntilScaleChange:",
                 &C::freeTransformGestureRecognizerShouldDelayRecognizeUntilScaleChange)
        .exposed("freeTransformGestureRecognizerShouldRubberband:", &C::freeTransformGestureRecognizerShouldRubberband)
        .exposed("freeTransformGestureRecognizerShouldAllowPinchDown:", &C::freeTransformGestureRecognizerShouldAllowPinchDown)
        .exposed("freeTransformGestureRecognizerShouldAllowPinchUp:", &C::freeTransformGestureRecognizerShouldAllowPinchUp)
        .exposed("gestureRecognizerShouldBegin:", &C::gestureRecognizerShouldBegin)
        .exposed("gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:",
                 &C::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer);
}
