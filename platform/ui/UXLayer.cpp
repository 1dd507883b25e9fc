/*
 * Keeps a tree of layers with their visual values, clocks, animations, layout and drawn contents.
 * A property setter goes through changeProperty, which stores the new value and may start an
 * animation from the old one. Running animations do not alter the model: presentationLayer makes a
 * copy and applies them to it at the layer's current time. Times run from a layer through its
 * superlayers to the media clock, so a change of timing or place in the tree resets the animation
 * timers below it. Layout and display requests set flags that are worked off later, and many steps
 * are sent by selector so that subclasses and delegates can take them over.
 */
#include "platform/ui/UXLayer.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/core/OBCoder.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXLayerArchive.h"
#include "platform/ui/UXLayerRenderer.h"
#include "platform/ui/UXLayerTransition.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

OB_REGISTERS(UXLayer);

// The clock that the outermost layer's parent time is measured on; scheduleTimers compares global
// times with it.
double UXCurrentMediaTime() { return OBClock::shared().now(); }

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// A null object answers false, so callers can pass a delegate that may be gone without a check of
// their own.
bool responds(const OBObject* object, OBSel selector) { return object && obRespondsToSelector(object, selector); }

// The timer fires once, at a time on the media clock's scale. It is added in the common modes, so
// it also fires while the run loop is in another of those, such as during tracking.
Ref<OBTimer> timerAt(double when, std::function<void(OBTimer*)> block) {
    Ref<OBTimer> timer = OBTimer::makeWithFireDate(OBDate::withTimeIntervalSinceReferenceDate(when), 0, false,
                                                   std::move(block));
    OBRunLoop::mainRunLoop()->addTimer_forMode(timer.get(), OBRunLoopCommonModes);
    return timer;
}

// Dropping the reference as well makes a second call on the same timer harmless.
void invalidate(Ref<OBTimer>& timer) {
    if (timer) timer->invalidate();
    timer = nullptr;
}

// Tells an animation's delegate and transactions that it stopped.
void notifyStopped(const Ref<UXAnimation>& animation, bool finished) {
    static const OBSel didStop = obSel("animationDidStop:finished:");
    // The transactions hear of the stop before the delegate does, and the list is then cleared so
    // that none is told twice.
    for (const auto& group : animation->transactionGroups()) group->animationStopped();
    animation->transactionGroups().clear();
    // Holding the delegate here keeps it alive while it handles the message.
    Ref<OBObject> delegate = animation->delegate();
    if (responds(delegate.get(), didStop)) obSend<void>(delegate.get(), didStop, animation.get(), finished);
}

}  // namespace

// A new layer belongs to the open transaction: it shows its first values without animation
// until that commits.
UXLayer::UXLayer() : _createdGeneration(UXTransaction::commitGeneration()) { UXTransaction::noteChange(); }

Ref<UXLayer> UXLayer::make() {
    Ref<UXLayer> layer = adopt(new UXLayer());
    return layer;
}

// Sublayers and the mask may live on in other hands, and their pointers back to this layer hold no
// reference, so they are cleared here before they can dangle.
UXLayer::~UXLayer() {
    for (auto& s : _sublayers) s->_superlayer = nullptr;
    if (_mask) _mask->_maskOwner = nullptr;
    // Animations still running stop unfinished; their delegates hear it on the main queue's next turn.
    for (auto& r : _animations) {
        invalidate(r.startTimer);
        invalidate(r.stopTimer);
        // An animation that finished but was kept on the layer has already sent its stop message.
        if (r.animation->_stopped) continue;
        r.animation->_stopped = true;
        // The block holds the animation and not the layer, which will be gone when the block runs.
        Ref<UXAnimation> animation = r.animation;
        obDispatchAsync(obDispatchGetMainQueue(), [animation] { notifyStopped(animation, false); });
    }
}

// --- Property changes -----------------------------------------------------------------------

void UXLayer::changeProperty(std::string_view key, const std::function<void()>& apply) {
    // A presentation copy takes the value directly: it starts no actions and notes no change in
    // the transaction, which is what lets animations write to it freely.
    if (_isPresentation) {
        apply();
        return;
    }
    // The old value and size have to be read before apply() overwrites them; the value may become
    // the start of the implicit animation.
    OBValue old;
    UXLayerPropertiesGet(_p, key, &old);
    GFSize oldSize = _p.bounds.size;
    // The action is looked up while the layer still has its old value, so a delegate asked for one
    // sees the state before the change. It runs last, when the model already holds the new value
    // for the animation to head for.
    Ref<OBObject> action = lookUpAction(key, old);
    apply();
    UXTransaction::noteChange();
    didChange(key, !GFSizeEqualToSize(oldSize, _p.bounds.size));
    if (action) runAction(action, key, old);
}

// Moving the bounds origin or changing another property needs no new layout; only a different size
// does.
void UXLayer::didChange(std::string_view, bool boundsSizeChanged) {
    if (!boundsSizeChanged) return;
    setNeedsLayout();
    if (_needsDisplayOnBoundsChange) setNeedsDisplay();
}

Ref<OBObject> UXLayer::lookUpAction(std::string_view key, const OBValue&) {
    static const OBSel delegateAction = obSel("actionForLayer:forKey:");
    // A null result means the change shows at once.
    if (UXTransaction::disableActions()) return nullptr;
    // A delegate that answers for actions is asked even on a layer that is still new; the test
    // below then does not apply.
    bool delegated = responds(delegate(), delegateAction);
    // A layer that no transaction has committed yet shows its first values without animation.
    if (!delegated && _createdGeneration >= UXTransaction::commitGeneration()) return nullptr;
    Ref<OBObject> action = actionForKey(std::string(key));
    // The sentinel has done its work of ending the search, so it turns into a plain null for the
    // caller.
    return action.get() == nullAction() ? nullptr : action;
}

void UXLayer::runAction(const Ref<OBObject>& action, std::string_view key, const OBValue& oldValue) {
    static const OBSel run = obSel("runActionForKey:object:arguments:");
    if (auto animation = obCast<UXAnimation>(action)) {
        // The action may be shared by a delegate or an actions table, so what is filled in below
        // goes into a copy.
        Ref<UXAnimation> a = animation->copy();
        if (auto basic = obCast<UXBasicAnimation>(a)) {
            if (basic->keyPath().empty()) basic->setKeyPath(std::string(key));
            // If the animation names any value of its own, its values are left as they are.
            if (basic->fromValue().isNull() && basic->toValue().isNull() && basic->byValue().isNull()) {
                // From what shows now, so an interrupted animation goes on from where it was.
                OBValue from = oldValue;
                // Without running animations the old model value is what shows. With some, a
                // scratch layer works it out: if opacity is half-way along a linear run from 0 to
                // 1 and is then set to 0, the new animation starts at 0.5 and not at the old model
                // value 1.
                if (!_animations.empty()) {
                    // What shows now, over the old model value.
                    Ref<UXLayer> shown = make();
                    // This has to come before values are written, so that the writes on the
                    // scratch layer are treated as those of a presentation copy.
                    shown->_isPresentation = true;
                    shown->_p = _p;
                    shown->_values = _values;
                    // The model already holds the new value by now, so the old one is put back
                    // under the animations.
                    UXLayerPropertiesSet(shown->_p, key, oldValue);
                    double now = localTime();
                    for (const auto& r : _animations) r.animation->applyAtLayerTime(shown.get(), now);
                    from = shown->valueForAnimationKeyPath(key);
                }
                basic->setFromValue(from);
            }
        }
        // Only gaps are filled from the transaction: a duration or timing function that the action
        // brings along is kept.
        if (a->duration() == 0) a->setDuration(UXTransaction::animationDuration());
        if (!a->timingFunction()) a->setTimingFunction(UXTransaction::animationTimingFunction());
        // The property name is the key, so a later change of the same property replaces this
        // animation instead of running beside it.
        addAnimation_forKey(a.get(), std::string(key));
        return;
    }
    // Any other object that answers the selector runs itself and gets the key, the layer and an
    // empty argument list.
    if (responds(action.get(), run)) obSend<void>(action.get(), run, std::string(key), static_cast<OBObject*>(this), OBDictionary());
}

