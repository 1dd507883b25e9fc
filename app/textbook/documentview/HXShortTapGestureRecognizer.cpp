/*
 * Tightens the toolkit's tap with a time limit and tells the gesture delegate about resets. A
 * touch-down that leaves the tap possible starts a timer; a lift or a reset stops it, and if it
 * fires first the tap fails. The overrides pass each call to the toolkit's tap, so recognition
 * itself stays there and only the deadline is added.
 */
#include "HXShortTapGestureRecognizer.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXShortTapGestureRecognizer);

void HXShortTapGestureRecognizer::impl_touchesBegan(const UXTouchSet& touches, UXEvent* event) {
    obSendSuper<void>(this, obClassOf<RVDTapGestureRecognizer>(), OB_SEL("touchesBegan:withEvent:"), touches, event);
    // The toolkit's tap has already judged the touch, so no deadline starts for a gesture it has
    // settled. A further touch that leaves the tap possible starts the 0.3 seconds again.
    if (state() != UXGestureRecognizerStatePossible) return;
    cancelTimer(_timer);
    _timer = scheduleTimer(kMaximumPressDuration, [](UXGestureRecognizer* r) {
        static_cast<HXShortTapGestureRecognizer*>(r)->timerFired();
    });
}

void HXShortTapGestureRecognizer::timerFired() {
    // Dropped first, so that isTiming() is false by the time a state change reaches observers.
    _timer = nullptr;
    if (state() == UXGestureRecognizerStatePossible) setState(UXGestureRecognizerStateFailed);
}

void HXShortTapGestureRecognizer::impl_touchesEnded(const UXTouchSet& touches, UXEvent* event) {
    // The deadline ends before the toolkit's tap judges the lift, so it cannot fail a tap that was
    // lifted in time.
    cancelTimer(_timer);
    obSendSuper<void>(this, obClassOf<RVDTapGestureRecognizer>(), OB_SEL("touchesEnded:withEvent:"), touches, event);
}

void HXShortTapGestureRecognizer::impl_reset() {
    // The engine's reset: a gesture it was dispatching fails.
    obSendSuper<void>(this, obClassOf<RVDTapGestureRecognizer>(), OB_SEL("reset"));
    cancelTimer(_timer);
    static const OBSel didReset = obSel("didReset:");
    // The strong reference keeps the delegate alive through the send. Conforming is not enough,
    // because "didReset:" is optional in the protocol, so the selector is checked as well.
    Ref<OBObject> d = weakDelegate().object();
    if (d && obConformsToProtocol(d.get(), "RVDGestureDelegate") && obRespondsToSelector(d.get(), didReset))
        obSend<void>(d.get(), didReset, static_cast<UXGestureRecognizer*>(this));
}

void HXShortTapGestureRecognizer::obRegister(OBRegistry& r) {
    using C = HXShortTapGestureRecognizer;
    // The engine's gesture delegate protocol, asked here by name.
    if (!obProtocolNamed("RVDGestureDelegate"))
        r.protocol("RVDGestureDelegate").optional<void(UXGestureRecognizer*)>("didReset:");
    // The base named here must stay the class that the obSendSuper calls above name.
    r.def<C, RVDTapGestureRecognizer>("HXShortTapGestureRecognizer")
        .factory([] { return Ref<OBObject>(C::makeWithTarget_action(nullptr, {})); })
        .ivar("_timer", &C::_timer)
        .dispatched("touchesBegan:withEvent:", &C::impl_touchesBegan)
        .dispatched("touchesEnded:withEvent:", &C::impl_touchesEnded)
        .dispatched("reset", &C::impl_reset);
}
