#pragma once
// One finger put down on a hyperlink of a text rep and lifted again without
// moving off: recognised on lifting, with the field and rep it began on and
// whether the finger was held (a tap-hold). A touch that starts on no link, a
// second finger or a move beyond 10 points fails it, so the canvas's own
// gestures take the touch.

#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/ui/UXGestureRecognizer.h"

#include <functional>

class OBRegistry;
class RVWPHyperlinkField;
class RVWPRep;

class RVWPHyperlinkGestureRecognizer : public UXGestureRecognizer {
public:
    // The link and its rep under a point of the recognizer's view, or none.
    using HitTest = std::function<RVWPHyperlinkField*(GFPoint pointInView, RVWPRep** rep)>;
    static constexpr double kTapHoldDuration = 0.5;
    static constexpr GFFloat kAllowableMovement = 10;

    static Ref<RVWPHyperlinkGestureRecognizer> makeWithTarget_action_hitTest(OBObject* target, OBSel action, HitTest hitTest);

    RVWPHyperlinkField* hitField() const noexcept { return _field.get(); }  // "hitField"
    RVWPRep* hitRep() const noexcept { return _rep.get(); }                 // "hitRep"
    bool wasTapHold() const noexcept { return _tapHold; }                   // "wasTapHold"

    static void obRegister(OBRegistry&);

protected:
    friend class UXGestureRecognizer;
    RVWPHyperlinkGestureRecognizer() = default;

private:
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event);
    void impl_reset();

    HitTest _hitTest;
    Ref<RVWPHyperlinkField> _field;
    Ref<RVWPRep> _rep;
    GFPoint _start{};
    double _startTime = 0;
    int _down = 0;
    bool _tapHold = false;
};