// Null from one step of the search means "ask the next", so a separate object is needed to say "no
// action, stop looking". There is one for the whole process and it is not released.
OBObject* UXLayer::nullAction() {
    static OBObject* const sentinel = new OBObject();
    return sentinel;
}

Ref<OBObject> UXLayer::actionForKey(const std::string& key) {
    static const OBSel sel = obSel("actionForKey:");
    return obSend<Ref<OBObject>>(this, sel, key);
}

// The search order is the delegate, then the layer's own table, then the class default. The first
// answer wins, and the sentinel counts as one.
Ref<OBObject> UXLayer::impl_actionForKey(const std::string& key) {
    static const OBSel delegateAction = obSel("actionForLayer:forKey:");
    static const OBSel classDefault = obSel("defaultActionForKey:");
    if (OBObject* d = delegate(); responds(d, delegateAction)) {
        Ref<OBObject> answer = obSend<Ref<OBObject>>(d, delegateAction, this, key);
        if (answer) return answer;
    }
    // A key that is present without an object blocks the class default, so the property changes
    // without animation.
    if (_actions.contains(key)) {
        Ref<OBObject> a = _actions[key].object();
        return a ? a : Ref<OBObject>(nullAction());
    }
    // Sent to the layer's actual class, so a subclass can supply its own defaults.
    return obSend<Ref<OBObject>>(obClass(), classDefault, key);
}

Ref<OBObject> UXLayer::defaultActionForKey(const std::string& key) {
    // Switches (hidden, masks) change at once; values that move animate.
    static const char* const switches[] = {"hidden", "masksToBounds", "doubleSided", "geometryFlipped", "opaque"};
    for (const char* s : switches)
        if (key == s) return nullptr;
    // A property that cannot be blended has no default animation either and changes at once.
    if (!UXLayerPropertyIsAnimatable(key)) return nullptr;
    // The animation carries no values or duration here; runAction fills those in from the change
    // and the transaction.
    return UXBasicAnimation::animationWithKeyPath(key);
}

// --- Setters -----------------------------------------------------------------------------

void UXLayer::setBounds(GFRect bounds) { changeProperty("bounds", [&] { _p.bounds = bounds; }); }
// The assignment sits in a closure so that changeProperty can read the old value first. The
// closure refers to the argument and has finished before the setter returns. The string must be
// the name the property table knows, as it also picks the action and the animation's key path. The
// other setters built this way follow the same rules.
void UXLayer::setPosition(GFPoint position) { changeProperty("position", [&] { _p.position = position; }); }
void UXLayer::setZPosition(GFFloat z) { changeProperty("zPosition", [&] { _p.zPosition = z; }); }
void UXLayer::setAnchorPoint(GFPoint anchor) { changeProperty("anchorPoint", [&] { _p.anchorPoint = anchor; }); }
void UXLayer::setAnchorPointZ(GFFloat z) { changeProperty("anchorPointZ", [&] { _p.anchorPointZ = z; }); }
void UXLayer::setTransform(const UXTransform3D& t) { changeProperty("transform", [&] { _p.transform = t; }); }
// Goes through setTransform, so actions and animations see the key "transform".
void UXLayer::setAffineTransform(GFAffineTransform t) { setTransform(UXTransform3DMakeAffineTransform(t)); }
void UXLayer::setSublayerTransform(const UXTransform3D& t) {
    changeProperty("sublayerTransform", [&] { _p.sublayerTransform = t; });
}
void UXLayer::setGeometryFlipped(bool flipped) {
    changeProperty("geometryFlipped", [&] { _p.geometryFlipped = flipped; });
}

void UXLayer::setFrame(GFRect frame) {
    // A negative width or height is turned into the same rectangle with a positive size before
    // anything is derived from it.
    frame = GFRectStandardize(frame);
    GFRect b = _p.bounds;
    // A layer only moved (a bar slid out of the way) keeps its frame's size too: its box is its bounds, shifted.
    UXTransform3D moved = _p.transform;
    // With the translation taken out, an identity matrix means the layer is at most moved.
    moved.m41 = moved.m42 = moved.m43 = 0;
    if (UXTransform3DIsIdentity(moved)) {
        b.size = frame.size;
        // The position is where the anchor falls in the frame, less the translation that the
        // transform will add again. For the frame {10, 20, 100, 50}, an anchor of (0.5, 0.5) and a
        // shift of 30 in x, that is (10 + 50 - 30, 20 + 25) = (30, 45).
        setPosition({frame.origin.x + _p.anchorPoint.x * frame.size.width - _p.transform.m41,
                     frame.origin.y + _p.anchorPoint.y * frame.size.height - _p.transform.m42});
    } else {
        // The frame of a transformed layer is its bounding box; only its centre can be honoured.
        GFPoint a = _p.anchorInBounds();
        // The way from the anchor to the middle of the bounds, as the transform turns and scales
        // it. With the anchor in the middle it is zero, and the position becomes the frame's
        // centre.
        GFPoint centreOffset = UXPlaneTransform::fromTransform3D(_p.transform)
                                   .apply(GFPoint{b.origin.x + b.size.width / 2 - a.x, b.origin.y + b.size.height / 2 - a.y});
        setPosition({GFRectGetMidX(frame) - centreOffset.x, GFRectGetMidY(frame) - centreOffset.y});
        return;
    }
    // The bounds keep their origin, so scrolled content stays where it was. Position and bounds
    // are two separate changes, each with its own action.
    setBounds(b);
}

void UXLayer::setCompositingFilter(OBValue f) { changeProperty("compositingFilter", [&] { _p.compositingFilter = std::move(f); }); }
void UXLayer::setEdgeAntialiasingMask(uint32_t m) { changeProperty("edgeAntialiasingMask", [&] { _p.edgeAntialiasingMask = m; }); }
void UXLayer::setMinificationFilter(std::string f) { changeProperty("minificationFilter", [&] { _p.minificationFilter = std::move(f); }); }
void UXLayer::setMagnificationFilter(std::string f) { changeProperty("magnificationFilter", [&] { _p.magnificationFilter = std::move(f); }); }
void UXLayer::setMinificationFilterBias(float b) { changeProperty("minificationFilterBias", [&] { _p.minificationFilterBias = b; }); }
void UXLayer::setOpacity(float opacity) { changeProperty("opacity", [&] { _p.opacity = opacity; }); }
void UXLayer::setHidden(bool hidden) { changeProperty("hidden", [&] { _p.hidden = hidden; }); }
void UXLayer::setMasksToBounds(bool masks) { changeProperty("masksToBounds", [&] { _p.masksToBounds = masks; }); }
void UXLayer::setOpaque(bool opaque) { changeProperty("opaque", [&] { _p.opaque = opaque; }); }
void UXLayer::setDoubleSided(bool d) { changeProperty("doubleSided", [&] { _p.doubleSided = d; }); }
void UXLayer::setBackgroundColor(Ref<GFColor> color) {
    changeProperty("backgroundColor", [&] { _p.backgroundColor = std::move(color); });
}
void UXLayer::setCornerRadius(GFFloat radius) { changeProperty("cornerRadius", [&] { _p.cornerRadius = radius; }); }
void UXLayer::setMaskedCorners(uint32_t corners) {
    // Bits outside UXLayerAllCorners are dropped before the value is stored.
    changeProperty("maskedCorners", [&] { _p.maskedCorners = corners & UXLayerAllCorners; });
}
void UXLayer::setBorderWidth(GFFloat width) { changeProperty("borderWidth", [&] { _p.borderWidth = width; }); }
void UXLayer::setBorderColor(Ref<GFColor> color) {
    changeProperty("borderColor", [&] { _p.borderColor = std::move(color); });
}
// Contents set here count as a property change and can start an action, unlike the image that
// displayIntoBackingStore writes straight into the properties.
void UXLayer::setContents(Ref<OBObject> contents) { changeProperty("contents", [&] { _p.contents = std::move(contents); }); }
void UXLayer::setContentsRect(GFRect rect) { changeProperty("contentsRect", [&] { _p.contentsRect = rect; }); }
void UXLayer::setContentsCenter(GFRect rect) { changeProperty("contentsCenter", [&] { _p.contentsCenter = rect; }); }
void UXLayer::setContentsGravity(std::string gravity) {
    changeProperty("contentsGravity", [&] { _p.contentsGravity = std::move(gravity); });
}
void UXLayer::setContentsScale(GFFloat scale) { changeProperty("contentsScale", [&] { _p.contentsScale = scale; }); }
void UXLayer::setShadowColor(Ref<GFColor> color) {
    changeProperty("shadowColor", [&] { _p.shadowColor = std::move(color); });
}
void UXLayer::setShadowOpacity(float opacity) { changeProperty("shadowOpacity", [&] { _p.shadowOpacity = opacity; }); }
void UXLayer::setShadowOffset(GFSize offset) { changeProperty("shadowOffset", [&] { _p.shadowOffset = offset; }); }
void UXLayer::setShadowRadius(GFFloat radius) { changeProperty("shadowRadius", [&] { _p.shadowRadius = radius; }); }
void UXLayer::setShadowPath(Ref<GFPath> path) { changeProperty("shadowPath", [&] { _p.shadowPath = std::move(path); }); }
void UXLayer::setFilters(OBValue filters) { changeProperty("filters", [&] { _p.filters = std::move(filters); }); }
void UXLayer::setShouldRasterize(bool on) { changeProperty("shouldRasterize", [&] { _p.shouldRasterize = on; }); }
void UXLayer::setRasterizationScale(GFFloat scale) {
    changeProperty("rasterizationScale", [&] { _p.rasterizationScale = scale; });
}
void UXLayer::setAllowsGroupOpacity(bool on) {
    changeProperty("allowsGroupOpacity", [&] { _p.allowsGroupOpacity = on; });
}

