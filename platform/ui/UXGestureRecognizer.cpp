/*
 * Keeps a recognizer's targets, view, delegate, failure requirements and touches, and passes each
 * request for a state change or withdrawal to the shared gesture environment. Touch, reset and
 * arbitration calls are sent by selector through the runtime, so they reach whatever a subclass
 * registered, or else the plain impl_ defaults bound in obRegister. Targets, view, delegate and
 * required recognizers are weak references, so each use has to cope with one that has gone.
 * Touches are held strongly and stay listed after they end, which is why the location and counting
 * methods filter them.
 */
#include "platform/ui/UXGestureRecognizer.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXGestureEnvironment.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

OB_REGISTERS(UXGestureRecognizer);

UXGestureRecognizer::~UXGestureRecognizer() = default;

// A pair already present is ignored, so adding it twice still sends the action once. The same
// target with two different actions makes two entries, and both are sent.
void UXGestureRecognizer::addTarget_action(OBObject* target, OBSel action) {
    if (!action) return;
    for (const auto& t : _targets)
        if (t.target.refersTo(target) && t.action == action) return;
    _targets.push_back({Weak<OBObject>(target), action});
}

void UXGestureRecognizer::removeTarget_action(OBObject* target, OBSel action) {
    // Each null argument drops its half of the test: a target with a null action loses all its
    // entries, and two nulls empty the list.
    _targets.erase(std::remove_if(_targets.begin(), _targets.end(),
                                  [&](const Target& t) {
                                      return (!target || t.target.refersTo(target)) && (!action || t.action == action);
                                  }),
                   _targets.end());
}

void UXGestureRecognizer::sendActions() {
    // An action may release the last outside reference to this recognizer, so it holds itself
    // until the loop is done.
    Ref<UXGestureRecognizer> keep(this);
    // Actions may add or remove targets, which would invalidate iterators into _targets. Looping
    // over a copy means a target removed by an earlier action still hears this round, and one
    // added hears from the next.
    std::vector<Target> targets = _targets;
    for (const auto& t : targets)
        if (Ref<OBObject> target = t.target.lock()) obPerformSelector(target.get(), t.action, OBValue(this));
}

// Nothing is written to _state here, so a caller can't count on state() returning the requested
// value right afterwards.
void UXGestureRecognizer::setState(UXGestureRecognizerState state) {
    UXGestureEnvironment::shared()->requestState(this, state);
}

UXView* UXGestureRecognizer::view() const {
    // The view holds its recognizers, so it outlives any call that reaches it here.
    return _view.lock().get();
}

void UXGestureRecognizer::setView(UXView* view) {
    // Setting the same view again must not disturb a gesture in progress.
    if (_view.refersTo(view)) return;
    // Withdraw before _view changes, so that the environment and the actions it may send still see
    // the old view. A view that has already been destroyed skips this step.
    if (!_view.expired()) UXGestureEnvironment::shared()->withdraw(this);
    _view = Weak<UXView>(view);
}

void UXGestureRecognizer::setEnabled(bool on) {
    if (on == _enabled) return;
    // The flag changes before the withdrawal, so code run by it already finds the recognizer
    // disabled. Turning it on only sets the flag.
    _enabled = on;
    if (!on) UXGestureEnvironment::shared()->withdraw(this);
}

UXGestureRecognizerDelegate* UXGestureRecognizer::delegate() const {
    // The lock ends with this call, so the returned pointer lasts only as long as somebody else
    // owns the delegate. Code that needs to hold it should lock weakDelegate() itself.
    auto held = _delegate.lock();
    return held ? held.view : nullptr;
}

void UXGestureRecognizer::requireGestureRecognizerToFail(UXGestureRecognizer* other) {
    // A recognizer waiting for its own failure could never recognize, so that request is dropped,
    // as is a repeated one.
    if (!other || other == this) return;
    for (const auto& w : _mustFail)
        if (w.refersTo(other)) return;
    _mustFail.emplace_back(other);
}

size_t UXGestureRecognizer::numberOfTouches() const {
    return size_t(std::count_if(_touches.begin(), _touches.end(), [](const Ref<UXTouch>& t) { return !t->isEnded(); }));
}

GFPoint UXGestureRecognizer::locationInView(const UXView* view) const {
    // While a finger is down, lifted ones are left out; once all are up they count again, so an
    // action sent on the last lift still has a location. With an ended touch at x 0 and two down
    // at 10 and 20 the result is 15; after both lift it is 10. Without touches it is the zero
    // point.
    bool anyDown = numberOfTouches() > 0;
    GFPoint sum{};
    size_t n = 0;
    for (const auto& t : _touches) {
        if (anyDown && t->isEnded()) continue;
        GFPoint p = t->locationInView(view);
        sum.x += p.x;
        sum.y += p.y;
        ++n;
    }
    return n ? GFPoint{sum.x / GFFloat(n), sum.y / GFFloat(n)} : GFPoint{};
}

