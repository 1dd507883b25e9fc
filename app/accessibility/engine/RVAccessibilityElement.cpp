/*
 * Provides accessibility elements that are not views and reports their focus changes to the shared
 * controller. The parent is not stored here: setting and reading it both go through the platform's
 * accessibility container. The focus methods are reached by runtime dispatch; each runs the
 * superclass behaviour first and then updates the controller's currently focused element.
 */
#include "app/accessibility/engine/RVAccessibilityElement.h"

#include "app/accessibility/engine/RVAccessibility.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/accessibility/UXAccessibility.h"

OB_REGISTERS(RVAccessibilityElement);

void RVAccessibilityElement::obRegister(OBRegistry& r) {
    r.def<RVAccessibilityElement, UXAccessibilityElement>("RVAccessibilityElement")
        .exposed("parent", &RVAccessibilityElement::parent)
        .exposed("setParent:", &RVAccessibilityElement::setParent)
        .dispatched("accessibilityElementDidBecomeFocused", &RVAccessibilityElement::impl_accessibilityElementDidBecomeFocused)
        .dispatched("accessibilityElementDidLoseFocus", &RVAccessibilityElement::impl_accessibilityElementDidLoseFocus);
}

Ref<RVAccessibilityElement> RVAccessibilityElement::makeWithAccessibilityParent(OBObject* parent) {
    Ref<RVAccessibilityElement> element = adopt(new RVAccessibilityElement());
    element->setParent(parent);
    return element;
}

Ref<OBObject> RVAccessibilityElement::parent() { return UXAccessibility::container(this); }

void RVAccessibilityElement::setParent(OBObject* parent) {
    // Sent as a message, so an override of the container setter takes part. parent() reads the
    // same container back.
    static const OBSel sel = obSel("setAccessibilityContainer:");
    obSend<void>(this, sel, Ref<OBObject>(parent));
}

std::string RVAccessibilityElement::description() const {
    // The accessibility readers below are given a non-const object, while description() is const.
    auto* self = const_cast<RVAccessibilityElement*>(this);
    const std::string value = UXAccessibility::value(self);
    const GFRect f = UXAccessibility::frame(self);
    // The value part is built from three pieces that are all empty when there is no value. With
    // label Delete and value 3 the middle reads label = "Delete"; value = "3"; frame.
    return obStringWithFormat("<%@: %p; label = \"%@\"%@%@%@; frame = {{%g, %g}, {%g, %g}}>", obClass()->name(),
                              static_cast<const void*>(this), UXAccessibility::label(self),
                              std::string(value.empty() ? "" : "; value = "), std::string(value.empty() ? "" : "\""),
                              value.empty() ? value : value + "\"", f.origin.x, f.origin.y, f.size.width, f.size.height);
}

void RVAccessibilityElement::impl_accessibilityElementDidBecomeFocused() {
    // The superclass is named outright and not taken from the object's own class, so the send is
    // the same for instances of subclasses such as RVAccessibilityGroupButtonElement.
    obSendSuper<void>(this, obClassOf<UXAccessibilityElement>(), OB_SEL("accessibilityElementDidBecomeFocused"));
    if (RVAccessibility* controller = RVAccessibility::sharedInstance()) controller->setCurrentlyFocusedElement(this);
}

void RVAccessibilityElement::impl_accessibilityElementDidLoseFocus() {
    obSendSuper<void>(this, obClassOf<UXAccessibilityElement>(), OB_SEL("accessibilityElementDidLoseFocus"));
    // Null records that nothing is focused.
    if (RVAccessibility* controller = RVAccessibility::sharedInstance()) controller->setCurrentlyFocusedElement(nullptr);
}