void UXLayer::setMask(Ref<UXLayer> mask) {
    // Setting the current mask again must stop here, or the code below would detach it from this
    // layer first.
    if (mask.get() == _mask.get()) return;
    // The layer holds a reference to its mask, while the mask points back without one, so the back
    // pointer has to be cleared by hand.
    if (_mask) _mask->_maskOwner = nullptr;
    if (mask) {
        // A layer has one place in the tree, so it gives up its superlayer or earlier owner before
        // it serves here. The argument holds a reference that keeps it alive in between.
        mask->removeFromSuperlayer();
        if (mask->_maskOwner) mask->_maskOwner->_mask = nullptr;
        mask->_maskOwner = this;
    }
    _mask = std::move(mask);
    // No action is looked up for a mask, so the change shows without animation.
    UXTransaction::noteChange();
}

// --- Timing ----------------------------------------------------------------------------------

void UXLayer::changeTiming(const std::function<void()>& apply) {
    // Timers are set at global times worked out from the old timing. The new values must be in
    // place before the timers of this layer and its sublayers are worked out again.
    apply();
    rescheduleAnimationTimers();
}

void UXLayer::setBeginTime(double t) { changeTiming([&] { _timing.beginTime = t; }); }
void UXLayer::setSpeed(double s) { changeTiming([&] { _timing.speed = s; }); }
void UXLayer::setTimeOffset(double t) { changeTiming([&] { _timing.timeOffset = t; }); }
void UXLayer::setDuration(double d) { changeTiming([&] { _timing.duration = d; }); }
void UXLayer::setRepeatCount(float c) { changeTiming([&] { _timing.repeatCount = c; }); }
void UXLayer::setRepeatDuration(double d) { changeTiming([&] { _timing.repeatDuration = d; }); }
void UXLayer::setAutoreverses(bool on) { changeTiming([&] { _timing.autoreverses = on; }); }
void UXLayer::setFillMode(std::string mode) { changeTiming([&] { _timing.fillMode = std::move(mode); }); }

// Each step turns a layer's local time into its superlayer's. After the outermost layer the result
// is on the media clock.
double UXLayer::globalTimeForLocalTime(double t) const {
    for (const UXLayer* l = this; l; l = l->_superlayer) t = l->_timing.parentTimeForLocalTime(t);
    return t;
}

double UXLayer::localTimeForParentTime(double t) const {
    // Without a duration the layer's time runs on without end. With begin time 10, speed 2 and
    // offset 1, parent time 13 is local time (13 - 10) × 2 + 1 = 7.
    if (_timing.duration <= 0) return (t - _timing.beginTime) * _timing.speed + _timing.timeOffset;
    auto place = _timing.placeAtParentTime(t);
    // A layer with a duration has no time outside its active span, and NaN says so; callers that
    // need a real time must test for it.
    return place ? place->time : std::numeric_limits<double>::quiet_NaN();
}

// The time goes out to the global clock and back in. A null layer means t is global already.
double UXLayer::convertTime_fromLayer(double t, const UXLayer* layer) const {
    double global = layer ? layer->globalTimeForLocalTime(t) : t;
    std::vector<const UXLayer*> chain;
    for (const UXLayer* l = this; l; l = l->_superlayer) chain.push_back(l);
    // The chain was gathered from this layer outwards but has to be applied from the root inwards,
    // since each conversion needs its parent's time. A NaN on the way is carried into the result
    // by the plain formula.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) global = (*it)->localTimeForParentTime(global);
    return global;
}

double UXLayer::convertTime_toLayer(double t, const UXLayer* layer) const {
    double global = globalTimeForLocalTime(t);
    return layer ? layer->convertTime_fromLayer(global, nullptr) : global;
}

// --- Tree ------------------------------------------------------------------------------------

UXLayer* UXLayer::rootLayer() const {
    // Only superlayers are followed, so the root of a mask's tree is the mask itself and not the
    // layer it masks.
    const UXLayer* l = this;
    while (l->_superlayer) l = l->_superlayer;
    return const_cast<UXLayer*>(l);
}

// A layer counts as its own descendant, which the checks for cycles rely on.
bool UXLayer::isDescendantOfLayer(const UXLayer* layer) const {
    for (const UXLayer* l = this; l; l = l->_superlayer)
        if (l == layer) return true;
    return false;
}

OBObject* UXLayer::delegate() const {
    // The delegate outlives every call that reaches it here: views own their layers.
    Ref<OBObject> d = _delegate.lock();
    return d.get();
}

void UXLayer::attachSublayer(UXLayer* layer, size_t index) {
    // An index past the end adds the layer on top.
    index = std::min(index, _sublayers.size());
    _sublayers.insert(_sublayers.begin() + ptrdiff_t(index), Ref<UXLayer>(layer));
    // The superlayer has to be set before the timers are worked out, because global times are
    // found by walking up through it.
    layer->_superlayer = this;
    layer->rescheduleAnimationTimers();
    // Requests made while the subtree was detached marked only its own ancestors. The new ones
    // must be marked as well, or layoutTree would not come down to the layers that wait.
    if (layer->_needsLayout || layer->_descendantNeedsLayout) {
        layer->markAncestorsForLayout();
        UXTransaction::scheduleLayout(rootLayer());
    }
    setNeedsLayout();
    UXTransaction::noteChange();
}

void UXLayer::detachSublayer(UXLayer* layer) {
    auto it = std::find_if(_sublayers.begin(), _sublayers.end(), [&](const Ref<UXLayer>& l) { return l.get() == layer; });
    if (it == _sublayers.end()) return;
    // The list may hold the last reference, and the layer is still used after the erase.
    Ref<UXLayer> keep = *it;
    _sublayers.erase(it);
    layer->_superlayer = nullptr;
    // Out of the tree the layer's time no longer passes through the old superlayers, so its timers
    // move.
    layer->rescheduleAnimationTimers();
    setNeedsLayout();
    UXTransaction::noteChange();
}

void UXLayer::insertSublayer_atIndex(UXLayer* layer, uint32_t index) {
    // Putting an ancestor below its own descendant would make a cycle, and the walks up and down
    // the tree would not end. Null is ignored quietly; the other cases are reported.
    if (!layer || layer == this || isDescendantOfLayer(layer)) {
        if (layer) OB_REPORT("-[UXLayer insertSublayer:atIndex:]", "a layer cannot be its own sublayer");
        return;
    }
    Ref<UXLayer> keep(layer);
    // The index counts the layer in its present place, and removing it shifts the later ones down.
    // Moving A to index 2 in [A, B, C] lowers the index to 1 and gives [B, A, C], so A still lands
    // just before the layer that was at 2.
    if (layer->_superlayer == this) {
        auto it = std::find(_sublayers.begin(), _sublayers.end(), keep);
        size_t current = size_t(it - _sublayers.begin());
        if (current < index && index > 0) --index;
    }
    layer->removeFromSuperlayer();
    attachSublayer(layer, index);
}

