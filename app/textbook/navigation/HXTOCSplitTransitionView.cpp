/*
 * Builds a stack of layers from two view pictures and moves it between a closed and an open state,
 * on a timer or by a progress value. Setup places the layers at the state given by _isReverse and
 * a run goes to the opposite one; both use the same geometry methods, which read _isInteractive
 * and _scale. beginTransition builds the layers and schedules the first step, _animate commits the
 * animations, and their completion block calls _animationDidStop, which tears down. An interactive
 * run stays in _animateInteractive until it is finished or reversed, then goes through _animate as
 * well.
 */
#include "HXTOCSplitTransitionView.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>

OB_REGISTERS(HXTOCSplitTransitionView);

namespace {

constexpr float kShadowRadius = 15, kShadowOpacity = 0.5f, kShadowOffset = 5;
// The distance between the two end scales, 0.9999 - 0.94, so that a full progress leads from one
// to the other.
constexpr float kScaleTravel = 0.0599f;

Ref<UXLayer> namedLayer(const char* name) {
    Ref<UXLayer> layer = UXLayer::make();
    layer->setName(name);
    return layer;
}

Ref<UXLayer> shadowLayer(const char* name, GFRect frame, GFFloat offsetY) {
    Ref<UXLayer> layer = namedLayer(name);
    layer->setAnchorPoint({0, 0});
    layer->setFrame(frame);
    layer->setOpaque(false);
    layer->setShadowPath(GFPath::makeWithRect(layer->bounds()));
    layer->setShadowOffset({0, offsetY});
    layer->setShadowRadius(kShadowRadius);
    layer->setShadowOpacity(kShadowOpacity);
    return layer;
}

UXView* viewOf(UXViewController* controller) { return controller ? controller->view() : nullptr; }

// Where a view's top left is in another view, for a picture standing in for it; none off screen.
GFPoint originIn(UXView* source, UXView* in) {
    return source && source->window() && in->window() ? source->convertPoint_toView(source->bounds().origin, in) : GFPoint{0, 0};
}

}  // namespace

HXTOCSplitTransitionView::~HXTOCSplitTransitionView() {
    p_cancelTimer();
    // Freed mid-run: no one is told, but the window takes touches again.
    if (Ref<UXWindow> w = _blockedWindow.lock(); w && _running) w->setUserInteractionEnabled(true);
}

void HXTOCSplitTransitionView::p_cancelTimer() {
    if (_timer) _timer->invalidate();
    _timer = nullptr;
}

void HXTOCSplitTransitionView::p_scheduleAfter(double seconds, void (HXTOCSplitTransitionView::*step)()) {
    // One timer serves all steps: scheduling a step replaces a pending one, as when finishing a
    // pinch takes over from the first interactive step.
    p_cancelTimer();
    Weak<HXTOCSplitTransitionView> weak(this);
    _timer = OBTimer::scheduledTimerWithTimeInterval_repeats_block(std::max(seconds, 0.0), false, [weak, step](OBTimer*) {
        Ref<HXTOCSplitTransitionView> self = weak.lock();
        if (!self) return;
        // Cleared before the step, so a timer that the step itself schedules is not lost.
        self->_timer = nullptr;
        (self.get()->*step)();
    });
}

// Even a zero delay goes through the timer, so the first step comes after the inherited
// beginTransition has run. The window is noted last, for the destructor to give touches back if
// the run never ends.
void HXTOCSplitTransitionView::beginTransition() {
    _running = true;
    _setupLayers();
    _setupAnimation();
    HXTransitionView::beginTransition();
    _blockedWindow = Weak<UXWindow>(window());
}

void HXTOCSplitTransitionView::beginInteractiveTransition() {
    // Both are set before the layers are built, because the geometry methods read them for the
    // starting state.
    _isInteractive = true;
    _scale = 0;
    beginTransition();
}

void HXTOCSplitTransitionView::setScale(double scale) {
    _scale = scale;
    if (_splitReplicatorLayer) _animateInteractive();
}

void HXTOCSplitTransitionView::finishInteractiveTransition() {
    // With _isInteractive off the geometry gives the end values, and the layers animate to them
    // from where the pinch left them. _isFinishingInteractive selects the linear curve in
    // _animate.
    _isInteractive = false;
    _isFinishingInteractive = true;
    _setupAnimation();
}

void HXTOCSplitTransitionView::reverseInteractiveTransition() {
    _wasReversed = true;
    // Flipping the direction swaps the target: a reversed run that was going to closed now goes to
    // open. The pictures stay as they were, since the layers are not built again.
    _isReverse = !_isReverse;
    finishInteractiveTransition();
}

