/*
 * Draws a placard as a white callout bubble with an optional picture on top, and passes presses on
 * it to the drag host among its ancestors. Setters only record a change and invalidate the
 * canvas's layers; the layer pass then reaches updateLayers, which brings the bubble, picture and
 * container up to date. The path cache remembers the shape before the current one as well, and the
 * arrow animation is built from that pair, so it must be asked for after the pass that took up the
 * new arrow. Paths are kept in unscaled points and the layers carry the canvas's zoom.
 */
#include "app/textbook/widgets/review/HXWReviewDraggablePlacardRep.h"

#include "app/textbook/widgets/canvas/HXWRepContainerLayer.h"
#include "app/textbook/widgets/review/HXWReviewDragHosting.h"
#include "app/textbook/widgets/review/HXWReviewDraggablePlacardLayout.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionShapeLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDTilingHostingLayer.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/ui/UXKeyframeAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTiming.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTransaction.h"

#include <cmath>

OB_REGISTERS(HXWReviewDraggablePlacardRep);

namespace {
template <class F>
void withoutActions(F&& f) {
    // The transaction confines the disabled actions to f, so layer changes made outside keep their
    // implicit animations.
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    f();
    UXTransaction::commit();
}

// Linear from a at 0 to b at 1: widths 100 and 200 at 0.4 give 140.
GFSize mixSizes(GFSize a, GFSize b, double t) { return {a.width + (b.width - a.width) * t, a.height + (b.height - a.height) * t}; }

// One bump of an edge: from its start to its tip and on to its end, each a cubic whose controls lie 7 along the
// edge from the bump's ends and 5 from the tip. along is the edge's direction, a unit vector.
void addBump(GFPath& path, GFPoint start, GFPoint tip, GFPoint end, GFPoint along) {
    path.addLineToPoint(start);
    // The controls lie parallel to the edge, so the curve leaves it without a corner and rounds
    // the tip. With start {42, 0}, tip {50, -6} and along {1, 0} they are {49, 0} and {45, -6}.
    // When the tip lies on the edge, all the points are in one line and the bump is flat.
    path.addCurveToPoint({start.x + 7 * along.x, start.y + 7 * along.y}, {tip.x - 5 * along.x, tip.y - 5 * along.y}, tip);
    path.addCurveToPoint({tip.x + 5 * along.x, tip.y + 5 * along.y}, {end.x - 7 * along.x, end.y - 7 * along.y}, end);
}
}  // namespace

// Each edge gets a bump, flat unless the arrow is on it, so the paths for all arrows have the same
// elements in the same order. The path animation needs this to blend one shape into another point
// by point; leaving out a flat bump would break it.
Ref<GFPath> HXWReviewDraggablePlacardRep::calloutPath(GFSize size, int32_t arrow, bool wedge) {
    const double W = std::isfinite(size.width) ? std::max(0.0, size.width) : 0;
    const double H = std::isfinite(size.height) ? std::max(0.0, size.height) : 0;
    // Without a wedge the depth is 0 and the arrow has no effect, which gives the plain bubble
    // used midway through the animation.
    const double depth = arrow != kNoArrow && wedge ? kWedgeDepth : 0, r = kCornerRadius, b = kBumpWidth / 2;
    // The arrow's tip lies outside the given size: above 0 for the top arrow, beyond W for the
    // right one. The body keeps the full size whichever way the arrow points.
    const double topTip = arrow == kArrowTop ? -depth : 0, rightTip = arrow == kArrowRight ? W + depth : W;
    const double bottomTip = arrow == kArrowBottom ? H + depth : H, leftTip = arrow == kArrowLeft ? -depth : 0;
    Ref<GFPath> path = GFPath::make();
    path->moveToPoint({r, 0});
    // The outline runs along the top to the right, down the right side, back along the bottom and
    // up the left side. The direction passed for each edge has to follow that order, or its curves
    // would loop back.
    addBump(*path, {W / 2 - b, 0}, {W / 2, topTip}, {W / 2 + b, 0}, {1, 0});
    path->addLineToPoint({W - r, 0});
    path->addArcToPoint({W, 0}, {W, r}, r);
    addBump(*path, {W, H / 2 - b}, {rightTip, H / 2}, {W, H / 2 + b}, {0, 1});
    path->addLineToPoint({W, H - r});
    path->addArcToPoint({W, H}, {W - r, H}, r);
    addBump(*path, {W / 2 + b, H}, {W / 2, bottomTip}, {W / 2 - b, H}, {-1, 0});
    path->addLineToPoint({r, H});
    path->addArcToPoint({0, H}, {0, H - r}, r);
    addBump(*path, {0, H / 2 + b}, {leftTip, H / 2}, {0, H / 2 - b}, {0, -1});
    path->addLineToPoint({0, r});
    path->addArcToPoint({0, 0}, {r, 0}, r);
    path->closeSubpath();
    // Moves the outline by half a point, so that at scale 1 its one-point stroke fills whole
    // pixels instead of straddling two.
    path->applyTransform(GFAffineTransformMakeTranslation(0.5, 0.5));
    return path;
}