void UXLayer::addSublayer(UXLayer* layer) {
    if (!layer) return;
    // A layer already in the list is not counted, so count is its index at the end once it has
    // been removed.
    size_t count = _sublayers.size() - (layer->_superlayer == this ? 1 : 0);
    if (layer->_superlayer == this) {
        Ref<UXLayer> keep(layer);
        layer->removeFromSuperlayer();
        // Attached directly, because insertSublayer_atIndex would lower the index for a layer it
        // finds here: adding A again to [A, B, C] must give [B, C, A]. A present sublayer cannot
        // be an ancestor, so the cycle check is not needed.
        attachSublayer(layer, count);
        return;
    }
    insertSublayer_atIndex(layer, uint32_t(count));
}

void UXLayer::insertSublayer_above(UXLayer* layer, UXLayer* sibling) {
    if (!layer || layer == sibling) return;
    Ref<UXLayer> keep(layer);
    // Removed before the sibling is looked up, so the index found is already right for the list
    // without the layer.
    if (layer->_superlayer == this) layer->removeFromSuperlayer();
    auto it = std::find_if(_sublayers.begin(), _sublayers.end(), [&](const Ref<UXLayer>& l) { return l.get() == sibling; });
    // If the sibling is not in the list, the layer goes on top.
    size_t index = it == _sublayers.end() ? _sublayers.size() : size_t(it - _sublayers.begin()) + 1;
    insertSublayer_atIndex(layer, uint32_t(index));
}

void UXLayer::insertSublayer_below(UXLayer* layer, UXLayer* sibling) {
    if (!layer || layer == sibling) return;
    Ref<UXLayer> keep(layer);
    if (layer->_superlayer == this) layer->removeFromSuperlayer();
    auto it = std::find_if(_sublayers.begin(), _sublayers.end(), [&](const Ref<UXLayer>& l) { return l.get() == sibling; });
    // If the sibling is not in the list, the layer goes to the bottom.
    size_t index = it == _sublayers.end() ? 0 : size_t(it - _sublayers.begin());
    insertSublayer_atIndex(layer, uint32_t(index));
}

void UXLayer::replaceSublayer_with(UXLayer* old, UXLayer* replacement) {
    auto it = std::find_if(_sublayers.begin(), _sublayers.end(), [&](const Ref<UXLayer>& l) { return l.get() == old; });
    if (it == _sublayers.end()) {
        OB_REPORT("-[UXLayer replaceSublayer:with:]", "the layer to replace is not a sublayer");
        return;
    }
    if (old == replacement) return;
    // The index is read before the old layer leaves. A replacement that is already a sublayer is
    // handled by the insert: in [R, X, old] the index is 2, lowered to 1 after old has gone, and
    // the result is [X, R].
    size_t index = size_t(it - _sublayers.begin());
    Ref<UXLayer> keepOld(old), keepNew(replacement);
    old->removeFromSuperlayer();
    // With no replacement the call is a plain removal.
    if (replacement) insertSublayer_atIndex(replacement, uint32_t(index));
}

void UXLayer::setSublayers(const std::vector<Ref<UXLayer>>& sublayers) {
    // Each removal erases from _sublayers, so the loop runs over a copy, which also keeps the
    // layers alive until they are out.
    std::vector<Ref<UXLayer>> old = _sublayers;
    for (auto& l : old) l->removeFromSuperlayer();
    for (auto& l : sublayers) addSublayer(l.get());
}

void UXLayer::removeFromSuperlayer() {
    // A mask is in no sublayer list, so it is let go by clearing its owner's reference. That may
    // be the last one, hence the reference kept across it.
    if (_maskOwner) {
        UXLayer* owner = _maskOwner;
        _maskOwner = nullptr;
        Ref<UXLayer> keep(this);
        owner->_mask = nullptr;
        return;
    }
    if (_superlayer) _superlayer->detachSublayer(this);
}

// --- Animations ------------------------------------------------------------------------------

void UXLayer::addAnimation_forKey(UXAnimation* animation, const std::string& key) {
    // A presentation copy is a picture of one moment and runs no animations of its own.
    if (!animation || _isPresentation) return;
    // The layer runs its own copy, so the caller can change or reuse the object without affecting
    // what runs here.
    Ref<UXAnimation> a = animation->copy();
    a->_key = key;
    // Animations with an empty key are not matched against each other, so several can run at once.
    if (!key.empty()) {
        auto it = std::find_if(_animations.begin(), _animations.end(), [&](const Running& r) { return r.key == key; });
        if (it != _animations.end()) {
            Running old = std::move(*it);
            _animations.erase(it);
            // Set before the old animation is stopped, so the mark is already there when its
            // delegate hears of it. Two animations without delegates do not count as having the
            // same one.
            old.animation->_replacedBySameDelegate = old.animation->delegate() && old.animation->delegate() == a->delegate();
            stopRunning(std::move(old), false, false);
        }
    }
    // A layer outside its active span has no time: the animation then starts at the layer's 0.
    if (double now = localTime(); a->beginTime() == 0 && !std::isnan(now)) a->setBeginTime(now);
    if (a->duration() == 0) a->setDuration(UXTransaction::animationDuration());
    // The picture is taken before the transition joins the list, so it does not contain the
    // transition itself. The contents scale is raised to at least 1.
    if (auto fade = obCast<UXLayerTransition>(a)) {
        // The look it dissolves from: what shows now, before the change it covers.
        UXLayerSnapshot shown = UXRenderLayerSnapshot(this, true, std::max<GFFloat>(_p.contentsScale, 1));
        fade->setFromImage(shown.image, shown.area);
    }
    // These transactions are told when the animation stops, through notifyStopped.
    a->_groups = UXTransaction::groupsForAddedAnimation();
    _animations.push_back({key, a, nullptr, nullptr});
    scheduleTimers(_animations.back());
    UXTransaction::noteChange();
}

// Hands out the copy that runs and not the object that was added. An empty key finds nothing, even
// if animations without a key are running.
Ref<UXAnimation> UXLayer::animationForKey(std::string_view key) const {
    for (const auto& r : _animations)
        if (!key.empty() && r.key == key) return r.animation;
    return nullptr;
}

// The keys come in the order the animations were added, and unkeyed ones are left out.
std::vector<std::string> UXLayer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& r : _animations)
        if (!r.key.empty()) keys.push_back(r.key);
    return keys;
}

void UXLayer::removeAnimationForKey(std::string_view key) {
    auto it = std::find_if(_animations.begin(), _animations.end(), [&](const Running& r) { return r.key == key; });
    if (it == _animations.end()) return;
    Running r = std::move(*it);
    // Taken out of the list before it is stopped, so the layer no longer shows it when the
    // delegate is told.
    _animations.erase(it);
    stopRunning(std::move(r), false, false);
}

void UXLayer::removeAllAnimations() {
    // The whole list is moved out first, so the layer has no animations left by the time they are
    // stopped one by one as unfinished.
    std::vector<Running> all = std::move(_animations);
    _animations.clear();
    for (auto& r : all) stopRunning(std::move(r), false, false);
}

void UXLayer::stopRunning(Running r, bool finished, bool deliverNow) {
    invalidate(r.startTimer);
    invalidate(r.stopTimer);
    Ref<UXAnimation> a = r.animation;
    // An animation tells of its stop once. One that finished and stayed on the layer is already
    // marked, so removing it later sends nothing more.
    if (a->_stopped) return;
    // Marked before the delegate is called, since the delegate may remove the animation again from
    // inside that call.
    a->_stopped = true;
    if (deliverNow) {
        notifyStopped(a, finished);
        return;
    }
    // An interrupted animation's delegate hears it on the main queue's next turn, as on the platform.
    obDispatchAsync(obDispatchGetMainQueue(), [a, finished] { notifyStopped(a, finished); });
}