void HXTOCSplitTransitionView::_setupAnimation() {
    if (_isInteractive)
        p_scheduleAfter(0, &HXTOCSplitTransitionView::_animateInteractive);
    else
        p_scheduleAfter(_animationDelay, &HXTOCSplitTransitionView::_animate);
}

void HXTOCSplitTransitionView::_setupLayers() {
    UXTransaction::begin();
    // Without this the starting values would themselves animate into place.
    UXTransaction::setDisableActions(true);
    if (!_keepSplitAnimationView) _splitAnimationView = nullptr;
    if (!_keepScaleAnimationView) _scaleAnimationView = nullptr;
    UXView* from = viewOf(fromViewController());
    UXView* to = viewOf(toViewController());
    // The split picture is of the same screen in both directions: the one left in a forward run,
    // the one arrived at in a reversed run.
    UXView* splitSource = _isReverse ? to : from;
    if (!_splitAnimationView && splitSource) _splitAnimationView = splitSource->snapshotViewAfterScreenUpdates(true);
    if (UXView* scaleSource = _isReverse ? from : to; !_scaleAnimationView && scaleSource)
        _scaleAnimationView = scaleSource->snapshotViewAfterScreenUpdates(true);
    // A view in a window is where it is; a picture stands where the view it shows is.
    _splitLayerOriginalPosition = _splitAnimationView && _splitAnimationView->window()
                                      ? _splitAnimationView->layer()->convertPoint_toLayer(_splitAnimationView->layer()->bounds().origin, layer())
                                      : originIn(_keepSplitAnimationView ? nullptr : splitSource, this);
    p_setupSplitLayers();
    // Needs the split layers in place, as the black background goes in below _bottomShadowLayer.
    p_setupScaleLayers();
    UXTransaction::commit();
}

void HXTOCSplitTransitionView::p_setupSplitLayers() {
    UXLayer* split = _splitAnimationView ? _splitAnimationView->layer() : nullptr;
    const GFRect b = split ? split->bounds() : bounds();
    // The middle is written back to the field, so the getter gives it and a later run on this view
    // keeps it: a height of 480 gives 240.
    if (_splitPositionY == 0) _splitPositionY = GFRectGetMidY(b);
    const GFFloat w = b.size.width, h = b.size.height, y = GFFloat(_splitPositionY);
    const GFRect upper{{0, 0}, {w, y}}, lower{{0, y}, {w, h - y}};
    const GFPoint o = _splitLayerOriginalPosition;
    // Each shadow is cast across the cut, upwards from the lower half and downwards from the
    // upper. Both are added before the pictures, so they lie behind them.
    _bottomShadowLayer = shadowLayer("_bottomShadowLayer", GFRectOffset(lower, o.x, o.y), -kShadowOffset);
    layer()->addSublayer(_bottomShadowLayer.get());
    _topShadowLayer = shadowLayer("_topShadowLayer", GFRectOffset(upper, o.x, o.y), kShadowOffset);
    layer()->addSublayer(_topShadowLayer.get());

    _splitReplicatorLayer = namedLayer("_splitReplicatorLayer");
    _splitReplicatorLayer->setAnchorPoint({0, 0});
    _splitReplicatorLayer->setBounds({{0, 0}, {w, h}});
    // The upper band: a picture of the split view's top.
    _splitUpperBandLayer = namedLayer("_splitUpperBandLayer");
    _splitUpperBandLayer->setAnchorPoint({0, 0});
    _splitUpperBandLayer->setFrame(upper);
    _splitUpperBandLayer->setMasksToBounds(true);
    if (Ref<UXImage> picture = _splitAnimationView ? _splitAnimationView->snapshotImage(0) : nullptr) {
        _splitUpperBandLayer->setContents(picture->gfImage());
        _splitUpperBandLayer->setContentsScale(picture->scale());
        // The rectangle is in fractions of the picture: a cut at 200 of 480 shows the top 0.4167
        // of it. The check avoids a division by a height of 0.
        if (h > 0) _splitUpperBandLayer->setContentsRect({{0, 0}, {1, y / h}});
    }
    // The lower band: the split view's own layer, clipped to the band and moved by the instance transform.
    _splitLowerBandLayer = namedLayer("_splitLowerBandLayer");
    _splitLowerBandLayer->setAnchorPoint({0, 0});
    _splitLowerBandLayer->setFrame({{0, 0}, {w, h}});
    _hostLayer = namedLayer("_hostLayer");
    _hostLayer->setFrame({{0, 0}, {w, h}});
    _shadowedLayer = namedLayer("_shadowedLayer");
    _shadowedLayer->setAnchorPoint({0, 0});
    _shadowedLayer->setFrame(lower);
    _shadowedLayer->setOpaque(false);
    _maskLayer = namedLayer("_maskLayer");
    _maskLayer->setAnchorPoint({0, 0});
    _maskLayer->setFrame(_shadowedLayer->bounds());
    // Shifts the content up by the height of the upper band, so that row y of the split view lands
    // on the mask's top edge and what is above is clipped away.
    _maskLayer->setSublayerTransform(UXTransform3DMakeTranslation(0, -y, 0));
    _maskLayer->setOpaque(true);
    _maskLayer->setMasksToBounds(true);
    if (split) {
        // A layer has one parent, so this takes it out of where it was, and the upper band needs a
        // picture of its own. The frame is set after the move, as it is relative to the new
        // parent.
        _maskLayer->addSublayer(split);
        split->setFrame({{0, 0}, {w, h}});
    }
    _shadowedLayer->addSublayer(_maskLayer.get());
    _hostLayer->addSublayer(_shadowedLayer.get());
    _splitLowerBandLayer->addSublayer(_hostLayer.get());
    _splitReplicatorLayer->addSublayer(_splitUpperBandLayer.get());
    _splitReplicatorLayer->addSublayer(_splitLowerBandLayer.get());
    layer()->addSublayer(_splitReplicatorLayer.get());
    // The starting state: closed for a forward run, open for a reversed one.
    p_applySplit(_isReverse);
}