HXWReviewDraggablePlacardRep::~HXWReviewDraggablePlacardRep() = default;

// Null when the layout is of another class; the callers test for it.
HXWReviewDraggablePlacardLayout* HXWReviewDraggablePlacardRep::placardLayout() const {
    return dynamic_cast<HXWReviewDraggablePlacardLayout*>(layout());
}

void HXWReviewDraggablePlacardRep::setArrowDirection(int32_t arrow) {
    if (arrow == _arrowDirection) return;
    // Only recorded here. The old direction becomes the previous one when pathFor next runs.
    _arrowDirection = arrow;
    if (RVDCanvas* c = canvas()) c->invalidateLayers();
}

void HXWReviewDraggablePlacardRep::setPressed(bool pressed) {
    if (pressed == _pressed) return;
    _pressed = pressed;
    // Makes the next updateCallout set the shadow's offset and radius again; it skips them
    // otherwise.
    _shadowValid = false;
    if (RVDCanvas* c = canvas()) c->invalidateLayers();
}

// Made on first request. Until then updateLayers and resumeLayerUpdatesAndLayoutImmediately have
// no container to clip.
UXLayer* HXWReviewDraggablePlacardRep::containerLayer() {
    if (!_container) _container = HXWRepContainerLayer::make();
    return _container.get();
}

OBObject* HXWReviewDraggablePlacardRep::layerAndSubviewHost() { return containerLayer(); }

GFRect HXWReviewDraggablePlacardRep::containerFrame() {
    UXLayer* own = layer();
    if (!own) return GFRectNull;
    // The layer's bounds are carried into the host's coordinates, since the container is clipped
    // there and not in the layer's own space.
    const GFRect frame = GFRectApplyAffineTransform(own->bounds(), RVDTilingHostingLayer::transformToHost(own));
    // A negative inset grows the rectangle, leaving room for the arrow and the shadow, which are
    // drawn outside the layer's bounds.
    return GFRectInset(frame, -kContainerOutset, -kContainerOutset);
}

RVWPRep* HXWReviewDraggablePlacardRep::contentTextRep() const {
    HXWReviewDraggablePlacardLayout* l = placardLayout();
    RVDCanvas* c = canvas();
    // The canvas is asked on each call, so no pointer is kept to a rep that may have been
    // replaced. A picture placard has no text layout and gives null.
    return l && c && l->contentTextLayout() ? dynamic_cast<RVWPRep*>(c->repForLayout(l->contentTextLayout())) : nullptr;
}

void HXWReviewDraggablePlacardRep::updateLayerBoundsAndWPPosition() {
    UXLayer* own = layer();
    const GFRect frame = layerFrameInScaledCanvas();
    if (!own || GFRectIsNull(frame)) return;
    // The text needs no move of its own: its layout centres it in the placard and the canvas places it there.
    withoutActions([&] {
        const GFRect bounds{{0, 0}, frame.size};
        if (!GFRectEqualToRect(own->bounds(), bounds)) own->setBounds(bounds);
    });
}