GFPoint UXGestureRecognizer::locationOfTouch_inView(size_t index, const UXView* view) const {
    size_t i = 0;
    for (const auto& t : _touches) {
        if (t->isEnded()) continue;
        // The index counts only touches still down, so it shifts when an earlier one lifts: with
        // the first of three ended, index 0 is the second. An index past the end gives the zero
        // point.
        if (i++ == index) return t->locationInView(view);
    }
    return {};
}

void UXGestureRecognizer::ignoreTouch_forEvent(UXTouch* touch, UXEvent*) {
    if (!touch) return;
    // The link runs both ways, so it is cut in the recognizer's list and in the touch's own list.
    _touches.erase(std::remove(_touches.begin(), _touches.end(), Ref<UXTouch>(touch)), _touches.end());
    auto& list = touch->mutableGestureRecognizers();
    list.erase(std::remove(list.begin(), list.end(), Ref<UXGestureRecognizer>(this)), list.end());
}

// Not virtual: a subclass overrides it by registering a method under this selector, and one that
// merely redeclares impl_touches is not reached. The selector is looked up once and kept.
void UXGestureRecognizer::touchesBegan_withEvent(const UXTouchSet& touches, UXEvent* event) {
    static const OBSel sel = obSel("touchesBegan:withEvent:");
    obSend<void>(this, sel, touches, event);
}

void UXGestureRecognizer::touchesMoved_withEvent(const UXTouchSet& touches, UXEvent* event) {
    static const OBSel sel = obSel("touchesMoved:withEvent:");
    obSend<void>(this, sel, touches, event);
}

void UXGestureRecognizer::touchesEnded_withEvent(const UXTouchSet& touches, UXEvent* event) {
    static const OBSel sel = obSel("touchesEnded:withEvent:");
    obSend<void>(this, sel, touches, event);
}

void UXGestureRecognizer::touchesCancelled_withEvent(const UXTouchSet& touches, UXEvent* event) {
    static const OBSel sel = obSel("touchesCancelled:withEvent:");
    obSend<void>(this, sel, touches, event);
}

void UXGestureRecognizer::reset() {
    static const OBSel sel = obSel("reset");
    obSend<void>(this, sel);
}

// This and the three questions below give the recognizer's own answer; the delegate protocol is
// separate.
bool UXGestureRecognizer::canPreventGestureRecognizer(UXGestureRecognizer* other) {
    static const OBSel sel = obSel("canPreventGestureRecognizer:");
    return obSend<bool>(this, sel, other);
}

bool UXGestureRecognizer::canBePreventedByGestureRecognizer(UXGestureRecognizer* other) {
    static const OBSel sel = obSel("canBePreventedByGestureRecognizer:");
    return obSend<bool>(this, sel, other);
}

bool UXGestureRecognizer::shouldRequireFailureOfGestureRecognizer(UXGestureRecognizer* other) {
    static const OBSel sel = obSel("shouldRequireFailureOfGestureRecognizer:");
    return obSend<bool>(this, sel, other);
}

bool UXGestureRecognizer::shouldBeRequiredToFailByGestureRecognizer(UXGestureRecognizer* other) {
    static const OBSel sel = obSel("shouldBeRequiredToFailByGestureRecognizer:");
    return obSend<bool>(this, sel, other);
}

Ref<OBTimer> UXGestureRecognizer::scheduleTimer(double seconds, std::function<void(UXGestureRecognizer*)> fire) {
    // The timer's closure holds the recognizer weakly, so a waiting timer doesn't keep it alive.
    // When it fires, the lock holds the recognizer for the length of the callback.
    Weak<UXGestureRecognizer> weak(this);
    double when = OBClock::shared().now() + seconds;
    Ref<OBTimer> timer = OBTimer::makeWithFireDate(OBDate::withTimeIntervalSinceReferenceDate(when), 0, false,
                                                   [weak, fire = std::move(fire)](OBTimer*) {
                                                       if (Ref<UXGestureRecognizer> r = weak.lock()) fire(r.get());
                                                   });
    // The common modes let the timer fire in every mode counted among them, not just the default
    // one.
    OBRunLoop::mainRunLoop()->addTimer_forMode(timer.get(), OBRunLoopCommonModes);
    return timer;
}

// Clears the caller's reference too, so calling it again, or with no timer set, does nothing.
void UXGestureRecognizer::cancelTimer(Ref<OBTimer>& timer) {
    if (timer) timer->invalidate();
    timer = nullptr;
}