void HXTOCSplitTransitionView::p_setupScaleLayers() {
    const GFRect own{{0, 0}, bounds().size};
    _blackBackgroundLayer = namedLayer("_blackBackgroundLayer");
    _blackBackgroundLayer->setFrame(own);
    _blackBackgroundLayer->setBackgroundColor(GFColor::black());
    _blackBackgroundLayer->setOpaque(true);
    layer()->insertSublayer_below(_blackBackgroundLayer.get(), _bottomShadowLayer.get());
    _scaleReplicatorLayer = namedLayer("_scaleReplicatorLayer");
    _scaleReplicatorLayer->setFrame(own);
    _scaleInstanceLayer = namedLayer("_scaleInstanceLayer");
    _scaleInstanceLayer->setFrame(own);
    if (_scaleAnimationView) {
        UXLayer* picture = _scaleAnimationView->layer();
        _scaleInstanceLayer->addSublayer(picture);
        picture->setFrame({{0, 0}, picture->bounds().size});
    }
    _scaleReplicatorLayer->addSublayer(_scaleInstanceLayer.get());
    _blackBackgroundLayer->addSublayer(_scaleReplicatorLayer.get());
    p_applyScale(_isReverse);
}

// --- Geometry -----------------------------------------------------------------------------------------------

double HXTOCSplitTransitionView::p_fraction(bool open) const {
    // The result is how far apart the halves are. In an interactive run the two states mirror each
    // other: at progress 0.25, open gives 0.75 and closed 0.25.
    if (_isInteractive) return open ? 1 - _scale : _scale;
    return open ? 1 : 0;
}

// Moves both bands up by the height of the upper one: a cut at 200 ends at -200 when open.
GFPoint HXTOCSplitTransitionView::_splitReplicatorLayerPositionForOpen(bool open) const {
    const GFPoint o = _splitLayerOriginalPosition;
    return {o.x, GFFloat(o.y - _splitPositionY * p_fraction(open))};
}

// The lower band lies in the replicator layer and goes up with it, and the full height makes up
// for that. With a cut at 200 of 480 it goes 480 down and 200 up, 280 in all, its own height.
UXTransform3D HXTOCSplitTransitionView::_splitInstanceTransformForOpen(bool open) const {
    const double height = _splitReplicatorLayer ? _splitReplicatorLayer->bounds().size.height : 0;
    // Closed is a hair off 0, never 0 itself.
    const double t = !_isInteractive && !open ? kClosedTranslation : height * p_fraction(open);
    return UXTransform3DMakeTranslation(0, GFFloat(t), 0);
}