GFPath* HXWReviewDraggablePlacardRep::pathFor(GFSize size, int32_t arrow) {
    if (!_cachedPath || !GFSizeEqualToSize(size, _cachedPathSize) || arrow != _cachedPathArrow) {
        // The outgoing size and arrow must be saved before they are overwritten. Going from a top
        // arrow at 100 by 40 to a bottom arrow at 120 by 40 leaves the first pair as the previous
        // one. A later change of size alone makes both arrows equal, and there is then nothing to
        // animate.
        _previousPathSize = _cachedPathSize;
        _previousPathArrow = _cachedPathArrow;
        _cachedPath = calloutPath(size, arrow, true);
        _cachedPathSize = size;
        _cachedPathArrow = arrow;
    }
    // The path stays owned by this rep, so a caller that keeps it past the next change must take
    // its own reference.
    return _cachedPath.get();
}

void HXWReviewDraggablePlacardRep::updateCallout(GFSize size, double scale) {
    if (!_calloutLayer) {
        _calloutLayer = RVDNoDefaultImplicitActionShapeLayer::make();
        _calloutLayer->setBackgroundColor(GFColor::makeGray(0, 0));
        _calloutLayer->setFillColor(GFColor::white());
        _calloutLayer->setLineWidth(1);
        _calloutLayer->setStrokeColor(GFColor::makeGray(0, 0.1));
        _calloutLayer->setShadowColor(GFColor::black());
        _calloutLayer->setShadowOpacity(0.25f);
        // With the anchor at the top left corner, the zoom set below scales the bubble away from
        // that corner and position {0, 0} stays right at any scale.
        _calloutLayer->setAnchorPoint({0, 0});
        _calloutLayer->setName("placardCallout");
    }
    GFPath* path = pathFor(size, _arrowDirection);
    // The path is set only when its shape differs, so a pass that changes nothing leaves the
    // layer's path alone.
    if (!_calloutLayer->path() || !_calloutLayer->path()->isEqual(path)) _calloutLayer->setPath(Ref<GFPath>(path));
    if (!_shadowValid) {
        // Straight down: a longer, softer shadow while pressed.
        _calloutLayer->setShadowOffset({0, _pressed ? 3.0 : 2.0});
        _calloutLayer->setShadowRadius(_pressed ? 7 : 3);
        _shadowValid = true;
    }
    _calloutLayer->setPosition({0, 0});
    // The zoom is a transform on the layer, so zooming alone does not rebuild the cached path.
    _calloutLayer->setAffineTransform(GFAffineTransformMakeScale(scale, scale));
}

void HXWReviewDraggablePlacardRep::updateImage(GFSize size, double scale) {
    HXWReviewDraggablePlacardLayout* l = placardLayout();
    RVUImage* image = l ? l->contentImage() : nullptr;
    if (!image) {
        if (_imageLayer) _imageLayer->removeFromSuperlayer();
        _imageLayer = nullptr;
        // Forgotten together with the layer: a new layer starts empty, and the same picture coming
        // back has to be set on it again.
        _currentImageContents = Weak<OBObject>();
        return;
    }
    if (!_imageLayer) {
        _imageLayer = RVDNoDefaultImplicitActionLayer::make();
        _imageLayer->setContentsGravity("resizeAspect");
        _imageLayer->setCornerRadius(2);
        _imageLayer->setBorderWidth(1);
        _imageLayer->setBorderColor(GFColor::makeGray(0, 0.3));
    }
    // Leaves a margin of 4 on each side: a placard of 100 by 60 gives a picture layer of 92 by 52.
    // A placard smaller than the margins gives 0, not a negative size.
    _imageLayer->setBounds({{0, 0}, {std::max(0.0, size.width - 8), std::max(0.0, size.height - 8)}});
    // The layer's position is its centre and is given in scaled units: for 100 by 60 at scale 2 it
    // is {100, 60}.
    _imageLayer->setPosition({size.width / 2 * scale, size.height / 2 * scale});
    _imageLayer->setAffineTransform(GFAffineTransformMakeScale(scale, scale));
    // The reference is weak and serves only to recognise the picture. If that picture has gone,
    // the lock gives null and the contents are set afresh.
    if (_currentImageContents.lock().get() != image) {
        _imageLayer->setContents(Ref<OBObject>(image->GFImageForNaturalSize().get()));
        _currentImageContents = Weak<OBObject>(image);
    }
}

