#pragma once
// The responder chain: every view, view controller, window and the
// application pass touches they do not handle to their next responder, and
// one responder per window is first responder.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"

#include <vector>

class OBRegistry;
class UXEvent;
class UXKeyCommand;
class UXTouch;
class UXWindow;

using UXTouchSet = std::vector<Ref<UXTouch>>;

class UXResponder : public OBObject {
public:
    // Dispatched: null at the end of the chain.
    UXResponder* nextResponder();
    // Dispatched: NO by default.
    bool canBecomeFirstResponder();
    // Dispatched: becomes its window's first responder when it can and the current one resigns.
    bool becomeFirstResponder();
    // Dispatched: YES by default.
    bool canResignFirstResponder();
    // Dispatched: gives up being first responder; YES by default.
    bool resignFirstResponder();
    bool isFirstResponder() const;

    // Dispatched; by default each passes the touches to the next responder.
    void touchesBegan_withEvent(const UXTouchSet& touches, UXEvent* event);
    void touchesMoved_withEvent(const UXTouchSet& touches, UXEvent* event);
    void touchesEnded_withEvent(const UXTouchSet& touches, UXEvent* event);
    void touchesCancelled_withEvent(const UXTouchSet& touches, UXEvent* event);

    // Dispatched; motions (a shake) go to the first responder, and by default on to the next one.
    void motionBegan_withEvent(int64_t motion, UXEvent* event);
    void motionEnded_withEvent(int64_t motion, UXEvent* event);
    void motionCancelled_withEvent(int64_t motion, UXEvent* event);
    // Delivers a motion event to this responder by its phase.
    void deliverMotionEvent(UXEvent* event);

    // Dispatched: whether the responder handles the action; by default whether it answers it.
    bool canPerformAction_withSender(OBSel action, OBObject* sender);
    // The first responder along the chain from this one that can perform the action.
    OBObject* targetForAction_withSender(OBSel action, OBObject* sender);

    // Dispatched: the key commands this responder answers (none by default).
    std::vector<Ref<UXKeyCommand>> keyCommands();

    // The window whose first responder this one would be.
    virtual UXWindow* responderWindow() const { return nullptr; }

    static void obRegister(OBRegistry&);

protected:
    UXResponder() = default;
    UXResponder* impl_nextResponder() { return nullptr; }
    bool impl_canBecomeFirstResponder() { return false; }
    bool impl_becomeFirstResponder();
    bool impl_canResignFirstResponder() { return true; }
    bool impl_resignFirstResponder();
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event);
    void impl_motionBegan(int64_t motion, UXEvent* event);
    void impl_motionEnded(int64_t motion, UXEvent* event);
    void impl_motionCancelled(int64_t motion, UXEvent* event);
    bool impl_canPerformAction(OBSel action, OBObject* sender);
    std::vector<Ref<UXKeyCommand>> impl_keyCommands();
};