// The shadows are outside the replicator layer, so each moves by its own height to keep step with
// its band: the lower one goes from 200 to 200 + 280 = 480.
GFPoint HXTOCSplitTransitionView::_shadowLayerPositionForOpen_top(bool open, bool top) const {
    const GFPoint o = _splitLayerOriginalPosition;
    UXLayer* shadow = top ? _topShadowLayer.get() : _bottomShadowLayer.get();
    const double h = shadow ? shadow->bounds().size.height : 0, f = p_fraction(open);
    return top ? GFPoint{o.x, GFFloat(o.y - h * f)} : GFPoint{o.x, GFFloat(o.y + _splitPositionY + h * f)};
}

UXTransform3D HXTOCSplitTransitionView::_scaleInstanceTransformForOpen(bool open) const {
    float c = open ? float(kOpenScale) : float(kClosedScale);
    // At progress 0.25, open gives 0.9999 - 0.014975 = 0.984925 and closed 0.94 + 0.014975 =
    // 0.954975.
    if (_isInteractive) c = open ? float(kOpenScale) - kScaleTravel * float(_scale) : float(kClosedScale) + kScaleTravel * float(_scale);
    return UXTransform3DMakeScale(c, c, 1);
}

// The automatic closed state gives -1, clamped to -0.3 and so an opacity of 0.7. In the closed
// state of an interactive run, progress 0.8 gives -0.2, and below 0.7 the limit holds.
float HXTOCSplitTransitionView::_scaleInstanceAlphaOffsetForOpen(bool open) const {
    double offset = open ? 0 : -1;
    if (_isInteractive) offset = open ? _scale : _scale - 1;
    return float(std::clamp(offset, -kAlphaOffsetLimit, kAlphaOffsetLimit));
}

void HXTOCSplitTransitionView::p_applySplit(bool open) {
    if (!_splitReplicatorLayer) return;
    _splitReplicatorLayer->setPosition(_splitReplicatorLayerPositionForOpen(open));
    _splitLowerBandLayer->setTransform(_splitInstanceTransformForOpen(open));
    _topShadowLayer->setPosition(_shadowLayerPositionForOpen_top(open, true));
    _bottomShadowLayer->setPosition(_shadowLayerPositionForOpen_top(open, false));
}

void HXTOCSplitTransitionView::p_applyScale(bool open) {
    if (!_scaleInstanceLayer) return;
    _scaleInstanceLayer->setTransform(_scaleInstanceTransformForOpen(open));
    _scaleInstanceLayer->setOpacity(std::clamp(1 + _scaleInstanceAlphaOffsetForOpen(open), 0.0f, 1.0f));
}

// --- Runs -----------------------------------------------------------------------------------------------------

void HXTOCSplitTransitionView::_animate() {
    // The layers made at the start show their first values until committed; only then do changes animate.
    UXTransaction::flush();
    tellTransitionWillFinish();
    const bool open = !_isReverse;
    Weak<HXTOCSplitTransitionView> weak(this);
    UXTransaction::begin();
    // Set before the changes, so that it covers all the animations made below and runs when the
    // longest has ended.
    UXTransaction::setCompletionBlock([weak] {
        if (Ref<HXTOCSplitTransitionView> self = weak.lock()) self->_animationDidStop();
    });
    // Duration and curve apply to the changes made after they are set, so the slide and the growth
    // have their own within one transaction: at 0.65 seconds the slide takes 0.4875 and the scale
    // the full 0.65.
    UXTransaction::setAnimationDuration(slideAnimationDuration());
    UXTransaction::setAnimationTimingFunction(
        UXMediaTimingFunction::functionWithName(_isFinishingInteractive ? UXMediaTimingFunctionLinear : UXMediaTimingFunctionEaseIn));
    p_applySplit(open);
    if (_topShadowLayer) _topShadowLayer->setOpacity(0);
    if (_bottomShadowLayer) _bottomShadowLayer->setOpacity(0);
    UXTransaction::setAnimationDuration(_animationDuration);
    UXTransaction::setAnimationTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseOut));
    p_applyScale(open);
    UXTransaction::commit();
}

void HXTOCSplitTransitionView::_animateInteractive() {
    UXTransaction::begin();
    // Each progress value is shown as it comes, with no animation trailing behind the fingers.
    UXTransaction::setDisableActions(true);
    p_applySplit(!_isReverse);
    p_applyScale(!_isReverse);
    UXTransaction::commit();
}

