/*
 * Adds one colour stop to the gradient that directly encloses the element, and does so at the
 * start tag, so the stops are in place, in document order, when the gradient ends. Under any other
 * parent the element has no effect.
 */
#include "app/import/styles/PFXStop.h"

#include "app/import/styles/PFXGradient.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/values/RVDGradientStop.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <algorithm>

OB_REGISTERS(PFXStop);

void PFXStop::start() {
    auto* gradient = dynamic_cast<PFXGradient*>(parent());
    if (!gradient) return;
    const std::string offset = valueForAttributeName("offset").value_or("");
    double fraction = PFXStyleUtilities::doubleValue(offset);
    // "25%" becomes 0.25 and a plain "0.25" stays as it is; "150%" becomes 1.5 and is clamped to 1
    // below. The emptiness test must come first, as back() needs a character.
    if (!offset.empty() && offset.back() == '%') fraction /= 100;
    Ref<RVUColor> color = PFXStyleUtilities::htmlStringToColor(valueForAttributeName("stop-color").value_or(""));
    if (!color) color = RVUColor::blackColor();
    gradient->addStop(RVDGradientStop::gradientStopWithColor_fraction(color.get(), std::clamp(fraction, 0.0, 1.0)));
}

void PFXStop::obRegister(OBRegistry& r) { r.def<PFXStop, PFXSvgElement>("PFXStop").factory(nullptr); }
