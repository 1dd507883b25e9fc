#pragma once
// One swatch of a swatch grid to the screen reader: always an element, holding
// the grid's item it stands for.
#include "app/accessibility/engine/RVAccessibilityElement.h"

class RVDSwatchAccessibilityElement : public RVAccessibilityElement {
public:
    static Ref<RVDSwatchAccessibilityElement> makeWithGrid_item(OBObject* grid, Ref<OBObject> item);
    const Ref<OBObject>& swatchElement() const noexcept { return _item; }  // "swatchElement"

    static void obRegister(OBRegistry&);

private:
    RVDSwatchAccessibilityElement() = default;
    Ref<OBObject> _item;
};
