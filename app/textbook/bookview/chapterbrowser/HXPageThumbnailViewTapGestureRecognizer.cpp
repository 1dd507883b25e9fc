/*
 * Runs the toolkit's tap handling first and then passes touch starts and resets to the delegate,
 * if it adopts the tap protocol.
 */
#include "HXPageThumbnailViewTapGestureRecognizer.h"

#include "HXPageThumbnailViewTapGestureDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXPageThumbnailViewTapGestureRecognizer);

namespace {
using C = HXPageThumbnailViewTapGestureRecognizer;

// The delegate, held for the call, when it adopts the thumbnail's tap protocol.
template <class F>
void tellDelegate(C* recognizer, F&& tell) {
    // The strong reference keeps the delegate alive even if the call drops its last other owner; a
    // missing delegate gives null and nothing is told.
    Ref<OBObject> d = recognizer->weakDelegate().object();
    if (auto* p = dynamic_cast<HXPageThumbnailViewTapGestureDelegate*>(d.get())) tell(p);
}
}  // namespace

void C::impl_touchesBegan(const UXTouchSet& touches, UXEvent* event) {
    obSendSuper<void>(this, obClassOf<UXTapGestureRecognizer>(), OB_SEL("touchesBegan:withEvent:"), touches, event);
    tellDelegate(this, [this](HXPageThumbnailViewTapGestureDelegate* d) { d->touchesBeganFromTap(this); });
}

void C::impl_reset() {
    // After this the tap's outcome can no longer be read from its state, so a delegate that needs
    // it must have noted it in the action.
    obSendSuper<void>(this, obClassOf<UXTapGestureRecognizer>(), OB_SEL("reset"));
    tellDelegate(this, [this](HXPageThumbnailViewTapGestureDelegate* d) { d->gestureReset(this); });
}

void C::obRegister(OBRegistry& r) {
    r.protocol("HXPageThumbnailViewTapGestureDelegate")
        .inherits("UXGestureRecognizerDelegate")
        .required<void(C*)>("touchesBeganFromTap:")
        .required<void(C*)>("gestureReset:");
    // These selectors override the superclass's, which is why both methods send to super
    // themselves.
    r.def<C, UXTapGestureRecognizer>("HXPageThumbnailViewTapGestureRecognizer")
        .factory([] { return Ref<OBObject>(C::makeWithTarget_action(nullptr, {})); })
        .dispatched("touchesBegan:withEvent:", &C::impl_touchesBegan)
        .dispatched("reset", &C::impl_reset);
}
