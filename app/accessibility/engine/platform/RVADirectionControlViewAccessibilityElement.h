#pragma once
// The one element over a direction control's view: adjustable, named as the
// control, valued by the compass name of the controller's direction, framed by
// the direction view, stepped by the controller.
#include "platform/ui/accessibility/UXAccessibilityElement.h"

#include <string>

class RVADirectionControlViewAccessibilityElement : public UXAccessibilityElement {
public:
    // The controller is not retained: an element outliving it answers nothing.
    static Ref<RVADirectionControlViewAccessibilityElement> makeWithController(OBObject* controller);
    Ref<OBObject> controller() const { return _controller.lock(); }

    // The compass name of a direction, 0 north to 7 north-west clockwise; "cardinal.Undefined" otherwise.
    static std::string compassNameForDirection(int64_t direction);
    // The direction one step on: by 1 for type 0, 2 for types 2 and 3, 4 for type 4, not at all for
    // type 1 or past 4; wrapping among the eight, an unknown direction stays.
    static int64_t steppedDirection(int64_t direction, int64_t directionType, bool increment);

    static void obRegister(OBRegistry&);

private:
    RVADirectionControlViewAccessibilityElement() = default;
    Weak<OBObject> _controller;
};
