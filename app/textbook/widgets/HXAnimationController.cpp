/*
 * Moves a source object's layer onto a destination's target frame inside a host layer, with
 * optional overshoot, cross-fade and shadow fades, then puts the layers back. A run goes from
 * presentAnimationWithCompletionBlock_overshoot through willAnimate, setupTarget and
 * performAnimation, and ends in finishRun when its transaction completes, or in endRunNow when it
 * is cut short. Set-up stores the target frame, starting position and size, and any wrapper layer,
 * which the animation builders then read, so it has to come first. Source, destination and
 * observers are asked by selector, with a fallback where they don't answer. Runs belong on the
 * main thread.
 */
#include "HXAnimationController.h"

#include "app/mediacore/tables/VXAnimationDragCoefficient.h"
#include "app/textbook/model/additions/HXGeometry.h"
#include "HXWOptionalSend.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVULayerSaveRestore.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXApplication+InteractionEvents.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXKeyframeAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerTransition.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXTransform3D.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow+InterfaceAutorotation.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXAnimationController);

namespace {

constexpr const char* kOffMainThread = "Manipulating UI outside main thread.";
constexpr const char* kFadeWithoutTarget = "When fading out source animation layer, we should animate in the target layer.";
// Slightly below pi, so the overshoot of a half turn never reaches the other way round.
constexpr double kLargestOvershootTurn = 3.1405926535897932;

// Layer changes of set-up and clean-up show at once.
template <class F>
void withoutActions(F&& changes) {
    // A nested transaction keeps the disabled actions to these changes, so an enclosing
    // transaction, such as the one around performAnimation, goes on animating.
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    changes();
    UXTransaction::commit();
}

GFPoint midPoint(GFRect r) { return {GFRectGetMidX(r), GFRectGetMidY(r)}; }

GFRect rectCentredOn(GFPoint centre, GFSize size) {
    // Centre (50, 40) with size 20 by 10 gives origin (40, 35).
    return {{centre.x - size.width / 2, centre.y - size.height / 2}, size};
}

// The centre of the layer's frame in the host's space.
GFPoint centreInHost(UXLayer* layer, UXLayer* host) {
    const GFPoint mid = midPoint(layer->frame());
    // A layer's frame is in its superlayer's space, so the conversion starts from the superlayer
    // and not from the layer. Without a host the centre comes back unconverted.
    return host ? host->convertPoint_fromLayer(mid, layer->superlayer()) : mid;
}

void concatAffine(UXLayer* layer, GFAffineTransform t) {
    // The new transform goes after the layer's own one, so an added translation is not scaled by
    // what the layer already has. A null layer is ignored, which lets callers pass targetLayer()
    // unchecked.
    if (layer) layer->setAffineTransform(GFAffineTransformConcat(layer->affineTransform(), t));
}

// Forward fill without removal keeps the end value on screen after the animation ends. The layer's
// model value shows again only once the animation is removed, which teardownTarget does by key for
// the foreground and background fades.
Ref<UXBasicAnimation> heldBasic(const char* keyPath) {
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath(keyPath);
    a->setFillMode(std::string(UXFillModeForwards));
    a->setRemovedOnCompletion(false);
    return a;
}

Ref<UXMediaTimingFunction> named(std::string_view name) { return UXMediaTimingFunction::functionWithName(name); }

}  // namespace

HXAnimationController::HXAnimationController() : _layerSaveRestore(RVULayerSaveRestore::make()) {}

Ref<HXAnimationController> HXAnimationController::make() { return adopt(new HXAnimationController()); }

OBObject* HXAnimationController::source() const {
    // Alive while whoever set it keeps it (and throughout a run, which holds it).
    return mSource.lock().get();
}

void HXAnimationController::setSource(OBObject* source) { mSource = Weak<OBObject>(source); }
void HXAnimationController::setHostLayer(UXLayer* layer) { mHostLayer = Ref<UXLayer>(layer); }
void HXAnimationController::setForegroundLayer(UXLayer* layer) { mForegroundLayer = Ref<UXLayer>(layer); }
void HXAnimationController::setBackgroundLayer(UXLayer* layer) { mBackgroundLayer = Ref<UXLayer>(layer); }
UXLayer* HXAnimationController::layerToAnimateUnder() const { return _layerToAnimateUnder.lock().get(); }
void HXAnimationController::setLayerToAnimateUnder(UXLayer* layer) { _layerToAnimateUnder = Weak<UXLayer>(layer); }

// --- Derived layers ------------------------------------------------------------------------------

UXLayer* HXAnimationController::animationLayer() const {
    // Once set-up has made a wrapper it stands in for the real layer, so the later steps move the
    // wrapper and whatever is inside it. Code that needs the real layer after that asks the source
    // or destination directly, as teardownTarget does.
    if (_wrapperLayer) return _wrapperLayer.get();
    if (_shouldAnimateTargetLayer) return hxwAskOr<UXLayer*>(destination(), "targetLayer", nullptr);
    return hxwAskOr<UXLayer*>(source(), "animationLayer", nullptr);
}

UXLayer* HXAnimationController::targetLayer() const {
    // When the target itself is the moving layer there is no separate target to hide, scale or
    // show again, and callers take null as that case.
    if (_shouldAnimateTargetLayer) return nullptr;
    return hxwAskOr<UXLayer*>(destination(), "targetLayer", nullptr);
}

UXLayer* HXAnimationController::targetShadowLayer() const {
    // The roles swap with the moving layer: if the target moves, the shadow to fade in is the
    // source's. targetReflectionLayer follows the same rule.
    return _shouldAnimateTargetLayer ? _sourceShadowLayer.get() : _targetShadowLayer.get();
}

UXLayer* HXAnimationController::targetReflectionLayer() const {
    return _shouldAnimateTargetLayer ? _sourceReflectionLayer.get() : _targetReflectionLayer.get();
}

