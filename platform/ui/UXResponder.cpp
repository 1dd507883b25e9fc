/*
 * Implements the responder chain on top of runtime messages. The public methods mostly send a
 * selector, and the impl_ methods registered at the end are the default answers, so a subclass or
 * a replaced method is heard wherever the call comes from. Touches and motions travel up by each
 * default handler calling the next responder's public method, until one does not pass them on or
 * the chain ends. First responder status is stored in the window, not in the responder.
 */
#include "platform/ui/UXResponder.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUndoManager.h"
#include "platform/ui/UXResponder+OBUndoManager.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXKeyCommand.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS(UXResponder);

// Like the other sending methods here, this looks its selector up once, on the first call, and
// leaves the answer to whichever implementation the object's class has.
UXResponder* UXResponder::nextResponder() {
    static const OBSel sel = obSel("nextResponder");
    return obSend<UXResponder*>(this, sel);
}

bool UXResponder::canBecomeFirstResponder() {
    static const OBSel sel = obSel("canBecomeFirstResponder");
    return obSend<bool>(this, sel);
}

bool UXResponder::becomeFirstResponder() {
    static const OBSel sel = obSel("becomeFirstResponder");
    return obSend<bool>(this, sel);
}

bool UXResponder::canResignFirstResponder() {
    static const OBSel sel = obSel("canResignFirstResponder");
    return obSend<bool>(this, sel);
}

bool UXResponder::resignFirstResponder() {
    static const OBSel sel = obSel("resignFirstResponder");
    return obSend<bool>(this, sel);
}

bool UXResponder::isFirstResponder() const {
    // Without a window the answer is false, as there is nothing to be first in.
    UXWindow* window = responderWindow();
    return window && window->firstResponder() == this;
}

// Takes over in a fixed order: this responder must be willing, then the current one must agree and
// resign, and only then is the window changed. A refusal at any step returns false before this one
// is installed.
bool UXResponder::impl_becomeFirstResponder() {
    UXWindow* window = responderWindow();
    if (!window) return false;
    UXResponder* current = window->firstResponder();
    // Already being first counts as success and asks nobody, so neither responder's handlers run
    // again.
    if (current == this) return true;
    if (!canBecomeFirstResponder()) return false;
    if (current) {
        // The current responder's own resign code may drop the last reference to it, and it is
        // still used in the lines below.
        Ref<UXResponder> keep(current);
        if (!current->canResignFirstResponder() || !current->resignFirstResponder()) return false;
        // A responder that answered YES but is still first is taken off here.
        if (window->firstResponder() == current) window->setFirstResponder(nullptr);
    }
    window->setFirstResponder(this);
    return true;
}

bool UXResponder::impl_resignFirstResponder() {
    UXWindow* window = responderWindow();
    // Clears the window only if this responder is the first one, so resigning a bystander does not
    // take the status from another. The answer is true either way.
    if (window && window->firstResponder() == this) window->setFirstResponder(nullptr);
    return true;
}

void UXResponder::touchesBegan_withEvent(const UXTouchSet& touches, UXEvent* event) {
    static const OBSel sel = obSel("touchesBegan:withEvent:");
    obSend<void>(this, sel, touches, event);
}

void UXResponder::touchesMoved_withEvent(const UXTouchSet& touches, UXEvent* event) {
    static const OBSel sel = obSel("touchesMoved:withEvent:");
    obSend<void>(this, sel, touches, event);
}

void UXResponder::touchesEnded_withEvent(const UXTouchSet& touches, UXEvent* event) {
    static const OBSel sel = obSel("touchesEnded:withEvent:");
    obSend<void>(this, sel, touches, event);
}

void UXResponder::touchesCancelled_withEvent(const UXTouchSet& touches, UXEvent* event) {
    static const OBSel sel = obSel("touchesCancelled:withEvent:");
    obSend<void>(this, sel, touches, event);
}

// The next responder is held while it handles the touches: its handler may let go of the last
// reference to it (a grid whose delegate takes it off the screen on a tap), and the superview
// link up the chain holds nothing.
void UXResponder::impl_touchesBegan(const UXTouchSet& touches, UXEvent* event) {
    // The call goes to the public method, so an override in the next responder runs; if that one
    // keeps the default, the touches climb a further step. With no next responder they are
    // dropped.
    if (Ref<UXResponder> next = nextResponder()) next->touchesBegan_withEvent(touches, event);
}

void UXResponder::impl_touchesMoved(const UXTouchSet& touches, UXEvent* event) {
    if (Ref<UXResponder> next = nextResponder()) next->touchesMoved_withEvent(touches, event);
}

void UXResponder::impl_touchesEnded(const UXTouchSet& touches, UXEvent* event) {
    if (Ref<UXResponder> next = nextResponder()) next->touchesEnded_withEvent(touches, event);
}

void UXResponder::impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event) {
    if (Ref<UXResponder> next = nextResponder()) next->touchesCancelled_withEvent(touches, event);
}