void HXWReviewDraggablePlacardRep::updateLayers() {
    HXWReviewDraggablePlacardLayout* l = placardLayout();
    UXLayer* own = layer();
    // Before the first layout there is no geometry to take a size from, so nothing is drawn yet.
    if (!l || !own || !l->geometry()) return;
    const GFSize size = l->geometry()->size();
    const double scale = canvas() ? canvas()->viewScale() : 1;
    withoutActions([&] {
        updateCallout(size, scale);
        updateImage(size, scale);
        // Sublayers draw in order, so the bubble comes first and the picture lies over it.
        // updateCallout has to run before this, as it creates the bubble's layer.
        std::vector<Ref<UXLayer>> mine{Ref<UXLayer>(_calloutLayer.get())};
        if (_imageLayer) mine.emplace_back(_imageLayer.get());
        if (own->sublayers() != mine) own->setSublayers(mine);
        // While updates are paused the bubble and picture still follow their state, but the
        // container is left alone; resumeLayerUpdatesAndLayoutImmediately clips it again.
        if (!_paused && _container) _container->clipToRect(containerFrame());
    });
}

void HXWReviewDraggablePlacardRep::impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers) {
    obSendSuper<void>(this, obClassOf<HXContainerRep>(), OB_SEL("addAdditionalChildLayersToArray:"), layers);
    // The bubble and picture are not added to the passed array; updateLayers sets them directly as
    // sublayers of this rep's own layer.
    updateLayers();
}

void HXWReviewDraggablePlacardRep::resumeLayerUpdatesAndLayoutImmediately() {
    // Cleared first, because the layout forced at the end may reach updateLayers, which clips the
    // container only when not paused.
    _paused = false;
    if (_container) {
        withoutActions([&] {
            // Animations, transform, opacity and anchor go back to their resting values before the
            // clip, so the frame is applied to a container that is neither scaled nor shifted.
            _container->removeAllAnimations();
            _container->setAffineTransform(GFAffineTransformIdentity);
            _container->setOpacity(1);
            _container->setAnchorPoint({0, 0});
            _container->clipToRect(containerFrame());
        });
    }
    if (RVDCanvas* c = canvas()) {
        c->invalidateLayers();
        // Runs the layer pass now and not on the next turn, so the rep is up to date when this
        // returns.
        c->layoutIfNeeded();
    }
}

Ref<UXKeyframeAnimation> HXWReviewDraggablePlacardRep::calloutPathAnimationWithduration(double duration) {
    // Null unless the last path change went from one arrow to a different one; appearing, losing
    // the arrow or only changing size runs no animation. Callers have to expect null.
    if (_cachedPathArrow == kNoArrow || _previousPathArrow == kNoArrow || _cachedPathArrow == _previousPathArrow || !_cachedPath) return nullptr;
    Ref<GFPath> shown = _calloutLayer ? _calloutLayer->path() : nullptr;
    if (_calloutLayer)
        if (Ref<UXLayer> p = _calloutLayer->presentationLayer())
            if (auto* shape = dynamic_cast<UXShapeLayer*>(p.get()); shape && shape->path()) shown = shape->path();
    if (!shown) shown = calloutPath(_previousPathSize, _previousPathArrow, true);
    Ref<UXKeyframeAnimation> a = UXKeyframeAnimation::animationWithKeyPath("path");
    // The arrow sinks into its old edge by 0.4, the bubble stays flat until 0.6 while its size
    // goes on changing, and the arrow then rises from the new edge. For widths 100 and 200 the
    // flat shapes are 140 and 160 wide.
    a->setValues({OBValue(shown), OBValue(calloutPath(mixSizes(_previousPathSize, _cachedPathSize, 0.4), _cachedPathArrow, false)),
                  OBValue(calloutPath(mixSizes(_previousPathSize, _cachedPathSize, 0.6), _cachedPathArrow, false)), OBValue(_cachedPath)});
    a->setKeyTimes({OBValue(0.0), OBValue(0.4), OBValue(0.6), OBValue(1.0)});
    Ref<UXMediaTimingFunction> ease = UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseInEaseOut);
    // One function for each step between values: four values make three steps.
    a->setTimingFunctions({ease, ease, ease});
    a->setDuration(duration);
    a->setFillMode(std::string(UXFillModeBoth));
    return a;
}

