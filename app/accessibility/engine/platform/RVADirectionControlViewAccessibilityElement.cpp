/*
 * Presents a direction control to the screen reader as one adjustable element that keeps no
 * direction of its own. Its value and frame are read from the controller at each query. A step
 * reads the controller's direction and type, works out the new direction by plain arithmetic and
 * sends it back through rvaxSetDirectionFromScreenReader:. The controller is held weakly, so the
 * paths that need it lock it first and give an empty value, a zero frame or no step once it is
 * gone.
 */
#include "app/accessibility/engine/platform/RVADirectionControlViewAccessibilityElement.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <array>

OB_REGISTERS(RVADirectionControlViewAccessibilityElement);

namespace {

// The position in the array is the direction's number, so the order must not change: index 3 is
// south-east. The strings are localisation keys, not spoken text.
constexpr std::array<const char*, 8> kCompass{"cardinal.North", "cardinal.NorthEast", "cardinal.East", "cardinal.SouthEast",
                                              "cardinal.South", "cardinal.SouthWest", "cardinal.West", "cardinal.NorthWest"};

RVADirectionControlViewAccessibilityElement* element(OBObject* self) {
    return static_cast<RVADirectionControlViewAccessibilityElement*>(self);
}

void step(OBObject* self, bool increment) {
    // The strong reference keeps the controller alive until the step is finished.
    Ref<OBObject> controller = element(self)->controller();
    if (!controller) return;
    const int64_t direction = rvaxIntegerValueForKey(controller.get(), "direction");
    const int64_t next =
        RVADirectionControlViewAccessibilityElement::steppedDirection(direction, rvaxIntegerValueForKey(controller.get(), "directionType"), increment);
    // An unchanged result means the type has no step or the direction is out of range; the setter
    // is then not run at all.
    if (next != direction) obSend<void>(controller.get(), obSel("rvaxSetDirectionFromScreenReader:"), next);
}

}  // namespace

Ref<RVADirectionControlViewAccessibilityElement> RVADirectionControlViewAccessibilityElement::makeWithController(OBObject* controller) {
    Ref<RVADirectionControlViewAccessibilityElement> e = adopt(new RVADirectionControlViewAccessibilityElement());
    e->_controller = Weak<OBObject>(controller);
    return e;
}

std::string RVADirectionControlViewAccessibilityElement::compassNameForDirection(int64_t direction) {
    // The range is checked before the cast, so a negative or too large direction never indexes the
    // array.
    return RVAccessibilityLocalizedString(direction >= 0 && direction < int64_t(kCompass.size()) ? kCompass[size_t(direction)] : "cardinal.Undefined");
}

int64_t RVADirectionControlViewAccessibilityElement::steppedDirection(int64_t direction, int64_t directionType, bool increment) {
    int64_t by = 0;
    switch (directionType) {
    case 0: by = 1; break;
    case 2:
    case 3: by = 2; break;
    case 4: by = 4; break;
    default: return direction;
    }
    // Without this check the remainder below would turn an unknown direction into a valid one: 9
    // up by 1 would become 2.
    if (direction < 0 || direction >= int64_t(kCompass.size())) return direction;
    const int64_t n = int64_t(kCompass.size());
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again. From 0 down by 1: -1 % 8 is -1, plus 8 is 7. From 7 up by 1: 8 % 8 is 0, plus 8 is 8,
    // and the last remainder is 0.
    return ((direction + (increment ? by : -by)) % n + n) % n;
}

void RVADirectionControlViewAccessibilityElement::obRegister(OBRegistry& r) {
    r.def<RVADirectionControlViewAccessibilityElement, UXAccessibilityElement>("RVADirectionControlViewAccessibilityElement")
        .function("accessibilityLabel", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("direction.control.description"); })
        .function("accessibilityTraits", +[](OBObject*, OBSel) { return uint64_t(UXAccessibilityTraitAdjustable); })
        .function("accessibilityValue", +[](OBObject* self, OBSel) {
            Ref<OBObject> controller = element(self)->controller();
            return controller ? compassNameForDirection(rvaxIntegerValueForKey(controller.get(), "direction")) : std::string();
        })
        .function("accessibilityFrame", +[](OBObject* self, OBSel) {
            Ref<OBObject> controller = element(self)->controller();
            auto* view = controller ? dynamic_cast<UXView*>(rvaxValueForKey(controller.get(), "directionView").object().get()) : nullptr;
            // The frame is converted only while the view is in a window; a missing controller, a
            // missing view or a detached one gives the zero rectangle.
            return view && view->window() ? view->convertRect_toView(view->bounds(), nullptr) : GFRectZero;
        })
        .function("accessibilityIncrement", +[](OBObject* self, OBSel) { step(self, true); })
        .function("accessibilityDecrement", +[](OBObject* self, OBSel) { step(self, false); });
}