bool HXAnimationController::fadesContents() const {
    OBObject* src = source();
    // Either side can ask for the fade, and the source is asked first. The destination's wish
    // counts only when targetLayer() is not null, so it has no effect while the target itself is
    // the moving layer.
    if (hxwAskOr<bool>(src, "shouldFadeOutAnimationLayer:", false, destination())) return true;
    return targetLayer() && hxwAskOr<bool>(destination(), "shouldFadeInTargetLayer:", false, src);
}

UXLayer* HXAnimationController::fadeOutAnimationLayer() const {
    // Asks the source and not animationLayer(), which would return the wrapper, or the target when
    // that is the one moving. Null means that the run doesn't fade contents.
    return fadesContents() ? hxwAskOr<UXLayer*>(source(), "animationLayer", nullptr) : nullptr;
}

UXLayer* HXAnimationController::fadeInAnimationLayer() const {
    return fadesContents() ? hxwAskOr<UXLayer*>(destination(), "targetLayer", nullptr) : nullptr;
}

// --- Observers ------------------------------------------------------------------------------------

void HXAnimationController::addObserver(OBObject* observer) {
    if (!observer) return;
    // Duplicates are found with isEqual, so an observer equal to a listed one is not added again.
    // Entries whose object has gone can't lock and don't count as duplicates.
    for (const auto& o : mObservers)
        if (Ref<OBObject> held = o.lock(); held && held->isEqual(observer)) return;
    mObservers.emplace_back(observer);
}

void HXAnimationController::removeObserver(OBObject* observer) {
    // Matches the very object and not an equal one, and sweeps out expired entries on the way.
    std::erase_if(mObservers, [&](const Weak<OBObject>& o) { return o.refersTo(observer) || o.expired(); });
}

void HXAnimationController::removeAllObservers() { mObservers.clear(); }

std::vector<Ref<OBObject>> HXAnimationController::observers() const {
    std::vector<Ref<OBObject>> out;
    // The returned references are strong, so the observers in the list stay alive while the caller
    // goes through it.
    for (const auto& o : mObservers)
        if (Ref<OBObject> held = o.lock()) out.push_back(held);
    return out;
}

std::vector<Ref<OBObject>> HXAnimationController::observersAnswering(const char* selector) const {
    std::vector<Ref<OBObject>> out = observers();
    // The observer methods are optional, so those that don't answer the selector are dropped
    // before anything is sent to them.
    std::erase_if(out, [&](const Ref<OBObject>& o) { return !hxwAnswers(o.get(), selector); });
    return out;
}

// Over a copy of the list: an observer may remove itself or others meanwhile.
void HXAnimationController::notify(const char* selector) {
    const OBSel sel = obSel(selector);
    for (const Ref<OBObject>& o : observersAnswering(selector)) obSend<void>(o.get(), sel, static_cast<OBObject*>(this));
}

void HXAnimationController::willAnimate() {
    // Balanced by didAnimate at a normal end and by endRunNow at an early one. A path that skips
    // both would leave the application ignoring touches.
    beginIgnoringInteractionEvents();
    notify("animationControllerWillPresent:");
}

void HXAnimationController::didAnimate() {
    // Observers hear of the end before touches are let through again.
    notify("animationControllerDidPresent:");
    endIgnoringInteractionEvents();
    // The rotation attempt waits in the main queue, so it comes after the completion block of the
    // run has given up its hold on autorotation. Made directly here, it would still fall inside
    // that hold.
    obDispatchAfterSeconds(0.01, obDispatchGetMainQueue(), [] { UXViewController::attemptRotationToDeviceOrientation(); });
}

void HXAnimationController::didAnimatePostCommit() {
    Ref<HXAnimationController> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self] {});  // alive to the end of this pass of the run loop
    notify("animationControllerDidPresentPostCommit:");
    // Observers last for one run and have to be added again before the next.
    removeAllObservers();
}

// --- Set-up and clean-up --------------------------------------------------------------------------

GFRect HXAnimationController::p_targetFrame() const {
    OBObject* dest = destination();
    const GFRect ftc = hxwAskOr<GFRect>(dest, "ftcTargetFrame", GFRectNull);
    // A frame given by ftcTargetFrame is used without conversion, so it has to be in the host's
    // space already. An empty one falls through to the target layer.
    if (!GFRectIsEmpty(ftc)) return ftc;
    UXLayer* target = hxwAskOr<UXLayer*>(dest, "targetLayer", nullptr);
    // Without a target, a host or a superlayer to convert from, the result is the empty frame from
    // above.
    if (!target || !mHostLayer || !target->superlayer()) return ftc;
    GFRect frame = hxwAskOr<GFRect>(dest, "targetFrameForSource:", GFRectNull, source());
    // The destination may answer with a frame made for this source; otherwise the target's own
    // frame serves. Both are taken to be in the space of the target's superlayer.
    if (GFRectIsEmpty(frame)) frame = target->frame();
    return mHostLayer->convertRect_fromLayer(frame, target->superlayer());
}

