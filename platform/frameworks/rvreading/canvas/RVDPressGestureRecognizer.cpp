/*
 * Fails a press early when its touches have too few taps, and otherwise leaves the touch handling
 * to the long press superclass.
 */
#include "RVDPressGestureRecognizer.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVDPressGestureRecognizer);

Ref<RVDPressGestureRecognizer> RVDPressGestureRecognizer::makeWithGestureDispatcher_gestureKind(RVDGestureDispatcher* dispatcher,
                                                                                                  std::string kind) {
    return makeKinded<RVDPressGestureRecognizer>(dispatcher, std::move(kind));
}

void RVDPressGestureRecognizer::impl_touchesBegan(const UXTouchSet& touches, UXEvent* event) {
    // With _tapCount 2, a touch whose tapCount is 1 fails here and the superclass never hears of
    // it; one with tapCount 2 goes on. Once the state has left Possible, touches pass through
    // without the check.
    if (state() == UXGestureRecognizerStatePossible && trackedTouches().size() == touches.size())
        for (const Ref<UXTouch>& t : touches)
            if (t->tapCount() < _tapCount) return setState(UXGestureRecognizerStateFailed);
    obSendSuper<void>(this, obClassOf<UXLongPressGestureRecognizer>(), OB_SEL("touchesBegan:withEvent:"), touches, event);
}

void RVDPressGestureRecognizer::obRegister(OBRegistry& r) {
    auto b = r.def<RVDPressGestureRecognizer, UXLongPressGestureRecognizer>("RVDPressGestureRecognizer");
    b.dispatched("touchesBegan:withEvent:", &RVDPressGestureRecognizer::impl_touchesBegan);
    registerMembers<RVDPressGestureRecognizer>(b);
}