HXWReviewDragHosting* HXWReviewDraggablePlacardRep::dragHost() const {
    // The search starts at the parent and the nearest host wins. Null when no ancestor is one.
    for (RVDRep* r = parentRep(); r; r = r->parentRep())
        if (auto* host = dynamic_cast<HXWReviewDragHosting*>(r)) return host;
    return nullptr;
}

bool HXWReviewDraggablePlacardRep::canHandleGesture(RVDGesture* gesture) {
    if (!gesture) return false;
    const std::string& kind = gesture->gestureKind();
    // Taps are accepted too, so that handleGesture can swallow them, but only where the host
    // allows this placard to be dragged.
    if (kind != RVWPImmediatePress && kind != RVWPTapAndTouch) return false;
    HXWReviewDragHosting* host = dragHost();
    return host && host->reviewDragAllowDraggingForRep(this);
}

bool HXWReviewDraggablePlacardRep::handleGesture(RVDGesture* gesture) {
    if (!gesture) return false;
    if (gesture->gestureKind() == RVWPTapAndTouch) return true;  // swallowed: a tap never starts a drag
    if (gesture->gestureKind() != RVWPImmediatePress) return false;
    HXWReviewDragHosting* host = dragHost();
    const int64_t state = gesture->gestureState();
    if (state == RVDGestureStateBegan) {
        if (host) host->reviewDragWillBeginForRep_withGesture(this, gesture);
        return true;
    }
    // A range test that relies on the numeric order of the gesture states. The host receives the
    // failed state as well as the changes, so it can finish a drag that did not end normally.
    if (state >= RVDGestureStateChanged && state <= RVDGestureStateFailed) {
        // The gesture counts as handled even when no host is found; it is then consumed without
        // effect.
        if (host) host->reviewDragHandleForRep_withGesture(this, gesture);
        return true;
    }
    return false;
}

void HXWReviewDraggablePlacardRep::obRegister(OBRegistry& r) {
    using C = HXWReviewDraggablePlacardRep;
    // Must match the C++ interface that dragHost looks for: gestures reach the host through that
    // interface, while these entries describe it to the registry.
    r.protocol("HXWReviewDragHosting")
        .required<bool(OBObject*)>("reviewDragAllowDraggingForRep:")
        .required<void(OBObject*, OBObject*)>("reviewDragWillBeginForRep:withGesture:")
        .required<void(OBObject*, OBObject*)>("reviewDragHandleForRep:withGesture:");
    // The selector strings are the names other code looks up at run time, so their spelling
    // counts, including the small d in calloutPathAnimationWithduration.
    r.def<C, HXContainerRep>("HXWReviewDraggablePlacardRep")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("RVDGestureTarget")
        .adopts(RVDRepLayerAndSubviewHostingProviderProtocol)
        .dispatched("addAdditionalChildLayersToArray:", &C::impl_addAdditionalChildLayersToArray)
        .exposed("allowSublayerUpdatesWhenPaused", &C::impl_allowSublayerUpdatesWhenPaused)
        .exposed("layerAndSubviewHost", &C::layerAndSubviewHost)
        .exposed("updateLayerBoundsAndWPPosition", &C::updateLayerBoundsAndWPPosition)
        .exposed("calloutPathAnimationWithduration:", &C::calloutPathAnimationWithduration)
        .exposed("arrowDirection", &C::arrowDirection)
        .exposed("setArrowDirection:", &C::setArrowDirection)
        .exposed("isPressed", &C::isPressed)
        .exposed("setPressed:", &C::setPressed)
        .exposed("shadowValid", &C::shadowValid)
        .function("contentTextRep", +[](OBObject* self, OBSel) -> OBObject* { return static_cast<C*>(self)->contentTextRep(); })
        .exposed("calloutLayer", &C::calloutLayer)
        .exposed("imageLayer", &C::imageLayer)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture);
}