void HXAnimationController::setupTarget() {
    // Commits pending layer changes first, so that they don't mix with the set-up. The flush at
    // the end does the same for the set-up before the run opens its own transaction.
    UXTransaction::flush();
    withoutActions([&] {
        // Observers are called from here and might let go of the controller; this reference keeps
        // it alive to the end of the block.
        Ref<HXAnimationController> self(this);
        OBObject* me = this;
        // Observers that set the destination go first: what follows reads what they set.
        std::vector<Ref<OBObject>> setters, others;
        for (const Ref<OBObject>& o : observersAnswering("animationControllerSetupTarget:"))
            (hxwAskOr<bool>(o.get(), "animationControllerSetsDestination:", false, me) ? setters : others).push_back(o);
        for (const auto* group : {&setters, &others})
            for (const Ref<OBObject>& o : *group) obSend<void>(o.get(), obSel("animationControllerSetupTarget:"), me);
        // Read after the observers have been called, because one of them may just have set the
        // destination.
        OBObject* dest = destination();
        OBObject* src = source();
        if (hxwAnswers(dest, "animatableDestinationSetupTarget:"))
            obSend<void>(dest, obSel("animatableDestinationSetupTarget:"), me);

        // Has to be settled before what follows: animationLayer(), targetLayer() and the target
        // shadow and reflection getters all choose by this flag.
        _shouldAnimateTargetLayer = hxwAskOr<bool>(src, "shouldAnimateTargetLayer:", false, dest);
        // Measured before any layer is moved into a wrapper or transformed, while the target still
        // sits in its own superlayer.
        _targetFrame = p_targetFrame();
        if (hxwAskOr<bool>(src, "shouldFadeOutAnimationLayer:", false, dest) && !_shouldAnimateTargetLayer)
            RVU_ASSERT_FAILURE("-[HXAnimationController setupTarget]", kFadeWithoutTarget);
        // Both layers are saved before the set-up hides, transforms or reparents them, since
        // teardownTarget restores them from what is saved here.
        p_saveLayer(hxwAskOr<UXLayer*>(src, "animationLayer", nullptr));
        p_saveLayer(hxwAskOr<UXLayer*>(dest, "targetLayer", nullptr));
        // Starts invisible; addForegroundFadeAnimation brings it back to 1.
        if (mForegroundLayer) mForegroundLayer->setOpacity(0);

        _sourceShadowLayer = Ref<UXLayer>(hxwAskOr<UXLayer*>(src, "sourceShadowLayer", nullptr));
        _sourceReflectionLayer = Ref<UXLayer>(hxwAskOr<UXLayer*>(src, "sourceReflectionLayer", nullptr));
        _sourceOverlayLayer = Ref<UXLayer>(hxwAskOr<UXLayer*>(src, "sourceOverlayLayer", nullptr));
        if (hxwAnswers(dest, "targetShadowLayer")) {
            _targetShadowLayer = Ref<UXLayer>(obSend<UXLayer*>(dest, obSel("targetShadowLayer")));
            // Saved before the opacity goes to 0, so that addContentAnimation can look up the
            // opacity the fade should end at.
            p_saveLayer(targetShadowLayer());
            if (UXLayer* l = targetShadowLayer()) l->setOpacity(0);
        }
        if (hxwAnswers(dest, "targetReflectionLayer")) {
            _targetReflectionLayer = Ref<UXLayer>(obSend<UXLayer*>(dest, obSel("targetReflectionLayer")));
            p_saveLayer(targetReflectionLayer());
            if (UXLayer* l = targetReflectionLayer()) l->setOpacity(0);
        }

        const bool enforce = hxwAskOr<bool>(src, "enforceAnimationLayer", false);
        UXLayer* moving = animationLayer();
        // No wrapper exists yet, so the moving layer here is the real one. A cross-fade needs two
        // nested wrappers; an enforced layer, or one outside the host, gets a single wrapper; a
        // layer already in the host moves without one.
        if (p_shouldCrossFade()) setupAnimationLayerForCrossFade();
        else if (enforce || (moving && moving->superlayer() != mHostLayer.get())) setupAnimationLayer();
        else if (moving) {
            // Already in the host, the layer moves itself: the motion starts from where it is now, not
            // from wherever the last run started.
            _initialLayerPosition = centreInHost(moving, mHostLayer.get());
            _initialLayerSize = moving->frame().size;
        }
    });
    UXTransaction::flush();
}

void HXAnimationController::setupAnimationLayer() {
    UXLayer* moving = animationLayer();
    if (!moving || !mHostLayer) return;
    // Moving the layer to another superlayer may drop the reference that kept it alive, so it is
    // held here.
    Ref<UXLayer> keep(moving);
    const GFAffineTransform free = hxwAskOr<GFAffineTransform>(source(), "freeTransform", GFAffineTransformIdentity);
    const bool freed = !GFAffineTransformIsIdentity(free);
    // The free transform is taken off so that the frame gives the upright size. It goes onto the
    // wrapper further down, and curveAndOvershootAnimation then reads it there as the starting
    // transform.
    if (freed) moving->setAffineTransform(GFAffineTransformIdentity);
    _initialLayerPosition = centreInHost(moving, mHostLayer.get());
    _initialLayerSize = moving->frame().size;

    Ref<UXLayer> wrapper = UXLayer::make();
    wrapper->setFrame(rectCentredOn(_initialLayerPosition, _initialLayerSize));
    // Lifts the wrapper over siblings in the host that have the default depth of 0.
    wrapper->setZPosition(1.0);
    mHostLayer->addSublayer(wrapper.get());
    if (_sourceOverlayLayer) mHostLayer->addSublayer(_sourceOverlayLayer.get());
    // Converted while the layer still has its old superlayer and the wrapper has no transform. A
    // layer at (125, 225) in the host gets position (25, 25) in a wrapper with origin (100, 200),
    // so it doesn't jump.
    moving->setPosition(wrapper->convertPoint_fromLayer(moving->position(), moving->superlayer()));
    if (freed) concatAffine(wrapper.get(), free);
    wrapper->addSublayer(moving);
    // Set last, because from here on animationLayer() returns the wrapper.
    _wrapperLayer = wrapper;
    // The target stays hidden while the moving layer travels to its place; finishRun or endRunNow
    // shows it again.
    if (UXLayer* target = targetLayer()) target->setHidden(true);
}

