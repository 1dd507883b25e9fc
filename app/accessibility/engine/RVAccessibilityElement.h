#pragma once
// An element that stands for a part of a view that is not a view; it tells the
// controller when it gains or loses the screen reader's focus.
#include "platform/ui/accessibility/UXAccessibilityElement.h"

#include <string>

class RVAccessibilityElement : public UXAccessibilityElement {
public:
    static Ref<RVAccessibilityElement> makeWithAccessibilityParent(OBObject* parent);
    Ref<OBObject> parent();
    void setParent(OBObject* parent);
    // "<Class: 0x…; label = "…"; value = "…"; frame = {{x, y}, {w, h}}>", the value only when there is one.
    std::string description() const override;
    static void obRegister(OBRegistry&);

protected:
    RVAccessibilityElement() = default;

private:
    void impl_accessibilityElementDidBecomeFocused();
    void impl_accessibilityElementDidLoseFocus();
};
