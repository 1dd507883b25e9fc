/*
 * Supplies fixed background colours through static getters that are also registered as class
 * methods, so they can be reached by name.
 */
#include "app/textbook/glossary/layout/HXGlossaryDimensions.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(HXGlossaryDimensions);

Ref<RVUColor> HXGlossaryDimensions::definitionBackgroundColor() { return RVUColor::whiteColor(); }
Ref<RVUColor> HXGlossaryDimensions::definitionScrollViewBackgroundColor() { return RVUColor::clearColor(); }
// The .0 keeps the division in floating point, giving about 0.976, a very light grey; 249 / 255 in
// integers would be 0, which is black.
Ref<RVUColor> HXGlossaryDimensions::definitionsViewBackgroundColor() { return RVUColor::colorWithWhite_alpha(249.0 / 255, 1); }

void HXGlossaryDimensions::obRegister(OBRegistry& r) {
    using C = HXGlossaryDimensions;
    r.def<C, OBObject>("HXGlossaryDimensions")
        .factory(nullptr)
        .classMethod("definitionBackgroundColor", &C::definitionBackgroundColor)
        .classMethod("definitionScrollViewBackgroundColor", &C::definitionScrollViewBackgroundColor)
        .classMethod("definitionsViewBackgroundColor", &C::definitionsViewBackgroundColor);
}