// Builds an outer wrapper that carries the motion and an interior one that holds both contents and
// carries the dissolve. Keeping them apart lets the fade transition and the transform animation
// run at the same time on different layers. Returns without a wrapper if the fade-out layer, the
// moving layer or the host is absent.
void HXAnimationController::setupAnimationLayerForCrossFade() {
    UXLayer* fadeOut = fadeOutAnimationLayer();
    UXLayer* fadeIn = fadeInAnimationLayer();
    UXLayer* moving = animationLayer();
    if (!fadeOut || !moving || !mHostLayer) return;
    Ref<UXLayer> keepOut(fadeOut), keepIn(fadeIn), keepMoving(moving);
    const GFAffineTransform free = hxwAskOr<GFAffineTransform>(source(), "freeTransform", GFAffineTransformIdentity);
    const bool freed = !GFAffineTransformIsIdentity(free);
    if (freed) fadeOut->setAffineTransform(GFAffineTransformIdentity);
    const double s = p_scaleForAnimationLayer();
    const double t = p_scaleForTargetLayer();
    // The start state shows the source alone. addContentAnimation swaps the two hidden flags after
    // adding the transition, and that swap is what dissolves.
    if (fadeIn) fadeIn->setHidden(true);
    fadeOut->setHidden(false);

    _initialLayerPosition = centreInHost(moving, mHostLayer.get());
    _initialLayerSize = moving->frame().size;
    const GFRect start = mHostLayer->convertRect_fromLayer(moving->frame(), moving->superlayer());

    Ref<UXLayer> wrapper = UXLayer::make();
    wrapper->setFrame(rectCentredOn(_initialLayerPosition, start.size));
    Ref<UXLayer> interior = UXLayer::make();
    interior->setFrame(wrapper->bounds());
    wrapper->addSublayer(interior.get());
    // With a layer to stay under, the wrapper goes directly below it in that layer's own
    // superlayer; otherwise it goes on top of the host's sublayers.
    UXLayer* under = layerToAnimateUnder();
    if (under && under->superlayer()) under->superlayer()->insertSublayer_below(wrapper.get(), under);
    else mHostLayer->addSublayer(wrapper.get());
    // The scale becomes part of the wrapper's transform, so the motion starts from it. Undoing it
    // on the fade-out layer keeps the source at its own size: with s = 0.5 the wrapper halves, the
    // source doubles, and the product is 1.
    if (s != 1) wrapper->setAffineTransform(GFAffineTransformMakeScale(s, s));

    // Converted before the layer is added to the interior, while its old superlayer still gives
    // the position a meaning.
    fadeOut->setPosition(interior->convertPoint_fromLayer(fadeOut->position(), fadeOut->superlayer()));
    interior->addSublayer(fadeOut);
    if (fadeIn) interior->addSublayer(fadeIn);
    if (s != 1) concatAffine(fadeOut, GFAffineTransformMakeScale(1 / s, 1 / s));
    if (t != 1) concatAffine(targetLayer(), GFAffineTransformMakeScale(t, t));
    if (fadeIn) {
        // Measured after the scaling, since the frame reflects the transform. A centre at (30, 40)
        // in an interior centred on (50, 50) is shifted by (20, 10), so the two contents lie over
        // one another.
        const GFPoint from = midPoint(fadeIn->frame());
        const GFPoint to = midPoint(interior->bounds());
        concatAffine(fadeIn, GFAffineTransformMakeTranslation(to.x - from.x, to.y - from.y));
    }
    if (freed) concatAffine(wrapper.get(), free);
    _interiorWrapperLayer = interior;
    _wrapperLayer = wrapper;
}

double HXAnimationController::scaleFromSizeToSize(GFSize from, GFSize to, bool fit) const {
    return fit ? HXScaleToFitSizeInSize(from, to) : HXScaleToFillSizeInSize(from, to);
}

double HXAnimationController::p_scaleForAnimationLayer() const {
    // Only a moving target needs this: it is scaled by s so that the target starts out covering
    // the source. A missing layer or a scale that isn't positive gives 1, which leaves the sizes
    // alone.
    if (!_shouldAnimateTargetLayer) return 1;
    UXLayer* target = hxwAskOr<UXLayer*>(destination(), "targetLayer", nullptr);
    UXLayer* fadeOut = fadeOutAnimationLayer();
    if (!target || !fadeOut) return 1;
    const double s = HXScaleToFillSizeInSize(target->bounds().size, fadeOut->bounds().size);
    return s > 0 ? s : 1;
}

double HXAnimationController::p_scaleForTargetLayer() const {
    UXLayer* target = targetLayer();
    OBObject* dest = destination();
    if (!target || !hxwAskOr<bool>(dest, "shouldFadeInTargetLayer:", false, source())) return 1;
    UXLayer* from = hxwAskOr<UXLayer*>(source(), "animationLayer", nullptr);
    if (!from) return 1;
    // The motion enlarges the wrapper by about q, so the target inside is first scaled by 1 / q.
    // From 100 by 100 to 200 by 200, q is 2: the target starts at half size and ends at 0.5 * 2 =
    // 1, its natural size.
    const double q = scaleFromSizeToSize(from->bounds().size, target->bounds().size, hxwAskOr<bool>(dest, "shouldAnimateToFit", false));
    return q > 0 ? 1 / q : 1;
}

// Undoes setupTarget: layers are restored first, then the held fades and the wrapper go, and then
// the observers and both ends are told. The source and destination are asked for their layers
// directly, because animationLayer() still returns the wrapper at this point.
void HXAnimationController::teardownTarget() {
    OBObject* dest = destination();
    OBObject* src = source();
    p_restoreLayer(hxwAskOr<UXLayer*>(dest, "targetLayer", nullptr));
    p_restoreLayer(hxwAskOr<UXLayer*>(src, "animationLayer", nullptr));
    // Has to come before the fields are cleared below, since these getters read them.
    p_restoreLayer(targetShadowLayer());
    p_restoreLayer(targetReflectionLayer());
    if (mForegroundLayer) mForegroundLayer->removeAnimationForKey("HXForegroundFadeAnimation");
    if (mBackgroundLayer) mBackgroundLayer->removeAnimationForKey("HXBackgroundFadeAnimation");
    if (_wrapperLayer) _wrapperLayer->removeFromSuperlayer();
    if (_sourceOverlayLayer) _sourceOverlayLayer->removeFromSuperlayer();
    // From here animationLayer() returns the real layer again, which is what the observers and the
    // reparenting calls see.
    _wrapperLayer = nullptr;
    _sourceShadowLayer = _sourceReflectionLayer = _sourceOverlayLayer = nullptr;
    _targetShadowLayer = _targetReflectionLayer = nullptr;
    notify("animationControllerTeardownTarget:");
    OBObject* me = this;
    if (hxwAnswers(src, "reparentAnimationLayerIfBackedByView:"))
        obSend<void>(src, obSel("reparentAnimationLayerIfBackedByView:"), me);
    if (hxwAnswers(dest, "reparentTargetLayerIfBackedByView:"))
        obSend<void>(dest, obSel("reparentTargetLayerIfBackedByView:"), me);
}

