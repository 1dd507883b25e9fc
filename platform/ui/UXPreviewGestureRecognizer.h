#pragma once
// The firm press of a previewing context: one finger pressing harder. It
// begins when the force passes the peek threshold and a preview shows, and
// ends when the finger presses through (a commit) or lifts (a dismissal).

#include "platform/ui/UXGestureRecognizer.h"

class UXPreviewingContext;

class UXPreviewGestureRecognizer : public UXGestureRecognizer {
public:
    UXPreviewGestureRecognizer() = default;
    void setContext(UXPreviewingContext* context) { _context = Weak<UXPreviewingContext>(context); }
    static void obRegister(OBRegistry&);

private:
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event);
    void pressed(const UXTouch& touch);

    Weak<UXPreviewingContext> _context;
};