void HXTOCSplitTransitionView::_animationDidStop() {
    if (!_running) return;
    // Telling the end can drop the last outside reference to the view, and members are still used
    // after it.
    Ref<HXTOCSplitTransitionView> keep(this);
    // Off before the end is told, so a second call does nothing and the destructor leaves the
    // window alone.
    _running = false;
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    if (_splitReplicatorLayer) _splitReplicatorLayer->removeFromSuperlayer();
    if (_scaleAnimationView) _scaleAnimationView->layer()->removeFromSuperlayer();
    transitionDidFinish();
    UXTransaction::commit();
    // Dropped whatever the keep flags say, so a later run takes new pictures unless the views are
    // set again.
    _splitAnimationView = nullptr;
    _scaleAnimationView = nullptr;
}

// The scale property is set through setScale, so a change made by name also moves the layers.
void HXTOCSplitTransitionView::obRegister(OBRegistry& r) {
    using C = HXTOCSplitTransitionView;
    r.def<C, HXTransitionView>("HXTOCSplitTransitionView")
        .factory([] { return Ref<OBObject>(C::make()); })
        .ivar("_animationDelay", &C::_animationDelay)
        .ivar("_animationDuration", &C::_animationDuration)
        .ivar("_splitPositionY", &C::_splitPositionY)
        .ivar("_isReverse", &C::_isReverse)
        .ivar("_isInteractive", &C::_isInteractive)
        .ivar("_isFinishingInteractive", &C::_isFinishingInteractive)
        .ivar("_scale", &C::_scale)
        .ivar("_wasReversed", &C::_wasReversed)
        .ivar("_splitLayerOriginalPosition", &C::_splitLayerOriginalPosition)
        .ivar("_splitReplicatorLayer", &C::_splitReplicatorLayer)
        .ivar("_hostLayer", &C::_hostLayer)
        .ivar("_shadowedLayer", &C::_shadowedLayer)
        .ivar("_maskLayer", &C::_maskLayer)
        .ivar("_topShadowLayer", &C::_topShadowLayer)
        .ivar("_bottomShadowLayer", &C::_bottomShadowLayer)
        .ivar("_scaleReplicatorLayer", &C::_scaleReplicatorLayer)
        .ivar("_blackBackgroundLayer", &C::_blackBackgroundLayer)
        .ivar("_splitAnimationView", &C::_splitAnimationView)
        .ivar("_scaleAnimationView", &C::_scaleAnimationView)
        .ivar("_keepScaleAnimationView", &C::_keepScaleAnimationView)
        .ivar("_keepSplitAnimationView", &C::_keepSplitAnimationView)
        .property("animationDelay", &C::animationDelay, &C::setAnimationDelay)
        .property("animationDuration", &C::animationDuration, &C::setAnimationDuration)
        .property("splitPositionY", &C::splitPositionY, &C::setSplitPositionY)
        .property("reverse", &C::isReverse, &C::setReverse)
        .exposed("isReverse", &C::isReverse)
        .property("scale", &C::scale, &C::setScale)
        .property("wasReversed", &C::wasReversed)
        .property("splitAnimationView", &C::splitAnimationView, &C::setSplitAnimationView)
        .property("scaleAnimationView", &C::scaleAnimationView, &C::setScaleAnimationView)
        .property("keepScaleAnimationView", &C::keepScaleAnimationView, &C::setKeepScaleAnimationView)
        .property("keepSplitAnimationView", &C::keepSplitAnimationView, &C::setKeepSplitAnimationView)
        .property("slideAnimationScalar", &C::slideAnimationScalar)
        .property("slideAnimationDuration", &C::slideAnimationDuration)
        .exposed("beginTransition", &C::beginTransition)
        .exposed("beginInteractiveTransition", &C::beginInteractiveTransition)
        .exposed("finishInteractiveTransition", &C::finishInteractiveTransition)
        .exposed("reverseInteractiveTransition", &C::reverseInteractiveTransition)
        .exposed("_setupLayers", &C::_setupLayers)
        .exposed("_setupAnimation", &C::_setupAnimation)
        .exposed("_animate", &C::_animate)
        .exposed("_animateInteractive", &C::_animateInteractive)
        .exposed("_animationDidStop", &C::_animationDidStop)
        .exposed("_splitReplicatorLayerPositionForOpen:", &C::_splitReplicatorLayerPositionForOpen)
        .exposed("_splitInstanceTransformForOpen:", &C::_splitInstanceTransformForOpen)
        .exposed("_shadowLayerPositionForOpen:top:", &C::_shadowLayerPositionForOpen_top)
        .exposed("_scaleInstanceTransformForOpen:", &C::_scaleInstanceTransformForOpen)
        .exposed("_scaleInstanceAlphaOffsetForOpen:", &C::_scaleInstanceAlphaOffsetForOpen);
}