OBValue HXAnimationController::p_objectForLayer_key(UXLayer* layer, const std::string& key) const {
    return _layerSaveRestore->objectForLayer_key(layer, key);
}

void HXAnimationController::p_saveLayer(UXLayer* layer) {
    if (layer) _layerSaveRestore->saveLayer(layer);
}

void HXAnimationController::p_restoreLayer(UXLayer* layer) {
    if (layer) _layerSaveRestore->restoreLayer(layer);
}

// --- The run --------------------------------------------------------------------------------------

double HXAnimationController::animationDuration() const {
    // The base for the other durations here, so a drag coefficient slows the parts of a run
    // together. The default 0.25 s with a coefficient of 10 gives 2.5 s.
    return hxwAskOr<double>(source(), "animationDuration", 0.25) * VXAnimationDragCoefficient();
}

void HXAnimationController::presentAnimationWithCompletionBlock_overshoot(std::function<void()> completion,
                                                                          bool overshoot) {
    Ref<HXAnimationController> self(this);
    if (!OBThread::isMainThread()) {
        // Layers belong to the main thread: the run moves there.
        RVU_ASSERT_FAILURE("-[HXAnimationController presentAnimationWithCompletionBlock:overshoot:]", kOffMainThread);
        obDispatchAsync(obDispatchGetMainQueue(), [self, completion, overshoot] {
            self->presentAnimationWithCompletionBlock_overshoot(completion, overshoot);
        });
        return;
    }
    // The same window is used to begin and to end the hold on autorotation, even if another window
    // becomes key during the run.
    Ref<UXWindow> key(UXWindow::keyWindow());
    beginDisablingInterfaceAutorotation(key.get());
    _overshoot = overshoot;
    // Observers hear of the run before the set-up starts, and touches are already ignored by then.
    willAnimate();
    setupTarget();
    // Clears animations left on these layers, before the new ones are added. The set-up has run,
    // so the first is the wrapper if there is one.
    for (UXLayer* l : {animationLayer(), fadeInAnimationLayer(), fadeOutAnimationLayer()})
        if (l) l->removeAllAnimations();

    // The run holds its source and observers: a rep let go meanwhile still hears the end.
    Ref<OBObject> heldSource(source()), heldDestination(destination());
    std::vector<Ref<OBObject>> heldObservers = observers();
    // Tells this run from a later one. If run 1 is ended early and run 2 starts, the flag is true
    // again when the block of run 1 fires, but 1 is not 2 and the block leaves run 2 alone.
    const uint64_t run = ++_runNumber;
    _runInFlight = true;
    _runWindow = Ref<OBObject>(key.get());
    UXTransaction::begin();
    // Set before performAnimation adds its animations, so that the block waits for the ones added
    // up to the commit.
    UXTransaction::setCompletionBlock([self, completion, heldSource, heldDestination, heldObservers, key, run] {
        if (!self->_runInFlight || self->_runNumber != run) return;  // ended early
        self->_runInFlight = false;
        self->_runWindow = nullptr;
        self->finishRun(completion);
        endDisablingInterfaceAutorotation(key.get());
    });
    performAnimation();
    UXTransaction::commit();
}

void HXAnimationController::endRunNow() {
    if (!_runInFlight) return;
    // Cleared before the animations are removed, because their removal can fire the completion
    // block, which then finds the flag down and returns.
    _runInFlight = false;
    Ref<HXAnimationController> self(this);
    Ref<UXWindow> key(dynamic_cast<UXWindow*>(_runWindow.get()));
    _runWindow = nullptr;
    // Done before the teardown, so the observers hear neither the teardown nor an end of this run.
    // The completion passed in is not called either.
    removeAllObservers();
    withoutActions([&] {
        for (UXLayer* l : {animationLayer(), fadeInAnimationLayer(), fadeOutAnimationLayer(), _wrapperLayer.get()})
            if (l) l->removeAllAnimations();
        // Read before the teardown restores the saved layers. The lookup in finishRun is placed
        // first for the same reason.
        const OBValue saved = p_objectForLayer_key(targetLayer(), "opacity");
        Ref<UXLayer> target(targetLayer());
        teardownTarget();
        if (target) {
            target->setHidden(false);
            target->setOpacity(saved.isNumber() ? float(saved.doubleValue()) : target->opacity());
        }
    });
    // didAnimate doesn't run on this path, so the calls made by willAnimate and the start of the
    // run are balanced here.
    endIgnoringInteractionEvents();
    endDisablingInterfaceAutorotation(key.get());
}

void HXAnimationController::finishRun(std::function<void()> completion) {
    withoutActions([&] {
        const OBValue saved = p_objectForLayer_key(targetLayer(), "opacity");
        teardownTarget();
        Ref<UXLayer> target(targetLayer());
        // Called after the teardown, so the caller finds the layers back in place, and before
        // touches are let through again.
        if (completion) completion();
        didAnimate();
        // Comes after the completion and the observers, so visibility and the saved opacity win
        // over what they may have set on the target. Without a saved number the present opacity
        // stays.
        if (target) {
            target->setHidden(false);
            target->setOpacity(saved.isNumber() ? float(saved.doubleValue()) : target->opacity());
        }
    });
    // Outside the block above, so these observers are called after its transaction has been
    // committed.
    didAnimatePostCommit();
}

void HXAnimationController::performAnimation() {
    if (!OBThread::isMainThread()) {
        RVU_ASSERT_FAILURE("-[HXAnimationController performAnimation]", kOffMainThread);
        Ref<HXAnimationController> self(this);
        obDispatchAsync(obDispatchGetMainQueue(), [self] { self->performAnimation(); });
        return;
    }
    addForegroundFadeAnimation();
    addContentAnimation();
    addBackgroundFadeOutAnimation();
    const double d = animationDuration();
    const OBSel sel = obSel("animationController:updateWhitePointAdaptivtyStyleWithDuration:");
    for (const Ref<OBObject>& o : observersAnswering("animationController:updateWhitePointAdaptivtyStyleWithDuration:"))
        obSend<void>(o.get(), sel, static_cast<OBObject*>(this), d);
}