// Sets the timers for the animation's start and end anew from the current timing; old ones are
// dropped first, so the method can be called as often as times change.
void UXLayer::scheduleTimers(Running& r) {
    invalidate(r.startTimer);
    invalidate(r.stopTimer);
    Ref<UXAnimation> a = r.animation;
    // A finished animation that is kept for its fill needs no timers.
    if (a->_stopped) return;
    double now = UXCurrentMediaTime();
    // The timers hold the layer weakly, so a pending one does not keep it alive. They hold the
    // animation itself and not the entry r, whose address changes when the list grows or shrinks.
    Weak<UXLayer> weak(this);
    // The start is announced once, so after a change of timing only the end is set again.
    if (!a->_started) {
        double start = globalTimeForLocalTime(a->beginTime());
        // A start that has no finite global time gets no timer, and one that is already past is
        // moved up to now.
        if (std::isfinite(start))
            r.startTimer = timerAt(std::max(start, now), [weak, a](OBTimer*) {
                if (Ref<UXLayer> l = weak.lock()) l->animationReachedStart(a.get());
            });
    }
    double end = globalTimeForLocalTime(a->endLayerTime());
    // An animation without a finite end has no stop timer and runs until it is removed or
    // replaced, or the layer goes.
    if (std::isfinite(end))
        r.stopTimer = timerAt(std::max(end, now), [weak, a](OBTimer*) {
            if (Ref<UXLayer> l = weak.lock()) l->animationReachedEnd(a.get());
        });
}

void UXLayer::rescheduleAnimationTimers() {
    for (auto& r : _animations) scheduleTimers(r);
    // A sublayer's global times depend on this layer's timing, so the whole subtree follows.
    for (auto& s : _sublayers) s->rescheduleAnimationTimers();
}

void UXLayer::animationReachedStart(UXAnimation* animation) {
    static const OBSel didStart = obSel("animationDidStart:");
    auto it = std::find_if(_animations.begin(), _animations.end(),
                           [&](const Running& r) { return r.animation.get() == animation; });
    // The timer may fire after the animation was removed, and animationReachedEnd may have
    // announced the start already.
    if (it == _animations.end() || animation->_started) return;
    animation->_started = true;
    invalidate(it->startTimer);
    // The delegate may remove the animation while it is being told of the start.
    Ref<UXAnimation> keep(animation);
    Ref<OBObject> delegate = animation->delegate();
    if (responds(delegate.get(), didStart)) obSend<void>(delegate.get(), didStart, animation);
}

void UXLayer::animationReachedEnd(UXAnimation* animation) {
    // A delegate may drop the last reference to this layer from inside a message sent below.
    Ref<UXLayer> keepSelf(this);
    // Searched afresh after each message, because a delegate can add or remove animations and so
    // make an earlier iterator invalid.
    auto find = [&] {
        return std::find_if(_animations.begin(), _animations.end(),
                            [&](const Running& r) { return r.animation.get() == animation; });
    };
    if (find() == _animations.end()) return;
    // If the end comes up before the start timer has fired, the start is announced first, so a
    // delegate hears of it before the stop.
    if (!animation->_started) animationReachedStart(animation);
    auto it = find();
    if (it == _animations.end()) return;
    if (animation->isRemovedOnCompletion()) {
        Running r = std::move(*it);
        _animations.erase(it);
        // A natural end is delivered within this call, unlike an interruption, which waits for the
        // main queue's next turn.
        stopRunning(std::move(r), true, true);
    } else {
        // The entry stays in the list so that the fill can go on showing. A copy goes to
        // stopRunning, which invalidates the timers, and the entry lets go of its own references
        // to them.
        Running copy{it->key, it->animation, it->startTimer, it->stopTimer};
        it->startTimer = nullptr;
        it->stopTimer = nullptr;
        stopRunning(std::move(copy), true, true);
    }
}

// --- Presentation ------------------------------------------------------------------------------

void UXLayer::initWithLayer(UXLayer* layer) {
    static const OBSel sel = obSel("initWithLayer:");
    obSend<void>(this, sel, layer);
}

// Copies values, custom keys, name and timing. Superlayer, sublayers, mask and animations are left
// out, so the copy stands outside the tree. A subclass that draws from state of its own has to
// override this and carry it over.
void UXLayer::impl_initWithLayer(UXLayer* layer) {
    if (!layer) return;
    _p = layer->_p;
    _values = layer->_values;
    _name = layer->_name;
    _timing = layer->_timing;
}

Ref<UXLayer> UXLayer::presentationLayer() const {
    // Asking a presentation copy for its presentation gives the copy itself.
    if (_isPresentation) return Ref<UXLayer>(const_cast<UXLayer*>(this));
    // The copy is of the layer's own class, so a subclass's properties and drawing are there to
    // animate; a plain layer stands in if no instance can be made.
    OBClass* cls = obClass();
    Ref<UXLayer> copy = cls ? obCast<UXLayer>(cls->makeInstance()) : nullptr;
    if (!copy) copy = make();
    // Set before initWithLayer, so that a subclass that uses setters there starts no actions or
    // transaction changes.
    copy->_isPresentation = true;
    copy->_model = Weak<UXLayer>(this);
    copy->initWithLayer(const_cast<UXLayer*>(this));
    // Taken from this layer, because the copy has no superlayer to work out the time through.
    double now = localTime();
    // Applied in the order they were added, so a later animation works over what the earlier ones
    // left. A new copy is built on each call; one kept by the caller does not move on.
    for (const auto& r : _animations) r.animation->applyAtLayerTime(copy.get(), now);
    return copy;
}

UXLayer* UXLayer::modelLayer() const {
    if (!_isPresentation) return const_cast<UXLayer*>(this);
    Ref<UXLayer> model = _model.lock();
    // If the model is gone, the copy answers with itself and not with null.
    return model ? model.get() : const_cast<UXLayer*>(this);
}

OBValue UXLayer::valueForAnimationKeyPath(std::string_view keyPath) const {
    OBValue value;
    // Looks in the built-in properties first, which also know paths such as transform.rotation.z,
    // then in the custom values, then through key-value coding for a subclass's own properties. A
    // path that none of them knows gives a null value instead of an exception.
    if (UXLayerPropertiesGet(_p, keyPath, &value)) return value;
    if (!keyPath.empty() && _values.contains(std::string(keyPath))) return _values[std::string(keyPath)];
    try {
        return obValueForKeyPath(this, keyPath);
    } catch (const OBException&) {
        return {};
    }
}

void UXLayer::setPresentationValueForKeyPath(std::string_view keyPath, const OBValue& value) {
    if (UXLayerPropertiesSet(_p, keyPath, value)) return;
    // A single key goes through key-value coding, so a subclass's setter gets it, and is kept as a
    // custom value if that fails. A dotted path that is neither a property nor a custom value is
    // ignored.
    if (_values.contains(std::string(keyPath)) || keyPath.find('.') == std::string_view::npos) {
        try {
            obSetValueForKeyPath(this, value, keyPath);
        } catch (const OBException&) {
            _values.set(std::string(keyPath), value);
        }
    }
}

// Together with the setter below, this lets a layer store values under keys it does not declare;
// initWithLayer copies them, so they can animate.
OBValue UXLayer::valueForUndefinedKey(const std::string& key) { return _values[key]; }

void UXLayer::setValue_forUndefinedKey(const OBValue& value, const std::string& key) {
    // Null removes the entry, so contains() tells set keys from unset ones.
    if (value.isNull()) _values.erase(key);
    else _values.set(key, value);
}

// --- Layout and display ------------------------------------------------------------------------------

void UXLayer::markAncestorsForLayout() {
    // The walk ends at the first ancestor already marked, which relies on those above it being
    // marked too. Code that moves layers or clears flags has to keep that rule.
    for (UXLayer* l = _superlayer; l && !l->_descendantNeedsLayout; l = l->_superlayer) l->_descendantNeedsLayout = true;
}

void UXLayer::setNeedsLayout() {
    if (_isPresentation) return;
    // Nothing is laid out here: the flag waits for the transaction, which is given the root so
    // that layout runs from the top down.
    _needsLayout = true;
    markAncestorsForLayout();
    UXTransaction::scheduleLayout(rootLayer());
}