GFFloat UXGestureRecognizer::distance(GFPoint a, GFPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

const char* UXGestureRecognizer::stateName(UXGestureRecognizerState state) {
    switch (state) {
    case UXGestureRecognizerStatePossible: return "Possible";
    case UXGestureRecognizerStateBegan: return "Began";
    case UXGestureRecognizerStateChanged: return "Changed";
    case UXGestureRecognizerStateEnded: return "Ended";
    // Recognized shares the value of Ended, so it prints as Ended and can't have a case of its
    // own.
    case UXGestureRecognizerStateCancelled: return "Cancelled";
    case UXGestureRecognizerStateFailed: return "Failed";
    }
    return "?";
}

std::string UXGestureRecognizer::description() const {
    char buffer[128];
    // A very long class name is cut to fit the buffer instead of overrunning it.
    std::snprintf(buffer, sizeof buffer, "<%s: %p; state = %s>", obClassNameOf(this).c_str(),
                  static_cast<const void*>(this), stateName(_state));
    return buffer;
}

void UXGestureRecognizer::obRegister(OBRegistry& r) {
    // Dispatched entries name the impl_ functions, not the public wrappers: a wrapper sends its
    // own selector, so binding it here would make it call itself without end. The names must match
    // those in the wrappers exactly.
    r.def<UXGestureRecognizer, OBObject>("UXGestureRecognizer")
        .exposed("addTarget:action:", &UXGestureRecognizer::addTarget_action)
        .exposed("removeTarget:action:", &UXGestureRecognizer::removeTarget_action)
        .property("state", &UXGestureRecognizer::state, &UXGestureRecognizer::setState)
        .exposed("view", &UXGestureRecognizer::view)
        .exposed("isEnabled", &UXGestureRecognizer::isEnabled)
        .exposed("setEnabled:", &UXGestureRecognizer::setEnabled)
        .property("cancelsTouchesInView", &UXGestureRecognizer::cancelsTouchesInView,
                  &UXGestureRecognizer::setCancelsTouchesInView)
        .property("delaysTouchesBegan", &UXGestureRecognizer::delaysTouchesBegan,
                  &UXGestureRecognizer::setDelaysTouchesBegan)
        .property("delaysTouchesEnded", &UXGestureRecognizer::delaysTouchesEnded,
                  &UXGestureRecognizer::setDelaysTouchesEnded)
        .exposed("setDelegate:", &UXGestureRecognizer::setDelegate)
        .exposed("requireGestureRecognizerToFail:", &UXGestureRecognizer::requireGestureRecognizerToFail)
        .exposed("numberOfTouches", &UXGestureRecognizer::numberOfTouches)
        .exposed("locationInView:", &UXGestureRecognizer::locationInView)
        .exposed("locationOfTouch:inView:", &UXGestureRecognizer::locationOfTouch_inView)
        .exposed("ignoreTouch:forEvent:", &UXGestureRecognizer::ignoreTouch_forEvent)
        .dispatched("touchesBegan:withEvent:", &UXGestureRecognizer::impl_touches)
        .dispatched("touchesMoved:withEvent:", &UXGestureRecognizer::impl_touches)
        .dispatched("touchesEnded:withEvent:", &UXGestureRecognizer::impl_touches)
        .dispatched("touchesCancelled:withEvent:", &UXGestureRecognizer::impl_touches)
        .dispatched("reset", &UXGestureRecognizer::impl_reset)
        .dispatched("canPreventGestureRecognizer:", &UXGestureRecognizer::impl_canPrevent)
        .dispatched("canBePreventedByGestureRecognizer:", &UXGestureRecognizer::impl_canBePrevented)
        .dispatched("shouldRequireFailureOfGestureRecognizer:", &UXGestureRecognizer::impl_shouldRequireFailure)
        .dispatched("shouldBeRequiredToFailByGestureRecognizer:", &UXGestureRecognizer::impl_shouldBeRequiredToFail)
        // The private list of targets, by name only, for those that must tell a recognizer of another part
        // by its target and action: each entry a dictionary of "target" (the live target) and "action" (its name).
        .method("_targets", std::function<OBArray(OBObject*)>([](OBObject* self) {
            // Targets that have died are left out, so the list can be shorter than _targets.
            OBArray list;
            for (const Target& t : static_cast<UXGestureRecognizer*>(self)->_targets)
                if (Ref<OBObject> target = t.target.lock())
                    list.push_back(OBValue(OBDictionary{{"target", OBValue(target)}, {"action", OBValue(t.action.name())}}));
            return list;
        }));
    r.protocol("UXGestureRecognizerDelegate")
        .optional<bool(UXGestureRecognizer*)>("gestureRecognizerShouldBegin:")
        .optional<bool(UXGestureRecognizer*, UXGestureRecognizer*)>(
            "gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:")
        .optional<bool(UXGestureRecognizer*, UXGestureRecognizer*)>(
            "gestureRecognizer:shouldRequireFailureOfGestureRecognizer:")
        .optional<bool(UXGestureRecognizer*, UXGestureRecognizer*)>(
            "gestureRecognizer:shouldBeRequiredToFailByGestureRecognizer:")
        .optional<bool(UXGestureRecognizer*, UXTouch*)>("gestureRecognizer:shouldReceiveTouch:");
}