void HXAnimationController::addForegroundFadeAnimation() {
    if (!mForegroundLayer) return;
    Ref<UXBasicAnimation> fade = heldBasic("opacity");
    fade->setFromValue(OBValue(0.0));
    fade->setToValue(OBValue(1.0));
    fade->setDuration(animationDuration());
    mForegroundLayer->addAnimation_forKey(fade.get(), "HXForegroundFadeAnimation");
    // The model goes to 1 without an implicit animation, so the layer stays visible when the
    // teardown removes the held fade.
    withoutActions([&] { mForegroundLayer->setOpacity(1); });
}

void HXAnimationController::addBackgroundFadeOutAnimation() {
    if (!mBackgroundLayer) return;
    // The model keeps its opacity: the layer shows again when teardown removes the fade.
    Ref<UXBasicAnimation> fade = heldBasic("opacity");
    fade->setFromValue(OBValue(1.0));
    fade->setToValue(OBValue(0.0));
    fade->setDuration(animationDuration());
    mBackgroundLayer->addAnimation_forKey(fade.get(), "HXBackgroundFadeAnimation");
}

void HXAnimationController::addContentAnimation() {
    notify("animationControllerWillAddContentAnimations:");
    const double d = animationDuration();
    if (UXLayer* moving = animationLayer()) {
        // The moving layer may have been hidden, for example while it was still a target waiting
        // in place.
        withoutActions([&] { moving->setHidden(false); });
        // Has to be built before the shadow turn and the last notification further down, since it
        // sets the _uniformTargetScale that both of them pass on.
        Ref<UXAnimation> motion = curveAndOvershootAnimation();
        moving->addAnimation_forKey(motion.get(), "animationLayerCurveAndOvershoot");
    }
    if (p_shouldCrossFade() && _interiorWrapperLayer) {
        // A fade shows what the layer showed when it was added dissolving into what it shows after.
        Ref<UXLayerTransition> fade = UXLayerTransition::animation();
        fade->setType(std::string(UXTransitionFade));
        fade->setDuration(d);
        fade->setTimingFunction(named(_shouldAnimateTargetLayer ? UXMediaTimingFunctionEaseOut : UXMediaTimingFunctionEaseIn));
        _interiorWrapperLayer->addAnimation_forKey(fade.get(), "");
        withoutActions([&] {
            if (UXLayer* in = fadeInAnimationLayer()) in->setHidden(false);
            if (UXLayer* out = fadeOutAnimationLayer()) out->setHidden(true);
        });
    }
    OBObject* src = source();
    // A source with one layer for its shadow gets that layer's shadowOpacity faded; otherwise the
    // separate shadow, reflection and overlay layers have their opacity faded.
    if (UXLayer* shadow = hxwAskOr<UXLayer*>(src, "shadowAnimationLayer", nullptr)) {
        shadow->addAnimation_forKey(shadowFadeOutAnimation().get(), "HXAnimationControllerFadeOutAnimation");
    } else {
        for (UXLayer* l : {_sourceShadowLayer.get(), _sourceReflectionLayer.get(), _sourceOverlayLayer.get()})
            if (l) l->addAnimation_forKey(sourceShadowFadeOutAnimation().get(), "fadeOutAnimation");
    }
    for (UXLayer* l : {targetShadowLayer(), targetReflectionLayer()}) {
        if (!l) continue;
        // The opacity these layers had before setupTarget set it to 0, or 1 if no number was
        // saved.
        const OBValue saved = p_objectForLayer_key(l, "opacity");
        l->addAnimation_forKey(fadeInOnDelayAnimationToOpacity(saved.isNumber() ? saved.doubleValue() : 1).get(),
                               "fadeInAnimation");
    }
    if (Ref<UXAnimation> turn = shadowTransformAnimation())
        hxwAskOr<UXLayer*>(src, "shadowAnimationLayer", nullptr)->addAnimation_forKey(turn.get(), "HXAnimationControllerShadowTransform");
    const OBSel sel = obSel("animationControllerDidAddContentAnimations:uniformTargetScale:");
    for (const Ref<OBObject>& o : observersAnswering("animationControllerDidAddContentAnimations:uniformTargetScale:"))
        obSend<void>(o.get(), sel, static_cast<OBObject*>(this), _uniformTargetScale);
}

// --- The animations -------------------------------------------------------------------------------

double HXAnimationController::p_rotationAngleFromTransform(GFAffineTransform t) {
    // The factor 2 cancels out. With c = -0.39 and d = 0.92 the angle is about -0.4, so a layer
    // turned by 0.4 gives the turn that brings it back upright.
    return std::atan2(2 * t.c, 2 * t.d);
}

