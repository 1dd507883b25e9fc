/*
 * Builds the element that stands for one grid swatch, tying it to its grid as parent and to the
 * item it represents, and registers it with the runtime so that it always answers as an
 * accessibility element.
 */
#include "app/accessibility/engine/platform/RVDSwatchAccessibilityElement.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVDSwatchAccessibilityElement);

Ref<RVDSwatchAccessibilityElement> RVDSwatchAccessibilityElement::makeWithGrid_item(OBObject* grid, Ref<OBObject> item) {
    Ref<RVDSwatchAccessibilityElement> e = adopt(new RVDSwatchAccessibilityElement());
    e->setParent(grid);
    // Keeps the item alive with the element and lets the grid later find the selected swatch by
    // comparing pointers.
    e->_item = std::move(item);
    return e;
}

void RVDSwatchAccessibilityElement::obRegister(OBRegistry& r) {
    r.def<RVDSwatchAccessibilityElement, RVAccessibilityElement>("RVDSwatchAccessibilityElement")
        .exposed("swatchElement", &RVDSwatchAccessibilityElement::swatchElement)
        .function("isAccessibilityElement", +[](OBObject*, OBSel) { return true; });
}