void UXLayer::layoutIfNeeded() {
    // Starts at the outermost ancestor that waits for layout, since its layout may give this layer
    // another size. If none waits, the pass covers this layer's subtree alone.
    UXLayer* top = this;
    for (UXLayer* l = _superlayer; l; l = l->_superlayer)
        if (l->_needsLayout) top = l;
    // Layout code may take the top layer out of the tree while it is being laid out.
    Ref<UXLayer> keep(top);
    UXApplication::LayoutDirectionHold direction;  // the views laid out ask for their traits
    top->layoutTree();
}

void UXLayer::layoutTree() {
    Ref<UXLayer> keep(this);
    if (_needsLayout) {
        // Cleared before the call, so a request made during layout is kept for another pass
        // instead of being wiped out.
        _needsLayout = false;
        layoutSublayers();
    }
    // Tested after this layer's own layout, because that is what often resizes sublayers and marks
    // them.
    if (!_descendantNeedsLayout) return;
    _descendantNeedsLayout = false;
    // Laying out one child may add, remove or move others, so the loop runs over a copy and skips
    // those that have left this layer.
    std::vector<Ref<UXLayer>> children = _sublayers;
    for (auto& c : children)
        if (c->_superlayer == this && (c->_needsLayout || c->_descendantNeedsLayout)) c->layoutTree();
}

void UXLayer::layoutSublayers() {
    static const OBSel sel = obSel("layoutSublayers");
    obSend<void>(this, sel);
}

void UXLayer::impl_layoutSublayers() {
    static const OBSel sel = obSel("layoutSublayersOfLayer:");
    // The layer lays out nothing itself; a delegate that answers, or a subclass's override of
    // layoutSublayers, does the work.
    if (OBObject* d = delegate(); responds(d, sel)) obSend<void>(d, sel, this);
}

GFSize UXLayer::preferredFrameSize() {
    static const OBSel sel = obSel("preferredFrameSize");
    return obSend<GFSize>(this, sel);
}

GFSize UXLayer::impl_preferredFrameSize() { return _p.bounds.size; }

void UXLayer::setNeedsDisplay() {
    // A request on a presentation copy is ignored; on a model layer it sets a flag and leaves the
    // drawing to displayIfNeeded.
    if (_isPresentation) return;
    _needsDisplay = true;
    UXTransaction::noteChange();
}

void UXLayer::displayIfNeeded() {
    if (!_needsDisplay) return;
    // Cleared first, so a request made while drawing is not lost.
    _needsDisplay = false;
    display();
}

void UXLayer::display() {
    static const OBSel sel = obSel("display");
    obSend<void>(this, sel);
}

// True if the class has a drawInContext: other than the base one, or the delegate draws. A layer
// with neither gets no bitmap, and contents set by hand are not overwritten.
bool UXLayer::drawsOwnContent() const {
    static const OBSel draw = obSel("drawInContext:");
    static const OBSel delegateDraw = obSel("drawLayer:inContext:");
    const OBMethod* m = obClass() ? obClass()->lookupMethod(draw) : nullptr;
    if (m && m->owner() != obClassOf<UXLayer>()) return true;
    return responds(delegate(), delegateDraw);
}

void UXLayer::impl_display() {
    static const OBSel sel = obSel("displayLayer:");
    // A delegate that answers displayLayer: takes over entirely and is expected to provide the
    // contents; the backing store is then not touched.
    if (OBObject* d = delegate(); responds(d, sel)) {
        obSend<void>(d, sel, this);
        return;
    }
    if (drawsOwnContent()) displayIntoBackingStore();
}

void UXLayer::displayIntoBackingStore() {
    GFSize size = _p.bounds.size;
    // An empty layer has no bitmap to draw into, and clearing the contents keeps an old image from
    // showing when it grows again.
    if (size.width <= 0 || size.height <= 0) {
        _p.contents = nullptr;
        return;
    }
    GFFloat scale = _p.contentsScale > 0 ? _p.contentsScale : 1;
    // An opaque layer gets a bitmap without an alpha channel.
    Ref<GFContext> context = GFContext::makeBitmap(size, scale, _p.opaque ? GFBitmapFormat::RGB : GFBitmapFormat::RGBA, true);
    if (!context) return;
    // Drawing uses the bounds' coordinates, so their origin is moved to the bitmap's corner: with
    // an origin of (0, 100), a point drawn at (0, 100) lands at (0, 0).
    context->translateCTM(-_p.bounds.origin.x, -_p.bounds.origin.y);
    drawInContext(context.get());
    // New contents replace the old ones at once: redrawing is not a change that animates.
    _p.contents = context->takeImage();
    UXTransaction::noteChange();
}

void UXLayer::drawInContext(GFContext* context) {
    static const OBSel sel = obSel("drawInContext:");
    obSend<void>(this, sel, context);
}

void UXLayer::impl_drawInContext(GFContext* context) {
    static const OBSel sel = obSel("drawLayer:inContext:");
    if (OBObject* d = delegate(); responds(d, sel)) obSend<void>(d, sel, this, context);
}

// --- Rendering -------------------------------------------------------------------------------------

void UXLayer::renderInContext(GFContext* context) {
    // The flag picks the values drawn: false takes the model's, true takes what the running
    // animations show now.
    if (context) UXRenderLayerTree(this, *context, false);
}

void UXLayer::renderPresentationInContext(GFContext* context) {
    if (context) UXRenderLayerTree(this, *context, true);
}

// --- Hit-testing and conversion ------------------------------------------------------------------------

UXLayer::Placement UXLayer::placementInPlane() const {
    // In the usual case the map goes one level up. The plane is the superlayer or, for a mask, the
    // layer it masks. The seen matrix serves to tell which side faces the viewer.
    const UXLayerProperties* super = _superlayer ? &_superlayer->_p : nullptr;
    if (!super || super->kind != UXLayerKind::Transform)
        return {_p.toSuperlayerSpace(super), super ? UXTransform3DConcat(_p.transform, super->sublayerTransform) : _p.transform,
                _superlayer ? _superlayer : _maskOwner};
    // A transform layer has no plane: compose in depth up to the first layer that has one.
    UXTransform3D depth = UXTransform3DIdentity, seen = UXTransform3DIdentity;
    // The matrices are joined in three dimensions from the inside out and flattened once at the
    // end. Flattening at each transform layer would lose the depth between them. The walk stops at
    // the first superlayer of another kind, or at the top.
    const UXLayer* l = this;
    for (;;) {
        const UXLayer* s = l->_superlayer;
        depth = UXTransform3DConcat(depth, l->_p.toSuperlayerSpace3D(s ? &s->_p : nullptr));
        seen = UXTransform3DConcat(seen, s ? UXTransform3DConcat(l->_p.transform, s->_p.sublayerTransform) : l->_p.transform);
        if (!s || s->_p.kind != UXLayerKind::Transform) return {UXPlaneTransform::fromTransform3D(depth), seen, s};
        l = s;
    }
}

// Goes from plane to plane, so transform layers in between are crossed in one step and a mask
// carries on through its owner.
UXPlaneTransform UXLayer::transformToScreen() const {
    UXPlaneTransform m;
    for (const UXLayer* l = this; l;) {
        Placement placed = l->placementInPlane();
        m = m.then(placed.map);
        l = placed.plane;
    }
    return m;
}

GFPoint UXLayer::convertPoint_fromLayer(GFPoint point, const UXLayer* layer) const {
    // A null layer stands for the root. Both points are related through the screen, so the layers
    // need not be above one another.
    const UXLayer* from = layer ? layer : rootLayer();
    return transformToScreen().inverted().apply(from->transformToScreen().apply(point));
}

GFPoint UXLayer::convertPoint_toLayer(GFPoint point, const UXLayer* layer) const {
    const UXLayer* to = layer ? layer : rootLayer();
    return to->transformToScreen().inverted().apply(transformToScreen().apply(point));
}

GFRect UXLayer::convertRect_fromLayer(GFRect rect, const UXLayer* layer) const {
    const UXLayer* from = layer ? layer : rootLayer();
    // The two maps are joined before the rectangle goes through. Between two layers turned by the
    // same angle the turn cancels out, whereas a stop at the screen would widen the rectangle to a
    // bounding box on the way.
    return from->transformToScreen().then(transformToScreen().inverted()).apply(rect);
}

GFRect UXLayer::convertRect_toLayer(GFRect rect, const UXLayer* layer) const {
    const UXLayer* to = layer ? layer : rootLayer();
    return transformToScreen().then(to->transformToScreen().inverted()).apply(rect);
}

