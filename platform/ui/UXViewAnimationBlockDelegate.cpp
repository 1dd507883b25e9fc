/*
 * Turns property changes made inside animation blocks into layer animations, and reports the end
 * of a block once. A per-thread stack holds the open blocks: frameFor builds a frame that inherits
 * from the one on top, and actionFor consults the top frame to choose the animation for a changed
 * key. The frame's delegate weighs animations added against animations stopped and runs the
 * completion when the block is closed and the two agree. Keyframe blocks instead record the values
 * their keyframes leave, and addKeyframeAnimations builds one animation per layer and key from
 * them. That has to happen before blockEnded, or the block counts as empty.
 */
#include "platform/ui/UXViewAnimationBlockDelegate.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXBasicAnimationFactory.h"
#include "platform/ui/UXKeyframeAnimation.h"
#include "platform/ui/UXSpringAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

OB_REGISTERS(UXViewAnimationBlockDelegate);

Ref<UXViewAnimationBlockDelegate> UXViewAnimationBlockDelegate::make(std::function<void(bool)> completion) {
    Ref<UXViewAnimationBlockDelegate> d = adopt(new UXViewAnimationBlockDelegate());
    d->_completion = std::move(completion);
    return d;
}

// Closing is what allows completion, so an animation that stops while the block is still running
// (one added, one stopped) can't end it early.
void UXViewAnimationBlockDelegate::blockEnded() {
    _closed = true;
    if (_added == 0) {
        // Nothing animated, so no stop callback will come. The completion still runs later from
        // the main queue, not inside this call, and the captured reference keeps the delegate
        // alive until then.
        Ref<UXViewAnimationBlockDelegate> self(this);
        obDispatchAsync(obDispatchGetMainQueue(), [self] { self->finish(true); });
        return;
    }
    // Covers animations that had all stopped before the block closed; no later stop would trigger
    // the finish.
    if (_stopped == _added) finish(_allFinished);
}

void UXViewAnimationBlockDelegate::animationDidStart(UXAnimation*) {
    // The old-style delegate hears one will-start for the whole block, at its first animation's
    // start.
    if (_started) return;
    _started = true;
    if (!oldStyleDelegate || !willStartSelector || !obRespondsToSelector(oldStyleDelegate.get(), willStartSelector)) return;
    switch (willStartSelector.parameterCount()) {
    case 0: obSend<void>(oldStyleDelegate.get(), willStartSelector); break;
    case 1: obSend<void>(oldStyleDelegate.get(), willStartSelector, animationID); break;
    default: obSend<void>(oldStyleDelegate.get(), willStartSelector, animationID, context); break;
    }
}

void UXViewAnimationBlockDelegate::animationDidStop_finished(UXAnimation* animation, bool finished) {
    ++_stopped;
    // A change made twice in one block replaces its own animation; that is no interruption.
    bool replacedHere = animation && animation->wasReplacedBySameDelegate();
    // Once one animation is interrupted the result stays false, whatever the later ones report.
    _allFinished = _allFinished && (finished || replacedHere);
    if (_closed && _stopped == _added) finish(_allFinished);
}

void UXViewAnimationBlockDelegate::finish(bool finished) {
    // Makes a second call harmless, so the completion and the did-stop selector run at most once.
    if (_done) return;
    _done = true;
    // The callbacks below may drop the last outside reference to this object while it is still in
    // use.
    Ref<UXViewAnimationBlockDelegate> keep(this);
    // The member is emptied before the call, so the closure and what it captured are released as
    // soon as it returns.
    if (_completion) std::exchange(_completion, nullptr)(finished);
    // Moved out so that the block's hold on the old-style delegate ends with this call, even when
    // it has no matching selector.
    Ref<OBObject> delegate = std::move(oldStyleDelegate);
    if (!delegate || !didStopSelector || !obRespondsToSelector(delegate.get(), didStopSelector)) return;
    OBValue boxed(finished);
    switch (didStopSelector.parameterCount()) {
    case 0: obSend<void>(delegate.get(), didStopSelector); break;
    case 1: obSend<void>(delegate.get(), didStopSelector, animationID); break;
    case 2: obSend<void>(delegate.get(), didStopSelector, animationID, boxed); break;
    default: obSend<void>(delegate.get(), didStopSelector, animationID, boxed, context); break;
    }
}

void UXViewAnimationBlockDelegate::obRegister(OBRegistry& r) {
    r.def<UXViewAnimationBlockDelegate, OBObject>("UXViewAnimationBlockDelegate")
        .factory({})
        .exposed("animationDidStart:", &UXViewAnimationBlockDelegate::animationDidStart)
        .exposed("animationDidStop:finished:", &UXViewAnimationBlockDelegate::animationDidStop_finished);
}

// --- The stack of blocks ------------------------------------------------------------------------

namespace {

// Thread-local through stack(), so blocks and the enabled flag on one thread don't affect another.
struct StackState {
    std::vector<UXViewAnimationFrame> frames;
    bool enabled = true;
};

StackState& stack() {
    thread_local StackState s;
    return s;
}

}  // namespace