void UXResponder::motionBegan_withEvent(int64_t motion, UXEvent* event) {
    static const OBSel sel = obSel("motionBegan:withEvent:");
    obSend<void>(this, sel, motion, event);
}

void UXResponder::motionEnded_withEvent(int64_t motion, UXEvent* event) {
    static const OBSel sel = obSel("motionEnded:withEvent:");
    obSend<void>(this, sel, motion, event);
}

void UXResponder::motionCancelled_withEvent(int64_t motion, UXEvent* event) {
    static const OBSel sel = obSel("motionCancelled:withEvent:");
    obSend<void>(this, sel, motion, event);
}

void UXResponder::deliverMotionEvent(UXEvent* event) {
    // A null event or one of another type is ignored, so callers need not sort events beforehand.
    if (!event || event->type() != UXEventTypeMotion) return;
    // Holds this responder while its handler runs, as the handler may release the last outside
    // reference to it.
    Ref<UXResponder> keep(this);
    switch (event->motionPhase()) {
        case UXMotionPhaseBegan: motionBegan_withEvent(event->subtype(), event); break;
        case UXMotionPhaseEnded: motionEnded_withEvent(event->subtype(), event); break;
        case UXMotionPhaseCancelled: motionCancelled_withEvent(event->subtype(), event); break;
    }
}

// Motions climb the chain just as touches do, with the next responder held during its handler.
void UXResponder::impl_motionBegan(int64_t motion, UXEvent* event) {
    if (Ref<UXResponder> next = nextResponder()) next->motionBegan_withEvent(motion, event);
}

void UXResponder::impl_motionEnded(int64_t motion, UXEvent* event) {
    if (Ref<UXResponder> next = nextResponder()) next->motionEnded_withEvent(motion, event);
}

void UXResponder::impl_motionCancelled(int64_t motion, UXEvent* event) {
    if (Ref<UXResponder> next = nextResponder()) next->motionCancelled_withEvent(motion, event);
}

bool UXResponder::canPerformAction_withSender(OBSel action, OBObject* sender) {
    static const OBSel sel = obSel("canPerformAction:withSender:");
    return obSend<bool>(this, sel, action, sender);
}

// Implementing the action's selector is enough to be offered it. A responder overrides this only
// to refuse an action at times or to accept one it does not implement.
bool UXResponder::impl_canPerformAction(OBSel action, OBObject*) { return obRespondsToSelector(this, action); }

OBObject* UXResponder::targetForAction_withSender(OBSel action, OBObject* sender) {
    // The search starts with this responder itself and asks through the public method, so an
    // override that refuses an action lets it pass to the next one. The result is null when nobody
    // accepts.
    for (UXResponder* r = this; r; r = r->nextResponder())
        if (r->canPerformAction_withSender(action, sender)) return r;
    return nullptr;
}

std::vector<Ref<UXKeyCommand>> UXResponder::keyCommands() {
    static const OBSel sel = obSel("keyCommands");
    return obSend<std::vector<Ref<UXKeyCommand>>>(this, sel);
}

std::vector<Ref<UXKeyCommand>> UXResponder::impl_keyCommands() { return {}; }

void UXResponder::obRegister(OBRegistry& r) {
    // Each dispatched selector is bound to its impl_ method; bound to the public method, which
    // sends the same selector, it would call itself without end. The exposed entries have no
    // separate implementation. "undoManager" is bound to a free function that asks the next
    // responder.
    r.def<UXResponder, OBObject>("UXResponder")
        .factory({})
        .exposed("isFirstResponder", &UXResponder::isFirstResponder)
        .exposed("targetForAction:withSender:", &UXResponder::targetForAction_withSender)
        .dispatched("nextResponder", &UXResponder::impl_nextResponder)
        .dispatched("canBecomeFirstResponder", &UXResponder::impl_canBecomeFirstResponder)
        .dispatched("becomeFirstResponder", &UXResponder::impl_becomeFirstResponder)
        .dispatched("canResignFirstResponder", &UXResponder::impl_canResignFirstResponder)
        .dispatched("resignFirstResponder", &UXResponder::impl_resignFirstResponder)
        .dispatched("touchesBegan:withEvent:", &UXResponder::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &UXResponder::impl_touchesMoved)
        .dispatched("touchesEnded:withEvent:", &UXResponder::impl_touchesEnded)
        .dispatched("touchesCancelled:withEvent:", &UXResponder::impl_touchesCancelled)
        .dispatched("motionBegan:withEvent:", &UXResponder::impl_motionBegan)
        .dispatched("motionEnded:withEvent:", &UXResponder::impl_motionEnded)
        .dispatched("motionCancelled:withEvent:", &UXResponder::impl_motionCancelled)
        .dispatched("canPerformAction:withSender:", &UXResponder::impl_canPerformAction)
        .dispatched("keyCommands", &UXResponder::impl_keyCommands)
        .function("undoManager", uxResponderImplUndoManager);
}
