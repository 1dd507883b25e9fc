/*
 * Makes the class and its initialiser known to the runtime, so a selector send and the C++ factory
 * go through the same function. The container is kept in the object's UXAccessibilityAttributes
 * record, which subclasses and the screen reader's questions read back later.
 */
#include "platform/ui/accessibility/UXAccessibilityElement.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/accessibility/UXAccessibilityAttributes.h"

OB_REGISTERS(UXAccessibilityElement);

namespace {
// A stored isElement value wins, so an element told no answers no; true is only the fallback.
bool isElement(OBObject* self, OBSel) {
    return UXAccessibilityAttributes::valueOr(self, &UXAccessibilityAttributes::isElement, true);
}
Ref<OBObject> initWithContainer(OBObject* self, OBSel, OBObject* container) {
    UXAccessibilityAttributes::of(self)->container = container;
    return Ref<OBObject>(self);
}
}  // namespace

Ref<UXAccessibilityElement> UXAccessibilityElement::makeWithAccessibilityContainer(OBObject* container) {
    Ref<UXAccessibilityElement> e = ::make<UXAccessibilityElement>();
    // The function ignores its selector, so an empty one will do here.
    initWithContainer(e.get(), OBSel(), container);
    return e;
}

void UXAccessibilityElement::obRegister(OBRegistry& r) {
    r.def<UXAccessibilityElement, OBObject>("UXAccessibilityElement")
        .classMethod("elementWithAccessibilityContainer:", &UXAccessibilityElement::makeWithAccessibilityContainer)
        .function("initWithAccessibilityContainer:", initWithContainer)
        .function("isAccessibilityElement", isElement);
}