void UXViewAnimationState::push(UXViewAnimationFrame frame) { stack().frames.push_back(std::move(frame)); }

// Needs a non-empty stack; pushes and pops must pair up.
UXViewAnimationFrame UXViewAnimationState::pop() {
    UXViewAnimationFrame f = std::move(stack().frames.back());
    stack().frames.pop_back();
    return f;
}

// The pointer goes into the vector, so it must not be kept across a push or pop.
UXViewAnimationFrame* UXViewAnimationState::current() {
    return stack().frames.empty() ? nullptr : &stack().frames.back();
}

UXViewAnimationFrame* UXViewAnimationState::currentOldStyle() {
    // Searches from the innermost frame outwards, so block-style frames nested inside a
    // begin/commit pair are skipped.
    auto& frames = stack().frames;
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        if (it->oldStyle) return &*it;
    return nullptr;
}

bool UXViewAnimationState::enabled() { return stack().enabled; }
void UXViewAnimationState::setEnabled(bool on) { stack().enabled = on; }

Ref<UXMediaTimingFunction> UXViewAnimationState::timingForCurve(int64_t curve) {
    switch (curve) {
    case UXViewAnimationCurveEaseIn: return UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseIn);
    case UXViewAnimationCurveEaseOut: return UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseOut);
    case UXViewAnimationCurveLinear: return UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionLinear);
    default: return UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseInEaseOut);
    }
}

UXViewAnimationFrame UXViewAnimationState::frameFor(double duration, double delay, uint64_t options, OBObject* factory,
                                                    std::function<void(bool)> completion) {
    UXViewAnimationFrame f;
    f.duration = duration;
    f.delay = delay;
    f.options = options;
    f.factory = factory;
    // The mask keeps the curve bits and drops the transition bits above them: linear with
    // cross-dissolve, 3 << 16 | 5 << 20, shifts to 0x53 and masks to 3.
    f.timing = timingForCurve(int64_t((options >> 16) & 0xF));
    // A block inside another takes the outer one's duration and curve unless told otherwise.
    if (UXViewAnimationFrame* outer = current(); outer && !outer->disabled) {
        if (!(options & UXViewAnimationOptionOverrideInheritedDuration)) f.duration = outer->duration;
        if (!(options & UXViewAnimationOptionOverrideInheritedCurve)) f.timing = outer->timing;
        // Only the low 16 bits are inherited, so the outer curve and transition bits stay out. The
        // delay isn't inherited at all.
        if (!(options & UXViewAnimationOptionOverrideInheritedOptions)) f.options |= outer->options & 0xFFFF;
        if (!f.factory) f.factory = outer->factory;
        // These three have no override option; a caller wanting its own values must set them after
        // this returns.
        f.keyframes = outer->keyframes;
        f.springDamping = outer->springDamping;
        f.springVelocity = outer->springVelocity;
    }
    // Read from the merged options, so a repeat or autoreverse inherited from the outer block
    // counts too.
    f.beginsFromCurrentState = f.options & UXViewAnimationOptionBeginFromCurrentState;
    if (f.options & UXViewAnimationOptionRepeat) f.repeatCount = HUGE_VALF;
    f.autoreverses = f.options & UXViewAnimationOptionAutoreverse;
    f.delegate = UXViewAnimationBlockDelegate::make(std::move(completion));
    return f;
}

namespace {

// A spring that settles within the duration: its envelope falls to a thousandth then
// (one swing a duration when undamped).
Ref<UXBasicAnimation> springFor(double duration, double ratio, double velocity, const std::string& key) {
    Ref<UXSpringAnimation> spring = UXSpringAnimation::animationWithKeyPath(key);
    double zeta = std::clamp(ratio, 0.0, 1.0);
    // Solves exp(-zeta * w0 * duration) = 1/1000 for w0. With duration 0.5 and ratio 0.5, w0 =
    // 6.908 / 0.25 = 27.6, giving stiffness about 763 and damping about 27.6.
    double w0 = zeta > 0 ? std::log(1000.0) / (zeta * duration) : 2 * std::numbers::pi / duration;
    spring->setMass(1);
    spring->setStiffness(w0 * w0);
    spring->setDamping(2 * zeta * w0);
    spring->setInitialVelocity(velocity);
    return spring;
}

}  // namespace

void UXViewKeyframes::record(UXLayer* layer, const std::string& key) {
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].layer.lock().get() != layer || tracks[i].key != key) continue;
        // A key changed twice within one keyframe is listed once and so yields a single stop, with
        // the last value.
        if (std::find(touched.begin(), touched.end(), i) == touched.end()) touched.push_back(i);
        return;
    }
    // The value read here becomes the track's starting point, so the first record of a key must
    // come before its change lands.
    tracks.push_back({Weak<UXLayer>(layer), key, layer->valueForAnimationKeyPath(key), {}});
    touched.push_back(tracks.size() - 1);
}