UXLayer* UXLayer::hitTest(GFPoint point) {
    static const OBSel sel = obSel("hitTest:");
    return obSend<UXLayer*>(this, sel, point);
}

bool UXLayer::containsPoint(GFPoint point) {
    static const OBSel sel = obSel("containsPoint:");
    return obSend<bool>(this, sel, point);
}

// The point is in the superlayer's coordinates. The answer is the deepest layer that contains it,
// with sublayers tried before their parent and the last in the list first.
UXLayer* UXLayer::impl_hitTest(GFPoint point) {
    // Hiding a layer takes its whole subtree out of hit-testing.
    if (_p.hidden) return nullptr;
    Placement placed = placementInPlane();
    // A one-sided layer that is turned away shows nothing and so takes no hits, nor do its
    // sublayers.
    if (!_p.doubleSided && !UXTransform3DShowsFront(placed.seen)) return nullptr;
    // Hit-testing is sent by selector and may run a subclass's code, so the list is copied before
    // the loop.
    std::vector<Ref<UXLayer>> children = _sublayers;
    // A transform layer is never hit itself; its sublayers take the point in the same plane.
    if (_p.kind == UXLayerKind::Transform) {
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (UXLayer* hit = (*it)->hitTest(point)) return hit;
        return nullptr;
    }
    const UXPlaneTransform& toSuper = placed.map;
    GFPoint local = toSuper.inverted().apply(point);
    // A point that maps back behind the eye is where the layer's mirror image would be.
    if (!toSuper.isAffine() && !(toSuper.weight(local) > 0)) return nullptr;
    // Asked through the selector, so a subclass can give the layer another shape.
    bool inside = containsPoint(local);
    // Sublayers may stick out of the bounds and still be hit, unless the layer clips them there.
    if (_p.masksToBounds && !inside) return nullptr;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (UXLayer* hit = (*it)->hitTest(local)) return hit;
    return inside ? this : nullptr;
}

bool UXLayer::impl_containsPoint(GFPoint point) { return GFRectContainsPoint(_p.bounds, point); }

std::string UXLayer::description() const {
    // The buffer is of fixed size; snprintf cuts a longer text off and still ends it.
    char buffer[192];
    std::snprintf(buffer, sizeof buffer, "<%s: %p; position = (%g, %g); bounds = (%g %g; %g %g)>",
                  obClassNameOf(this).c_str(), static_cast<const void*>(this), _p.position.x, _p.position.y,
                  _p.bounds.origin.x, _p.bounds.origin.y, _p.bounds.size.width, _p.bounds.size.height);
    return buffer;
}

// --- Coding ------------------------------------------------------------------------------------------

namespace {
// The key repeatCount is in the list, but timingField gives null for it because that field is a
// float; the loops skip it and it is coded separately.
constexpr const char* timingKeys[] = {"beginTime", "duration", "speed", "timeOffset", "repeatCount", "repeatDuration"};

double* timingField(UXMediaTiming& t, std::string_view key) {
    if (key == "beginTime") return &t.beginTime;
    if (key == "duration") return &t.duration;
    if (key == "speed") return &t.speed;
    if (key == "timeOffset") return &t.timeOffset;
    return key == "repeatDuration" ? &t.repeatDuration : nullptr;
}
}  // namespace

void UXLayer::encodeWithCoder(OBCoder* coder) {
    UXLayerProperties defaults;
    // The kind is matched first, so values are compared with defaults for the same kind of layer.
    defaults.kind = _p.kind;
    for (const std::string& key : UXLayerPropertyKeys()) {
        OBValue value, plain;
        UXLayerPropertiesGet(_p, key, &value);
        UXLayerPropertiesGet(defaults, key, &plain);
        // Only what differs from the default is written. When decoding, a missing key leaves the
        // default in place, so the two sides must agree on what the defaults are.
        if (!(value == plain)) coder->encodeObject_forKey(UXLayerArchive::encodableValue(value), key);
    }
    for (const char* key : timingKeys)
        if (double* f = timingField(_timing, key)) coder->encodeDouble_forKey(*f, key);
    coder->encodeFloat_forKey(_timing.repeatCount, "repeatCount");
    coder->encodeBool_forKey(_timing.autoreverses, "autoreverses");
    coder->encodeObject_forKey(OBValue(_timing.fillMode), "fillMode");
    if (!_name.empty()) coder->encodeObject_forKey(OBValue(_name), "name");
    OBArray sublayers;
    for (const auto& s : _sublayers) sublayers.push_back(OBValue(s));
    if (!sublayers.empty()) coder->encodeObject_forKey(OBValue(std::move(sublayers)), "sublayers");
    if (_mask) coder->encodeObject_forKey(OBValue(_mask), "mask");
    OBArray keys, animations;
    // Keys and animations go into two lists in step, so that entry i of one belongs to entry i of
    // the other.
    for (const auto& r : _animations) keys.push_back(OBValue(r.key)), animations.push_back(OBValue(r.animation));
    if (!keys.empty()) {
        coder->encodeObject_forKey(OBValue(std::move(keys)), "animationKeys");
        coder->encodeObject_forKey(OBValue(std::move(animations)), "animations");
    }
}

bool UXLayer::initWithCoder(OBCoder* coder) {
    for (const std::string& key : UXLayerPropertyKeys()) {
        OBValue value = UXLayerArchive::decodeValue(coder, key);
        // Written straight into the properties, so decoding starts no implicit animations.
        if (!value.isNull()) UXLayerPropertiesSet(_p, key, value);
    }
    // A key that is missing keeps the value the timing starts with.
    for (const char* key : timingKeys)
        if (double* f = timingField(_timing, key); f && coder->containsValueForKey(key)) *f = coder->decodeDoubleForKey(key);
    if (coder->containsValueForKey("repeatCount")) _timing.repeatCount = coder->decodeFloatForKey("repeatCount");
    _timing.autoreverses = coder->decodeBoolForKey("autoreverses");
    if (OBValue mode = UXLayerArchive::decodeValue(coder, "fillMode"); mode.isString()) _timing.fillMode = mode.stringValue();
    if (OBValue name = UXLayerArchive::decodeValue(coder, "name"); name.isString()) _name = name.stringValue();
    OBValue sublayers = UXLayerArchive::decodeValue(coder, "sublayers");
    // No list at all is fine and means no sublayers; something else in its place fails the
    // decoding.
    if (!sublayers.isNull() && !sublayers.isArray()) return UXLayerArchive::fail(coder, "sublayers is not a list");
    for (const OBValue& v : sublayers.isArray() ? sublayers.array() : OBArray()) {
        // An entry of the wrong kind comes back empty and is refused below. A layer that already
        // has a superlayer or an owner is refused too, since addSublayer would otherwise quietly
        // move it here.
        Ref<UXLayer> s = v.objectAs<UXLayer>();
        // A child met twice (shared, or the way back to an ancestor) would make a cycle.
        if (!s || s.get() == this || s->_superlayer || s->_maskOwner || isDescendantOfLayer(s.get()))
            return UXLayerArchive::fail(coder, "a sublayer is missing, shared or an ancestor");
        addSublayer(s.get());
    }
    if (OBValue mask = UXLayerArchive::decodeValue(coder, "mask"); !mask.isNull()) {
        Ref<UXLayer> m = mask.objectAs<UXLayer>();
        // The mask is held to the same rules as a sublayer, and being decoded after them it cannot
        // be one of those just added.
        if (!m || m.get() == this || m->_superlayer || m->_maskOwner || isDescendantOfLayer(m.get()))
            return UXLayerArchive::fail(coder, "the mask is not a layer of its own");
        setMask(m);
    }
    OBValue keys = UXLayerArchive::decodeValue(coder, "animationKeys"), animations = UXLayerArchive::decodeValue(coder, "animations");
    // A layer archived without animations has neither list; one without the other fails the check
    // that follows.
    if (keys.isNull() && animations.isNull()) return true;
    if (!keys.isArray() || !animations.isArray() || keys.array().size() != animations.array().size())
        return UXLayerArchive::fail(coder, "animation keys and animations do not pair");
    for (size_t i = 0; i < keys.array().size(); ++i) {
        Ref<UXAnimation> a = animations.array()[i].objectAs<UXAnimation>();
        if (!a || !keys.array()[i].isString()) return UXLayerArchive::fail(coder, "an animation is not one");
        // Counted before anything is copied for it.
        if (!UXLayerArchive::countDecodedAnimations(coder, UXAnimationGroup::animationCountOf(*a))) return false;
        addArchivedAnimation(a.get(), keys.array()[i].stringValue());
    }
    return true;
}

