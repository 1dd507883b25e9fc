#pragma once
// The pop-over's recognizer of a touch outside it: it begins when a touch goes
// down and ends when it lifts, without needing movement and without ever
// failing, so the pop-over can close on the lift while the recognizers it lets
// through (the page's scrolling, a press on a widget) keep working.

#include "platform/ui/UXGestureRecognizer.h"

class OBRegistry;

class RVWPopoverDismissGestureRecognizer : public UXGestureRecognizer {
public:
    static Ref<RVWPopoverDismissGestureRecognizer> make(OBObject* target, OBSel action) {
        return makeWithTarget_action<RVWPopoverDismissGestureRecognizer>(target, action);
    }
    static void obRegister(OBRegistry&);

protected:
    friend class UXGestureRecognizer;
    RVWPopoverDismissGestureRecognizer() = default;

private:
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event);
};