void UXViewKeyframes::closeKeyframe() {
    // Runs after the keyframe's changes, reading the values they left. An end past the span is cut
    // to 1: start 0.75 with length 0.5 ends at 1.
    for (size_t i : touched)
        if (Ref<UXLayer> layer = tracks[i].layer.lock())
            tracks[i].stops.push_back({start, std::min(1.0, start + length), layer->valueForAnimationKeyPath(tracks[i].key)});
    touched.clear();
}

void UXViewAnimationState::addKeyframeAnimations(UXViewAnimationFrame& f, bool discrete) {
    if (!f.keyframes) return;
    for (auto& track : f.keyframes->tracks) {
        Ref<UXLayer> layer = track.layer.lock();
        if (!layer || track.stops.empty()) continue;
        // Stable, so keyframes with equal starts keep the order they were recorded in.
        std::stable_sort(track.stops.begin(), track.stops.end(),
                         [](const auto& a, const auto& b) { return a.start < b.start; });
        // Each keyframe holds the value before it until its start, then moves to its own by its end.
        OBArray values{track.initial}, times{OBValue(0.0)};
        for (const auto& stop : track.stops) {
            // Keeps key times from going backwards when keyframes overlap: after one ending at
            // 0.6, a stop from 0.4 to 0.5 is moved to 0.6 for both. Without overlap, initial 0
            // with stops 0–0.5 to 10 and 0.5–1 to 20 gives values 0, 0, 10, 10, 20, 20 at times 0,
            // 0, 0.5, 0.5, 1, 1.
            double start = std::max(stop.start, times.back().doubleValue());
            values.push_back(values.back()), times.push_back(OBValue(start));
            values.push_back(stop.value), times.push_back(OBValue(std::max(stop.end, start)));
        }
        values.push_back(values.back()), times.push_back(OBValue(1.0));
        Ref<UXKeyframeAnimation> a = UXKeyframeAnimation::animationWithKeyPath(track.key);
        a->setValues(std::move(values));
        a->setKeyTimes(std::move(times));
        if (discrete) a->setCalculationMode(std::string(UXAnimationDiscrete));
        a->setDuration(f.duration);
        if (f.delay > 0) {
            a->setBeginTime(layer->localTime() + f.delay);
            // Shows the first value during the delay; the layer already holds the final one.
            a->setFillMode(std::string(UXFillModeBackwards));
        }
        a->setRepeatCount(f.repeatCount);
        a->setAutoreverses(f.autoreverses);
        a->setDelegate(f.delegate);
        f.delegate->animationAdded();
        layer->addAnimation_forKey(a.get(), track.key);
    }
}

Ref<OBObject> UXViewAnimationState::actionFor(UXView* view, UXLayer* layer, const std::string& key) {
    UXViewAnimationFrame* f = current();
    if (!f || f->disabled || !enabled() || !view->_shouldAnimatePropertyWithKey(key))
        return Ref<OBObject>(UXLayer::nullAction());
    if (f->keyframes) {
        // Changed at once; the block's end animates through what each keyframe left.
        f->keyframes->record(layer, key);
        f->animatedViews.emplace_back(view);
        return Ref<OBObject>(UXLayer::nullAction());
    }
    auto* factory = dynamic_cast<UXBasicAnimationFactory*>(f->factory.get());
    Ref<UXBasicAnimation> a = factory ? factory->_basicAnimationForView_withKeyPath(view, key) : nullptr;
    // A NaN damping marks a frame without a spring. A factory's animation wins over the spring,
    // and the plain one is the last resort.
    if (!a && !std::isnan(f->springDamping)) a = springFor(f->duration, f->springDamping, f->springVelocity, key);
    if (!a) a = UXBasicAnimation::animationWithKeyPath(key);
    if (a->keyPath().empty()) a->setKeyPath(key);
    Ref<UXMediaTimingFunction> timing = factory ? factory->_timingFunctionForAnimation() : nullptr;
    a->setTimingFunction(timing ? timing : f->timing);
    // An animation that came with any endpoint keeps it. Otherwise, for a view moving from 0 to
    // 100 and caught at 40, beginning from the current state starts at 40, while the layer's own
    // value would start at 100.
    if (a->fromValue().isNull() && a->toValue().isNull() && a->byValue().isNull())
        a->setFromValue(f->beginsFromCurrentState ? layer->presentationLayer()->valueForAnimationKeyPath(key)
                                                  : layer->valueForAnimationKeyPath(key));
    a->setDuration(f->duration);
    if (f->delay > 0) {
        a->setBeginTime(layer->localTime() + f->delay);
        a->setFillMode(std::string(UXFillModeBackwards));
    }
    a->setRepeatCount(f->repeatCount);
    a->setAutoreverses(f->autoreverses);
    a->setDelegate(f->delegate);
    // Counted before the layer receives the animation, so its stop can't be weighed against a
    // total that leaves it out.
    f->delegate->animationAdded();
    f->animatedViews.emplace_back(view);
    return a;
}
