// The user's ruler units, spoken: the unit number, a length converted by the
// engine's own ruler, and the unit's name for sizes read out on the canvas.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"

#include <array>

namespace {

// In the order of the engine's unit numbers: inches, centimetres, points, picas, pixels.
constexpr std::array<const char*, 5> kUnitNameKeys{"ruler.unit.in", "ruler.unit.cm", "ruler.unit.pt", "ruler.unit.p", "ruler.unit.px"};

int64_t rulerUnits(OBObject* self, OBSel) { return rvaxValueForKey(self, "rulerUnits").longLongValue(); }

std::string unitName(OBObject* self, OBSel) {
    const int64_t units = obSend<int64_t>(self, obSel("rvaxRulerUnits"));
    if (units < 0 || units >= int64_t(kUnitNameKeys.size())) return {};
    return RVAccessibilityLocalizedString(kUnitNameKeys[size_t(units)]);
}

double convertPoints(OBObject* self, OBSel, double points) {
    double converted = 0;
    if (__RVAccessibilityPerformSafeBlock([&] { converted = obSend<double>(self, obSel("convertPointsToRulerUnits:"), points); }))
        RVAccessibilityAbort();
    return converted;
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVKRulerUnitsAccessibility);

void obRegisterRVKRulerUnitsAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("RVKRulerUnitsAccessibility", "RVKRulerUnits")
        .method("rvaxConvertPointsToRulerUnits:", &convertPoints)
        .method("rvaxLocalizedCompatibleRulerUnitsForCanvas", &unitName)
        .method("rvaxRulerUnits", &rulerUnits);
}