// As the archive has it: its begin time stays (0 is the start of the layer's time).
void UXLayer::addArchivedAnimation(UXAnimation* animation, const std::string& key) {
    // The decoded object itself runs, so published references to it stay true.
    Ref<UXAnimation> a(animation);
    if (a->_key.size() || a->_started || a->_stopped) a = a->copy();  // met twice: the second gets its own
    // Set after the copy is made, so the key goes to the object that will run here and the first
    // holder's key stays as it was.
    a->_key = key;
    // An earlier entry with the same key is dropped without a stop message, unlike in
    // addAnimation_forKey.
    std::erase_if(_animations, [&](const Running& r) { return !key.empty() && r.key == key; });
    _animations.push_back({key, a, nullptr, nullptr});
    // The timers are set from the layer's timing as it is now. When the layer is later attached to
    // a superlayer, attachSublayer works them out again.
    scheduleTimers(_animations.back());
}

void UXLayer::obRegister(OBRegistry& r) {
    // The dispatched entries at the end are the impl_ methods behind the public ones that use
    // obSend. Their strings must match the selectors sent, and a subclass that overrides one is
    // reached from C++ calls as well.
    r.def<UXLayer, OBObject>("UXLayer")
        .adopts("OBSecureCoding")
        .exposed("encodeWithCoder:", &UXLayer::encodeWithCoder)
        .exposed("initWithCoder:", &UXLayer::initWithCoder)
        .classMethod("supportsSecureCoding", &UXLayer::supportsSecureCoding)
        .classMethod("layer", &UXLayer::layer)
        .classMethod("defaultActionForKey:", &UXLayer::defaultActionForKey)
        .property("bounds", &UXLayer::bounds, &UXLayer::setBounds)
        .property("position", &UXLayer::position, &UXLayer::setPosition)
        .property("zPosition", &UXLayer::zPosition, &UXLayer::setZPosition)
        .property("anchorPoint", &UXLayer::anchorPoint, &UXLayer::setAnchorPoint)
        .property("anchorPointZ", &UXLayer::anchorPointZ, &UXLayer::setAnchorPointZ)
        .property("transform", &UXLayer::transform, &UXLayer::setTransform)
        .property("affineTransform", &UXLayer::affineTransform, &UXLayer::setAffineTransform)
        .property("sublayerTransform", &UXLayer::sublayerTransform, &UXLayer::setSublayerTransform)
        .property("frame", &UXLayer::frame, &UXLayer::setFrame)
        .property("opacity", &UXLayer::opacity, &UXLayer::setOpacity)
        .property("compositingFilter", &UXLayer::compositingFilter, &UXLayer::setCompositingFilter)
        .property("edgeAntialiasingMask", &UXLayer::edgeAntialiasingMask, &UXLayer::setEdgeAntialiasingMask)
        .property("minificationFilter", &UXLayer::minificationFilter, &UXLayer::setMinificationFilter)
        .property("magnificationFilter", &UXLayer::magnificationFilter, &UXLayer::setMagnificationFilter)
        .property("minificationFilterBias", &UXLayer::minificationFilterBias, &UXLayer::setMinificationFilterBias)
        .exposed("isHidden", &UXLayer::isHidden)
        .exposed("setHidden:", &UXLayer::setHidden)
        .property("masksToBounds", &UXLayer::masksToBounds, &UXLayer::setMasksToBounds)
        .property("backgroundColor", &UXLayer::backgroundColor, &UXLayer::setBackgroundColor)
        .property("cornerRadius", &UXLayer::cornerRadius, &UXLayer::setCornerRadius)
        .property("maskedCorners", &UXLayer::maskedCorners, &UXLayer::setMaskedCorners)
        .property("borderWidth", &UXLayer::borderWidth, &UXLayer::setBorderWidth)
        .property("borderColor", &UXLayer::borderColor, &UXLayer::setBorderColor)
        .property("contents", &UXLayer::contents, &UXLayer::setContents)
        .property("contentsRect", &UXLayer::contentsRect, &UXLayer::setContentsRect)
        .property("contentsGravity", &UXLayer::contentsGravity, &UXLayer::setContentsGravity)
        .property("contentsScale", &UXLayer::contentsScale, &UXLayer::setContentsScale)
        .property("shadowOpacity", &UXLayer::shadowOpacity, &UXLayer::setShadowOpacity)
        .property("shadowOffset", &UXLayer::shadowOffset, &UXLayer::setShadowOffset)
        .property("shadowRadius", &UXLayer::shadowRadius, &UXLayer::setShadowRadius)
        .property("shadowPath", &UXLayer::shadowPath, &UXLayer::setShadowPath)
        .property("filters", &UXLayer::filters, &UXLayer::setFilters)
        .property("mask", &UXLayer::mask, &UXLayer::setMask)
        .property("name", &UXLayer::name, &UXLayer::setName)
        .property("speed", &UXLayer::speed, &UXLayer::setSpeed)
        .property("timeOffset", &UXLayer::timeOffset, &UXLayer::setTimeOffset)
        .property("beginTime", &UXLayer::beginTime, &UXLayer::setBeginTime)
        .property("duration", &UXLayer::duration, &UXLayer::setDuration)
        .property("repeatCount", &UXLayer::repeatCount, &UXLayer::setRepeatCount)
        .property("repeatDuration", &UXLayer::repeatDuration, &UXLayer::setRepeatDuration)
        .property("autoreverses", &UXLayer::autoreverses, &UXLayer::setAutoreverses)
        .property("fillMode", &UXLayer::fillMode, &UXLayer::setFillMode)
        .exposed("superlayer", &UXLayer::superlayer)
        .exposed("sublayers", &UXLayer::sublayers)
        .exposed("addSublayer:", &UXLayer::addSublayer)
        .exposed("insertSublayer:atIndex:", &UXLayer::insertSublayer_atIndex)
        .exposed("removeFromSuperlayer", &UXLayer::removeFromSuperlayer)
        .exposed("delegate", &UXLayer::delegate)
        .exposed("setDelegate:", &UXLayer::setDelegate)
        .exposed("addAnimation:forKey:", &UXLayer::addAnimation_forKey)
        .exposed("removeAnimationForKey:", &UXLayer::removeAnimationForKey)
        .exposed("removeAllAnimations", &UXLayer::removeAllAnimations)
        .exposed("presentationLayer", &UXLayer::presentationLayer)
        .exposed("modelLayer", &UXLayer::modelLayer)
        .exposed("setNeedsLayout", &UXLayer::setNeedsLayout)
        .exposed("layoutIfNeeded", &UXLayer::layoutIfNeeded)
        .exposed("setNeedsDisplay", &UXLayer::setNeedsDisplay)
        .exposed("displayIfNeeded", &UXLayer::displayIfNeeded)
        .exposed("renderInContext:", &UXLayer::renderInContext)
        .exposed("setHitTestsAsOpaque:", &UXLayer::setHitTestsAsOpaque)
        .exposed("hitTestsAsOpaque", &UXLayer::hitTestsAsOpaque)
        .exposed("valueForUndefinedKey:", &UXLayer::valueForUndefinedKey)
        .exposed("setValue:forUndefinedKey:", &UXLayer::setValue_forUndefinedKey)
        .dispatched("actionForKey:", &UXLayer::impl_actionForKey)
        .dispatched("layoutSublayers", &UXLayer::impl_layoutSublayers)
        .dispatched("preferredFrameSize", &UXLayer::impl_preferredFrameSize)
        .dispatched("display", &UXLayer::impl_display)
        .dispatched("drawInContext:", &UXLayer::impl_drawInContext)
        .dispatched("hitTest:", &UXLayer::impl_hitTest)
        .dispatched("containsPoint:", &UXLayer::impl_containsPoint)
        .dispatched("initWithLayer:", &UXLayer::impl_initWithLayer);
}