// Builds three transform keys: the start as the layer shows now, a point slightly past the end,
// and the end. The first leg lasts d and the settling 0.9 d, so with d = 0.25 s the whole takes
// 0.475 s. The layer's position is left alone; the travel is a translation within the transform.
Ref<UXAnimation> HXAnimationController::curveAndOvershootAnimation() {
    const double d = animationDuration();
    const double d9 = d * double(0.9f);
    UXLayer* moving = animationLayer();
    // Taken before the model transform is reset below, as it is the first key.
    const GFAffineTransform t0 = moving ? moving->affineTransform() : GFAffineTransformIdentity;
    UXLayer* target = targetLayer();
    withoutActions([&] {
        // The animation supplies every visible value from here on.
        if (moving) moving->setAffineTransform(GFAffineTransformIdentity);
        // A target that fades in keeps its transform, because the cross-fade set-up has scaled and
        // centred it inside the wrapper.
        if (target && !hxwAskOr<bool>(destination(), "shouldFadeInTargetLayer:", false, source()))
            target->setAffineTransform(GFAffineTransformIdentity);
    });
    const GFRect r0 = rectCentredOn(_initialLayerPosition, _initialLayerSize);
    const double w0 = r0.size.width, h0 = r0.size.height;
    const GFRect tf = _targetFrame;
    const double w = tf.size.width, h = tf.size.height;
    // The share of the travel to overshoot by; 0 leaves the scale and the offset at their end
    // values.
    const double o = _overshoot ? 0.05 : 0;
    const double dx = GFRectGetMidX(tf) - GFRectGetMidX(r0), dy = GFRectGetMidY(tf) - GFRectGetMidY(r0);
    // The distance left to travel once the offset already in the start transform is taken off.
    const double x1 = dx - t0.tx, y1 = dy - t0.ty;

    const bool fit = hxwAskOr<bool>(destination(), "shouldAnimateToFit", false);
    const double c = scaleFromSizeToSize({w0, h0}, {w, h}, fit);
    _uniformTargetScale = c;
    // Scaling a translation leaves dx and dy unscaled, so the centre lands on the centre of the
    // target frame whatever c is.
    const UXTransform3D end = UXTransform3DScale(UXTransform3DMakeTranslation(dx, dy, 0), c, c, 1);

    // How far the size travels, over how large the start already shows; a start without size
    // or a degenerate start transform travels nothing.
    const double shown = (std::fabs(t0.a + t0.c) + std::fabs(t0.b + t0.d)) / 2;
    // From 100 by 100 to 150 by 150 without a transform, shown is 1, the ratio 1.5 and the scale
    // below 1 + 0.05 * 0.5 = 1.025. For 300 by 300 it would be 1.1, which is held to 1.04.
    const double ratio = (w0 > 0 && h0 > 0 && shown > 0) ? ((w / w0 + h / h0) / 2) / shown : 1;
    const double overshootScale = std::isfinite(ratio) ? std::clamp(1 + o * (ratio - 1), 0.96, 1.04) : 1;
    const double turn = p_rotationAngleFromTransform(t0) - 0;
    // Turns on by 5 percent past upright: a turn of 1.5 gives 0.075. For a half turn the limit
    // wins and the factor is slightly negative, which keeps the sum below pi. A turn of 0 is
    // handled apart, as it would divide by zero.
    const double theta = turn == 0 ? 0 : turn * std::min(kLargestOvershootTurn / std::fabs(turn) - 1, 0.05);
    UXTransform3D overshot = UXTransform3DScale(end, overshootScale, overshootScale, 1);
    overshot = UXTransform3DRotate(overshot, theta, 0, 0, 1);
    overshot = UXTransform3DTranslate(overshot, o * x1, o * y1, 0);

    Ref<UXKeyframeAnimation> keys = UXKeyframeAnimation::animationWithKeyPath("transform");
    keys->setValues({obBox(UXTransform3DMakeAffineTransform(t0)), obBox(overshot), obBox(end)});
    // The middle key falls at d / (1.9 d), about 0.526, so the overshoot is reached after exactly
    // d.
    keys->setKeyTimes({OBValue(0.0), OBValue(double(float(d / (d + d9)))), OBValue(1.0)});
    // One curve for each of the two legs between the three keys.
    keys->setTimingFunctions({UXMediaTimingFunction::functionWithControlPoints(0.25f, 0.25f, 0.55f, 1.0f),
                              UXMediaTimingFunction::functionWithControlPoints(0.45f, 0.0f, 0.55f, 1.0f)});
    keys->setDuration(d + d9);
    keys->setFillMode(std::string(UXFillModeForwards));
    keys->setRemovedOnCompletion(false);
    Ref<UXAnimationGroup> group = UXAnimationGroup::animation();
    group->setAnimations({keys});
    group->setDuration(d + d9);
    group->setFillMode(std::string(UXFillModeForwards));
    group->setRemovedOnCompletion(false);
    return group;
}

Ref<UXAnimation> HXAnimationController::fadeInAnimation() const {
    Ref<UXBasicAnimation> a = heldBasic("opacity");
    // Ends at the opacity the target had when it was saved, so a half-transparent target doesn't
    // come up at full strength; 1 if no number was saved.
    const OBValue saved = p_objectForLayer_key(targetLayer(), "opacity");
    a->setFromValue(OBValue(0.0));
    a->setToValue(OBValue(saved.isNumber() ? saved.doubleValue() : 1.0));
    a->setTimingFunction(named(UXMediaTimingFunctionLinear));
    a->setDuration(animationDuration());
    return a;
}

Ref<UXAnimation> HXAnimationController::shadowFadeOutAnimation() const {
    const double d = animationDuration();
    Ref<UXBasicAnimation> a = heldBasic("shadowOpacity");
    a->setToValue(OBValue(0.0));
    a->setTimingFunction(named(UXMediaTimingFunctionEaseInEaseOut));
    // Starts late so that it ends at d, together with the first leg of the motion. With d = 0.25 s
    // and a duration scale of 0.4 it starts after 0.15 s and lasts 0.1 s.
    a->setBeginTime(UXCurrentMediaTime() + d * (1 - _shadowFadeOutDurationScale));
    a->setDuration(d * _shadowFadeOutDurationScale);
    return a;
}

Ref<UXAnimation> HXAnimationController::fadeInOnDelayAnimationToOpacity(double opacity) const {
    const double d = animationDuration();
    Ref<UXBasicAnimation> a = heldBasic("opacity");
    a->setFromValue(OBValue(0.0));
    a->setToValue(OBValue(opacity));
    a->setTimingFunction(named(UXMediaTimingFunctionEaseIn));
    // Waits for the first leg and ends with the settling: with d = 0.25 s it runs from 0.25 s to
    // 0.475 s. Until it begins the layer shows its model opacity, which setupTarget puts at 0 for
    // the target's own shadow and reflection.
    a->setBeginTime(UXCurrentMediaTime() + d);
    a->setDuration(double(0.9f) * d);
    return a;
}

Ref<UXAnimation> HXAnimationController::sourceShadowFadeOutAnimation() const {
    Ref<UXBasicAnimation> a = heldBasic("opacity");
    // Without a from value it starts at the opacity the layer has.
    a->setToValue(OBValue(0.0));
    a->setTimingFunction(named(UXMediaTimingFunctionEaseOut));
    // Short, so the shadow is gone early in the motion: 0.0375 s of a 0.25 s duration.
    a->setDuration(double(0.15f) * animationDuration());
    return a;
}

Ref<UXAnimation> HXAnimationController::shadowTransformAnimation() const {
    OBObject* src = source();
    UXLayer* shadow = hxwAskOr<UXLayer*>(src, "shadowAnimationLayer", nullptr);
    const char* destinationTransform = "shadowAnimationLayerDestinationTransform:uniformTargetScale:";
    // Null means no turn, and addContentAnimation then adds nothing. Writing the test as not
    // greater than 0 also turns away a scale that is not a number.
    if (!shadow || !(_shadowTransformDurationScale > 0) || !hxwAnswers(src, destinationTransform)) return nullptr;
    const GFAffineTransform to =
        obSend<GFAffineTransform>(src, obSel(destinationTransform), destination(), _uniformTargetScale);
    Ref<UXBasicAnimation> a = heldBasic("transform");
    a->setFromValue(obBox(UXTransform3DMakeAffineTransform(shadow->affineTransform())));
    a->setToValue(obBox(UXTransform3DMakeAffineTransform(to)));
    a->setTimingFunction(named(UXMediaTimingFunctionLinear));
    a->setDuration(animationDuration() * _shadowTransformDurationScale);
    return a;
}

// --- Registration ---------------------------------------------------------------------------------

void HXAnimationController::obRegister(OBRegistry& r) {
    using C = HXAnimationController;
    // The strings are the selectors that the code above asks for and sends, so a name or signature
    // changed here has to change there too. Required methods are still asked with a fallback, for
    // example false for shouldFadeOutAnimationLayer:.
    r.protocol("HXAnimatableSource")
        .required<bool(OBObject*)>("shouldAnimateTargetLayer:")
        .required<bool(OBObject*)>("shouldFadeOutAnimationLayer:")
        .required<UXLayer*()>("animationLayer")
        .required<UXLayer*()>("shadowAnimationLayer")
        .required<GFAffineTransform()>("freeTransform")
        .optional<double()>("animationDuration")
        .optional<GFAffineTransform(OBObject*, double)>("shadowAnimationLayerDestinationTransform:uniformTargetScale:")
        .optional<UXLayer*()>("sourceShadowLayer")
        .optional<UXLayer*()>("sourceReflectionLayer")
        .optional<UXLayer*()>("sourceOverlayLayer")
        .optional<bool()>("enforceAnimationLayer")
        .optional<void(OBObject*)>("reparentAnimationLayerIfBackedByView:");
    r.protocol("HXAnimatableDestination")
        .required<bool(OBObject*)>("shouldFadeInTargetLayer:")
        .required<UXLayer*()>("targetLayer")
        .optional<GFRect()>("ftcTargetFrame")
        .optional<GFRect(OBObject*)>("targetFrameForSource:")
        .optional<UXLayer*()>("targetShadowLayer")
        .optional<UXLayer*()>("targetReflectionLayer")
        .optional<void(OBObject*)>("reparentTargetLayerIfBackedByView:")
        .optional<bool()>("shouldAnimateToFit")
        .optional<bool(OBObject*)>("shouldForceDisableCrossfadeFromSource:")
        .optional<void(OBObject*)>("animatableDestinationSetupTarget:");
    // These methods are all optional, which is why notify and the other senders filter the
    // observers through observersAnswering first.
    r.protocol("HXAnimationControllerObserver")
        .optional<void(OBObject*)>("animationControllerSetupTarget:")
        .optional<void(OBObject*)>("animationControllerTeardownTarget:")
        .optional<bool(OBObject*)>("animationControllerSetsDestination:")
        .optional<void(OBObject*)>("animationControllerWillPresent:")
        .optional<void(OBObject*)>("animationControllerWillAddContentAnimations:")
        .optional<void(OBObject*, double)>("animationControllerDidAddContentAnimations:uniformTargetScale:")
        .optional<void(OBObject*)>("animationControllerDidPresent:")
        .optional<void(OBObject*)>("animationControllerDidPresentPostCommit:")
        .optional<void(OBObject*, double)>("animationController:updateWhitePointAdaptivtyStyleWithDuration:");
    // Makes the fields and methods reachable by name at run time. uniformTargetScale has a getter
    // but no setter here, as it is a result that curveAndOvershootAnimation works out during a
    // run.
    r.def<C, OBObject>("HXAnimationController")
        .ivar("_shouldAnimateTargetLayer", &C::_shouldAnimateTargetLayer)
        .ivar("_overshoot", &C::_overshoot)
        .ivar("_shadowFadeOutDurationScale", &C::_shadowFadeOutDurationScale)
        .ivar("_shadowTransformDurationScale", &C::_shadowTransformDurationScale)
        .ivar("_uniformTargetScale", &C::_uniformTargetScale)
        .property("source", &C::source, &C::setSource)
        .property("destination", &C::destination, &C::setDestination)
        .property("hostLayer", &C::hostLayer, &C::setHostLayer)
        .property("foregroundLayer", &C::foregroundLayer, &C::setForegroundLayer)
        .property("backgroundLayer", &C::backgroundLayer, &C::setBackgroundLayer)
        .property("layerToAnimateUnder", &C::layerToAnimateUnder, &C::setLayerToAnimateUnder)
        .property("shadowFadeOutDurationScale", &C::shadowFadeOutDurationScale, &C::setShadowFadeOutDurationScale)
        .property("shadowTransformDurationScale", &C::shadowTransformDurationScale, &C::setShadowTransformDurationScale)
        .exposed("uniformTargetScale", &C::uniformTargetScale)
        .exposed("animationLayer", &C::animationLayer)
        .exposed("targetLayer", &C::targetLayer)
        .exposed("addObserver:", &C::addObserver)
        .exposed("removeObserver:", &C::removeObserver)
        .exposed("removeAllObservers", &C::removeAllObservers)
        .exposed("presentAnimationWithCompletionBlock:overshoot:", &C::presentAnimationWithCompletionBlock_overshoot)
        .exposed("endRunNow", &C::endRunNow)
        .exposed("animationDuration", &C::animationDuration);
}
